#pragma once
// A connected (or connectable) link against the simulated control, the data store the sequences
// fill, a view that records what they show and a prompt service that answers and records every
// message.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControlSim.h"
#include "core/PromptService.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/online/DeviceLinkOperations.h"
#include "ostrel/link/online/OnlineTexts.h"
#include "support/BreakablePort.h"
#include "support/RecordingProgress.h"
#include "testing/ScriptedPromptService.h"

namespace onlinetest {

using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

constexpr std::uint16_t kUntouched = 0xEEEE; // the store's edited copy before any download

// Every prompt and host call in one ordered log, so a test can check what came before what.
struct EventLog {
    std::vector<std::string> events;
    void Add(std::string e) { events.push_back(std::move(e)); }
    std::ptrdiff_t IndexOf(const std::string& e) const
    {
        const auto it = std::find(events.begin(), events.end(), e);
        return it == events.end() ? -1 : it - events.begin();
    }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// The scripted prompts, each also written into the log.
inline void LogPrompts(platform::ScriptedPromptService& prompts, EventLog& log)
{
    prompts.SetObserver([&log](const Prompt& prompt) { log.Add("prompt:" + prompt.text); });
}

// Runs each request straight on the engine, as DirectLinkExchange does, and keeps whether a
// progress hold was on when each request ran.
class HoldWatchingExchange final : public ostrel::LinkExchange {
public:
    explicit HoldWatchingExchange(ostrel::CDeviceLink& link) : m_direct(link) {}
    ostrel::LinkResult Request(std::uint8_t type) override
    {
        requestsHeld.push_back(Held());
        return m_direct.Request(type);
    }
    ostrel::LinkResult Upload(const ostrel::UploadStream& stream) override { return m_direct.Upload(stream); }
    void HoldProgress(bool hold) override { m_depth += hold ? 1 : -1; }
    bool Held() const { return m_depth > 0; }

    std::vector<bool> requestsHeld;

private:
    ostrel::DirectLinkExchange m_direct;
    int m_depth = 0;
};

class RecordingHost final : public ostrel::OnlineView, public ostrel::ConnectHost {
public:
    explicit RecordingHost(EventLog& log) : m_log(log) {}

    // OnlineView
    void ShowLoadProfile() override { m_log.Add("show:LoadProfile"); }
    void ShowSystemStatus() override { m_log.Add("show:SystemStatus"); }
    void ShowFaultCycleEvent() override { m_log.Add("show:FaultCycleEvent"); }
    void ShowDiagnosticEvent() override { m_log.Add("show:DiagnosticEvent"); }
    void ShowFaultTripEvent() override { m_log.Add("show:FaultTripEvent"); }
    void ShowActualValue() override { m_log.Add("show:ActualValue"); }
    void ShowFaultWave(int n) override { m_log.Add("wave:" + std::to_string(n)); }
    void FaultCycleSetRecords(std::span<const std::uint8_t> summary) override
    {
        m_log.Add("setRecords");
        summaryTable.assign(summary.begin(), summary.end());
    }
    std::vector<ostrel::FaultCycleSummaryRecord> FaultCycleRecords() const override
    {
        std::vector<ostrel::FaultCycleSummaryRecord> records;
        for (std::size_t i = 0; i < ostrel::FaultCycleSummaryRecord::kCount; ++i)
            if (const auto r = ostrel::FaultCycleSummaryRecord::At(summaryTable, i))
                records.push_back(*r);
        return records;
    }
    void BeginWaitCursor() override
    {
        ++waitDepth;
        m_log.Add("wait+");
    }
    void EndWaitCursor() override
    {
        --waitDepth;
        m_log.Add("wait-");
    }
    void SetLinkStatusText(const std::string& text) override
    {
        statusText = text;
        m_log.Add("status:" + text);
    }
    void SetPlainWindowTitle() override { m_log.Add("plainTitle"); }
    void PatchSettingDescriptors(ostrel::IdentitySource source) override
    {
        m_log.Add("patch:" + std::to_string(source));
    }

    // ConnectHost
    bool RunOnlineSettingDialog(int& rtu) override
    {
        m_log.Add("dialog:OnlineSetting(" + std::to_string(rtu) + ")");
        rtu = typedRtu;
        return onlineSettingOk;
    }
    ostrel::PortSettings ReadPortSettings() override { return port; }
    std::string DevicePath(int portIndex) override
    {
        m_log.Add("devicePath:" + std::to_string(portIndex));
        const auto it = devices.find(portIndex);
        return it != devices.end() ? it->second : ostrel::DefaultDevicePath(portIndex);
    }
    bool RunAreaDialog(std::string& chosen) override
    {
        m_log.Add("dialog:Area");
        chosen = area;
        return areaOk;
    }

    std::vector<std::uint8_t> summaryTable = std::vector<std::uint8_t>(680, 0);
    int waitDepth = 0;
    std::string statusText;

