// File > Save and File > Setting Save of the registration form.
#include <QFileDialog>
#include <QFileInfo>

#include "core/PromptService.h"
#include "ostrel/files/Paths.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CProjectView.h"

using ostrel::DataStore;
using platform::PromptIcon;

namespace {

// The save dialog offers the extension of the file it saves (RDB or SYS): a bare name is saved
// with it.
QString ChooseSavePath(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                       const char* extension)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Covers names typed in the dialog; SaveRdbTo and SaveSysTo complete the path themselves for
    // callers that come without it.
    dialog.setDefaultSuffix(QString::fromLatin1(extension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The checks of both saves; a message and false when one fails.
bool CheckSavePath(const QString& path, const QString& reservedName, const char* extension)
{
    // Only the file name counts, in any letter case and any folder: "work/sample.rdb" matches
    // SAMPLE.RDB. The reserved name must therefore be passed in upper case.
    const QString name = QFileInfo(path).fileName();
    if (name.toUpper() == reservedName) {
        platform::Prompts().Show(QStringLiteral("You can't use this name, %1.").arg(name).toStdString(),
                                 PromptIcon::Information);
        return false;
    }
    // The last argument is mustExist: a save may create the file.
    return CProjectApp::CheckDataFileChoice(path, extension, false);
}

} // namespace

void CProjectView::OnSaveRdb()
{
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame())
        return;
    const QString path = ChooseSavePath(this, QStringLiteral("Save"), app->m_strWorkDir,
                                        QStringLiteral("RDB FILES(*.RDB *.rdb)"), "RDB");
    if (!path.isEmpty())
        SaveRdbTo(path);
}

bool CProjectView::SaveRdbTo(const QString& typed)
{
    // Completed before the checks, so they test the same path that is written.
    const QString path = QString::fromStdString(ostrel::WithDefaultExtension(typed.toStdString(), "RDB"));
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame() || !CheckSavePath(path, QStringLiteral("SAMPLE.RDB"), "RDB"))
        return false;
    CMainFrame& frame = *app->MainFrame();
    if (!frame.WriteRdbFile(path))
        return false;
    // Set only after a successful write; a refused name or a failed write leaves the flag as it
    // was.
    app->Store().m_bEventsSaved = 1;
    return true;
}

// Offline the source is 0. Online it is 1 when no SYS file was opened, and 0 when one was opened
// but no settings were received; only with both at hand does the dialog ask. The caller must have
// checked the application and the main frame, as OnSaveSys does.
bool CProjectView::ChooseSysSource()
{
    CProjectApp* app = CProjectApp::Instance();
    CMainFrame& frame = *app->MainFrame();
    DataStore& store = app->Store();
    // Reset first, so an earlier save's choice does not carry over.
    store.m_nSettingSource = 0;
    if (!frame.IsOnline())
        return true;
    if (!app->m_bSysOpened) {
        store.m_nSettingSource = 1;
        return true;
    }
    if (!store.Received().Received().settings)
        return true;
    CSettingSourceDlg dialog(frame.m_strSysName, store.m_nSettingSource, this);
    return dialog.exec() == QDialog::Accepted;
}

// The source is settled before the path, and Cancel in either dialog ends the save. SaveSysTo does
// not choose a source itself, so a direct caller must have m_nSettingSource set beforehand.
void CProjectView::OnSaveSys()
{
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame() || !ChooseSysSource())
        return;
    const QString path = ChooseSavePath(this, QStringLiteral("Setting Save"), app->m_strWorkDir,
                                        QStringLiteral("SETTING FILES(*.SYS *.sys)"), "SYS");
    if (!path.isEmpty())
        SaveSysTo(path);
}

bool CProjectView::SaveSysTo(const QString& typed)
{
    const QString path = QString::fromStdString(ostrel::WithDefaultExtension(typed.toStdString(), "SYS"));
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame() || !CheckSavePath(path, QStringLiteral("SAMPLE.SYS"), "SYS"))
        return false;
    CMainFrame& frame = *app->MainFrame();
    if (!frame.SaveSysFile(path))
        return false;
    app->Store().m_bSettingsSaved = 1;
    // One SYS save marks every entry of the array as saved, along with the overall flag.
    app->Store().m_abFamilySaved.fill(1);
    return true;
}
