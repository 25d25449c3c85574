/*
 * Carries the application from its command line to the question at exit. Start reads the
 * arguments, opens the profile, builds the document and main frame, opens a file named on the
 * command line and then shows the window. The open commands check a path first, then load it into
 * the store or through the frame, and only on success update the names, title and command states.
 * Paths travel as the system's own bytes and are turned into QString for display. Most steps after
 * Start depend on the main frame, so methods test for it before using it.
 */
#include "ostrel/shell/widgets/CProjectApp.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>

#include "core/PromptService.h"
#include "ostrel/files/Paths.h"
#include "ostrel/link/widgets/PortDialogs.h"
#include "ostrel/model/ExitQuestion.h"
#include "ostrel/shell/widgets/CAboutDlg.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/shell/widgets/CSplashScreen.h"
#include "ostrel/shell/widgets/SystemPath.h"

using namespace ostrel;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// Not an owner: the constructor sets it and the destructor clears it, so Instance() gives null
// outside the application object's life.
CProjectApp* g_app = nullptr;

const QString kRecentSection = QStringLiteral("Recent File List");

// A command-line path made absolute, byte for byte as the system gave it.
std::string AbsoluteSystemPath(const std::string& path)
{
    // The error_code overload does not throw; on failure the path goes on as it was given. From
    // /work, "./a/../b.RDB" becomes "/work/b.RDB".
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : absolute.lexically_normal().string();
}

// Lets the splash see key and button presses first.
class SplashInputFilter final : public QObject {
public:
    using QObject::QObject;
    // Installed on the application object, so it is asked before the receiving widget; returning
    // true stops the event there.
    bool eventFilter(QObject*, QEvent* event) override { return CSplashScreen::FilterInput(event); }
};

} // namespace

CProjectApp::CProjectApp() : m_store(std::make_unique<DataStore>())
{
    g_app = this;
    setObjectName(QStringLiteral("CProjectApp"));
}

CProjectApp::~CProjectApp()
{
    // The frame was built with a reference to this object, so it goes first, while the store,
    // profile and Instance() are still usable.
    m_mainFrame.reset();
    // Without a Start there is no profile, and no recent list was loaded to write back.
    if (m_profile)
        SaveRecentFiles();
    if (g_app == this)
        g_app = nullptr;
}

CProjectApp* CProjectApp::Instance() { return g_app; }

void CProjectApp::NameApplication()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplication));
}

bool CProjectApp::InitInstance(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv[i]; ++i)
        arguments.emplace_back(argv[i]);
    return Start(arguments);
}

bool CProjectApp::InitInstance(const QStringList& arguments)
{
    std::vector<std::string> bytes;
    for (const QString& arg : arguments)
        bytes.push_back(SystemPathOf(arg));
    return Start(bytes);
}

// False comes back only when the main frame cannot be created. A command-line file that fails its
// check or does not open still leaves the application running with its window shown.
bool CProjectApp::Start(const std::vector<std::string>& arguments)
{
    std::string fileArgument;
    bool showSplash = true;
    // Index 0 is the program name. "app --no-splash a.RDB b.RDB" turns the splash off and opens
    // a.RDB; b.RDB is ignored, as is an unknown argument beginning with "--".
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--no-splash")
            showSplash = false;
        else if (arg.rfind("--", 0) != 0 && fileArgument.empty())
            fileArgument = arg;
    }
    CSplashScreen::SetEnabled(showSplash);
    if (qApp)
        qApp->installEventFilter(new SplashInputFilter(this));

    m_profile =
        std::make_unique<platform::Profile>(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
    LoadRecentFiles();
    // Written at once, so a user finds the serial devices to edit before the first exit.
    WriteCommunicationDefaults(*m_profile);

    m_strWorkDir = QString::fromStdString(MakeWorkDir(QDir::currentPath().left(256).toStdString()));

    m_document = std::make_unique<CProjectDoc>();
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    if (!m_mainFrame->OnCreate()) {
        // Dropping the frame here leaves m_mainFrame null, the state the other methods test for.
        m_mainFrame.reset();
        return false;
    }
    if (!fileArgument.empty()) {
        const std::string path = AbsoluteSystemPath(fileArgument);
        // the desktop opens both file types here: a setting file as Setting Open does
        if (CheckDataFilePath(path, "SYS", false) != PathCheck::WrongExtension) {
            // The first check only tells the file type and shows no message; this one prompts. A
            // missing a.SYS is thus reported as a setting file and not as a wrong RDB extension.
            if (CheckDataFileChoice(path, "SYS", true))
                OpenSysFile(path);
        } else if (CheckDataFileChoice(path, "RDB", true) && OpenRdbFile(path)) {
            PlaceOpenedFile(path);
        }
    }
    m_mainFrame->show();
    m_mainFrame->repaint();
    m_bStarted = 1;
    return true;
}

