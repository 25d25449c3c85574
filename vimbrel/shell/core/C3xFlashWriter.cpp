/*
 * Runs flash jobs on a C3x board through a kernel that it first streams over the serial link.
 * DownloadKernel has to succeed before the erase, program and verify steps, since they talk to
 * that kernel with a command byte above a 24-bit address. Programming and verifying both take
 * their data from ImageWord, so byte order and padding agree. Failures and progress go to the job
 * context, and a false return means either a failure or a cancel.
 */
#include "vimbrel/shell/core/C3xFlashWriter.h"

#include <algorithm>
#include <cstdio>

namespace vimbrel {
namespace {

// 20,479 polls at the default pacing: 300 µs plus 368 accesses of about 1 µs.
constexpr std::chrono::milliseconds kPartPollBudget(20479LL * 668 / 1000);
constexpr std::int32_t kPagePauseUs = 7000;
constexpr std::uint32_t kAddressMask = kBoardAddressLimit - 1;

} // namespace

// The erase-then-program chips get their 64,000 ms; the page-programmed ones list 0 s and so fall
// back to the poll budget, 20479 * 668 / 1000 = 13,679 ms.
std::chrono::milliseconds EraseTimeLimit(FlashType flash)
{
    const auto chip = std::chrono::duration_cast<std::chrono::milliseconds>(FlashChip(flash).maxEraseTime);
    return std::max(chip, kPartPollBudget);
}

// Adding 3 before the division rounds up: 5 bytes give 2 words, 0 bytes give 0.
std::uint32_t ImageWordCount(std::size_t imageBytes) { return static_cast<std::uint32_t>((imageBytes + 3) / 4); }

// The setup is held by reference, so it must outlive the writer. The base address is worked out
// once, here.
CC3xFlashWriter::CC3xFlashWriter(ParallelPort& port, const FlashJobSetup& setup, BoardJobContext& context)
    : CC3xLink(port, setup.portIndex, setup.portSpeed, setup.cpu, context.Clock(), setup.timing), m_setup(setup),
      m_context(context), m_pageDelay(context.Clock()), m_base(FlashBase(setup.cpu, setup.bootType))
{
}

// Goes from byte 3 down to byte 0 so that the first byte ends up lowest: 11 22 33 44 becomes
// 0x44332211. Past the image's end each byte reads as 0xFF.
std::uint32_t CC3xFlashWriter::ImageWord(std::uint32_t index) const
{
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) {
        const std::size_t at = static_cast<std::size_t>(index) * 4 + static_cast<std::size_t>(i);
        word = (word << 8) | (at < m_setup.image.size() ? m_setup.image[at] : 0xFFU);
    }
    return word;
}

bool CC3xFlashWriter::DownloadKernel()
{
    Reset();
    Clock().SleepFor(platform::Millis(100));
    for (const std::uint32_t word : m_setup.kernel)
        SendWord(word);
    // The check word goes out twice because a reply comes back only during the following transfer:
    // the second copy clocks in the answer to the first.
    SendWord(m_setup.kernelCheckWord);
    if (ExchangeWord(m_setup.kernelCheckWord) == m_setup.kernelCheckWord)
        return true;
    m_context.Tell("DSP Board is not Response.");
    return false;
}

bool CC3xFlashWriter::EraseFlash()
{
    SendWord(kKernelErase | m_base);
    m_context.BeginErasing();
    const platform::SteadyTime deadline = Clock().Now() + EraseTimeLimit(m_setup.flash);
    std::uint32_t status = 0;
    for (;;) {
        status = ExchangeWord(kKernelRead | m_base) & 0xFF;
        if (status & (kEraseDoneBit | kEraseTimeLimitBit))
            break;
        if (m_context.Cancelled()) {
            m_context.EndErasing();
            return false;
        }
        // Tested after the status read, so even an expired deadline comes after at least one poll.
        if (Clock().Now() >= deadline)
            break;
    }
    m_context.EndErasing();
    // Only the done bit decides: an answer with both bits set counts as success, while the time
    // limit bit alone or a passed deadline fails.
    if (!(status & kEraseDoneBit)) {
        m_context.Tell("Erase Fail!!!");
        return false;
    }
    return true;
}

