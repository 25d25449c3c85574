#pragma once
#include <QObject>
#include <memory>

#include "vimbrel/c240/core/CC240Jtag.h"
#include "vimbrel/shell/core/FakeParallelPort.h"

class CMainFrame;
class CVimbrelApp;

// The main frame's TMS320C240 commands: its one JTAG path (templates persist from
// one command to the next), the flash commands' C240 branch, the memory read, the
// resets and the reset choices. Board work runs as jobs on the board thread.
class C240CommandRunner : public QObject {
    Q_OBJECT
public:
    C240CommandRunner(CMainFrame& frame, CVimbrelApp& app);
    ~C240CommandRunner() override;

    vimbrel::CC240Jtag& Jtag() { return m_jtag; }

    void OnFlashWrite(bool verify); // 32820, 32917
    void OnMemoryRead();            // 32842
    void OnJtagReset();             // 32957
    void OnHwReset();               // 32958
    void OnBoardReset();            // 32804
    void OnToggleJtagReset();       // 32926
    void OnToggleHwReset();         // 32927

private:
    vimbrel::ParallelPort* PortFor(std::uint8_t index);
    bool EnsurePrograms();

    CMainFrame& m_frame;
    CVimbrelApp& m_app;
    // The path is bound to the real port when a job starts.
    vimbrel::FakeParallelPort m_unbound;
    vimbrel::CC240Jtag m_jtag;
};
