/*
 * Runs one exchange at a time with a control over a serial port, as a small state machine that
 * sends one 18-byte block and then collects the reply block by block. Request, SendHeader and
 * Upload fill the transmit block, set the state to 1 and call Step, which writes or reads; each
 * block read goes through TakeBlock, which checks it and keeps its header fields or its data.
 * Pending means the exchange goes on. A cancelled request with a progress display hands the
 * stepping to a drain thread, and the busy flag refuses new exchanges until that thread has
 * finished.
 */
#include "ostrel/link/core/DeviceLink.h"

#include <algorithm>

#include "core/PromptService.h"

namespace ostrel {
namespace {

// Rounds up and returns at least 1 ms: 0.3 ms left becomes 1 ms. Rounding down would give
// zero-length waits and a busy loop just before the deadline.
platform::Millis CeilMillis(std::chrono::steady_clock::duration d)
{
    const auto ms = std::chrono::ceil<platform::Millis>(d);
    return ms < platform::Millis(1) ? platform::Millis(1) : ms;
}

} // namespace

// Both buffers get their full size here and are not resized later; m_ahead holds 64 blocks of 18
// bytes, 1152 in all.
CDeviceLink::CDeviceLink(platform::SerialPort& port, platform::Clock& clock)
    : m_port(port), m_clock(clock), m_receive(kReceiveBufferSize, 0), m_ahead(kMaxGatherBlocks * kLinkBlockSize, 0)
{
}

CDeviceLink::~CDeviceLink()
{
    // The drain looks at this flag only between steps, so the join can last until the step in
    // progress ends its wait. A std::thread destroyed while joinable would terminate the program.
    m_stopDrain.store(true);
    if (m_drain.joinable())
        m_drain.join();
}

platform::PortError CDeviceLink::Open(const std::string& device, int baudRate)
{
    // The drain thread reads through the same port, so it must have ended before the port is
    // opened anew.
    WaitForDrain();
    return m_port.Open(device, baudRate);
}

bool CDeviceLink::Open(const std::string& device, int baudRate, std::string& reason)
{
    const platform::PortError error = Open(device, baudRate);
    reason = error.reason;
    return !error;
}

void CDeviceLink::Close()
{
    WaitForDrain();
    m_port.Close();
}

// A thread that has finished but was not joined still counts as joinable, so this also collects a
// drain that ended long ago. It must not be called from the drain thread, which cannot join
// itself.
void CDeviceLink::WaitForDrain()
{
    if (m_drain.joinable())
        m_drain.join();
}

void CDeviceLink::Notice(const std::string& text)
{
    if (m_notice)
        m_notice(text);
    else
        platform::Prompts().Show(text, platform::PromptIcon::Warning);
}

void CDeviceLink::ClearReceiveBuffer(std::size_t offset, std::size_t count)
{
    if (offset >= m_receive.size())
        return;
    // Cuts the count to what lies behind the offset: offset 209990 with the default count clears
    // the last 10 bytes.
    count = std::min(count, m_receive.size() - offset);
    std::fill_n(m_receive.begin() + static_cast<std::ptrdiff_t>(offset), count, std::uint8_t{0});
}

ExchangeReport CDeviceLink::LastExchange() const
{
    return {m_requestType, m_expectedAtStart, m_expectedLeft, m_announcedPayload, m_bytesReceived, m_headerSeen};
}

bool CDeviceLink::ReceivedAll() const
{
    if (m_requestType == ToByte(LinkRequestType::Identification))
        return m_headerSeen;
    // A negative expectation counts as 0, since casting it to an unsigned size would give a huge
    // number. Data comes in whole blocks, so 20 expected bytes are met by two blocks, 32 bytes.
    return m_bytesReceived >= static_cast<std::size_t>(std::max(m_expectedAtStart, 0));
}

void CDeviceLink::AppendBlock(const LinkBlock& block)
{
    // Bytes past the buffer's end are counted but not stored.
    if (m_writeIndex + kLinkContentSize <= m_receive.size())
        std::copy_n(block.begin(), kLinkContentSize, m_receive.begin() + static_cast<std::ptrdiff_t>(m_writeIndex));
    // The counters advance even when nothing was stored, so the exchange still ends at the right
    // block. The buffer holds exactly 13125 blocks of 16 bytes.
    m_writeIndex += kLinkContentSize;
    m_expectedLeft -= static_cast<int>(kLinkContentSize);
    m_bytesReceived += kLinkContentSize;
}

std::size_t CDeviceLink::BlocksToGather() const
{
    // until a header gives the length, the next block may be the last (a refusal, an identification)
    if (!m_lengthTaken || m_requestType == ToByte(LinkRequestType::Identification))
        return 1;
    // Rounded up to whole blocks: 100 bytes left make 7. Asking for more than the control will
    // send would hold the read until the deadline.
    std::size_t blocks =
        m_expectedLeft > 0 ? (static_cast<std::size_t>(m_expectedLeft) + kLinkContentSize - 1) / kLinkContentSize : 1;
    // a reply announced shorter than the request brings only the blocks it announced
    if (m_payloadLeft != 0)
        blocks = std::min<std::size_t>(blocks, (m_payloadLeft + kLinkContentSize - 1) / kLinkContentSize);
    if (m_shownProgress) {
        // Enough for the display to show something new, and no fewer than the line brings in one
        // repaint interval (and a block more, so the display is due when they have come).
        const auto blockTime = platform::ByteTime(m_port.BaudRate()) * static_cast<long long>(kLinkBlockSize);
        // A block time of 0 cannot be divided by, so the full gather limit is used then.
        const std::size_t perRepaint =
            blockTime.count() > 0
                ? static_cast<std::size_t>(std::chrono::microseconds(kProgressRepaintInterval) / blockTime) + 1
                : kMaxGatherBlocks;
        blocks = std::min(blocks, std::max(BlocksToNextPercent(), perRepaint));
    }
    return std::clamp<std::size_t>(blocks, 1, kMaxGatherBlocks);
}

std::size_t CDeviceLink::BlocksToNextPercent() const
{
    // the request's range is 0..expected bytes (Request)
    const long long span = m_expectedAtStart;
    const long long position = m_expectedAtStart - m_expectedLeft;
    if (span <= 0 || position < 0)
        return 1;
    const long long percent = ProgressPercent(0, m_expectedAtStart, static_cast<int>(position));
    // With 16000 bytes expected and 0 percent shown at position 0, next is 160, which is 10 blocks
    // of 16 bytes.
    const long long next = ((percent + 1) * span + 99) / 100; // the first position that shows percent + 1
    const long long bytes = std::max(next - position, 1LL);
    return static_cast<std::size_t>((bytes + static_cast<long long>(kLinkContentSize) - 1) /
                                    static_cast<long long>(kLinkContentSize));
}

// State 1 writes the transmit block and moves to state 2; state 2 takes at most one block per
// call. Callers repeat it while it returns Pending, and a successful write returns Pending too.
LinkResult CDeviceLink::Step()
{
    if (m_state == 1) {
        // Leftovers of an earlier exchange, on the line or already gathered, would otherwise be
        // taken as the reply to this block.
        m_port.PurgeInput();
        m_aheadCount = 0;
        if (!m_port.Write(m_transmit))
            return Failed(LinkResult::WriteFailure);
        m_lastTick = m_clock.Now();
        m_lengthTaken = false;
        m_state = 2;
        return LinkResult::Pending;
    }
    if (m_state != 2)
        return LinkResult::StatusF1;

    // A whole block already gathered is taken without a read and without looking at the deadline.
    if (m_aheadCount < kLinkBlockSize) {
        const auto left = m_lastTick + m_blockTimeout - m_clock.Now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return LinkResult::Timeout;
        // One wait up to the block's deadline for the blocks the reply still owes (as many as
        // change what the display shows), not one per block or per byte, nor one per slice of
        // time: a cancel interrupts it. Only a position the display holds back ends it sooner.
        auto wait = CeilMillis(left);
        if (m_shownProgress)
            if (const auto due = m_shownProgress->HeldBackDue())
                wait = std::min(wait, std::max(*due, platform::Millis(1)));
        // At least one block is wanted and less than one is held here, so the subtraction cannot
        // go below zero. With 5 bytes held and 3 blocks wanted, it reads 49 bytes behind those 5.
        const std::size_t wanted = BlocksToGather() * kLinkBlockSize;
        const auto room = std::span(m_ahead).subspan(m_aheadCount, wanted - m_aheadCount);
        const long n = m_port.ReadAtLeast(room, room.size(), wait);
        if (n < 0)
            return Failed(LinkResult::ReadFailure);
        m_aheadCount += static_cast<std::size_t>(n);
        // A partial block stays in m_ahead for the next step. m_lastTick is not renewed, so a
        // trickle of bytes does not extend the deadline.
        if (m_aheadCount < kLinkBlockSize)
            return LinkResult::Pending;
    }
    LinkBlock block;
    std::copy_n(m_ahead.begin(), kLinkBlockSize, block.begin());
    // Moves the rest to the front: of 54 gathered bytes, 36 remain. The target lies before the
    // source, which std::copy allows for overlapping ranges.
    std::copy(m_ahead.begin() + kLinkBlockSize, m_ahead.begin() + static_cast<std::ptrdiff_t>(m_aheadCount),
              m_ahead.begin());
    m_aheadCount -= kLinkBlockSize;
    return TakeBlock(block);
}

LinkResult CDeviceLink::Failed(LinkResult failure) const
{
    return m_port.LineLostReason().empty() ? failure : LinkResult::LineLost;
}

LinkResult CDeviceLink::TakeBlock(const LinkBlock& block)
{
    // The CRC comes first, so no field or data of a damaged block is used.
    if (!CheckBlockCrc(block)) {
        m_state = 1;
        return LinkResult::CrcError;
    }
    // After a header with a length, a data block that happens to look like a header is still
    // stored as data.
    if (!m_lengthTaken && HasReplyHeaderShape(block)) {
        const ReplyHeader header = ParseReplyHeader(block);
        m_headerSeen = true;
        m_primaryBank = header.primaryBank + 1;
        m_alternateBank = header.alternateBank + 1;
        m_replyRtuAddress = header.rtuAddress;
        // Banks and address are stored before this point, so a refusal updates them as well.
        if (header.status == kStatusRefusedF1)
            return LinkResult::StatusF1;
        if (header.status == kStatusRefusedF2)
            return LinkResult::StatusF2;
        if (!IsConnected()) {
            m_specBytes = {block[10], block[11], block[12], block[13]};
            m_specText1 = std::to_string(header.specWord1);
            m_specText2 = std::to_string(header.specWord2);
        }
        if (StatusCarriesLength(header.status)) {
            // A length of 28 announces 16 payload bytes, one block; a length of 12 announces none
            // and ends the exchange below.
            m_payloadLeft = static_cast<std::uint16_t>(header.length - 12);
            m_announcedPayload = m_payloadLeft;
            m_lengthTaken = true;
            if (m_payloadLeft == 0)
                return LinkResult::NothingToReceive;
            m_writeIndex = 0;
            m_bytesReceived = 0;
        }
        if (m_requestType == ToByte(LinkRequestType::Identification)) {
            m_state = 1;
            return LinkResult::Complete;
        }
        m_lastTick = m_clock.Now();
        return LinkResult::Pending;
    }
    AppendBlock(block);
    m_payloadLeft = static_cast<std::uint16_t>(m_payloadLeft - kLinkContentSize);
    // Ends when the expected bytes or the announced ones are in, whichever comes first. With 100
    // expected and 32 announced, two blocks give Complete while ReceivedAll is false. An announced
    // 20 goes 20, 4, 65524, so only the expected count ends that reply.
    if (m_expectedLeft <= 0 || m_payloadLeft == 0) {
        m_state = 1;
        return LinkResult::Complete;
    }
    // Each block taken gets a new full timeout for the next one.
    m_lastTick = m_clock.Now();
    return LinkResult::Pending;
}

LinkResult CDeviceLink::Request(std::uint8_t type)
{
    // Must precede the resets below, because a running drain still uses the same buffer, state and
    // counters.
    if (IsBusy()) {
        Notice(std::string(kLineBusyText));
        return LinkResult::LineBusy;
    }
    ClearReceiveBuffer();
    m_requestType = type;
    m_state = 1;
    m_writeIndex = 0;
    m_transmit = MakeRequestHeader(type);
    const RequestTypeInfo info = DescribeRequest(type, m_versionGate, m_waveRecordRow);
    m_expectedLeft = info.expectedBytes;
    m_expectedAtStart = info.expectedBytes;
    m_payloadLeft = 0;
    m_announcedPayload = -1;
    m_bytesReceived = 0;
    m_headerSeen = false;

    LinkProgress* progress = info.HasProgress() ? m_progress : nullptr;
    if (progress)
        progress->Begin(0, info.expectedBytes, info.message, std::string(kReceiveCaption));

    m_shownProgress = progress;
    LinkResult result = Step();
    if (progress && result == LinkResult::WriteFailure)
        progress->SetMessage(std::string(kPortWriteErrorText));
    while (result == LinkResult::Pending) {
        result = Step();
        if (progress) {
            progress->SetPos(m_expectedAtStart - m_expectedLeft);
            if (progress->IsCancelled()) {
                // Set before the display is closed and the thread starts, so a new request is
                // refused from here on. The drain clears it.
                m_busy.store(true, std::memory_order_release);
                result = LinkResult::Cancelled;
                break;
            }
        }
    }
    m_shownProgress = nullptr; // a drain gathers for nobody's display
    if (progress) {
        progress->SetMessage(std::string(result == LinkResult::Complete    ? kReceiveCompleteText
                                         : result == LinkResult::Cancelled ? kReceiveCancelledText
                                                                           : kReceiveErrorText));
        progress->End();
        if (result == LinkResult::Cancelled)
            StartDrain();
    }
    return result;
}

// Success is Pending, not Complete: the one step only writes, and no reply is read.
LinkResult CDeviceLink::SendHeader(std::uint8_t code, std::uint16_t count)
{
    if (IsBusy()) {
        Notice(std::string(kLineBusyText));
        return LinkResult::LineBusy;
    }
    m_clock.SleepFor(kHeaderDelay);
    m_state = 1;
    m_writeIndex = 0;
    m_transmit = MakeCommandHeader(code, count);
    m_expectedLeft = 0;
    return Step();
}

LinkResult CDeviceLink::Upload(const UploadStream& stream)
{
    if (IsBusy()) {
        Notice(std::string(kLineBusyText));
        return LinkResult::LineBusy;
    }
    // Rounded up: 40 bytes make 3 blocks, the last with 8 bytes of content. Both command headers
    // carry this count.
    const std::size_t blocks = (stream.bytes.size() + kLinkContentSize - 1) / kLinkContentSize;
    if (m_progress)
        m_progress->Begin(0, stream.words - 8, stream.message, std::string(kSendCaption));

    LinkResult result = SendHeader(stream.selectCode, static_cast<std::uint16_t>(blocks));
    if (result == LinkResult::Pending)
        result = SendHeader(stream.executeCode, static_cast<std::uint16_t>(blocks));
    if (result == LinkResult::Pending) {
        result = LinkResult::Complete;
        m_expectedLeft = stream.words;
        const std::span<const std::uint8_t> all(stream.bytes);
        for (std::size_t j = 0; j < blocks; ++j) {
            m_state = 1;
            m_writeIndex = 0;
            const std::size_t offset = j * kLinkContentSize;
            m_transmit = MakeDataBlock(all.subspan(offset, std::min(kLinkContentSize, all.size() - offset)));
            // A 16-byte block counts as 8 words, so the position after the first block is 8.
            m_expectedLeft -= 8;
            // A block the line did not take ends the upload: the control would hold a torn setting.
            if (const LinkResult sent = Step(); sent != LinkResult::Pending) {
                result = sent;
                break;
            }
            if (m_progress) {
                m_progress->SetPos(stream.words - m_expectedLeft);
                // Unlike a cancelled request, this starts no drain, since an upload reads no
                // reply.
                if (m_progress->IsCancelled()) {
                    result = LinkResult::Cancelled;
                    break;
                }
            }
        }
    }
    if (m_progress) {
        m_progress->SetMessage(result == LinkResult::Complete ? std::string(kSendCompleteText) : stream.errorText);
        m_progress->End();
    }
    return result;
}

void CDeviceLink::StartDrain()
{
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // drain is joined first.
    if (m_drain.joinable())
        m_drain.join();
    m_drain = std::thread([this] { DrainThreadProc(); });
}

void CDeviceLink::DrainThreadProc()
{
    // Reads on until a step returns anything but Pending, such as the end of the reply, a timeout
    // or a CRC error.
    while (!m_stopDrain.load() && Step() == LinkResult::Pending) {}
    // Comes last, and its release pairs with the acquire in IsBusy: whoever sees false also sees
    // what the drain wrote.
    m_busy.store(false, std::memory_order_release);
}

} // namespace ostrel
