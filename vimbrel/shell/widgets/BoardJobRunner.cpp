/*
 * Carries events from the board thread to the GUI thread as queued calls, where Handle turns them
 * into dialogs, prompts and cursor changes. Start opens a job and m_jobOpen stays set until its
 * JobFinished event has been handled, which can be later than the end of the work itself. Cancel
 * requests go the other way, from a dialog straight to the thread.
 */
#include "vimbrel/shell/widgets/BoardJobRunner.h"

#include <QApplication>
#include <QMetaObject>

#include "core/PromptService.h"
#include "vimbrel/shell/widgets/CErasingDlg.h"
#include "vimbrel/shell/widgets/CProgressDlg.h"

using vimbrel::BoardEvent;

BoardJobRunner::BoardJobRunner(platform::Clock& clock, QObject* parent) : QObject(parent)
{
    // The queued call may run after this object is gone, so it checks the guarded pointer again
    // before using it.
    QPointer<BoardJobRunner> self(this);
    m_thread = std::make_unique<vimbrel::BoardThread>(clock, [self](BoardEvent event) {
        // On the board thread: hand the event to the GUI thread, in order.
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, event = std::move(event)] {
                if (self)
                    self->Handle(event);
            },
            Qt::QueuedConnection);
    });
}

BoardJobRunner::~BoardJobRunner()
{
    // The dialogs go while m_thread still exists, since their cancel handlers call it.
    delete m_progress;
    delete m_erasing;
    m_thread.reset();
}

bool BoardJobRunner::Start(vimbrel::BoardThread::Job job)
{
    // Also refuses a job while the last one's events are still queued, so two jobs never share the
    // dialogs.
    if (m_jobOpen)
        return false;
    if (!m_thread->Start(std::move(job)))
        return false;
    m_jobOpen = true;
    emit jobStarted();
    return true;
}

void BoardJobRunner::Handle(const BoardEvent& event)
{
    switch (event.kind) {
    case BoardEvent::Kind::JobStarted: QApplication::setOverrideCursor(Qt::BusyCursor); break;
    case BoardEvent::Kind::ProgressBegin:
        delete m_progress;
        m_progress = new CProgressDlg;
        m_progress->setWindowTitle(QString::fromStdString(event.caption));
        m_progress->setWindowModality(Qt::ApplicationModal);
        connect(m_progress, &CProgressDlg::cancelRequested, this, [this] { m_thread->Cancel(); });
        m_progress->show();
        break;
    case BoardEvent::Kind::ProgressCaption:
        if (m_progress)
            m_progress->setWindowTitle(QString::fromStdString(event.caption));
        break;
    case BoardEvent::Kind::ProgressPercent:
        if (m_progress)
            m_progress->ShowPercent(event.percent);
        break;
    case BoardEvent::Kind::ProgressEnd: delete m_progress; break;
    case BoardEvent::Kind::ErasingBegin:
        delete m_erasing;
        m_erasing = new CErasingDlg;
        m_erasing->setWindowModality(Qt::ApplicationModal);
        connect(m_erasing, &CErasingDlg::cancelRequested, this, [this] { m_thread->Cancel(); });
        m_erasing->show();
        break;
    case BoardEvent::Kind::ErasingEnd: delete m_erasing; break;
    case BoardEvent::Kind::Prompt: {
        // The busy cursor is lifted for the question and put back before the answer is handed over
        // through the promise.
        QApplication::restoreOverrideCursor();
        const platform::PromptAnswer answer = platform::Prompts().Ask(event.prompt);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        event.answer->set_value(answer);
        break;
    }
    case BoardEvent::Kind::JobFinished:
        QApplication::restoreOverrideCursor();
        delete m_progress;
        delete m_erasing;
        // Cleared before the signal, so a slot on jobFinished can start the next job.
        m_jobOpen = false;
        emit jobFinished();
        break;
    }
}
