/*
 * Turns a range of the buffer into raw bytes, a hex dump or a disassembly listing and saves it as
 * a file. Each save function hands a writer to SaveThrough, which gives it a FileSink and turns
 * the returned status into messages. The writers know just the sink and the progress callback:
 * they check the range first, send output in pieces of about 64 KiB and ask between pieces whether
 * to go on. The target is replaced only after a writer reports Written and the commit succeeds.
 */
#include "vimbrel/buffer/core/BufferSave.h"

#include <algorithm>
#include <cstdio>

#include "core/FileIo.h"
#include "vimbrel/common/DigitText.h"
#include "vimbrel/common/FieldNumber.h"
#include "vimbrel/views/core/Disassembler.h"

namespace vimbrel::buffer {

namespace {

// Also the margin that WriteDump and WriteListing keep between their end position and the end of
// the buffer.
constexpr std::int64_t kLineBytes = 16;
constexpr std::uint64_t kProgressBytes = 64 * 1024; // report progress about this often

char Printable(std::uint8_t byte) { return byte < 32 || byte > 127 ? '.' : static_cast<char>(byte); }

// Digits go out highest first: four digits use the shifts 12, 8, 4 and 0.
void AppendHex(std::string& out, std::uint32_t value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(vimbrel::HexDigit(value >> shift));
}

// Without a callback the answer is to go on; with one, false asks the writer to stop.
bool Report(const ProgressFn& progress, std::uint64_t done, std::uint64_t total)
{
    return !progress || progress(done, total);
}

// Puts a save's bytes into the file layer's temporary file as they come; the file is made at
// the first bytes, so a range refused before anything is written leaves no trace. Destroyed
// without Commit (a cancel, a failure) it takes the temporary file with it.
class FileSink final : public OutputSink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)) {}

    bool Write(std::string_view bytes) override
    {
        if (!Opened())
            return false;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        error_ = file_.Write(std::span(data, bytes.size()));
        return !error_;
    }
    // Renames the whole file over the target; false when that failed.
    bool Commit()
    {
        if (!Opened())
            return false;
        error_ = file_.Commit();
        return !error_;
    }
    bool CouldNotCreate() const { return cannotCreate_; }
    // Why the file could not be made or written; empty when the writer itself stopped.
    const platform::FileError& Error() const { return error_; }

private:
    // Opens the file on the first call only. An error from opening or writing stays in error_, so
    // later calls return false without trying again.
    bool Opened()
    {
        if (!file_.IsOpen() && !error_) {
            error_ = file_.Open(path_);
            // Set only here, so a failed open can be told apart from a failure in a later write or
            // in the commit.
            cannotCreate_ = static_cast<bool>(error_);
        }
        return !error_;
    }

    std::string path_;
    platform::AtomicFileWriter file_;
    platform::FileError error_;
    bool cannotCreate_ = false;
};

SaveResult WithStatus(WriteStatus status, std::vector<std::string> messages = {})
{
    return SaveResult{status, std::move(messages)};
}

// Runs a writer into the file as it writes, and saves the file whole or leaves it as it was,
// mapping the outcome to the form's messages.
template <typename Writer>
SaveResult SaveThrough(const std::string& path, const std::string& cannotCreate, Writer&& write)
{
    FileSink sink(path);
    WriteStatus status = write(sink);
    // A cancelled or failed writer skips Commit, and a failed commit is reported like a failed
    // write.
    if (status == WriteStatus::Written && !sink.Commit())
        status = WriteStatus::WriteFailed;
    switch (status) {
    case WriteStatus::InvalidRange: return WithStatus(status, {"Invalid Address"});
    case WriteStatus::WriteFailed: {
        // The writer sees only that Write returned false; the sink knows whether creating the file
        // was the cause.
        const WriteStatus reported = sink.CouldNotCreate() ? WriteStatus::CannotCreate : status;
        // the system's reason (a full disk, no right to write) on a line of its own
        if (sink.Error())
            return WithStatus(reported, {cannotCreate + "\n" + sink.Error().Text()});
        return WithStatus(reported, {cannotCreate});
    }
    default: return WithStatus(status);
    }
}

} // namespace

