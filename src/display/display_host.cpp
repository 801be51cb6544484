#include "display/display_host.h"

int runWithDisplayHost(const std::function<int()>& mode, bool) { return mode(); }
