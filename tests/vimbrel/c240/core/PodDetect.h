#pragma once
// Detection on the board sets the process-wide POD version that the monitor link and the JTAG
// scan path clock by; the C240 tests detect before they talk to the board.
#include <gtest/gtest.h>

#include "vimbrel/shell/core/CParallelPort.h"

inline void Detect(vimbrel::ParallelPort& board)
{
    vimbrel::CParallelPort port(board, 0, 0);
    ASSERT_TRUE(port.DetectPod());
}