// The kernel is told the command, the word count and the base address before any data, and a zero
// word closes the run. A 10-byte image makes three words, the last with two 0xFF bytes on top.
bool CC3xFlashWriter::ProgramWords(std::uint32_t firstWord, std::uint32_t sizeBytes)
{
    SendWord(kKernelWordProgram);
    const std::uint32_t n = ImageWordCount(sizeBytes);
    m_context.BeginProgress("Programming...");
    m_context.SetProgressRange(1, static_cast<int>(n));
    SendWord(n);
    SendWord(m_base);
    int position = 2;
    m_context.SetProgressPos(position);
    for (std::uint32_t i = firstWord; i < firstWord + n; ++i) {
        SendWord(ImageWord(i));
        m_context.SetProgressPos(++position);
        if (m_context.Cancelled()) {
            m_context.EndProgress();
            return false;
        }
    }
    SendWord(0);
    m_context.EndProgress();
    return true;
}

// Only for page-programmed chips: with a pageWords of 0 the page count would divide by zero. Whole
// pages are sent, so 100 words on a chip with 32-word pages become 4 pages, 128 words.
bool CC3xFlashWriter::ProgramPages(std::uint32_t sizeBytes)
{
    const std::uint32_t n = ImageWordCount(sizeBytes);
    const auto page = static_cast<std::uint32_t>(FlashChip(m_setup.flash).pageWords);
    const std::uint32_t pages = (n + page - 1) / page;
    // Carries just bits 16 to 23 of the base, so 0x810000 gives 0x99810000; the full address
    // follows as a word of its own.
    const std::uint32_t header = kKernelPageProgram | (m_base & 0xFF0000);
    SendWord(header);
    m_context.BeginProgress("Programming...");
    m_context.SetProgressRange(0, static_cast<int>(pages));
    SendWord(page);
    SendWord(m_base);
    m_context.SetProgressPos(0);
    for (std::uint32_t k = 0; k < pages; ++k) {
        // Words past the image go out as 0xFF: an erased cell, never stale buffer bytes.
        for (std::uint32_t i = k * page; i < (k + 1) * page; ++i)
            SendWord(ImageWord(i));
        m_context.SetProgressPos(static_cast<int>(k + 1));
        if (m_context.Cancelled()) {
            m_context.EndProgress();
            return false;
        }
        Wait(kPagePauseUs);
        SendWord(header);
        SendWord(page);
        SendWord(m_base + (k + 1) * page * 4);
    }
    SendWord(0);
    m_context.EndProgress();
    return true;
}

bool CC3xFlashWriter::VerifyFlash()
{
    const std::uint32_t size = ImageWordCount(m_setup.image.size()) * 4;
    m_context.BeginProgress("Verifing...");
    m_context.SetProgressRange(1, static_cast<int>(size));
    // Primes the read: each later exchange returns the word asked for by the transfer before it.
    SendWord(kKernelRead | m_base);
    std::uint32_t pos = 0;
    while (pos < size) {
        pos += 4;
        // The exchange after the last word addresses one past the range: keep it in 24 bits.
        const std::uint32_t answer = ExchangeWord(kKernelRead | ((m_base + pos) & kAddressMask));
        // The position has already moved on, so the answer belongs to the word before it: at pos 8
        // the board returns base + 4, which is image word 1.
        const std::uint32_t expected = ImageWord((pos - 4) / 4);
        if (answer != expected) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Verify Error :\n Buffer = Address:%08XH   Data:%08XH\n DSP   = Address:%08XH   Data:%08XH",
                          pos - 4, expected, m_base + pos - 4, answer);
            m_context.Tell(text);
            m_context.EndProgress();
            return false;
        }
        m_context.SetProgressPos(static_cast<int>(pos));
        if (m_context.Cancelled()) {
            m_context.EndProgress();
            return false;
        }
    }
    m_context.EndProgress();
    return true;
}

} // namespace vimbrel
