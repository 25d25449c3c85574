#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vimbrel::test {

// Builds small TI COFF files by hand for the reader's tests and fuzz corpus.
class CoffBuilder {
public:
    struct Section {
        std::string name;
        std::uint32_t physical = 0;
        std::uint32_t virtualAddress = 0;
        std::vector<std::uint8_t> data; // raw bytes; size field = data.size() / unit
        std::uint32_t sizeOverride = 0; // when non-zero, the size field instead
    };
    struct Symbol {
        std::string name; // longer than 8: goes to the string table
        std::uint32_t value = 0;
        std::int16_t section = 1;
        std::uint16_t type = 0;
        std::int8_t storageClass = 2;
        std::vector<std::uint16_t> auxDimensions; // one auxiliary entry when not empty
    };

    std::uint16_t magic = 0x93;
    std::uint16_t target = 0x93; // versioned formats only
    bool optionalHeader = true;
    std::uint16_t optionalMagic = 0x108;
    unsigned unit = 4; // bytes per DSP word
    bool stringTable = true;
    std::vector<Section> sections;
    std::vector<Symbol> symbols;

    bool Versioned() const { return magic == 0xC0 || magic == 0xC1; }

    std::vector<std::uint8_t> Build() const
    {
        const std::size_t fileHeader = Versioned() ? 22 : 20;
        const std::size_t optional = optionalHeader ? 28 : 0;
        std::size_t pos = fileHeader + optional + 40 * sections.size();
        std::vector<std::size_t> rawAt;
        for (const Section& s : sections) {
            rawAt.push_back(pos);
            pos += s.data.size();
        }
        const std::size_t symbolTable = pos;
        std::size_t entries = 0;
        for (const Symbol& s : symbols)
            entries += s.auxDimensions.empty() ? 1 : 2;

        std::vector<std::uint8_t> out;
        Put16(out, magic);
        Put16(out, static_cast<std::uint16_t>(sections.size()));
        Put32(out, 0);
        Put32(out, static_cast<std::uint32_t>(symbolTable));
        Put32(out, static_cast<std::uint32_t>(entries));
        Put16(out, static_cast<std::uint16_t>(optional));
        Put16(out, 0);
        if (Versioned())
            Put16(out, target);
        if (optionalHeader) {
            Put16(out, optionalMagic);
            out.resize(out.size() + 26, 0);
        }
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Section& s = sections[i];
            PutName(out, s.name);
            Put32(out, s.physical);
            Put32(out, s.virtualAddress);
            Put32(out, s.sizeOverride != 0 ? s.sizeOverride : static_cast<std::uint32_t>(s.data.size() / unit));
            Put32(out, static_cast<std::uint32_t>(rawAt[i]));
            out.resize(out.size() + 16, 0);
        }
        for (const Section& s : sections)
            out.insert(out.end(), s.data.begin(), s.data.end());

        std::string strings;
        for (const Symbol& s : symbols) {
            if (s.name.size() > 8) {
                Put32(out, 0);
                Put32(out, static_cast<std::uint32_t>(4 + strings.size()));
                strings += s.name;
                strings.push_back('\0');
            } else {
                PutName(out, s.name);
            }
            Put32(out, s.value);
            Put16(out, static_cast<std::uint16_t>(s.section));
            Put16(out, s.type);
            out.push_back(static_cast<std::uint8_t>(s.storageClass));
            out.push_back(s.auxDimensions.empty() ? 0 : 1);
            if (!s.auxDimensions.empty()) {
                std::vector<std::uint8_t> aux(18, 0);
                for (std::size_t d = 0; d < s.auxDimensions.size() && d < 4; ++d) {
                    aux[8 + 2 * d] = static_cast<std::uint8_t>(s.auxDimensions[d]);
                    aux[9 + 2 * d] = static_cast<std::uint8_t>(s.auxDimensions[d] >> 8);
                }
                out.insert(out.end(), aux.begin(), aux.end());
            }
        }
        if (stringTable) {
            Put32(out, static_cast<std::uint32_t>(4 + strings.size()));
            out.insert(out.end(), strings.begin(), strings.end());
        }
        return out;
    }

    static std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words)
    {
        std::vector<std::uint8_t> out;
        for (std::uint32_t w : words)
            Put32(out, w);
        return out;
    }

    static void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

private:
    static void PutName(std::vector<std::uint8_t>& out, const std::string& name)
    {
        char field[8] = {};
        std::memcpy(field, name.data(), std::min<std::size_t>(8, name.size()));
        out.insert(out.end(), field, field + 8);
    }
};

} // namespace vimbrel::test
