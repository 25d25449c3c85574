/*
 * Carries out the C240 board commands in two halves: checks against the frame and its settings
 * come first, then a job that works on the port with what was copied for it. For a flash write,
 * the boot table in the buffer is walked, the programs are loaded into the shared CC240Jtag, and
 * the image is copied as words for erase, program and verify. A memory read runs the other way:
 * three texts become a request, the job returns words, and ApplyMemRead puts them into the buffer,
 * framed as a boot-table block when asked.
 */
#include "vimbrel/c240/core/C240Commands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "vimbrel/common/FieldNumber.h"

namespace vimbrel {
namespace {

using platform::PromptIcon;

std::string Hex(unsigned value, int digits = 4)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Low byte first: the bytes 34 12 give 0x1234. Nothing is checked here, so the caller must keep
// byte 2 * word + 1 inside the span.
std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t word)
{
    return static_cast<std::uint16_t>(bytes[2 * word] | (bytes[2 * word + 1] << 8));
}

bool ParseHex(const std::string& text, long long& value)
{
    const std::optional<std::uint32_t> number = ReadFieldNumber(text, FieldDigits::Hex, 0xFFFFFFFF);
    if (!number)
        return false;
    value = *number;
    return true;
}

} // namespace

// Walks the table block by block: a count, a load address, then count data words, until a count of
// 0. The words 2, 0x0100, a, b, 0 move the position from 0 to 4, where the end mark returns true.
bool CheckC240BootTable(std::span<const std::uint8_t> buffer, std::uint32_t imageSize, bool externalFlash,
                        std::string& error)
{
    // The smaller of the recorded size and the real buffer sets the limit, and an odd last byte is
    // dropped.
    const std::size_t words = std::min<std::size_t>(imageSize, buffer.size()) / 2;
    std::size_t at = 0;
    for (int block = 1;; ++block) {
        if (at >= words) {
            error = "the boot table has no end mark (a count of 0) within the loaded image of " + Hex(imageSize, 1) +
                    " bytes";
            return false;
        }
        const unsigned count = WordAt(buffer, at);
        if (count == 0)
            return true;
        if (at + 2 > words) {
            error = "block " + std::to_string(block) + " has no load address within the loaded image";
            return false;
        }
        const unsigned address = WordAt(buffer, at + 1);
        // One past the last word. Both parts are 16-bit values in a wider type, so the sum cannot
        // wrap: 1 word at 0x3FFF ends at 0x4000 and still fits on the chip, 2 words there do not.
        const unsigned end = address + count;
        const bool onChip = end <= kC240FlashWords;
        const bool external = externalFlash && address >= kC240ExternalFirst && end <= kC240ExternalEnd;
        if (!onChip && !external) {
            error = "block " + std::to_string(block) + " (" + Hex(count, 1) + " words at " + Hex(address) +
                    ") lies outside the flash (" + Hex(0) + "-" + Hex(kC240FlashWords - 1) +
                    (externalFlash ? ", external " + Hex(kC240ExternalFirst) + "-" + Hex(kC240ExternalEnd - 1) : "") +
                    ")";
            return false;
        }
        if (at + 2 + count > words) {
            error = "block " + std::to_string(block) + " (" + Hex(count, 1) + " words at " + Hex(address) +
                    ") runs past the loaded image of " + Hex(imageSize, 1) + " bytes";
            return false;
        }
        at += 2 + count;
    }
}

bool EnsureC240Programs(CC240Jtag& jtag, const CommandEnvironment& env)
{
    // Programs already loaded are kept for later commands, so the files are read again only while
    // none have been accepted.
    if (jtag.HasPrograms())
        return true;
    const C240ProgramsResult loaded = LoadC240Programs(env.boardPrograms, env.ports.IsSimulated());
    if (!loaded.programs) {
        env.prompts.Show(loaded.error, PromptIcon::Error);
        return false;
    }
    jtag.SetPrograms(*loaded.programs);
    return true;
}

std::optional<C240FlashSetup> PrepareC240FlashCommand(FlashCommand command, MainFrameState& frame,
                                                      CommandEnvironment& env, CC240Jtag& jtag)
{
    if (!ConfirmFlashCommand(command, frame, env))
        return std::nullopt;
    const Settings& settings = frame.GetSettings();
    const std::span<const std::uint8_t> buffer = std::as_const(frame).Buffer();
    std::string error;
    // The table is checked before the programs are loaded, so a bad buffer ends the command
    // without reading any program file.
    if (!CheckC240BootTable(buffer, frame.TableBytes(), settings.externalFlashOption != 0, error)) {
        env.prompts.Show("The buffer does not hold a TMS320C240 program to write: " + error + ". Nothing was written.",
                         PromptIcon::Error);
        return std::nullopt;
    }
    if (!EnsureC240Programs(jtag, env))
        return std::nullopt;
    C240FlashSetup setup;
    setup.portIndex = settings.jtagPort;
    setup.portSpeed = settings.portSpeed;
    setup.externalFlash = settings.externalFlashOption != 0;
    // The same limit as in CheckC240BootTable, so the copied image holds exactly the words that
    // were checked.
    const std::size_t words = std::min<std::size_t>(frame.TableBytes(), buffer.size()) / 2;
    setup.image.reserve(words);
    for (std::size_t i = 0; i < words; ++i)
        setup.image.push_back(WordAt(buffer, i));
    setup.imageSize = static_cast<int>(words * 2);
    return setup;
}