SaveRangeTexts DefaultSaveRange(int fileSize, CpuType cpu)
{
    // With nothing loaded the range covers 4096 bytes, so the end text is 0X000FFF, or 0X0FFF for
    // the C240.
    const int size = fileSize == 0 ? 4096 : fileSize;
    // the range is inclusive: the last byte of the image is size - 1
    const auto last = static_cast<std::uint32_t>(size - 1);
    char end[16];
    if (cpu == CpuType::C240) {
        std::snprintf(end, sizeof end, "0X%04X", last);
        return {"0x0000", end};
    }
    std::snprintf(end, sizeof end, "0X%06X", last);
    return {"0X000000", end};
}

std::optional<std::uint32_t> ParseHexAddress(const std::string& text)
{
    return vimbrel::ReadFieldNumber(text, vimbrel::FieldDigits::Hex, 0xFFFFFFFF);
}

std::string FormatDumpLine(std::span<const std::uint8_t> buffer, std::uint64_t offset, ViewMode mode)
{
    // The bytes 12 34 56 78 (hex) show as 12 34 56 78 in 8-bit mode, 3412 7856 in 16-bit mode and
    // 78563412 in 32-bit mode. The characters are reordered the same way, so they line up with the
    // digits.
    const std::uint8_t* b = buffer.data() + offset;
    std::string line;
    line.reserve(80);
    char address[24];
    std::snprintf(address, sizeof address, "%06llX  ", static_cast<unsigned long long>(offset));
    line += address;
    std::string chars;
    switch (mode) {
    case ViewMode::Bits16:
        for (int i = 0; i < 16; i += 2) {
            AppendHex(line, static_cast<std::uint32_t>(b[i] | (b[i + 1] << 8)), 4);
            line += ' ';
            chars += Printable(b[i + 1]);
            chars += Printable(b[i]);
        }
        break;
    case ViewMode::Bits32:
        for (int i = 0; i < 16; i += 4) {
            // The top byte is made unsigned before its shift, which keeps it out of the sign bit
            // of an int.
            const std::uint32_t word =
                b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<std::uint32_t>(b[i + 3]) << 24);
            AppendHex(line, word, 8);
            line += ' ';
            for (int k = 3; k >= 0; --k)
                chars += Printable(b[i + k]);
        }
        break;
    default:
        for (int i = 0; i < 16; ++i) {
            AppendHex(line, b[i], 2);
            line += ' ';
            chars += Printable(b[i]);
        }
        break;
    }
    line += chars;
    line += "\r\n";
    return line;
}

WriteStatus WriteBinaryRange(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t count,
                             OutputSink& sink, const ProgressFn& progress)
{
    const auto size = static_cast<std::int64_t>(buffer.size());
    // Comparing count with size - start, rather than adding start and count, cannot overflow. A
    // start equal to size is refused too, as no positive count fits.
    if (count <= 0 || start < 0 || start > size || count > size - start)
        return WriteStatus::InvalidRange;
    const auto total = static_cast<std::uint64_t>(count);
    // Progress is asked before each chunk, so a cancel can come even before the first byte. A
    // count of 150000 goes out as 65536, 65536 and 18928 bytes.
    for (std::uint64_t done = 0; done < total;) {
        if (!Report(progress, done, total))
            return WriteStatus::Cancelled;
        const std::uint64_t chunk = std::min(kProgressBytes, total - done);
        const auto* data = reinterpret_cast<const char*>(buffer.data() + start + done);
        if (!sink.Write(std::string_view(data, chunk)))
            return WriteStatus::WriteFailed;
        done += chunk;
    }
    // Everything is already in the sink, so the answer to this last report is ignored.
    Report(progress, total, total);
    return WriteStatus::Written;
}

WriteStatus WriteDump(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end, ViewMode mode,
                      OutputSink& sink, const ProgressFn& progress)
{
    const auto size = static_cast<std::int64_t>(buffer.size());
    // Moves end back to the last position where a whole line fits. In a 64-byte buffer an end of
    // 63 becomes 48, and from start 0 the lines at 0, 16, 32 and 48 are written.
    end = std::min(end, size - kLineBytes);
    if (start < 0 || end - start <= 0)
        return WriteStatus::InvalidRange;
    const auto total = static_cast<std::uint64_t>(end - start);
    // lines are gathered and written out whenever they have grown
    std::string text;
    const auto flush = [&] {
        const bool ok = text.empty() || sink.Write(text);
        text.clear();
        return ok;
    };
    // a line is written only whole and from inside the buffer
    for (std::int64_t offset = start; offset < end + kLineBytes && offset + kLineBytes <= size; offset += kLineBytes) {
        text += FormatDumpLine(buffer, static_cast<std::uint64_t>(offset), mode);
        // Tested after every line, so the text passes 64 KiB by less than one line before it is
        // flushed.
        if (text.size() >= kProgressBytes) {
            if (!flush())
                return WriteStatus::WriteFailed;
            if (!Report(progress, static_cast<std::uint64_t>(offset - start), total))
                return WriteStatus::Cancelled;
        }
    }
    if (!flush())
        return WriteStatus::WriteFailed;
    Report(progress, total, total);
    return WriteStatus::Written;
}

