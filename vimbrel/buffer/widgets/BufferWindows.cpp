/*
 * Plugs the buffer editor window and two file commands into the application, and carries out the
 * making of external-ROM files. The editor comes from a view factory and the commands from a frame
 * hook, so both are built later, when the application calls them. The ROM command opens a dialog
 * whose Load runs LoadForRom, which fills the main frame's buffer and records the file size. Once
 * the dialog is accepted, OnRomBootFiles splits that buffer into chip files, so the main frame's
 * state is the link between the two steps.
 */
#include "vimbrel/buffer/widgets/BufferWindows.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>

#include "core/FileIo.h"
#include "core/PromptService.h"
#include "vimbrel/buffer/core/LoaderTexts.h"
#include "vimbrel/buffer/core/ProgramLoader.h"
#include "vimbrel/buffer/core/RomSplit.h"
#include "vimbrel/buffer/widgets/CBufEditDoc.h"
#include "vimbrel/buffer/widgets/CBufEditFrame.h"
#include "vimbrel/buffer/widgets/CBufEditView.h"
#include "vimbrel/buffer/widgets/CRomBootFileDlg.h"
#include "vimbrel/buffer/widgets/LongWrite.h"
#include "vimbrel/shell/core/FileProgramLoader.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"

namespace {

constexpr std::size_t kMaxCoffFile = 512u * 1024 * 1024;

void ShowAll(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        platform::Prompts().Show(text, platform::PromptIcon::Error);
}

// The ROM dialog's Load: the COFF file as a ROM boot table. Nothing changes unless it loads.
bool LoadForRom(CVimbrelApp& app, const QString& path, int choice)
{
    CMainFrame* frame = app.MainFrame();
    // A busy board ends the load here without a message, before the file is read or the frame's
    // load outcome is touched.
    if (frame->IsBoardBusy())
        return false;
    std::vector<std::uint8_t> bytes;
    // The error tests true on failure. The prompt shows a fixed text, while the error's own text
    // goes to the frame's load outcome.
    if (const platform::FileError error = platform::ReadFile(path.toStdString(), kMaxCoffFile, bytes)) {
        platform::Prompts().Show(vimbrel::buffer::texts::kCoffCantOpen, platform::PromptIcon::Error);
        frame->SetLoadOutcome(QString::fromStdString(error.Text()), path);
        return false;
    }
    vimbrel::MainFrameState& state = frame->State();
    const vimbrel::Settings& settings = state.GetSettings();
    vimbrel::buffer::LoadSettings load;
    load.cpu = settings.cpuType;
    load.bus = {settings.pbcr, settings.iostrb, settings.strb0, settings.strb1};
    vimbrel::buffer::LoadResult result = vimbrel::buffer::LoadCoffForRom(bytes, state.Buffer(), load, choice);
    // Messages are shown before the result is tested, so a successful load can report something
    // too.
    for (const vimbrel::buffer::LoadMessage& message : result.messages)
        platform::Prompts().Show(message.text, message.icon == vimbrel::buffer::MessageIcon::Error
                                                   ? platform::PromptIcon::Error
                                                   : platform::PromptIcon::None);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!result.Succeeded()) {
        // The last message stands for the failure. The empty test is needed because back() on an
        // empty vector is undefined.
        frame->SetLoadFailure(absolute, vimbrel::FailurePlace(result),
                              result.messages.empty() ? std::string() : result.messages.back().text);
        return false;
    }
    frame->SetLoadOutcome(QStringLiteral("Loaded OK. ") + absolute, absolute);
    // OnRomBootFiles later takes this size as the number of image bytes to split.
    frame->SetFileSize(static_cast<std::uint32_t>(result.size));
    frame->SetLoadedFile(absolute);
    // The sections are replaced only when the load brought some. They are moved out, so
    // result.sections must not be read after this.
    if (result.sections)
        state.SetSections(std::move(*result.sections));
    state.SetBootImage(result.bootImage);
    frame->NotifyBufferChanged();
    if (app.BufferEditorFrame)
        app.BufferEditorFrame->update();
    // The viewport is a widget of its own inside the view and gets its own repaint request. The
    // cast gives null when the window holds another kind of widget.
    if (CBufEditFrame* editor =
            app.BufferEditorFrame ? qobject_cast<CBufEditFrame*>(app.BufferEditorFrame->widget()) : nullptr)
        editor->View()->viewport()->update();
    return true;
}

