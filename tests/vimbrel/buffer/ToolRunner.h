/*
 * Lets tests run shell commands, find external programs and move whole files to and from disk.
 * Running a program goes through a pipe whose output is read to its end before the exit status is
 * collected, and the check for an installed program is built on that. The tic4x tools are looked
 * up by path alone, without running them.
 */
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace vimbrel::test {

// Runs a shell command; returns its exit status and standard output.
inline int RunCommand(const std::string& command, std::string* output = nullptr)
{
    // the tools' warnings are noise in the test log; their exit status says enough
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    // Read to the end even when the caller wants no output: closing the pipe early could kill a
    // command that is still writing, and its status would be lost.
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        if (output != nullptr)
            output->append(chunk.data(), n);
    }
    const int status = ::pclose(pipe);
    // A command ended by a signal gives -1, the same as a pipe that could not be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveProgram(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null 2>&1") == 0; }

// Folder of the tic4x-coff tools that tests/tools/build-tic4x-binutils.sh built,
// or empty when they are not there.
inline std::string Tic4xTools()
{
    std::filesystem::path folder;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("MOLT4K_TIC4X_BIN"); env != nullptr && *env != '\0') {
        folder = env;
    } else {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        const std::filesystem::path base = cache != nullptr  ? std::filesystem::path(cache)
                                           : home != nullptr ? std::filesystem::path(home) / ".cache"
                                                             : std::filesystem::path();
        folder = base / "molt4k" / "tic4x-binutils-2.40" / "bin";
    }
    // One missing tool makes the whole folder count as absent.
    for (const char* tool : {"tic4x-coff-as", "tic4x-coff-objcopy", "tic4x-coff-objdump"}) {
        if (!std::filesystem::exists(folder / tool))
            return {};
    }
    return folder.string();
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

using TempFolder = testsupport::TempFolder;

} // namespace vimbrel::test
