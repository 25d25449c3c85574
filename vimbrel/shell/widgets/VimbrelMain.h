#pragma once
#include <functional>

#include "vimbrel/shell/core/ParallelPort.h"

class CVimbrelApp;

// Plugs the windows of the later parts into the application before it starts.
using VimbrelSetup = std::function<void(CVimbrelApp&)>;

// Runs Vimbrel on the given ports (the real printer ports, or the simulated board).
int RunVimbrel(int argc, char** argv, vimbrel::PortProvider& ports, const VimbrelSetup& setup = {});