void AddCommands(CVimbrelApp& app, CMainFrame& frame)
{
    // The frame is the parent of both actions and the context of their connections, so they end
    // with it; app is held by reference and must outlive them.
    auto* save = new QAction(QStringLiteral("버퍼 저장"), &frame);
    save->setObjectName(QStringLiteral("a32951"));
    save->setStatusTip(QStringLiteral("Boot형태 버퍼 내용을 파일로 저장 합니다."));
    QObject::connect(save, &QAction::triggered, &frame, [&app] { OnBufferSave(app); });
    auto* rom = new QAction(QStringLiteral("외부 ROM Boot(8bit,16bit,32bit)용 파일 만들기"), &frame);
    rom->setObjectName(QStringLiteral("a32961"));
    QObject::connect(rom, &QAction::triggered, &frame, [&app] { OnRomBootFiles(app); });
    frame.AddFileCommand(save);
    frame.AddFileCommand(rom);
}

} // namespace

void InstallBufferWindows(CVimbrelApp& app)
{
    app.SetViewFactory(CVimbrelApp::BufferEditor, [](CVimbrelApp& owner, const QString&) -> QWidget* {
        CMainFrame* frame = owner.MainFrame();
        auto* document = new CBufEditDoc(frame->State(), owner.Profile(),
                                         [&owner](const QString& path) { owner.OpenDocumentFile(path); });
        auto* editor = new CBufEditFrame(frame->State(), owner.Profile(), document);
        // The editor's constructor needs the document, so the document is made first without a
        // parent. From here on Qt deletes it together with the editor.
        document->setParent(editor);
        QObject::connect(editor->View(), &CBufEditView::bytesTyped, frame, &CMainFrame::NotifyBufferChanged);
        return editor;
    });
    app.AddFrameHook([&app](CMainFrame& frame) { AddCommands(app, frame); });
}

CBufEditFrame* BufferEditor(CVimbrelApp& app)
{
    if (!app.BufferEditorFrame)
        app.OnViewBufferEditor();
    return app.BufferEditorFrame ? qobject_cast<CBufEditFrame*>(app.BufferEditorFrame->widget()) : nullptr;
}

void OnBufferSave(CVimbrelApp& app)
{
    if (CBufEditFrame* editor = BufferEditor(app))
        editor->Document()->SaveBuffer(app.MainFrame());
}

void OnRomBootFiles(CVimbrelApp& app)
{
    CMainFrame* frame = app.MainFrame();
    if (frame->IsBoardBusy())
        return;
    CRomBootFileDlg dialog(
        app.Profile(), [&app](const QString& path, int choice) { return LoadForRom(app, path, choice); }, frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Size and buffer are read only after the dialog has closed, because its Load callback may
    // have replaced both while it was open.
    const std::string base = dialog.BaseName().toStdString();
    // The dialog's number becomes the enum value unchecked: 3 gives Rom8x4.
    const auto choice = static_cast<vimbrel::buffer::RomChoice>(dialog.RomChoice());
    const auto size = static_cast<std::int64_t>(frame->State().FileSize());
    const std::span<const std::uint8_t> buffer = frame->State().Buffer();
    vimbrel::buffer::RomWriteResult result;
    // The lambda fills result by reference, so ShowAll relies on the write being over when this
    // call returns.
    RunBehindProgress(frame, [&](const vimbrel::buffer::ProgressFn& progress) {
        result = vimbrel::buffer::WriteRom(buffer, base, size, choice, progress);
    });
    ShowAll(result.messages);
}
