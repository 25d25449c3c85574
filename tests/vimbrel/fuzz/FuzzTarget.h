#pragma once

#include <cstddef>
#include <cstdint>

// Entry point of every fuzz target: libFuzzer calls it under clang, the shared
// replay main (tests/support) under any compiler.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
