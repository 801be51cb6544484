#pragma once
// The 16 by 16 icon of the peak display window: a white pulse trace with a
// peak on a blue disc.
#include <QIcon>

QIcon peakWindowIcon();
