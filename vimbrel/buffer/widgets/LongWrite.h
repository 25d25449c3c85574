#pragma once
#include <functional>

#include <QString>

#include "vimbrel/buffer/core/OutputSink.h"

class QWidget;

// Runs a long file write on a worker thread behind the application-modal progress
// dialog, so the window keeps painting; Cancel reaches the write at its next
// progress report. Returns when the write has ended.
void RunBehindProgress(QWidget* parent, const std::function<void(const vimbrel::buffer::ProgressFn&)>& work);
