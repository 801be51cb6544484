#pragma once
#include <functional>

// Runs mode and returns its result. When a window can be shown, the toolkit's
// application and event loop live on this thread (the process's first) and
// mode runs on a second thread; without a display mode runs right here.
int runWithDisplayHost(const std::function<int()>& mode, bool verbose);
