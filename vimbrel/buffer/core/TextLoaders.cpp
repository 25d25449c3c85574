#include <array>
#include <string_view>

#include "vimbrel/buffer/core/LoaderSupport.h"
#include "vimbrel/buffer/core/LoaderTexts.h"

namespace vimbrel::buffer {

namespace {

constexpr std::array<std::int8_t, 256> MakeHexTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<std::int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<std::int8_t>(c - 'a' + 10);
    return table;
}
constexpr std::array<std::int8_t, 256> kHex = MakeHexTable();

// A field of `width` characters from `pos`, read up to its first character that
// is not a digit of the base; a missing or empty field is 0.
std::uint64_t HexField(std::string_view line, std::size_t pos, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < width && pos + k < line.size(); ++k) {
        const int digit = kHex[static_cast<unsigned char>(line[pos + k])];
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

std::uint64_t DecimalField(std::string_view line, std::size_t pos, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < width && pos + k < line.size(); ++k) {
        const char c = line[pos + k];
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// Splits the text into lines ending at a line feed; text after the last line
// feed is a line only when there is some.
template <typename Visit>
bool ForEachLine(std::span<const std::uint8_t> file, Visit&& visit) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    std::size_t start = 0;
    std::size_t number = 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!visit(text.substr(start, end - start), number)) return false;
        start = end + 1;
        ++number;
    }
    return true;
}

class TextLoad {
public:
    TextLoad(std::span<std::uint8_t> image, LoadFormat format) : image_(image) { result_.format = format; }

    // Stores one byte at index; false (and the failure set) past the buffer.
    bool Store(std::uint64_t index, std::uint8_t value, std::size_t line) {
        if (index >= image_.size()) {
            Fail(LoadError::TooLarge, texts::kTooLarge, line);
            return false;
        }
        image_[index] = value;
        if (index > highest_) highest_ = index;
        return true;
    }

    void Fail(LoadError error, const char* text, std::size_t line) {
        result_ = detail::Failure(result_.format, error, text);
        result_.failedLine = line;
    }

    LoadResult Finish() {
        result_.size = static_cast<int>(highest_ + 1);
        result_.recordsLoadedFile = true;
        return result_;
    }

    LoadResult Failed() const { return result_; }

private:
    std::span<std::uint8_t> image_;
    std::uint64_t highest_ = 0;
    LoadResult result_;
};

LoadResult IntelHexInto(std::span<const std::uint8_t> file, std::span<std::uint8_t> image) {
    TextLoad load(image, LoadFormat::IntelHex);
    std::uint64_t segment = 0;
    bool ended = false;
    const bool ok = ForEachLine(file, [&](std::string_view line, std::size_t number) {
        if (line.empty() || line[0] != ':') {
            load.Fail(LoadError::NotIntelHex, texts::kNotIntelHex, number);
            return false;
        }
        const std::uint64_t count = HexField(line, 1, 2);
        const std::uint64_t address = HexField(line, 3, 4);
        switch (DecimalField(line, 7, 2)) {
            case 0:
                for (std::uint64_t i = 0; i < count; ++i) {
                    const auto value = static_cast<std::uint8_t>(HexField(line, 9 + 2 * i, 2));
                    if (!load.Store(segment * 16 + address + i, value, number)) return false;
                }
                return true;
            case 1:
                ended = true;
                return false;
            case 2:
                segment = HexField(line, 9, 4);
                return true;
            case 3:
                return true;
            default:
                load.Fail(LoadError::UnknownRecord, texts::kUnknownRecord, number);
                return false;
        }
    });
    return ok || ended ? load.Finish() : load.Failed();
}

LoadResult MotorolaSInto(std::span<const std::uint8_t> file, std::span<std::uint8_t> image) {
    TextLoad load(image, LoadFormat::MotorolaS);
    bool ended = false;
    const bool ok = ForEachLine(file, [&](std::string_view line, std::size_t number) {
        if (line.empty() || line[0] != 'S') {
            load.Fail(LoadError::NotMotorola, texts::kNotMotorola, number);
            return false;
        }
        const std::uint64_t type = DecimalField(line, 1, 1);
        const std::int64_t count = static_cast<std::int64_t>(HexField(line, 2, 2));
        std::size_t addressDigits = 0;
        switch (type) {
            case 0:
                return true;
            case 1:
            case 2:
            case 3:
                addressDigits = 2 * (type + 1);
                break;
            case 7:
            case 8:
            case 9:
                ended = true;
                return false;
            default:
                load.Fail(LoadError::UnknownRecord, texts::kUnknownRecord, number);
                return false;
        }
        const std::uint64_t address = HexField(line, 4, addressDigits);
        const std::int64_t dataBytes = count - static_cast<std::int64_t>(type) - 2;
        const std::size_t first = 4 + addressDigits;
        for (std::int64_t i = 0; i < dataBytes; ++i) {
            const auto value = static_cast<std::uint8_t>(HexField(line, first + 2 * static_cast<std::size_t>(i), 2));
            if (!load.Store(address + static_cast<std::uint64_t>(i), value, number)) return false;
        }
        return true;
    });
    return ok || ended ? load.Finish() : load.Failed();
}

}  // namespace

LoadResult LoadIntelHex(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer) {
    return detail::LoadIntoScratch(buffer, [&](std::span<std::uint8_t> image) { return IntelHexInto(file, image); });
}

LoadResult LoadMotorolaS(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer) {
    return detail::LoadIntoScratch(buffer, [&](std::span<std::uint8_t> image) { return MotorolaSInto(file, image); });
}

}  // namespace vimbrel::buffer