void RunC240FlashJob(FlashCommand command, const C240FlashSetup& setup, CC240Jtag& jtag, ParallelPort& port,
                     BoardJobContext& context)
{
    jtag.Bind(port, &context);
    jtag.SetPortType(setup.portIndex);
    jtag.SetRepeatCount(setup.portSpeed);
    jtag.SetExternalFlash(setup.externalFlash ? 1 : 0);
    // Half a second passes between erase and program, and again before verify.
    const auto settle = [&context] { context.Clock().SleepFor(platform::Millis(500)); };
    jtag.Reset();
    if (jtag.EraseFlash() != kC240Ok) {
        context.Tell("Erase Error!!!");
        return;
    }
    settle();
    if (jtag.ProgramFlash(setup.image, setup.imageSize) != kC240Ok) {
        context.Tell("Program Error!!!");
        return;
    }
    if (command == FlashCommand::WriteAndVerify) {
        settle();
        if (jtag.VerifyFlash(setup.image, setup.imageSize) != kC240Ok) {
            context.Tell("Verify Error!!!");
            return;
        }
    }
    jtag.JtagReset();
    context.Tell("Success Program of Flash Rom.", PromptIcon::None);
}

void ToggleJtagResetChoice(Settings& settings)
{
    // Turning one choice on clears the other, while turning it off leaves the other as it is, so
    // both may be off.
    settings.jtagReset = settings.jtagReset ? 0 : 1;
    if (settings.jtagReset && settings.spiReset)
        settings.spiReset = 0;
}

void ToggleHwResetChoice(Settings& settings)
{
    settings.spiReset = settings.spiReset ? 0 : 1;
    if (settings.spiReset && settings.jtagReset)
        settings.jtagReset = 0;
}

bool PrepareC240Reset(const MainFrameState& frame, platform::PromptService& prompts)
{
    return PrepareReset(frame, prompts);
}

void RunJtagResetJob(CC240Jtag& jtag, ParallelPort& port, BoardJobContext& context)
{
    jtag.Bind(port, &context);
    jtag.JtagReset();
}

void RunHwResetJob(const ResetJobSetup& setup, ParallelPort& port, BoardJobContext& context)
{
    CC3xLink link(port, setup.portIndex, setup.portSpeed, setup.cpu, context.Clock(), setup.timing);
    link.Reset();
}

// Reads the insert flag the caller has already set in the request, because the extent depends on
// it; only the three numbers are filled in here.
bool ParseMemReadRequest(const std::string& startText, const std::string& sizeText, const std::string& bufferText,
                         std::size_t bufferBytes, MemReadRequest& request)
{
    long long start = 0;
    long long size = 0;
    long long bufferStart = 0;
    if (!ParseHex(startText, start) || !ParseHex(sizeText, size) || !ParseHex(bufferText, bufferStart))
        return false;
    // The sum is taken in long long and cannot wrap. Start 0xFF00 with size 0xFF gives 0xFFFF and
    // passes; size 0x100 gives 0x10000 and is refused.
    if (start > 0xFFFF || start + size > 0xFFFF)
        return false;
    request.start = static_cast<unsigned>(start);
    request.size = static_cast<unsigned>(size);
    request.bufferStart = static_cast<unsigned>(bufferStart);
    // Every word the read writes must lie inside the buffer.
    return static_cast<std::uint64_t>(MemReadExtentWords(request)) * 2 <= bufferBytes;
}

std::uint32_t MemReadImageSize(const MemReadRequest& request) { return request.start + request.size; }

// Insert adds three words: count, address and end mark. Buffer start 0x10, size 4 and insert give
// 0x17 words.
std::uint32_t MemReadExtentWords(const MemReadRequest& request)
{
    return request.bufferStart + request.size + (request.insert ? 3U : 0U);
}

MemReadResult RunMemReadJob(const MemReadRequest& request, CC240Jtag& jtag, ParallelPort& port,
                            BoardJobContext& context)
{
    jtag.Bind(port, &context);
    jtag.Reset();
    MemReadResult result;
    result.words.assign(request.size, 0);
    const int read = jtag.ReadBlock(result.words, request.memoryType, request.start);
    // ReadBlock counts the word during which Cancel arrived, so a Cancel on the last word gives a
    // full count and shows only in the context. An empty request is not reported as cancelled.
    result.cancelled = read < static_cast<int>(request.size) || (request.size > 0 && context.Cancelled());
    result.words.resize(static_cast<std::size_t>(read));
    return result;
}

std::uint32_t ApplyMemRead(const MemReadRequest& request, const MemReadResult& result, std::span<std::uint8_t> buffer)
{
    // Drops a word that does not fit wholly into the buffer.
    const auto put = [&buffer](std::uint32_t word, std::uint16_t value) {
        if (2 * static_cast<std::size_t>(word) + 1 >= buffer.size())
            return;
        buffer[2 * word] = static_cast<std::uint8_t>(value);
        buffer[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    std::uint32_t at = request.bufferStart;
    if (request.insert) {
        put(at, static_cast<std::uint16_t>(request.size));
        put(at + 1, static_cast<std::uint16_t>(request.start));
        // Placed from the start of the header, before the position moves on. With buffer start 0
        // and size 4, the count is word 0, the address word 1, the data words 2 to 5 and the end
        // mark word 6.
        put(at + 2 + request.size, 0);
        at += 2;
    }
    for (std::size_t i = 0; i < result.words.size() && i < request.size; ++i)
        put(at + static_cast<std::uint32_t>(i), result.words[i]);
    // After a Cancel the header may promise more words than were read, so 0 keeps the bytes from
    // being counted as a table. The example above returns 14.
    return result.cancelled ? 0 : MemReadExtentWords(request) * 2;
}

} // namespace vimbrel
