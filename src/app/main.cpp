/*
 * Starts the program by handing the command line to nelkoMain.
 */
#include "app/run_modes.h"

// The result of nelkoMain becomes the process's exit status.
int main(int argc, char** argv) { return nelkoMain(argc, argv); }
