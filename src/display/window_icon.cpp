/*
 * Builds the peak window's icon from the inline XPM data, converting it through a QImage into a
 * pixmap on each call.
 */
#include "display/window_icon.h"

#include <QImage>
#include <QPixmap>

namespace {

// Three colours: transparent, white, blue.
const char* const kIconXpm[] = {
    "16 16 3 1",
    "  c None",
    ". c #FFFFFF",
    "X c #1F4FBF",
    "     XXXXXX     ",
    "   XXXXXXXXXX   ",
    "  XXXXXX.XXXXX  ",
    " XXXXXXX.XXXXXX ",
    " XXXXXX.X.XXXXX ",
    "XXXXXXX.X.XXXXXX",
    "XXXXXX.XXX.XXXXX",
    "X.....XXXX.XX..X",
    "XXXXXXXXXX.X.XXX",
    "XXXXXXXXXXX.XXXX",
    "XXXXXXXXXXXXXXXX",
    " XXXXXXXXXXXXXX ",
    " XXXXXXXXXXXXXX ",
    "  XXXXXXXXXXXX  ",
    "   XXXXXXXXXX   ",
    "     XXXXXX     ",
};

}  // namespace

QIcon peakWindowIcon() { return QIcon(QPixmap::fromImage(QImage(kIconXpm))); }
