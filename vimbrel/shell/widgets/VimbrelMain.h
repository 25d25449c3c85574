#pragma once
#include "vimbrel/shell/core/ParallelPort.h"

// Runs Vimbrel on the given ports (the real printer ports, or the simulated board).
int RunVimbrel(int argc, char** argv, vimbrel::PortProvider& ports);
