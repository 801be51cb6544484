#include "app/run_modes.h"

#include "app/settings.h"

int nelkoMain(int, char**) { return 5; }
