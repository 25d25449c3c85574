#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/Clock.h"
#include "core/SerialPort.h"
#include "ostrel/link/core/LinkBlock.h"
#include "ostrel/link/core/LinkProgress.h"
#include "ostrel/link/core/LinkRequestType.h"
#include "ostrel/link/core/LinkResult.h"

namespace ostrel {

// One upload: a select and an execute command header, then the stream as data blocks.
struct UploadStream {
    std::uint8_t selectCode = 0;
    std::uint8_t executeCode = 0;
    std::vector<std::uint8_t> bytes; // cut into 16-byte blocks; a short last block is zero-filled
    int words = 0;                   // the progress range is 0..words - 8
    std::string message;             // progress message
    std::string errorText;           // final text after a cancel or a write failure
};

// What the last request received, so a caller can tell a short reply from a full one.
struct ExchangeReport {
    std::uint8_t requestType = 0;
    int expectedAtStart = 0;
    int expectedLeft = 0;
    int announcedPayload = -1;     // length - 12 of the last reply header with a length; -1: none
    std::size_t bytesReceived = 0; // payload bytes appended since that header
    bool headerSeen = false;
};

// The serial link to one control: the engine that runs one exchange at a time over an
// injected port and clock. Widget-free; progress and the busy notice go through hooks.
// Only one thread steps the link at a time: the caller's, or the drain thread after a cancel.
class CDeviceLink {
public:
    static constexpr std::size_t kReceiveBufferSize = 210000;
    static constexpr platform::Millis kBlockTimeout{7000};
    static constexpr platform::Millis kHeaderDelay{1000};
    // One wait for the line lasts until the block's deadline, a cancel (InterruptWait) or the
    // blocks it gathers: those the reply still owes, at most enough for the shown percentage to
    // change or for one repaint interval of the line, whichever is more, and at most this many.
    static constexpr std::size_t kMaxGatherBlocks = 64;

    explicit CDeviceLink(platform::SerialPort& port, platform::Clock& clock = platform::SystemClock::Instance());
    ~CDeviceLink();
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // Wiring.
    void SetVersionGate(VersionGate gate) { m_versionGate = std::move(gate); }
    void SetProgress(LinkProgress* progress) { m_progress = progress; }
    LinkProgress* Progress() const { return m_progress; }
    // Shown for a refused exchange; the default goes to platform::Prompts() with the warning icon.
    void SetNotice(std::function<void(const std::string&)> notice) { m_notice = std::move(notice); }
    // The selected fault-cycle summary row (0-based), named in the message of types 16-39.
    void SetWaveRecordRow(int row) { m_waveRecordRow = row; }
    // For tests that cannot wait 7 s of real time.
    void SetBlockTimeout(platform::Millis timeout) { m_blockTimeout = timeout; }

    // The port. Close waits for a running drain first.
    platform::SerialPort& Port() { return m_port; }
    platform::PortError Open(const std::string& device, int baudRate);
    bool Open(const std::string& device, int baudRate, std::string& reason);
    void Close();
    int BaudRate() const { return m_port.BaudRate(); }
    // Why the line is gone after an exchange ended with LinkResult::LineLost; empty otherwise.
    std::string LineLostReason() const { return m_port.LineLostReason(); }

    bool IsConnected() const { return m_connected.load(); }
    void SetConnected(bool connected) { m_connected.store(connected); }
    int RtuAddress() const { return m_rtuAddress; }
    void SetRtuAddress(int address) { m_rtuAddress = address; }
    std::string EquipmentArea() const { return m_equipmentArea; }
    void SetEquipmentArea(std::string area) { m_equipmentArea = std::move(area); }

    // True while the drain thread owns the line.
    bool IsBusy() const { return m_busy.load(std::memory_order_acquire); }
    void WaitForDrain();
    // From any thread (a Cancel): a wait for the line in progress ends at once.
    void InterruptWait() { m_port.InterruptWait(); }

