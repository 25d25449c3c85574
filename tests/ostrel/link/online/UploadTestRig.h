#pragma once
// A link to the simulated control for the upload tests: the port can be told to stop taking
// writes, the progress records what it was shown and can cancel after a number of blocks, and
// the engine's clock is a fake one (no real 1 s header pauses).
#include <optional>

#include "OnlineTestRig.h"
#include "ostrel/link/online/SettingUpload.h"
#include "support/BreakablePort.h"

namespace uploadtest {

using namespace onlinetest;

class UploadRig {
public:
    explicit UploadRig(const std::string& profile)
        : sim(*sim::FindProfile(profile)), link(port, fakeClock), exchange(link), host(log), scoped(prompts),
          ops(link, store, exchange, host, fakeClock), uploads(link, store, exchange, host)
    {
        LogPrompts(prompts, log);
        MarkUntouched(store);
        std::string error;
        EXPECT_TRUE(sim.Start(error)) << error;
        sim.SetPacing(0);
        sim.SetRtuAddress(0x0203);
        link.SetBlockTimeout(platform::Millis(2000));
        host.devices[0] = sim.DevicePath();
        capability.SetConnectedProbe([this] { return link.IsConnected(); });
        link.SetVersionGate([this](unsigned n) { return capability.IsOnlineVersionAtLeast(n); });
        link.SetProgress(&progress);
        link.SetNotice([](const std::string& text) { platform::Prompts().Show(text, PromptIcon::Warning); });
    }
    ~UploadRig()
    {
        link.WaitForDrain();
        link.Close();
        sim.Stop();
    }

    // The control's active banks (1-6) before it is connected, so the identification reports them.
    void SetActiveBanks(int primary, int alternate)
    {
        sim.WithModel([&](sim::ControlModel& m) {
            m.SetActiveBanks(primary, alternate);
            return 0;
        });
    }
    void Connect()
    {
        ops.ConnectCommand(host);
        ASSERT_TRUE(link.IsConnected()) << ::testing::PrintToString(prompts.Texts());
        Forget();
    }
    // Receives the settings (answering the question) and forgets the prompts.
    void ReceiveSettings()
    {
        ops.ReceiveSettings();
        ASSERT_TRUE(buffers.Received().settings) << ::testing::PrintToString(prompts.Texts());
        Forget();
    }
    void Forget()
    {
        prompts.ForgetShown();
        log.events.clear();
        progress.begun.clear();
        sim.ClearRequestLog();
    }
    void SetFaults(const std::function<void(sim::SimFaults&)>& change)
    {
        sim.WithModel([&](sim::ControlModel& m) {
            change(m.Faults());
            return 0;
        });
    }
    std::vector<int> Requests() const
    {
        std::vector<int> types;
        for (const auto& r : sim.RequestLog())
            types.push_back(r.type);
        return types;
    }
    // The one prompt shown, or a failure.
    Prompt Only() const
    {
        EXPECT_EQ(prompts.Shown().size(), 1u) << ::testing::PrintToString(prompts.Texts());
        return prompts.Shown().empty() ? Prompt{} : prompts.Shown().front();
    }
    std::vector<sim::UploadRecord> Uploads()
    {
        return sim.WithModel([](sim::ControlModel& m) { return m.Uploads(); });
    }
    std::vector<sim::CommandRecord> Commands()
    {
        return sim.WithModel([](sim::ControlModel& m) { return m.Commands(); });
    }
    std::uint16_t SimBankWord(int bank, int index)
    {
        return sim.WithModel([&](sim::ControlModel& m) { return m.BankWord(bank, index); });
    }
    // Waits until the control has seen `count` uploads and taken `blocks` data blocks of the last
    // (or given it up); the line is asynchronous.
    std::optional<sim::UploadRecord> WaitForUpload(int blocks, std::size_t count = 1)
    {
        for (int i = 0; i < 400; ++i) {
            const auto all = Uploads();
            if (all.size() >= count && (all.back().BlocksReceived() >= blocks || all.back().abandoned))
                return all.back();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const auto all = Uploads();
        return all.empty() ? std::nullopt : std::optional(all.back());
    }
    // The online image's bank n (1-6).
    std::span<const std::uint16_t, ostrel::kBankWords> Bank(int n) const
    {
        return std::span<const std::uint16_t, ostrel::kBankWords>(
            store.EditedSettings().data() + ostrel::kBankWords * static_cast<std::size_t>(n - 1), ostrel::kBankWords);
    }
    std::span<const std::uint16_t, ostrel::kSettingImageWords> Image() const
    {
        return std::span<const std::uint16_t, ostrel::kSettingImageWords>(store.EditedSettings().data(),
                                                                          ostrel::kSettingImageWords);
    }

    sim::ControlSim sim;
    testsupport::BreakablePort port;
    platform::FakeClock fakeClock;
    ostrel::CDeviceLink link;
    ostrel::DirectLinkExchange exchange;
    ostrel::DataStore store;
    ostrel::ReceiveBuffers& buffers = store.Received();
    ostrel::CapabilityModel& capability = store.Capability();
    EventLog log;
    RecordingHost host;
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped;
    testsupport::RecordingProgress progress;
    ostrel::CDeviceLinkOperations ops;
    ostrel::CDeviceLinkUploads uploads;
};

} // namespace uploadtest