int CProjectApp::GetPrimaryBank(IdentitySource source) const
{
    // Before the frame exists, the application counts as offline.
    return m_store->Banks().GetPrimaryBank(source, m_mainFrame && m_mainFrame->IsOnline());
}

int CProjectApp::GetAlternateBank(IdentitySource source) const
{
    return m_store->Banks().GetAlternateBank(source, m_mainFrame && m_mainFrame->IsOnline());
}

// Shows the message itself on any result but Ok, so callers just return on false.
bool CProjectApp::CheckDataFileChoice(const std::string& path, const char* extension, bool mustExist)
{
    const PathCheck check = CheckDataFilePath(path, extension, mustExist);
    if (check == PathCheck::Ok)
        return true;
    const PromptIcon icon = check == PathCheck::NotExist ? PromptIcon::Error : PromptIcon::Warning;
    platform::Prompts().Show(PathCheckMessage(check, ShownPathOf(path).toStdString()), icon);
    return false;
}

bool CProjectApp::CheckDataFileChoice(const QString& path, const char* extension, bool mustExist)
{
    return CheckDataFileChoice(SystemPathOf(path), extension, mustExist);
}

void CProjectApp::OnOpenRdb()
{
    const QString path = QFileDialog::getOpenFileName(m_mainFrame.get(), QStringLiteral("Open"), m_strWorkDir,
                                                      QStringLiteral("RDB FILES(*.RDB *.rdb)"));
    if (path.isEmpty() || !CheckDataFileChoice(path, "RDB", true))
        return;
    if (OpenRdbFile(path))
        PlaceOpenedFile(path);
}

void CProjectApp::PlaceOpenedFile(const QString& path) { PlaceOpenedFile(SystemPathOf(path)); }

void CProjectApp::PlaceOpenedFile(const std::string& path)
{
    // The file manager may not exist yet; the file is then open but not selected in a tree.
    if (!m_mainFrame || !m_mainFrame->RdbManager())
        return;
    m_mainFrame->RdbManager()->TreeCtrl()->PlaceAndSelect(path, false);
    m_mainFrame->RdbManager()->RefreshFileStates();
}

void CProjectApp::OnOpenSys()
{
    const QString path = QFileDialog::getOpenFileName(m_mainFrame.get(), QStringLiteral("Open"), m_strWorkDir,
                                                      QStringLiteral("SETTING FILES(*.SYS *.sys)"));
    if (path.isEmpty() || !CheckDataFileChoice(path, "SYS", true))
        return;
    OpenSysFile(path);
}

bool CProjectApp::OpenSysFile(const QString& path) { return OpenSysFile(SystemPathOf(path)); }

// The name and opened flag change only after the frame has accepted the file, so a failed open
// keeps the previous ones. Only the last part is kept: "/work/A.SYS" gives "A.SYS".
bool CProjectApp::OpenSysFile(const std::string& path)
{
    if (!m_mainFrame || !m_mainFrame->OpenSysFile(path))
        return false;
    m_strSysName = QFileInfo(ShownPathOf(path)).fileName();
    m_bSysOpened = 1;
    m_mainFrame->UpdateCommandStates();
    return true;
}

