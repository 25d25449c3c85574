#include "vimbrel/buffer/core/BufferSave.h"

#include <algorithm>
#include <cstdio>

#include "core/FileIo.h"
#include "vimbrel/common/DigitText.h"
#include "vimbrel/views/core/Disassembler.h"

namespace vimbrel::buffer {

namespace {

constexpr std::int64_t kLineBytes = 16;
constexpr std::uint64_t kProgressBytes = 64 * 1024;  // report progress about this often

char Printable(std::uint8_t byte) { return byte < 32 || byte > 127 ? '.' : static_cast<char>(byte); }

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

bool Report(const ProgressFn& progress, std::uint64_t done, std::uint64_t total) {
    return !progress || progress(done, total);
}

// Writes the text the writer gathered so far when it has grown, or at the end.
class Batch {
public:
    explicit Batch(OutputSink& sink) : sink_(sink) {}
    std::string& Text() { return text_; }
    bool Flush(bool force) {
        if (!force && text_.size() < kProgressBytes) return true;
        const bool ok = text_.empty() || sink_.Write(text_);
        text_.clear();
        return ok;
    }

private:
    OutputSink& sink_;
    std::string text_;
};

SaveResult WithStatus(WriteStatus status, std::vector<std::string> messages = {}) {
    return SaveResult{status, std::move(messages)};
}

// Runs a writer into memory and saves the file whole, or leaves it as it was,
// mapping the outcome to the form's messages.
template <typename Writer>
SaveResult SaveThrough(const std::string& path, const std::string& cannotCreate, Writer&& write) {
    StringSink sink;
    const WriteStatus status = write(sink);
    switch (status) {
        case WriteStatus::Written: {
            const std::string& text = sink.Data();
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
            // the system's reason (a full disk, no right to write) on a line of its own
            if (const platform::FileError error = platform::WriteFileAtomically(path, std::span(bytes, text.size())))
                return WithStatus(WriteStatus::CannotCreate, {cannotCreate + "\n" + error.Text()});
            return WithStatus(status);
        }
        case WriteStatus::InvalidRange:
            return WithStatus(status, {"Invalid Address"});
        case WriteStatus::WriteFailed:
            return WithStatus(status, {cannotCreate});
        default:
            return WithStatus(status);
    }
}

}  // namespace

SaveRangeTexts DefaultSaveRange(int fileSize, CpuType cpu) {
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

std::uint32_t ParseHexAddress(const std::string& text) {
    const std::size_t pos = text.size() >= 2 && text[0] == '0' && (text[1] == 'X' || text[1] == 'x') ? 2 : 0;
    return vimbrel::ScanDigits(text, pos, 16, vimbrel::DigitOverflow::Wrap);
}

std::string FormatDumpLine(std::span<const std::uint8_t> buffer, std::uint64_t offset, ViewMode mode) {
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
                const std::uint32_t word = b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) |
                                           (static_cast<std::uint32_t>(b[i + 3]) << 24);
                AppendHex(line, word, 8);
                line += ' ';
                for (int k = 3; k >= 0; --k) chars += Printable(b[i + k]);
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
                             OutputSink& sink, const ProgressFn& progress) {
    const auto size = static_cast<std::int64_t>(buffer.size());
    if (count <= 0 || start < 0 || start > size || count > size - start) return WriteStatus::InvalidRange;
    const auto total = static_cast<std::uint64_t>(count);
    for (std::uint64_t done = 0; done < total;) {
        if (!Report(progress, done, total)) return WriteStatus::Cancelled;
        const std::uint64_t chunk = std::min(kProgressBytes, total - done);
        const auto* data = reinterpret_cast<const char*>(buffer.data() + start + done);
        if (!sink.Write(std::string_view(data, chunk))) return WriteStatus::WriteFailed;
        done += chunk;
    }
    Report(progress, total, total);
    return WriteStatus::Written;
}

WriteStatus WriteDump(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end, ViewMode mode,
                      OutputSink& sink, const ProgressFn& progress) {
    const auto size = static_cast<std::int64_t>(buffer.size());
    end = std::min(end, size - kLineBytes);
    if (start < 0 || end - start <= 0) return WriteStatus::InvalidRange;
    const auto total = static_cast<std::uint64_t>(end - start);
    Batch batch(sink);
    // a line is written only whole and from inside the buffer
    for (std::int64_t offset = start; offset < end + kLineBytes && offset + kLineBytes <= size;
         offset += kLineBytes) {
        batch.Text() += FormatDumpLine(buffer, static_cast<std::uint64_t>(offset), mode);
        if (batch.Text().size() >= kProgressBytes) {
            if (!batch.Flush(true)) return WriteStatus::WriteFailed;
            if (!Report(progress, static_cast<std::uint64_t>(offset - start), total)) return WriteStatus::Cancelled;
        }
    }
    if (!batch.Flush(true)) return WriteStatus::WriteFailed;
    Report(progress, total, total);
    return WriteStatus::Written;
}

WriteStatus WriteListing(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end, CpuType cpu,
                         OutputSink& sink, const ProgressFn& progress) {
    const auto size = static_cast<std::int64_t>(buffer.size());
    start = std::max<std::int64_t>(start, 0);
    end = std::min(end, size - kLineBytes);
    if (start >= end) return WriteStatus::NothingToWrite;
    const auto total = static_cast<std::uint64_t>(end - start);
    Batch batch(sink);
    std::string line;
    std::int64_t offset = start;
    std::int64_t begun = 0;
    // the last line written is the first instruction that begins at or after end
    do {
        begun = offset;
        const int bytes = cpu == CpuType::C240
                              ? views::CDisassembler::DisassembleC2xx(buffer, static_cast<std::size_t>(offset), line)
                              : views::CDisassembler::DisassembleC3x(buffer, static_cast<std::size_t>(offset), line);
        offset += bytes;
        batch.Text() += line;
        batch.Text() += "\r\n";
        if (batch.Text().size() >= kProgressBytes) {
            if (!batch.Flush(true)) return WriteStatus::WriteFailed;
            if (!Report(progress, static_cast<std::uint64_t>(offset - start), total)) return WriteStatus::Cancelled;
        }
    } while (begun < end);
    if (!batch.Flush(true)) return WriteStatus::WriteFailed;
    Report(progress, total, total);
    return WriteStatus::Written;
}

SaveResult SaveBinaryRange(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start,
                           std::int64_t count, const ProgressFn& progress) {
    char cannotCreate[512];
    std::snprintf(cannotCreate, sizeof cannotCreate, "Can't Create %s!!!", path.c_str());
    SaveResult result = SaveThrough(path, cannotCreate, [&](OutputSink& sink) {
        return WriteBinaryRange(buffer, start, count, sink, progress);
    });
    if (!result.Ok()) result.messages.push_back("Failed Buffer To Files");
    return result;
}

SaveResult SaveDump(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start,
                    std::int64_t end, ViewMode mode, const ProgressFn& progress) {
    return SaveThrough(path, "Can't Create File",
                       [&](OutputSink& sink) { return WriteDump(buffer, start, end, mode, sink, progress); });
}

SaveResult SaveListing(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start,
                       std::int64_t end, CpuType cpu, const ProgressFn& progress) {
    // an empty range creates no file and says nothing
    const auto size = static_cast<std::int64_t>(buffer.size());
    if (std::max<std::int64_t>(start, 0) >= std::min(end, size - kLineBytes))
        return WithStatus(WriteStatus::NothingToWrite);
    return SaveThrough(path, "Can't create a file",
                       [&](OutputSink& sink) { return WriteListing(buffer, start, end, cpu, sink, progress); });
}

}  // namespace vimbrel::buffer
