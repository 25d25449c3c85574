/*
 * Builds a whole connection in one object: simulated control, port, link, data store, and the
 * receive and upload operations on top. The constructor starts the simulator, wires the link to
 * the store's capability model and tries to connect, so a test first looks at connected. It then
 * usually calls ReceiveSettings, runs an upload, and reads the result from WaitUploads and Texts.
 */
#pragma once
// A control connected on the simulated control for the send-setting widget tests: the engine runs
// on a fake clock (no real 1 s header pauses) and every prompt is recorded.
#include <QString>
#include <QtTest>
#include <chrono>
#include <thread>

#include "ControlSim.h"
#include "core/PromptService.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/online/DeviceLinkOperations.h"
#include "ostrel/link/online/SettingUpload.h"
#include "support/BreakablePort.h"
#include "support/RecordingProgress.h"
#include "testing/ScriptedPromptService.h"

namespace setuptest {

// A view that shows nothing and has no fault records; it only counts wait cursors. The depth is
// back at 0 when each begin has met its end.
class Host final : public ostrel::OnlineView {
public:
    void ShowLoadProfile() override {}
    void ShowSystemStatus() override {}
    void ShowFaultCycleEvent() override {}
    void ShowDiagnosticEvent() override {}
    void ShowFaultTripEvent() override {}
    void ShowActualValue() override {}
    void ShowFaultWave(int) override {}
    void FaultCycleSetRecords(std::span<const std::uint8_t>) override {}
    std::vector<ostrel::FaultCycleSummaryRecord> FaultCycleRecords() const override { return {}; }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    void SetLinkStatusText(const std::string&) override {}
    void SetPlainWindowTitle() override {}
    void PatchSettingDescriptors(ostrel::IdentitySource) override {}

    int waitDepth = 0;
};

class Rig {
public:
    Rig(const char* profile, int primary = 1, int alternate = 2)
        : sim(*sim::FindProfile(profile)), link(port, clock), exchange(link), scoped(prompts),
          ops(link, store, exchange, host, clock), uploads(link, store, exchange, host)
    {
        std::string error;
        sim.Start(error);
        sim.SetPacing(0);
        // The active banks are set before the link opens, so the control has them from the first
        // request on.
        sim.WithModel([&](sim::ControlModel& m) {
            m.SetActiveBanks(primary, alternate);
            return 0;
        });
        link.SetBlockTimeout(platform::Millis(2000));
        link.SetProgress(&progress);
        // Notices of the link go through the prompt service, so Texts returns them together with
        // the other prompts.
        link.SetNotice([](const std::string& t) { platform::Prompts().Show(t, platform::PromptIcon::Warning); });
        capability.SetConnectedProbe([this] { return link.IsConnected(); });
        link.SetVersionGate([this](unsigned n) { return capability.IsOnlineVersionAtLeast(n); });
        std::string reason;
        // The request is sent only if the port opened, and connected is true only if it also
        // completed. Otherwise the link stays unmarked and no version is decoded.
        connected = link.Open(sim.DevicePath(), 115200, reason) && link.Request(1) == ostrel::LinkResult::Complete;
        if (connected) {
            link.SetConnected(true);
            capability.SetOnlineSpecTexts(link.SpecText1(), link.SpecText2());
            capability.DecodeSpecVersion();
        }
    }
    ~Rig()
    {
        // The link drains and closes while the simulated control still runs, because its port is
        // the simulator's device.
        link.WaitForDrain();
        link.Close();
        sim.Stop();
    }
    bool ReceiveSettings()
    {
        ops.ReceiveSettings();
        // Prompts from receiving are dropped, so a test sees only those of the step that follows.
        prompts.Clear();
        return buffers.Received().settings;
    }
    std::vector<sim::UploadRecord> Uploads()
    {
        return sim.WithModel([](sim::ControlModel& m) { return m.Uploads(); });
    }
    // The control's uploads once `count` of them have ended (complete or given up).
    std::vector<sim::UploadRecord> WaitUploads(std::size_t count)
    {
        // Waits in real time, not on the fake clock: 400 rounds of 5 ms, about 2 s at least. Only
        // the last upload is checked for its end. When time runs out the list is returned as it
        // stands, so the caller must check it.
        for (int i = 0; i < 400; ++i) {
            const auto all = Uploads();
            if (all.size() >= count && (all.back().complete || all.back().abandoned))
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Uploads();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& p : prompts.Shown())
            t.push_back(p.text);
        return t;
    }

    // Members are built in this order and destroyed in reverse. The link needs the port and the
    // clock, the references need the store, and the operations need all of these, so moving a line
    // can leave one using an object that does not exist yet.
    sim::ControlSim sim;
    testsupport::BreakablePort port;
    platform::FakeClock clock;
    ostrel::CDeviceLink link;
    ostrel::DirectLinkExchange exchange;
    ostrel::DataStore store;
    ostrel::ReceiveBuffers& buffers = store.Received();
    ostrel::CapabilityModel& capability = store.Capability();
    Host host;
    testsupport::RecordingProgress progress;
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped;
    ostrel::CDeviceLinkOperations ops;
    ostrel::CDeviceLinkUploads uploads;
    bool connected = false;
};

} // namespace setuptest
