#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "vimbrel/shell/core/BoardThread.h"
#include "vimbrel/shell/widgets/CErasingDlg.h"
#include "vimbrel/shell/widgets/CProgressDlg.h"

// Runs board jobs on the board thread and plays their events on the GUI thread:
// the application-modal progress and erasing dialogs and the message boxes, in order.
class BoardJobRunner : public QObject {
    Q_OBJECT
public:
    explicit BoardJobRunner(platform::Clock& clock, QObject* parent = nullptr);
    ~BoardJobRunner() override;

    // False while another job runs: nothing starts.
    bool Start(vimbrel::BoardThread::Job job);
    // A poll (a window's, the status poll): skipped while a job runs or the owner's last
    // poll is still out; polls of different owners take turns.
    bool TryRun(const void* owner, std::function<void()> task) { return m_thread->TryRun(owner, std::move(task)); }
    // The Cancel of the running job's dialog.
    void Cancel() { m_thread->Cancel(); }
    bool IsBusy() const { return m_thread->IsBusy() || m_jobOpen; }
    void WaitIdle() { m_thread->WaitIdle(); }
    CProgressDlg* Progress() const { return m_progress; }
    CErasingDlg* Erasing() const { return m_erasing; }

signals:
    void jobStarted();
    void jobFinished();

private:
    void Handle(const vimbrel::BoardEvent& event);

    std::unique_ptr<vimbrel::BoardThread> m_thread;
    QPointer<CProgressDlg> m_progress;
    QPointer<CErasingDlg> m_erasing;
    bool m_jobOpen = false;
};