WriteStatus WriteListing(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end, CpuType cpu,
                         OutputSink& sink, const ProgressFn& progress)
{
    using views::CDisassembler;
    const auto size = static_cast<std::int64_t>(buffer.size());
    start = std::max<std::int64_t>(start, 0);
    // The last instruction may begin at or after end, so 16 bytes are kept behind end for it to be
    // read from.
    end = std::min(end, size - kLineBytes);
    if (start >= end)
        return WriteStatus::NothingToWrite;
    const auto total = static_cast<std::uint64_t>(end - start);
    // lines are made into one reusable chunk, written out whenever it is full
    std::vector<char> chunk(kProgressBytes + CDisassembler::kLineRoom + 2);
    char* const full = chunk.data() + kProgressBytes;
    char* line = chunk.data();
    const auto flush = [&] {
        const bool ok = sink.Write(std::string_view(chunk.data(), static_cast<std::size_t>(line - chunk.data())));
        // Going back to the front reuses the chunk; the bytes must have been handed to the sink
        // before this.
        line = chunk.data();
        return ok;
    };
    std::int64_t offset = start;
    std::int64_t begun = 0;
    // the last line written is the first instruction that begins at or after end
    do {
        // Kept because offset has moved past the instruction by the time the loop is tested. With
        // start 0, end 8 and 4-byte steps, lines are written for 0, 4 and 8, and the loop then
        // stops.
        begun = offset;
        // The C3x call is not handed this variable, so its step is always 4 bytes.
        int bytes = 4;
        line = cpu == CpuType::C240
                   ? CDisassembler::WriteC2xxLine(buffer, static_cast<std::size_t>(offset), line, bytes)
                   : CDisassembler::WriteC3xLine(buffer, static_cast<std::size_t>(offset), line);
        *line++ = '\r';
        *line++ = '\n';
        offset += bytes;
        if (line >= full) {
            if (!flush())
                return WriteStatus::WriteFailed;
            if (!Report(progress, static_cast<std::uint64_t>(offset - start), total))
                return WriteStatus::Cancelled;
        }
    } while (begun < end);
    // If the last line has just caused a flush, the chunk is empty and no further write is made.
    if (line != chunk.data() && !flush())
        return WriteStatus::WriteFailed;
    Report(progress, total, total);
    return WriteStatus::Written;
}

SaveResult SaveBinaryRange(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start,
                           std::int64_t count, const ProgressFn& progress)
{
    char cannotCreate[512];
    // A very long path is cut to fit in this message only; the file itself is opened with the full
    // path.
    std::snprintf(cannotCreate, sizeof cannotCreate, "Can't Create %s!!!", path.c_str());
    SaveResult result = SaveThrough(
        path, cannotCreate, [&](OutputSink& sink) { return WriteBinaryRange(buffer, start, count, sink, progress); });
    // A cancel is not Ok either, so it gets this text as well, after whatever SaveThrough
    // reported.
    if (!result.Ok())
        result.messages.push_back("Failed Buffer To Files");
    return result;
}

SaveResult SaveDump(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end,
                    ViewMode mode, const ProgressFn& progress)
{
    return SaveThrough(path, "Can't Create File",
                       [&](OutputSink& sink) { return WriteDump(buffer, start, end, mode, sink, progress); });
}

SaveResult SaveListing(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start,
                       std::int64_t end, CpuType cpu, const ProgressFn& progress)
{
    // an empty range creates no file and says nothing
    const auto size = static_cast<std::int64_t>(buffer.size());
    // Uses the same bounds as WriteListing, so a change to the clamping there has to be made here
    // too.
    if (std::max<std::int64_t>(start, 0) >= std::min(end, size - kLineBytes))
        return WithStatus(WriteStatus::NothingToWrite);
    return SaveThrough(path, "Can't create a file",
                       [&](OutputSink& sink) { return WriteListing(buffer, start, end, cpu, sink, progress); });
}

} // namespace vimbrel::buffer
