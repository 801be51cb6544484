#include "display/peak_text.h"

namespace {
constexpr uint32_t kSecondsFormFromMs = 10000;
}

QString peakText(uint32_t ms) {
    if (ms < kSecondsFormFromMs) {
        return QStringLiteral("%1:%2").arg(ms / 1000u).arg(ms % 1000u, 3, 10, QLatin1Char('0'));
    }
    // The whole value, not only its lowest six digits: 1000 s and more must
    // never show a wrapped figure such as "00".
    return QString::number(ms / 1000u);
}
