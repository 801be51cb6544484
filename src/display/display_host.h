#pragma once
#include <functional>

// Runs mode and returns its result. When a window can be shown, the toolkit's
// application and event loop live on this thread (the process's first) and
// mode runs on a second thread; without a display mode runs right here.
// The toolkit is loaded (with the display module) only when a window can be
// shown: a display variable or QT_QPA_PLATFORM is set and its display server
// answers.
int runWithDisplayHost(const std::function<int()>& mode, bool verbose);

// Shown on standard error with -v when there is no display.
extern const char kNoDisplayInformation[];