int CProjectApp::OpenRdbFile(const QString& path) { return OpenRdbFile(SystemPathOf(path)); }

// Returns 1 when the file was read and 0 otherwise. On failure the reason is shown and the path,
// title, saved time and recent list stay as they were.
int CProjectApp::OpenRdbFile(const std::string& path)
{
    if (!m_mainFrame)
        return 0;
    CMainFrame& frame = *m_mainFrame;
    const RdbReadResult result = m_store->FileImage().ReadRdbFile(
        path, FileReadTargets{frame.Capability(), m_store->Banks(), &frame.Descriptors()});
    if (!result.status.ok) {
        platform::Prompts().Show(result.status.reason, PromptIcon::Warning);
        return 0;
    }
    m_strRdbFilePath = path;
    m_strRdbPath = ShownPathOf(path);
    frame.SetRdbFileName(m_strRdbPath);
    frame.m_strRdbSavedTime = QString::fromStdString(result.strSavedTime);
    frame.SetWindowTitle(CMainFrame::TitleText() + QStringLiteral("( %1 )").arg(QString::fromStdString(SpecShownText(
                                                       frame.Capability().Source(kSourceRdb).m_strSpec))));
    AddRecentFile(m_strRdbPath);
    if (frame.RdbManager())
        frame.RdbManager()->RefreshFileStates();
    // A notice does not undo the open: it is shown after the file is in place, and the result is
    // still 1.
    if (!result.status.notice.empty())
        platform::Prompts().Show(result.status.notice, PromptIcon::Warning);
    frame.UpdateCommandStates();
    return 1;
}

void CProjectApp::OnAbout()
{
    CAboutDlg dialog(m_profile->GetString(QStringLiteral("About"), QStringLiteral("WebAddress")), m_mainFrame.get());
    dialog.exec();
}

void CProjectApp::AddRecentFile(const QString& path)
{
    // Removing first prevents duplicates: with A, B, C listed, opening C gives C, A, B. The oldest
    // entry sits last and is dropped when the list exceeds kRecentFiles.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentFiles)
        m_recentFiles.removeLast();
}

void CProjectApp::LoadRecentFiles() { m_recentFiles = ReadRecentFiles(*m_profile); }

void CProjectApp::SaveRecentFiles()
{
    // File1 is the newest. With two entries and an old File3 in the profile, File3 is blanked so
    // it does not return at the next start; keys that never existed are not created.
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_recentFiles.size())
            m_profile->WriteString(kRecentSection, key, m_recentFiles.at(i - 1));
        else if (m_profile->Contains(kRecentSection, key))
            m_profile->WriteString(kRecentSection, key, QString());
    }
    m_profile->Sync();
}

// True when there is nothing to ask or the user answers Yes; nothing is saved here.
bool CProjectDoc::SaveModified()
{
    CProjectApp* app = CProjectApp::Instance();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame)
        return true;
    ExitQuestion question = DecideExitQuestion(frame->CurrentReceivedMarkers(), app->Store().m_bEventsSaved != 0,
                                               app->Store().m_bSettingsSaved != 0);
    // Settings applied in a setup dialog and not saved since are lost at exit: ask about them too.
    const auto& family = app->Store().m_abFamilySaved;
    // A question already decided is kept. With m_bSettingsSaved at 1 but one family flag at 0,
    // None becomes Settings.
    if (question == ExitQuestion::None && std::find(family.begin(), family.end(), 0) != family.end())
        question = ExitQuestion::Settings;
    if (question == ExitQuestion::None)
        return true;
    return platform::Prompts().Show(ExitQuestionText(question), PromptIcon::None, PromptButtons::YesNo) ==
           PromptAnswer::Yes;
}
