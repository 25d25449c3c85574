// wistrel-decode: the monitor's view text (and, with --rows, the frame list) of a captured
// monitor stream, without a window or a port.
#include <iostream>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "wistrel/core/CaptureDecode.h"

int main(int argc, char** argv)
{
    bool rows = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rows")
            rows = true;
        else if (path.empty() && arg.rfind("--", 0) != 0)
            path = arg;
        else {
            std::cerr << "usage: wistrel-decode [--rows] CAPTURE\n"
                         "Decodes a captured monitor stream (envelopes 16 64 05 16, sequence, length, frame).\n";
            return 2;
        }
    }
    if (path.empty()) {
        std::cerr << "usage: wistrel-decode [--rows] CAPTURE\n";
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    if (platform::FileError error = platform::ReadFile(path, 256u << 20, bytes)) {
        std::cerr << "wistrel-decode: " << error.Text() << "\n";
        return 1;
    }
    const wistrel::AssemblerCounters counters = wistrel::DecodeCapture(bytes, rows, std::cout);
    std::cerr << "wistrel-decode: " << counters.frames << " frames, " << counters.syncRejects << " sync rejects, "
              << counters.lengthRejects << " length rejects\n";
    return 0;
}
