/*
 * Plays the answering end of the link protocol, so that a reader can be run against known data.
 * Bytes enter through Receive, which cuts them into blocks with a good CRC and passes these to
 * TakeBlock; there a block feeds the running upload, acts as a command or asks for a record. Reply
 * builds the answer from Payload and then bends it as the faults in m_faults ask. Finished uploads
 * and commands change the same banks, class values and actual values that later replies are built
 * from. An upload needs its select command first.
 */
#include "ControlModel.h"

#include <algorithm>
#include <cmath>

using ostrel::LinkBlock;

namespace sim {
namespace {

// Holds for 0 to 99: 37 gives 0x37. A value of 100 would give 0xA0, which is no decimal digit
// pair.
std::uint8_t Bcd(int value) { return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10)); }

// Low byte first: 0x8003 at word 2 puts 0x03 in byte 4 and 0x80 in byte 5. The index counts words,
// and nothing checks it, so the caller must have sized the buffer.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t wordIndex, std::uint16_t value)
{
    bytes[2 * wordIndex] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[2 * wordIndex + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Words 0-6 of an event record: BCD date and time, binary milliseconds.
void PutTimeStamp(std::vector<std::uint8_t>& bytes, std::size_t firstWord, int i)
{
    // Days stop at 28, so the date exists in every month. For i = 13 this is month 2, day 14,
    // 13:31:49 and 481 ms. Times do not rise with i: i = 12 is back in month 1.
    const std::uint16_t words[7] = {Bcd(24),
                                    Bcd(1 + i % 12),
                                    Bcd(1 + i % 28),
                                    Bcd(i % 24),
                                    Bcd((i * 7) % 60),
                                    Bcd((i * 13) % 60),
                                    static_cast<std::uint16_t>((i * 37) % 1000)};
    for (int w = 0; w < 7; ++w)
        PutWord(bytes, firstWord + static_cast<std::size_t>(w), words[w]);
}

// The fields sit at fixed positions in 54 blanks. The copies are not bounded: featureHex needs two
// characters, and the version may have at most 11 after "FW " at position 40.
std::string SpecText(char kind, char line, const char* featureHex, const char* version)
{
    std::string text(54, ' ');
    const std::string model = "MOLT4K R38 800A";
    std::copy(model.begin(), model.end(), text.begin());
    text[23] = kind;
    text[24] = line;
    text[32] = featureHex[0];
    text[33] = featureHex[1];
    const std::string v = std::string("FW ") + version;
    std::copy(v.begin(), v.end(), text.begin() + 40);
    return text;
}

// Worked through: 21325 is type 2, kind digit 1, version 325, and 0x0203 is comm type 2, comm
// version 3. The third field is the version that the size and support checks compare with.
std::vector<SimProfile> Profiles()
{
    // Below 4.35 the first word carries type x 10000 + kind digit x 1000 + version; from 4.35
    // the second word is comm type x 256 + comm version.
    return {
        {"2.50", 250, 11250, 10301, SpecText('S', 'N', "01", "2.50"), "", false},
        {"3.25", 325, 21325, 10301, SpecText('S', 'N', "02", "3.25"), "", false},
        {"4.30", 430, 11430, 10302, SpecText('S', 'L', "01", "4.30"), "", false},
        {"4.41ft", 441, 441, 0x0203, SpecText('S', 'L', "01", "4.41"), "R38-800A1000-DNP3", true},
        {"4.60", 460, 460, 0x0203, SpecText('S', 'L', "11", "4.60"), "R38-800A2000-DNP3", false},
        {"4.60ft", 460, 460, 0x0203, SpecText('S', 'L', "11", "4.60"), "R38-800A1000-DNP3", true},
    };
}

// Gives the payload size in bytes, 0 for a type without one; type 1 also gives 0, since Reply
// answers it without a payload. Payload allocates by this size and fills by its own loops, so the
// two must change together.
std::size_t ExpectedSize(std::uint8_t type, unsigned version)
{
    if (type >= 16 && type <= 39)
        return 15868;
    if (type >= 41 && type <= 45)
        return 752;
    switch (type) {
    case 2:
    case 3: return 752;
    // Both sizes hold 500 records: 18 bytes each from version 400 on, 16 before.
    case 4: return version >= 400 ? 9000 : 8000;
    case 5: return 1600;
    case 6: return 30740;
    case 7: return 672;
    case 8: return 384;
    case 9: return 354;
    case 10: return 94;
    case 11: return 1400;
    case 40: return version >= 460 ? 854 : 752;
    case 254: return 42;
    default: return 0;
    }
}

} // namespace

std::vector<std::string> ProfileNames()
{
    std::vector<std::string> names;
    for (const auto& p : Profiles())
        names.push_back(p.name);
    return names;
}

std::optional<SimProfile> FindProfile(std::string_view name)
{
    // The list is a temporary that lives as long as the loop, so the match has to leave as a copy.
    // Names compare exactly: "4.60" does not find "4.60ft".
    for (auto& p : Profiles())
        if (p.name == name)
            return p;
    return std::nullopt;
}

// Fills the memory with values that tell where they came from: word 10 of the third bank is 3010,
// and extension words count up from 7000. A word read from the wrong place therefore shows.
ControlModel::ControlModel(SimProfile profile)
    : m_profile(std::move(profile)), m_banks(6, std::vector<std::uint16_t>(384)), m_extension(51), m_actual(185),
      m_classValues(200)
{
    for (int b = 0; b < 6; ++b)
        for (int i = 0; i < 384; ++i)
            m_banks[b][i] = static_cast<std::uint16_t>((b + 1) * 1000 + i);
    for (int i = 0; i < 51; ++i)
        m_extension[i] = static_cast<std::uint16_t>(7000 + i);
    m_extension[50] = 0xFFFF;
    for (int i = 0; i < 185; ++i)
        m_actual[i] = static_cast<std::uint16_t>(i * 3);
    // These fixed states must come after the loop, which would otherwise overwrite them with i *
    // 3.
    m_actual[118] = 0x8003; // self check, AC supply, charging
    m_actual[122] = 0x2060; // protection enabled, closed, reset
    m_actual[123] = 0x0005; // reclose enabled, remote enabled
    m_actual[132] = 0x0001;
    for (int i = 0; i < 200; ++i)
        m_classValues[i] = static_cast<std::uint16_t>(1u << (i % 4));
    // Month and hour are kept in BCD, because Payload writes them out unchanged; rows given to
    // SetSummaryRows need the same form.
    for (int i = 0; i < 5; ++i)
        m_summaryRows.push_back({Bcd(1 + i % 12), Bcd(i % 24), static_cast<std::uint16_t>(i)});
}

// Reverses PutWord. An odd last byte would be dropped, and an upload cut off early gives just the
// words that had arrived.
std::vector<std::uint16_t> UploadRecord::Words() const
{
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return words;
}

// Takes bank numbers 1 to 6 and keeps indexes 0 to 5, which is also what the reply header carries.
// Numbers outside are pulled to the nearest end: 0 selects bank 1, 9 selects bank 6.
void ControlModel::SetActiveBanks(int primary, int alternate)
{
    m_primary = std::clamp(primary, 1, 6) - 1;
    m_alternate = std::clamp(alternate, 1, 6) - 1;
}

// Clearing the count is what ends the upload; otherwise the next blocks, even requests, would be
// taken as its data. What had arrived stays in the record but is not applied.
void ControlModel::AbandonUpload()
{
    if (m_uploadBlocksLeft > 0 && !m_uploads.empty())
        m_uploads.back().abandoned = true;
    m_uploadBlocksLeft = 0;
}

void ControlModel::SetSummaryRows(std::vector<SimSummaryRow> rows)
{
    // Sixteen rows of 21 words are exactly the 672 bytes of a type 7 payload; a further row would
    // be written past its end.
    if (rows.size() > 16)
        rows.resize(16);
    m_summaryRows = std::move(rows);
}

// With the extension, bank words 0-371 are followed by the 51 extension words at 372-422, and the
// last four words stay zero. Without it, bank words 0-375 fill the 752 bytes. The index counts
// from 0.
std::vector<std::uint8_t> ControlModel::BankPayload(int bankIndex, bool withExtension) const
{
    std::vector<std::uint8_t> bytes(withExtension ? 854 : 752, 0);
    const int words = withExtension ? 372 : 376;
    for (int i = 0; i < words; ++i)
        PutWord(bytes, static_cast<std::size_t>(i), m_banks[bankIndex][i]);
    if (withExtension)
        for (int i = 0; i < 51; ++i)
            PutWord(bytes, static_cast<std::size_t>(372 + i), m_extension[i]);
    return bytes;
}

// An empty result means that this profile does not offer the type; Reply turns it into a refusal,
// except for type 11. Space the loops do not fill stays zero.
std::vector<std::uint8_t> ControlModel::Payload(std::uint8_t type) const
{
    const unsigned v = m_profile.version;
    const std::size_t size = ExpectedSize(type, v);
    std::vector<std::uint8_t> bytes(size, 0);
    if (type >= 16 && type <= 39) {
        // A sampled wave, different per record, so a mix-up of records shows.
        const int index = type - 16;
        // The samples stay within 28 to 228, so they fit a byte. Each record starts 5 samples
        // further into a 32-sample period; as 5 and 32 share no factor, the 24 records all differ
        // in phase.
        for (std::size_t k = 0; k < size; ++k)
            bytes[k] = static_cast<std::uint8_t>(128 + std::lround(100 * std::sin((k + 5 * index) * 6.2831853 / 32)));
        bytes[0] = static_cast<std::uint8_t>(index);
        return bytes;
    }
    if (type >= 40 && type <= 45) {
        if (v < 400)
            return {};
        // Types 40 to 45 are bank indexes 0 to 5. The extension travels with type 40 alone,
        // matching the 854 bytes in ExpectedSize.
        return BankPayload(type - 40, type == 40 && v >= 460);
    }
    switch (type) {
    case 2: return BankPayload(m_primary, false);
    case 3: return BankPayload(m_alternate, false);
    case 4: {
        const std::size_t recordWords = v >= 400 ? 9 : 8;
        for (int i = 0; i < 120; ++i) {
            const std::size_t w = static_cast<std::size_t>(i) * recordWords;
            PutTimeStamp(bytes, w, i);
            const std::uint16_t state = (i % 2) ? 0x4000 : 0;
            // From version 400 on the number has a word of its own; before, it shares the state
            // word. Record 65 gives 0xC000 and 65 in the newer form, 0xC004 in the older, as 65 %
            // 61 is 4.
            if (v >= 400) {
                PutWord(bytes, w + 7, static_cast<std::uint16_t>(0x8000 | state));
                PutWord(bytes, w + 8, static_cast<std::uint16_t>(i % 70));
            } else {
                PutWord(bytes, w + 7, static_cast<std::uint16_t>(0x8000 | state | (i % 61)));
            }
        }
        return bytes;
    }
    case 5:
        for (int i = 0; i < 40; ++i) {
            PutTimeStamp(bytes, static_cast<std::size_t>(i) * 8, i);
            PutWord(bytes, static_cast<std::size_t>(i) * 8 + 7,
                    static_cast<std::uint16_t>(0x8000 | ((i % 3) ? 0x4000 : 0) | (i % 32)));
        }
        return bytes;
    case 6:
        for (int i = 0; i < 700; ++i) {
            const std::size_t b = static_cast<std::size_t>(i) * 30;
            // Four records make an hour. Record 101 falls in hour 25, so it reads day 2, hour 1,
            // minute 15.
            const int hour = i / 4;
            bytes[b + 0] = Bcd(3 + (hour / 24 / 28) % 10); // month
            bytes[b + 1] = Bcd(24);
            bytes[b + 2] = Bcd(hour % 24);
            bytes[b + 3] = Bcd(1 + (hour / 24) % 28);
            bytes[b + 4] = Bcd(0);
            bytes[b + 5] = Bcd((i % 4) * 15);
            for (int w = 3; w < 15; ++w) {
                // Values run from 120 to 280, so some need the high byte too.
                const int value = static_cast<int>(200 + 80 * std::sin(i * 0.05 + w));
                bytes[b + 2 * w] = static_cast<std::uint8_t>(value & 0xFF);
                bytes[b + 2 * w + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
            }
        }
        return bytes;
    case 7:
        for (int i = 0; i < static_cast<int>(m_summaryRows.size()); ++i) {
            const SimSummaryRow& row = m_summaryRows[static_cast<std::size_t>(i)];
            const std::size_t w = static_cast<std::size_t>(i) * 21;
            PutTimeStamp(bytes, w, i);
            // Month and hour replace those PutTimeStamp has just written, so these lines must
            // follow it.
            PutWord(bytes, w + 1, row.month);
            PutWord(bytes, w + 3, row.hour);
            PutWord(bytes, w + 7, 1);
            PutWord(bytes, w + 8, static_cast<std::uint16_t>(35 + i));
            PutWord(bytes, w + 9, static_cast<std::uint16_t>(i % 4));
            PutWord(bytes, w + 11, static_cast<std::uint16_t>(0x0040 << (i % 4)));
            for (int c = 0; c < 6; ++c)
                PutWord(bytes, w + 12 + static_cast<std::size_t>(c), static_cast<std::uint16_t>(500 + 100 * c + i));
            PutWord(bytes, w + 18, 100);
            PutWord(bytes, w + 19, 200);
            PutWord(bytes, w + 20, row.eventIndex);
        }
        return bytes;
    case 8:
        // Sends the first 192 of the 200 words; an upload can set all 200.
        for (std::size_t i = 0; i < 192; ++i)
            PutWord(bytes, i, m_classValues[i]);
        return bytes;
    case 9:
        if (v < 301)
            return {};
        for (std::size_t i = 0; i < 177; ++i)
            PutWord(bytes, i, m_actual[i]);
        return bytes;
    case 10:
        if (v < 300)
            return {};
        // Words 1 on carry the specification text, one character in each low byte.
        for (std::size_t i = 0; i + 1 < size / 2 && i < m_profile.specText.size(); ++i)
            PutWord(bytes, i + 1, static_cast<std::uint8_t>(m_profile.specText[i]));
        return bytes;
    case 11:
        if (!m_profile.faultTrips)
            return {};
        for (int i = 0; i < 12; ++i) {
            const std::size_t w = static_cast<std::size_t>(i) * 14;
            PutTimeStamp(bytes, w, i + 3);
            // shot counter in bits 0-3, targets above (A and G on every third)
            const std::uint16_t targets = (i % 3 == 0) ? 0x0240 : static_cast<std::uint16_t>(0x0040 << (i % 4));
            PutWord(bytes, w + 7, static_cast<std::uint16_t>(targets | ((i % 4) + 0)));
            for (int c = 0; c < 6; ++c)
                PutWord(bytes, w + 8 + static_cast<std::size_t>(c), static_cast<std::uint16_t>(800 + 50 * c + i));
        }
        return bytes;
    case 254:
        if (v < 440)
            return {};
        for (std::size_t i = 0; i < 20 && i < m_profile.controlTypeText.size(); ++i)
            PutWord(bytes, i, static_cast<std::uint8_t>(m_profile.controlTypeText[i]));
        return bytes;
    default: return {};
    }
}

// The order of the steps matters: build the payload, empty or shorten it, force the status, then
// set the length and cut the blocks. A silent control returns no blocks and leaves m_lastPayload
// empty.
std::vector<LinkBlock> ControlModel::Reply(std::uint8_t type)
{
    std::vector<LinkBlock> blocks;
    m_lastPayload.clear();
    if (m_faults.silent)
        return blocks;

    ostrel::ReplyHeader header;
    header.primaryBank =
        static_cast<std::uint8_t>(m_faults.primaryBankByte >= 0 ? m_faults.primaryBankByte : m_primary);
    header.alternateBank =
        static_cast<std::uint8_t>(m_faults.alternateBankByte >= 0 ? m_faults.alternateBankByte : m_alternate);
    header.rtuAddress = m_rtuAddress;
    header.flag = 0xFF;
    header.specWord1 = m_profile.specWord1;
    header.specWord2 = m_profile.specWord2;

    std::vector<std::uint8_t> payload;
    bool sendData = true;
    if (type == 1) {
        header.length = 12 + 2; // the identification is answered by its header alone
        sendData = false;
    } else {
        payload = Payload(type);
        const bool known = type == 11 || ExpectedSize(type, m_profile.version) != 0;
        // Type 40 on version 325 has no payload and is refused. Type 11 without fault trips is
        // not: it gets a header with length 12 and no data.
        if (payload.empty() && (!known || type != 11))
            header.status = ostrel::kStatusRefusedF1;
    }
    // Setting the status back to 0 undoes a refusal made above, so the reader sees an accepted
    // request without data.
    if (m_faults.emptyPayload || (type != 1 && std::find(m_faults.emptyTypes.begin(), m_faults.emptyTypes.end(),
                                                         type) != m_faults.emptyTypes.end())) {
        payload.clear();
        header.status = 0;
    }
    // An empty list applies the shortening to every type. It can cut a payload but not lengthen
    // it, and a negative size turns it off.
    const bool shortened =
        m_faults.shortTypes.empty() ||
        std::find(m_faults.shortTypes.begin(), m_faults.shortTypes.end(), type) != m_faults.shortTypes.end();
    if (shortened && m_faults.shortPayload >= 0 && static_cast<std::size_t>(m_faults.shortPayload) < payload.size())
        payload.resize(static_cast<std::size_t>(m_faults.shortPayload));
    if (m_faults.status >= 0)
        header.status = static_cast<std::uint8_t>(m_faults.status);
    if (header.status == ostrel::kStatusRefusedF1 || header.status == ostrel::kStatusRefusedF2)
        sendData = false;
    // Taken after the shortening, so the header agrees with the cut payload. The padding added
    // below for a header-shaped block is not counted.
    if (type != 1)
        header.length = static_cast<std::uint16_t>(12 + payload.size());

    const std::size_t dataBlocks = sendData ? (payload.size() + 15) / 16 : 0;
    // Makes one data block begin like a header, so a reader must tell the two apart by position.
    // The resize fills up a short last block so that bytes 14 and 15 exist; the number of blocks
    // does not change.
    if (m_faults.headerShapedBlock >= 0 && static_cast<std::size_t>(m_faults.headerShapedBlock) < dataBlocks) {
        const std::size_t b = static_cast<std::size_t>(m_faults.headerShapedBlock) * 16;
        payload.resize(std::max(payload.size(), b + 16));
        payload[b] = 0x05;
        payload[b + 1] = 0x64;
        payload[b + 2] = 0x0C;
        payload[b + 3] = 0x00;
        payload[b + 14] = 0x00;
        payload[b + 15] = 0x00;
    }
    // The actual values announce 354 bytes, but the control fills its last block from the
    // values that follow (the energy time stamp runs on to word 177): words 0-183 go out.
    std::vector<std::uint8_t> wire = payload;
    // 354 bytes need 23 blocks, or 368 bytes, hence words 177 to 183 are added. A shortened
    // payload is left as it is, and m_lastPayload keeps the announced bytes without this tail.
    if (type == 9 && sendData && payload.size() == ExpectedSize(9, m_profile.version)) {
        wire.resize(dataBlocks * 16, 0);
        for (std::size_t i = payload.size() / 2; i < wire.size() / 2 && i < m_actual.size(); ++i)
            PutWord(wire, i, m_actual[i]);
    }
    blocks.push_back(ostrel::MakeReplyHeader(header));
    for (std::size_t j = 0; j < dataBlocks; ++j) {
        const std::size_t offset = j * 16;
        blocks.push_back(
            ostrel::MakeDataBlock(std::span(wire).subspan(offset, std::min<std::size_t>(16, wire.size() - offset))));
    }
    if (sendData)
        m_lastPayload = payload;
    // Done last, so that no CRC is computed over the change. Index 0 is the header and 1 the first
    // data block.
    if (m_faults.badCrcBlock >= 0 && static_cast<std::size_t>(m_faults.badCrcBlock) < blocks.size())
        blocks[static_cast<std::size_t>(m_faults.badCrcBlock)][17] ^= 0x5A;
    return blocks;
}

// The bytes may arrive in pieces of any size: a tail shorter than a block waits in m_pending for
// the next call. The result holds just the blocks this call gave rise to.
std::vector<LinkBlock> ControlModel::Receive(std::span<const std::uint8_t> bytes)
{
    m_out.clear();
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    std::size_t pos = 0;
    while (m_pending.size() - pos >= ostrel::kLinkBlockSize) {
        LinkBlock block;
        std::copy_n(m_pending.begin() + static_cast<std::ptrdiff_t>(pos), block.size(), block.begin());
        if (!ostrel::CheckBlockCrc(block)) {
            // The count is of positions tried, not of damaged blocks, so one bad block can add
            // several. A rejected block does not count towards the upload, which goes on waiting
            // for its full number.
            ++m_crcRejects; // resynchronise one byte on
            if (m_uploadBlocksLeft > 0)
                ++m_uploads.back().crcRejects;
            ++pos;
            continue;
        }
        pos += block.size();
        TakeBlock(block);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(pos));
    return m_out;
}

void ControlModel::TakeBlock(const LinkBlock& block)
{
    // Must come before the header test, since upload data may itself begin with 0x05 0x64.
    if (m_uploadBlocksLeft > 0) {
        UploadRecord& upload = m_uploads.back();
        upload.bytes.insert(upload.bytes.end(), block.begin(), block.begin() + 16);
        // A refused upload is counted down too, which keeps the stream in step, but it is never
        // marked complete or applied.
        if (--m_uploadBlocksLeft == 0 && !upload.refused) {
            upload.complete = true;
            ApplyUpload(upload);
        }
        return;
    }
    if (block[0] != 0x05 || block[1] != 0x64)
        return; // a stray data block
    const std::uint16_t count = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
    const std::uint8_t code = block[4];
    // The record types Payload serves lie outside these ranges: they end at 45 (0x2D), apart from
    // 254 (0xFE).
    if ((code >= 0x40 && code <= 0x48) || (code >= 0x30 && code <= 0x38) || (code >= 0x50 && code <= 0x65)) {
        m_commands.push_back({code, count});
        if (code >= 0x40 && code <= 0x48) {
            m_selectCode = code;
        } else if (code >= 0x30 && code <= 0x38) {
            // The upload code is the select code less 0x10: 0x42 must be followed by 0x32. With
            // 0x33 instead no upload starts, though the command is still recorded.
            if (m_selectCode == code + 0x10 && count > 0) {
                m_uploads.push_back({static_cast<std::uint8_t>(m_selectCode), code, count, {}, false});
                m_uploads.back().refused = !UploadFits(static_cast<std::uint8_t>(m_selectCode), count);
                m_uploadBlocksLeft = count;
                if (m_uploads.back().refused) {
                    // The control says no at once; the blocks that follow are taken and dropped.
                    ostrel::ReplyHeader header;
                    header.rtuAddress = m_rtuAddress;
                    header.flag = 0xFF;
                    header.status = ostrel::kStatusRefusedF1;
                    header.length = 12;
                    m_out.push_back(ostrel::MakeReplyHeader(header));
                }
            }
            // A selection serves one attempt, whether it matched or not. Read requests and codes
            // from 0x50 on leave it standing.
            m_selectCode = -1;
        } else {
            ApplyCommand(code);
        }
        return;
    }
    if (count != 0)
        return;
    m_requests.push_back(code);
    const auto reply = Reply(code);
    m_out.insert(m_out.end(), reply.begin(), reply.end());
}

// Decides from the announced count alone, before any data arrives. 25 blocks are 400 bytes or 200
// words, and 48 blocks are the 384 words of a bank. ApplyUpload relies on this check for its
// sizes.
bool ControlModel::UploadFits(std::uint8_t selectCode, std::uint16_t blocks) const
{
    const unsigned v = m_profile.version;
    const int k = selectCode - 0x40;
    if (k == 2)
        return blocks == 25; // the point classes: 200 words
    if (k >= 3 && v < 400)
        return false; // banks 1-6 by number: six-bank firmware only
    // A setting bank: with the dialling extension from 4.60 on, without it before.
    return blocks == (v >= 460 ? 55 : 48);
}

void ControlModel::ApplyCommand(std::uint8_t code)
{
    struct Bit {
        int word;
        std::uint16_t mask;
    };
    // The order follows the codes from 0x52, two to a pair: the even offset sets the bit, the odd
    // one clears it. 0x57 has offset 5, so it clears 0x8000 in word 122.
    static const Bit kPairs[] = {{122, 0x2000}, {122, 0x4000}, {122, 0x8000}, {123, 0x0001}, {123, 0x0002},
                                 {123, 0x0008}, {123, 0x0010}, {123, 0x0020}, {123, 0x0040}};
    if (code == 0x50) {
        m_actual[122] |= 0x0020;
    } else if (code == 0x51) {
        m_actual[122] &= static_cast<std::uint16_t>(~0x0020);
    } else if (code >= 0x52 && code <= 0x63) {
        const Bit bit = kPairs[(code - 0x52) / 2];
        if ((code - 0x52) % 2 == 0)
            m_actual[bit.word] |= bit.mask;
        else
            m_actual[bit.word] &= static_cast<std::uint16_t>(~bit.mask);
    } else if (code == 0x64) {
        m_actual[118] &= static_cast<std::uint16_t>(~0x07C0); // fault indicators A, B, C, G, SEF
    }
}

void ControlModel::ApplyUpload(const UploadRecord& upload)
{
    const int k = upload.selectCode - 0x40;
    auto word = [&](std::size_t i) {
        return static_cast<std::uint16_t>(upload.bytes[2 * i] | (upload.bytes[2 * i + 1] << 8));
    };
    if (k == 2) {
        for (std::size_t i = 0; i < 200 && 2 * i + 1 < upload.bytes.size(); ++i)
            m_classValues[i] = word(i);
        return;
    }
    // Codes 0x40 and 0x41 go to the banks active when the last block arrives; 0x43 to 0x48 name
    // indexes 0 to 5, so 0x45 writes the third bank.
    const int bank = k == 0 ? m_primary : k == 1 ? m_alternate : k - 3;
    // 55 blocks bring 440 words, of which 423 are used. Bank words from 372 on keep their old
    // values, and the extension exists once for all banks, so the latest upload decides it.
    if (upload.blocks == 55) {
        for (std::size_t i = 0; i < 372; ++i)
            m_banks[bank][i] = word(i);
        for (std::size_t i = 0; i < 51; ++i)
            m_extension[i] = word(372 + i);
    } else {
        for (std::size_t i = 0; i < 384 && 2 * i + 1 < upload.bytes.size(); ++i)
            m_banks[bank][i] = word(i);
    }
}

} // namespace sim
