// vimbrel_buffer_tool: loads a program file into the memory buffer and saves the loaded image,
// as the window's File Open and "버퍼 저장" do with their default range, so the benchmark can
// time it as a process beside the command-line tools it is compared with.
//
//   vimbrel_buffer_tool [--cpu 0|1|2] [--buffer BYTES] listing|binary IMAGE OUTPUT
//
// Exit status 0 when the file was saved; the messages the window would show go to stderr.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "vimbrel/buffer/core/BufferSave.h"
#include "vimbrel/shell/core/FileProgramLoader.h"
#include "vimbrel/shell/core/MainFrameState.h"

namespace {

// As File Open: program files larger than this are no program for any buffer size.
constexpr std::size_t kMaxProgramFile = 512u * 1024 * 1024;

int Usage()
{
    std::fprintf(stderr, "usage: vimbrel_buffer_tool [--cpu 0|1|2] [--buffer BYTES] listing|binary IMAGE OUTPUT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    vimbrel::Settings settings;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        const std::string option = argv[arg];
        const long long value = std::strtoll(argv[arg + 1], nullptr, 0);
        if (option == "--cpu" && vimbrel::IsValidCpuType(static_cast<std::int32_t>(value)))
            settings.cpuType = static_cast<vimbrel::CpuType>(value);
        else if (option == "--buffer" && vimbrel::IsValidBufferSize(value))
            settings.bufferSize = static_cast<std::int32_t>(value);
        else
            return Usage();
    }
    if (argc - arg != 3)
        return Usage();
    const std::string form = argv[arg];
    const std::string image = argv[arg + 1];
    const std::string output = argv[arg + 2];
    if (form != "listing" && form != "binary")
        return Usage();

    vimbrel::MainFrameState state(settings);
    std::size_t size = 0;
    {
        // the file's bytes go once the image is in the buffer
        std::vector<std::uint8_t> bytes;
        if (const platform::FileError error = platform::ReadFile(image, kMaxProgramFile, bytes)) {
            std::fprintf(stderr, "%s\n", error.Text().c_str());
            return 1;
        }
        vimbrel::FileProgramLoader loader;
        const vimbrel::LoadedProgram loaded = loader.Load(
            bytes, state.Buffer(), {settings.cpuType, settings.pbcr, settings.iostrb, settings.strb0, settings.strb1});
        for (const vimbrel::buffer::LoadMessage& notice : loaded.notices)
            std::fprintf(stderr, "%s\n", notice.text.c_str());
        size = loaded.size;
    }
    if (size == 0)
        return 1;

    const vimbrel::buffer::SaveRangeTexts range =
        vimbrel::buffer::DefaultSaveRange(static_cast<int>(size), settings.cpuType);
    const auto start = static_cast<std::int64_t>(vimbrel::buffer::ParseHexAddress(range.start).value_or(0));
    const auto end = static_cast<std::int64_t>(vimbrel::buffer::ParseHexAddress(range.end).value_or(0));
    const vimbrel::buffer::SaveResult result =
        form == "listing" ? vimbrel::buffer::SaveListing(output, state.Buffer(), start, end, settings.cpuType)
                          : vimbrel::buffer::SaveBinaryRange(output, state.Buffer(), start, end - start + 1);
    for (const std::string& message : result.messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    return result.status == vimbrel::buffer::WriteStatus::Written ? 0 : 1;
}
