#pragma once

#include <cstddef>
#include <cstdint>

// Entry point of every fuzz target: libFuzzer calls it under clang; the replay
// main calls it once per corpus file under any compiler.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