    // One request to its end on the calling thread.
    LinkResult Request(std::uint8_t type);
    LinkResult Request(LinkRequestType type) { return Request(ToByte(type)); }
    // One engine step: send the transmit block, or wait for and take one block.
    LinkResult Step();
    // Waits 1 s, then sends one command header; 2 when written, 15 when not, 20 when the line is
    // lost, 19 while draining.
    LinkResult SendHeader(std::uint8_t code, std::uint16_t count);
    // Two command headers, then the stream; 1, 15, 18, 20 (the line is lost), or 19 while draining.
    LinkResult Upload(const UploadStream& stream);

    static bool CheckBlockCrc(const LinkBlock& block) { return ostrel::CheckBlockCrc(block); }
    void AppendBlock(const LinkBlock& block);

    // What arrived.
    std::span<const std::uint8_t> ReceiveBuffer() const { return m_receive; }
    std::span<std::uint8_t> ReceiveBuffer() { return m_receive; }
    void ClearReceiveBuffer(std::size_t offset = 0, std::size_t count = kReceiveBufferSize);
    std::size_t WriteIndex() const { return m_writeIndex; }
    int ExpectedLeft() const { return m_expectedLeft; }
    int ExchangeState() const { return m_state; }
    ExchangeReport LastExchange() const;
    // Every byte the request expects has arrived (the identification: its header has).
    bool ReceivedAll() const;

    // Taken from every reply header: active banks counted from 1 (0 before any header), RTU address.
    int PrimaryBank() const { return m_primaryBank; }
    int AlternateBank() const { return m_alternateBank; }
    std::uint16_t ReplyRtuAddress() const { return m_replyRtuAddress; }
    // Taken from reply headers only while not connected.
    std::array<std::uint8_t, 4> SpecBytes() const { return m_specBytes; }
    const std::string& SpecText1() const { return m_specText1; }
    const std::string& SpecText2() const { return m_specText2; }

private:
    LinkResult TakeBlock(const LinkBlock& block);
    // A failed read or write: the line is lost when the port says why, else `failure`.
    LinkResult Failed(LinkResult failure) const;
    // Whole blocks the running reply still owes, at most what one wait may gather.
    std::size_t BlocksToGather() const;
    // Data blocks until the running request's shown percentage changes.
    std::size_t BlocksToNextPercent() const;
    void StartDrain();
    void DrainThreadProc();
    void Notice(const std::string& text);

    platform::SerialPort& m_port;
    platform::Clock& m_clock;
    VersionGate m_versionGate;
    LinkProgress* m_progress = nullptr;
    LinkProgress* m_shownProgress = nullptr; // the display of the request running now, if it has one
    std::function<void(const std::string&)> m_notice;
    int m_waveRecordRow = 0;
    platform::Millis m_blockTimeout = kBlockTimeout;

    int m_rtuAddress = 0;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stopDrain{false};
    std::thread m_drain;
    std::string m_equipmentArea;

    LinkBlock m_transmit{};
    std::vector<std::uint8_t> m_receive;
    std::size_t m_writeIndex = 0;
    int m_expectedLeft = 0;
    int m_expectedAtStart = 0;
    int m_state = 1; // 1 send, 2 wait
    std::uint8_t m_requestType = 0;
    platform::SteadyTime m_lastTick{};

    // Bytes read from the line and not yet taken, from the front; a send throws them away
    // with the line's own input.
    std::vector<std::uint8_t> m_ahead;
    std::size_t m_aheadCount = 0;
    // Once a header with a length is taken, every further block of that reply is data.
    bool m_lengthTaken = false;
    bool m_headerSeen = false;
    std::uint16_t m_payloadLeft = 0; // 16-bit on purpose: a reply that is not a multiple of 16 never reaches 0
    int m_announcedPayload = -1;
    std::size_t m_bytesReceived = 0;

    int m_primaryBank = 0;
    int m_alternateBank = 0;
    std::uint16_t m_replyRtuAddress = 0;
    std::array<std::uint8_t, 4> m_specBytes{};
    std::string m_specText1;
    std::string m_specText2;
};

} // namespace ostrel
