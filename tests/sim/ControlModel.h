#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/link/core/LinkBlock.h"

namespace sim {

// One firmware the simulated control can play.
struct SimProfile {
    std::string name;
    unsigned version = 0;        // x 100
    std::uint16_t specWord1 = 0; // identification header bytes 10-11
    std::uint16_t specWord2 = 0; // bytes 12-13
    std::string specText;        // 54 characters, type 10
    std::string controlTypeText; // up to 20 characters, type 254 (4.40 and later)
    bool faultTrips = false;     // answers type 11 with events
};

// "2.50", "3.25", "4.30", "4.41ft", "4.60", "4.60ft".
std::vector<std::string> ProfileNames();
std::optional<SimProfile> FindProfile(std::string_view name);

// Deliberate misbehaviour; applies to every reply until changed.
struct SimFaults {
    int badCrcBlock = -1;                 // reply block n (0 = the header) goes out with a broken CRC
    bool silent = false;                  // answer nothing
    int status = -1;                      // header status 0xF0-0xF3 (0xF0/0xF3 are still followed by the data)
    bool emptyPayload = false;            // header with length 12 and nothing after it
    int shortPayload = -1;                // announce and send only this many payload bytes
    std::vector<std::uint8_t> shortTypes; // when not empty, shortPayload applies to these request types only
    int headerShapedBlock = -1;           // data block n (from 0) starts 05 64 0C 00 and ends 00 00
    int blockDelayMs = 0;                 // a slow line: extra pause before every block
    std::vector<std::uint8_t> emptyTypes; // these request types are answered with an empty payload (result 3)
    int primaryBankByte = -1;             // header byte 5 sent instead of the active primary bank (0-255)
    int alternateBankByte = -1;           // header byte 6 sent instead of the active alternate bank
};

// The fields of one fault-cycle summary row that decide whether a program takes it.
struct SimSummaryRow {
    std::uint16_t month = 0x01;   // word 1, BCD
    std::uint16_t hour = 0x00;    // word 3, BCD
    std::uint16_t eventIndex = 0; // word 20: the fault-cycle event record it names
};

struct CommandRecord {
    std::uint8_t code = 0;
    std::uint16_t count = 0;
};

struct UploadRecord {
    std::uint8_t selectCode = 0;
    std::uint8_t executeCode = 0;
    std::uint16_t blocks = 0;
    std::vector<std::uint8_t> bytes; // the data blocks' content as received
    bool complete = false;           // every announced block arrived and the upload was applied
    bool abandoned = false;          // the line fell idle before the last block; nothing was applied
    bool refused = false;            // its select code or block count does not fit the firmware; nothing is applied
    int crcRejects = 0;              // bytes skipped to resynchronise after a bad CRC while it was open
    // The content as little-endian words.
    std::vector<std::uint16_t> Words() const;
    int BlocksReceived() const { return static_cast<int>(bytes.size() / 16); }
};

// The control's side of the protocol without any line: bytes in, reply blocks out. Not thread-safe.
class ControlModel {
public:
    explicit ControlModel(SimProfile profile);

    // Takes bytes from the line; returns the blocks of every reply they complete.
    std::vector<ostrel::LinkBlock> Receive(std::span<const std::uint8_t> bytes);
    // The reply to one request type, faults applied.
    std::vector<ostrel::LinkBlock> Reply(std::uint8_t type);
    // The payload the control holds for a request type now (empty: it refuses the type).
    std::vector<std::uint8_t> Payload(std::uint8_t type) const;
    // The payload bytes the last reply carried (after faults).
    const std::vector<std::uint8_t>& LastPayload() const { return m_lastPayload; }

    const SimProfile& Profile() const { return m_profile; }
    SimFaults& Faults() { return m_faults; }
    void SetRtuAddress(std::uint16_t address) { m_rtuAddress = address; }
    std::uint16_t RtuAddress() const { return m_rtuAddress; }

    const std::vector<std::uint8_t>& Requests() const { return m_requests; }
    const std::vector<CommandRecord>& Commands() const { return m_commands; }
    const std::vector<UploadRecord>& Uploads() const { return m_uploads; }
    int CrcRejects() const { return m_crcRejects; }

    // State the uploads and commands change.
    std::uint16_t BankWord(int bank, int index) const { return m_banks[bank - 1][index]; } // bank 1-6
    std::uint16_t ExtensionWord(int index) const { return m_extension[index]; }
    std::uint16_t ActualWord(int index) const { return m_actual[index]; }
    std::uint16_t ClassValue(int index) const { return m_classValues[index]; }
    int PrimaryBank() const { return m_primary + 1; }
    // The active banks (1-6) the reply headers report and the primary and alternate uploads write.
    void SetActiveBanks(int primary, int alternate);
    // An upload left open by a line that fell silent ends without being applied.
    bool IsUploadOpen() const { return m_uploadBlocksLeft > 0; }
    void AbandonUpload();
    // The filled rows of the fault-cycle summary (at most 16); the rest of the 16 stay zero.
    const std::vector<SimSummaryRow>& SummaryRows() const { return m_summaryRows; }
    void SetSummaryRows(std::vector<SimSummaryRow> rows);
    int AlternateBank() const { return m_alternate + 1; }

    // Whether this firmware takes an upload with this select code and block count.
    bool UploadFits(std::uint8_t selectCode, std::uint16_t blocks) const;

private:
    void TakeBlock(const ostrel::LinkBlock& block);
    void ApplyCommand(std::uint8_t code);
    void ApplyUpload(const UploadRecord& upload);
    std::vector<std::uint8_t> BankPayload(int bankIndex, bool withExtension) const;

    SimProfile m_profile;
    SimFaults m_faults;
    std::uint16_t m_rtuAddress = 1;
    int m_primary = 0;
    int m_alternate = 1;
    std::vector<std::vector<std::uint16_t>> m_banks;
    std::vector<std::uint16_t> m_extension;
    std::vector<std::uint16_t> m_actual;
    std::vector<std::uint16_t> m_classValues;
    std::vector<SimSummaryRow> m_summaryRows;

    std::vector<std::uint8_t> m_pending;
    std::vector<ostrel::LinkBlock> m_out;
    int m_selectCode = -1;
    int m_uploadBlocksLeft = 0;

    std::vector<std::uint8_t> m_requests;
    std::vector<CommandRecord> m_commands;
    std::vector<UploadRecord> m_uploads;
    std::vector<std::uint8_t> m_lastPayload;
    int m_crcRejects = 0;
};

} // namespace sim
