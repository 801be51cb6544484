#pragma once
// Inside the display module: the executable's services as the module's entry
// received them (see NelkoDisplayServices). Before the entry ran, and in
// tests that drive the window side directly, there are none.
#include "display/display_module.h"

const NelkoDisplayServices& displayServices();