    int typedRtu = 0;
    bool onlineSettingOk = true;
    ostrel::PortSettings port{0, 115200};
    std::map<int, std::string> devices;
    std::string area = "AREA-1";
    bool areaOk = true;

private:
    EventLog& m_log;
};

// The edited copy filled with kUntouched and no RTU address, so a test sees what a sequence wrote.
inline void MarkUntouched(ostrel::DataStore& store)
{
    std::fill(store.EditedSettings().begin(), store.EditedSettings().end(), kUntouched);
    for (int p = 0; p < static_cast<int>(ostrel::kBankPairCount); ++p)
        std::fill(store.EditedBankPair(p).begin(), store.EditedBankPair(p).end(), kUntouched);
    store.m_nRtuAddress = -1;
}

// The simulated control on a pseudo-terminal, unpaced, and everything the sequences need.
// The sequences' own clock is a fake one; the port lets a test watch what is written.
class Rig {
public:
    explicit Rig(const std::string& profile)
        : sim(*sim::FindProfile(profile)), link(port), exchange(link), host(log), scoped(prompts),
          ops(link, store, exchange, host, fakeClock)
    {
        prompts.SetObserver([this](const Prompt& prompt) {
            log.Add("prompt:" + prompt.text);
            if (exchange.Held())
                heldAtPrompt.push_back(prompt.text);
        });
        MarkUntouched(store);
        std::string error;
        EXPECT_TRUE(sim.Start(error)) << error;
        sim.SetPacing(0);
        sim.SetRtuAddress(0x0203);
        link.SetBlockTimeout(platform::Millis(2000)); // a failure never costs the full 7 s
        host.devices[0] = sim.DevicePath();
        capability.SetConnectedProbe([this] { return link.IsConnected(); });
        link.SetVersionGate([this](unsigned n) { return capability.IsOnlineVersionAtLeast(n); });
        link.SetProgress(&progress);
        link.SetNotice([](const std::string& text) { platform::Prompts().Show(text, PromptIcon::Warning); });
    }
    ~Rig()
    {
        link.WaitForDrain();
        link.Close();
        sim.Stop();
    }

    // Connects through the whole command, then forgets what that showed and requested.
    void Connect()
    {
        ops.ConnectCommand(host);
        ASSERT_TRUE(link.IsConnected()) << ::testing::PrintToString(prompts.Texts());
        ASSERT_TRUE(prompts.Shown().empty()) << ::testing::PrintToString(prompts.Texts());
        Forget();
    }
    void Forget()
    {
        prompts.ForgetShown();
        log.events.clear();
        heldAtPrompt.clear();
        exchange.requestsHeld.clear();
        progress.begun.clear();
        sim.ClearRequestLog();
    }
    std::vector<int> Requests() const
    {
        std::vector<int> types;
        for (const auto& r : sim.RequestLog())
            types.push_back(r.type);
        return types;
    }
    void SetFaults(const std::function<void(sim::SimFaults&)>& change)
    {
        sim.WithModel([&](sim::ControlModel& m) {
            change(m.Faults());
            return 0;
        });
    }
    std::uint16_t SimBankWord(int bank, int index)
    {
        return sim.WithModel([&](sim::ControlModel& m) { return m.BankWord(bank, index); });
    }
    std::uint16_t SimExtensionWord(int index)
    {
        return sim.WithModel([&](sim::ControlModel& m) { return m.ExtensionWord(index); });
    }
    std::vector<std::uint8_t> SimPayload(std::uint8_t type)
    {
        return sim.WithModel([&](sim::ControlModel& m) { return m.Payload(type); });
    }
    // The one prompt shown, or a failure.
    Prompt Only() const
    {
        EXPECT_EQ(prompts.Shown().size(), 1u) << ::testing::PrintToString(prompts.Texts());
        return prompts.Shown().empty() ? Prompt{} : prompts.Shown().front();
    }

    std::array<std::span<std::uint16_t>, ostrel::kBankPairCount> EditedPairs()
    {
        return {store.EditedBankPair(0), store.EditedBankPair(1), store.EditedBankPair(2)};
    }

    sim::ControlSim sim;
    testsupport::BreakablePort port;
    ostrel::CDeviceLink link;
    HoldWatchingExchange exchange;
    ostrel::DataStore store;
    ostrel::ReceiveBuffers& buffers = store.Received();
    ostrel::CapabilityModel& capability = store.Capability();
    EventLog log;
    // the messages shown while a progress hold was on (its display would be up under them)
    std::vector<std::string> heldAtPrompt;
    RecordingHost host;
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped;
    platform::FakeClock fakeClock;
    testsupport::RecordingProgress progress;
    ostrel::CDeviceLinkOperations ops;
};

inline void ExpectPrompt(const Prompt& p, std::string_view text, PromptIcon icon,
                         PromptButtons buttons = PromptButtons::Ok)
{
    EXPECT_EQ(p.text, text);
    EXPECT_EQ(p.icon, icon) << p.text;
    EXPECT_EQ(p.buttons, buttons) << p.text;
}

inline std::uint16_t LeWord(std::span<const std::uint8_t> bytes, std::size_t w)
{
    return static_cast<std::uint16_t>(bytes[2 * w] | bytes[2 * w + 1] << 8);
}

} // namespace onlinetest
