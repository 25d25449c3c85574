// wistrel-decode: the monitor's view text (and, with --rows, the frame list) of a captured
// monitor stream, without a window or a port.
#include <iostream>
#include <string>
#include <vector>

#include "wistrel/core/CaptureDecode.h"

int main(int argc, char** argv)
{
    return wistrel::RunDecode(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
