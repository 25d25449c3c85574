#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>

#include "core/Clock.h"
#include "ostrel/link/core/DeviceLink.h"
#include "ostrel/link/widgets/TransferProgressDlg.h"

class QWidget;

namespace ostrel {

// Runs the link's exchanges from the GUI thread without freezing it: the engine runs on a
// worker thread that alone owns the port while the GUI thread waits in a local event loop,
// repainting; user input to the other windows open when it starts is dropped meanwhile, so
// no other command can start an exchange. Progress and messages come back to the GUI thread: the
// worker wakes it only when the percentage shown changes, at most every kRepaintInterval of
// `clock`, and nothing on either thread wakes on a clock while the line brings nothing new.
class CLinkDriver : public QObject {
    Q_OBJECT
public:
    static constexpr platform::Millis kRepaintInterval = kProgressRepaintInterval;

    // `window` parents the progress dialog (the driver itself has no parent). The link must outlive the driver.
    explicit CLinkDriver(CDeviceLink& link, QWidget* window = nullptr,
                         platform::Clock& clock = platform::SystemClock::Instance());
    ~CLinkDriver() override;

    CDeviceLink& Link() { return m_link; }
    CTransferProgressDlg& ProgressDialog() { return *m_dialog; }

    // Each runs to its end and returns its result; GUI thread only.
    LinkResult Request(std::uint8_t type);
    LinkResult Request(LinkRequestType type) { return Request(ToByte(type)); }
    LinkResult SendHeader(std::uint8_t code, std::uint16_t count);
    LinkResult Upload(const UploadStream& stream);
    // Any sequence of engine calls as one exchange (for example a download of several types).
    LinkResult Run(const std::function<LinkResult(CDeviceLink&)>& job);

    // Between HoldProgress(true) and HoldProgress(false) (nested, GUI thread) the exchanges are
    // one command's: the progress dialog stays up from one transfer to the next instead of closing
    // and opening for each, and a Cancel pressed between two of them ends the next. It closes
    // when the hold ends, which the command does before each message it shows.
    void HoldProgress(bool hold);

    bool IsExchangeRunning() const { return m_running; }
    // Counted since construction: progress updates the worker posted to the GUI thread, times
    // the bar and percentage were repainted during transfers (the final one of each included),
    // and threads started to run exchanges.
    int ProgressUpdatesPosted() const;
    int ProgressRepaints() const;
    int WorkerThreadsStarted() const;

signals:
    void exchangeStarted();
    void exchangeFinished(int result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Bridge;
    class Worker;
    bool IsBlocked(QObject* object) const;
    // The driver's own messages (a refusal while the line is busy), shown as a command's are.
    void Warn(const std::string& text);
    // The dialog of a finished transfer: closed, or kept up while a hold lasts.
    void EndTransfer();
    // Closes a dialog kept up after its transfer.
    void CloseHeldDialog();

    CDeviceLink& m_link;
    platform::Clock& m_clock;
    QPointer<CTransferProgressDlg> m_dialog;
    std::unique_ptr<Bridge> m_bridge;
    std::unique_ptr<Worker> m_worker;
    bool m_running = false;
    QSet<const QObject*> m_blocked; // the other windows, while an exchange runs
    int m_holds = 0;
    bool m_heldOpen = false; // the dialog is up with no transfer running
};

} // namespace ostrel
