#pragma once
// The program: parse and validate the options, then run exactly one mode.
int nelkoMain(int argc, char** argv);
