#pragma once
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "qt/Profile.h"
#include "vimbrel/shell/core/ParallelPort.h"
#include "vimbrel/shell/core/ProgramLoader.h"

class CMainFrame;
class QMdiSubWindow;
class QPrinter;
class QTimer;
class QWidget;

// The application object of Vimbrel: the single-instance guard, the port, the
// profile, the seven document types and their singleton windows, image loading,
// recent images and the status poll.
class CVimbrelApp : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kProfileKey = "Tarnel";
    static constexpr const char* kApplication = "Vimbrel";
    static constexpr int kPollMs = 250;

    // The document types in the order the program registers them.
    enum Template { Disassembly = 1, BufferEditor, DataMonitor, Registers, SourceEditor, Messages, Graph };
    // Makes the view of a new document of a type; the windows of later parts plug in here.
    using ViewFactory = std::function<QWidget*(CVimbrelApp& app, const QString& path)>;

    explicit CVimbrelApp(vimbrel::PortProvider& ports, platform::Clock& clock = platform::SystemClock::Instance());
    ~CVimbrelApp() override;
    static CVimbrelApp* Instance();

    // Command line: "--no-splash" and a source file to open. False ends the program.
    // The program passes its argv: the file is opened by its bytes as given.
    bool InitInstance(int argc, char** argv);
    bool InitInstance(const QStringList& arguments);

    CMainFrame* MainFrame() const { return m_frame.get(); }
    platform::Profile& Profile() { return *m_profile; }
    vimbrel::PortProvider& Ports() { return m_ports; }
    platform::Clock& BoardClock() { return m_clock; }
    std::filesystem::path BoardProgramsFolder() const;
    void SetLoader(std::unique_ptr<vimbrel::ProgramLoader> loader) { m_loader = std::move(loader); }
    void SetViewFactory(Template type, ViewFactory factory);
    // Runs once the main frame exists, before the first window opens: the windows of
    // later parts add their commands to the frame here.
    void AddFrameHook(std::function<void(CMainFrame&)> hook) { m_frameHooks.push_back(std::move(hook)); }
    // Writes the settings back (an orderly exit).
    void SaveSettings();

    // Commands.
    void OnFileOpenImage();
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    // The printer's paper and orientation, kept for the source editor's Print and Preview.
    void OnFilePrintSetup();
    QPrinter& Printer();
    // Where Print Setup shows its dialog; tests replace it.
    std::function<bool(QPrinter& printer)> runPrintSetup;
    void OnViewDisassembly();
    void OnViewDataMonitor();
    void OnViewBufferEditor();
    void OnViewRegister();
    // File Open after its dialog: loads the file into the buffer.
    void LoadImage(const QString& path);
    // sameFormat: the file must still read as that format, or nothing is loaded (Flash Write).
    bool Reload(const QString& path, std::optional<vimbrel::buffer::LoadFormat> sameFormat = std::nullopt);
    QWidget* OpenSourceFile(const QString& path);
    // The same for a path in the system's bytes, which may not be UTF-8.
    QWidget* OpenSourceFile(const std::string& file);
    QWidget* OpenDocumentFile(const QString& path) { return OpenSourceFile(path); }
    QWidget* OpenGraphWindow();
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    // The source documents' list ("Recent File List") and opening one of it.
    void AddRecentDocument(const QString& path);
    void OpenRecentDocument(const QString& path);
    // One pass of the status poll (the timer's work).
    void PollBoardStatus();

    // The singleton windows: a slot and an open flag each.
    QPointer<QMdiSubWindow> RegisterFrame, BufferEditorFrame, DataMonitorFrame, DisassemblyFrame, MessageFrame,
        GraphFrame;
    bool RegisterOpen = false, DisassemblyOpen = false, BufferEditorOpen = false, DataMonitorOpen = false,
         GraphOpen = false, MessageWindowCreated = false;
    bool SkipFirstFileNew = true;

private:
    bool Start(const std::vector<std::string>& arguments);
    QMdiSubWindow* OpenNewDocument(Template type, const QString& path = {});
    void OpenSingleton(bool& open, QPointer<QMdiSubWindow>& slot, Template type);
    void OpenMessageWindow();
    void RedrawViews();
    void Forget(QMdiSubWindow* frame, Template type);
    // A new child's title: its file's name, the view's own name, or "DSP" and a number.
    QString ChildTitle(const QWidget& view, const QString& path);

    vimbrel::PortProvider& m_ports;
    platform::Clock& m_clock;
    std::unique_ptr<platform::Profile> m_profile;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<vimbrel::ProgramLoader> m_loader;
    std::unique_ptr<QPrinter> m_printer;
    QHash<int, ViewFactory> m_factories;
    // The bytes of the source file being opened, for the editor's factory: the path it is
    // handed is the shown name, which a name that is not UTF-8 does not survive.
    std::string m_openingFile;
    std::vector<std::function<void(CMainFrame&)>> m_frameHooks;
    QTimer* m_poll = nullptr;
    int m_documents = 0;
};
