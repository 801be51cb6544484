/*
 * Shows the fed interruption time with a peak hold. offerValue on the monitor thread only sets
 * values and flags. The 100 ms refresh on the display thread copies the value, draws it and starts
 * the hold timer there, because a QTimer is started from its own thread.
 */
#include "display/lcd_fenster.h"

#include "display/peak_text.h"
#include "display/window_icon.h"

namespace {
constexpr int kStartDigits = 5;
}

LCDFenster::LCDFenster(int holdMs) : QMainWindow(nullptr, Qt::Window), lcd(this) {
    setWindowIcon(peakWindowIcon());
    lcd.setSegmentStyle(QLCDNumber::Filled);
    lcd.setDigitCount(kStartDigits);
    lcd.display(QStringLiteral("0:000"));
    setCentralWidget(&lcd);
    connect(&refreshTimer, &QTimer::timeout, this, &LCDFenster::checkDisplayVal);
    refreshTimer.start(kRefreshMs);
    holdTimer.setSingleShot(true);
    holdTimer.setInterval(holdMs);
    connect(&holdTimer, &QTimer::timeout, this, &LCDFenster::setTriggerVal);
}

void LCDFenster::offerValue(uint32_t ms) {
    QMutexLocker flags(&flagLock);
    QMutexLocker value(&valueLock);
    // Example: held 500 and not rearmed; an offer of 300 is ignored, while 700 is taken and starts
    // a new hold. Once rearmed, 300 is taken and the window follows the fed values.
    if (rearmed || ms > heldValue) {
        if (ms > heldValue) {
            rearmed = false;
            newPeak = true;
        }
        heldValue = ms;
    }
}

bool LCDFenster::fetchValue() {
    if (!valueLock.tryLock()) {
        return false;
    }
    shownValue = heldValue;
    valueLock.unlock();
    return true;
}

void LCDFenster::checkDisplayVal() {
    // valueLock is released before flagLock is taken, so this never holds both, against
    // offerValue's order.
    if (fetchValue()) {
        showText(peakText(shownValue));
    }
    QMutexLocker flags(&flagLock);
    if (newPeak) {
        holdTimer.start();  // restarts a running hold: ten seconds from this refresh
        newPeak = false;
    }
}

void LCDFenster::setTriggerVal() {
    QMutexLocker flags(&flagLock);
    rearmed = true;
}

void LCDFenster::showText(const QString& text) {
    // Example: "0:056" needs 5 positions, while "12" shrinks the display to 2.
    if (text.size() != lcd.digitCount()) {
        lcd.setDigitCount(static_cast<int>(text.size()));
    }
    lcd.display(text);
}
