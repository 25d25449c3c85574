// File > Save and File > Setting Save of the registration form.
#include <QFileDialog>
#include <QFileInfo>

#include "core/PromptService.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CProjectView.h"
#include "ostrel/files/Paths.h"

using platform::PromptIcon;

namespace {

// The checks of both save dialogs; a message and false when one fails.
bool CheckSavePath(const QString& path, const QString& reservedName, const char* extension)
{
    const QString name = QFileInfo(path).fileName();
    if (name.toUpper() == reservedName) {
        platform::Prompts().Show(QStringLiteral("You can't use this name, %1.").arg(name).toStdString(),
                                 PromptIcon::Information);
        return false;
    }
    return CProjectApp::CheckDataFileChoice(path, extension, false);
}

} // namespace

void CProjectView::OnSaveRdb()
{
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame())
        return;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), app->m_strWorkDir,
                                                      QStringLiteral("RDB FILES(*.RDB *.rdb)"));
    if (!path.isEmpty())
        SaveRdbTo(path);
}

bool CProjectView::SaveRdbTo(const QString& path)
{
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame() || !CheckSavePath(path, QStringLiteral("SAMPLE.RDB"), "RDB"))
        return false;
    CMainFrame& frame = *app->MainFrame();
    if (!frame.WriteRdbFile(path))
        return false;
    frame.m_bEventsSaved = 1;
    return true;
}

bool CProjectView::ChooseSysSource()
{
    CProjectApp* app = CProjectApp::Instance();
    CMainFrame& frame = *app->MainFrame();
    frame.m_nSettingSource = 0;
    if (!frame.IsOnline())
        return true;
    if (!app->m_bSysOpened) {
        frame.m_nSettingSource = 1;
        return true;
    }
    if (!frame.Buffers().Received().settings)
        return true;
    CSettingSourceDlg dialog(frame.m_strSysName, frame.m_nSettingSource, this);
    return dialog.exec() == QDialog::Accepted;
}

void CProjectView::OnSaveSys()
{
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame() || !ChooseSysSource())
        return;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Setting Save"), app->m_strWorkDir,
                                                      QStringLiteral("SETTING FILES(*.SYS *.sys)"));
    if (!path.isEmpty())
        SaveSysTo(path);
}

bool CProjectView::SaveSysTo(const QString& path)
{
    CProjectApp* app = CProjectApp::Instance();
    if (!app || !app->MainFrame() || !CheckSavePath(path, QStringLiteral("SAMPLE.SYS"), "SYS"))
        return false;
    CMainFrame& frame = *app->MainFrame();
    if (!frame.SaveSysFile(path))
        return false;
    frame.m_bSettingsSaved = 1;
    frame.m_abFamilySaved.fill(1);
    return true;
}
