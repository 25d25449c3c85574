/*
 * Carries out the buffer save, from the dialog to the finished file. SaveBuffer offers a default
 * range, reads the chosen addresses back as hex and hands them to one of three writes. Each write
 * runs a core save function behind the progress dialog and passes its result to Finish, which
 * shows the messages and turns the status into a bool. The writes share the bound buffer and the
 * dialog parent that SaveBuffer stores.
 */
#include "vimbrel/buffer/widgets/CBufEditDoc.h"

#include <QWidget>

#include "core/PromptService.h"
#include "vimbrel/buffer/widgets/CBufferSaveDlg.h"
#include "vimbrel/buffer/widgets/LongWrite.h"
#include "vimbrel/shell/core/MainFrameState.h"

using vimbrel::buffer::ProgressFn;
using vimbrel::buffer::SaveResult;

CBufEditDoc::CBufEditDoc(vimbrel::MainFrameState& state, platform::Profile& profile,
                         std::function<void(const QString&)> openDocument, QObject* parent)
    : QObject(parent), m_state(state), m_profile(profile), m_openDocument(std::move(openDocument)),
      m_buffer(state.Buffer())
{
    setObjectName(QStringLiteral("CBufEditDoc"));
}

// Rebinds the document without copying bytes: the span owns nothing, so the memory must outlive
// its use here. The new span is returned, not the previous one.
std::span<std::uint8_t> CBufEditDoc::SetBuffer(std::span<std::uint8_t> buffer)
{
    m_buffer = buffer;
    return m_buffer;
}

bool CBufEditDoc::SetSaveFileName(const QString& name)
{
    m_saveFileName = name;
    return true;
}

// Messages appear whatever the status is; any status but Written, a cancel included, gives false.
bool CBufEditDoc::Finish(const SaveResult& result)
{
    for (const std::string& text : result.messages)
        platform::Prompts().Show(text, platform::PromptIcon::Error);
    return result.status == vimbrel::buffer::WriteStatus::Written;
}

// Takes a byte count, unlike the other two writes, and no path: SetSaveFileName must have been
// called before.
bool CBufEditDoc::WriteBinary(std::int64_t start, std::int64_t count)
{
    SaveResult result;
    const std::string path = m_saveFileName.toStdString();
    RunBehindProgress(m_dialogParent, [&](const ProgressFn& progress) {
        result = vimbrel::buffer::SaveBinaryRange(path, m_buffer, start, count, progress);
    });
    return Finish(result);
}

bool CBufEditDoc::WriteDump(std::int64_t start, std::int64_t end, const QString& fileName,
                            vimbrel::buffer::ViewMode mode)
{
    SaveResult result;
    const std::string path = fileName.toStdString();
    RunBehindProgress(m_dialogParent, [&](const ProgressFn& progress) {
        result = vimbrel::buffer::SaveDump(path, m_buffer, start, end, mode, progress);
    });
    return Finish(result);
}

bool CBufEditDoc::WriteListing(std::int64_t start, std::int64_t end, const QString& fileName)
{
    SaveResult result;
    const std::string path = fileName.toStdString();
    const vimbrel::CpuType cpu = m_state.GetSettings().cpuType;
    RunBehindProgress(m_dialogParent, [&](const ProgressFn& progress) {
        result = vimbrel::buffer::SaveListing(path, m_buffer, start, end, cpu, progress);
    });
    return Finish(result);
}

void CBufEditDoc::SaveBuffer(QWidget* dialogParent)
{
    // Kept for the writes below, which use it as the parent of their progress dialog.
    m_dialogParent = dialogParent;
    const vimbrel::Settings& settings = m_state.GetSettings();
    const vimbrel::buffer::SaveRangeTexts range =
        vimbrel::buffer::DefaultSaveRange(static_cast<int>(m_state.FileSize()), settings.cpuType);
    CBufferSaveDlg dialog(QString::fromStdString(range.start), QString::fromStdString(range.end),
                          static_cast<std::int64_t>(m_buffer.size()), m_profile, m_openDocument, dialogParent);
    if (dialog.exec() != CBufferSaveDlg::Save)
        return;
    // The dialog ends with Save only for a range it read whole.
    const auto start =
        static_cast<std::int64_t>(vimbrel::buffer::ParseHexAddress(dialog.StartText().toStdString()).value_or(0));
    const auto end =
        static_cast<std::int64_t>(vimbrel::buffer::ParseHexAddress(dialog.EndText().toStdString()).value_or(0));
    switch (dialog.Option()) {
    case 1:
        SetSaveFileName(dialog.FileName());
        // The end address is inclusive, hence the + 1: 100 to 1FF in hex gives 0x1FF - 0x100 + 1 =
        // 0x100, or 256 bytes.
        WriteBinary(start, end - start + 1);
        break;
    // The dump follows the display mode held in the settings, not a choice made in the dialog.
    case 2: WriteDump(start, end, dialog.FileName(), static_cast<vimbrel::buffer::ViewMode>(settings.viewMode)); break;
    case 3: WriteListing(start, end, dialog.FileName()); break;
    default: break;
    }
}
