/*
 * The calling thread stays in a local event loop while a worker thread does the write; progress
 * and Cancel cross between the two through a pair of atomics, and the worker's queued quit ends
 * the loop.
 */
#include "vimbrel/buffer/widgets/LongWrite.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <thread>

#include "vimbrel/shell/widgets/CProgressDlg.h"

void RunBehindProgress(QWidget* parent, const std::function<void(const vimbrel::buffer::ProgressFn&)>& work)
{
    std::atomic<bool> cancel{false};
    std::atomic<int> percent{0};
    CProgressDlg dialog(parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&dialog, &CProgressDlg::cancelRequested, &dialog, [&cancel] { cancel = true; });
    dialog.show();

    QEventLoop loop;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &dialog, [&] { dialog.ShowPercent(percent.load()); });
    repaint.start(50);

    const vimbrel::buffer::ProgressFn progress = [&](std::uint64_t done, std::uint64_t total) {
        if (total > 0)
            percent = static_cast<int>(std::min<std::uint64_t>(100, done * 100 / total));
        return !cancel.load();
    };
    std::thread worker([&] {
        work(progress);
        // Queued, because the worker may finish before exec has started; the posted quit then
        // waits and ends the loop once it runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    repaint.stop();
    dialog.hide();
}
