#include "lcd_probe.h"

#include "display/lcd_fenster.h"

#include <QImage>
#include <QPixmap>

QLCDNumber& lcdOf(LCDFenster& window) { return *qobject_cast<QLCDNumber*>(window.centralWidget()); }

bool lcdShows(QLCDNumber& lcd, const QString& text) {
    if (lcd.digitCount() != text.size()) {
        return false;
    }
    // Grabbing lays the window out first, so the size is known only afterwards.
    const QImage shown = lcd.grab().toImage();
    // A child like the window's display, so that both are drawn alike.
    QWidget holder;
    holder.resize(shown.size());
    QLCDNumber reference(&holder);
    reference.setSegmentStyle(lcd.segmentStyle());
    reference.setDigitCount(lcd.digitCount());
    reference.resize(shown.size());
    reference.display(text);
    return shown == reference.grab().toImage();
}
