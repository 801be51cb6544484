#pragma once
// What a seven-segment display really shows. QLCDNumber keeps no text that
// can be read back, so its rendering is compared with that of a fresh display
// of the same size, style and digit count showing the expected text.
#include <QLCDNumber>
#include <QString>

class LCDFenster;

// The display of the window (its central widget).
QLCDNumber& lcdOf(LCDFenster& window);

// True when lcd shows text, drawn with as many digit positions as text has.
bool lcdShows(QLCDNumber& lcd, const QString& text);
