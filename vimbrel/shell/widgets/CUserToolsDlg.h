#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "vimbrel/shell/core/UserTools.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// Dialog 163 "사용자 메뉴 등록": registers up to ten outside programs; every edit
// goes straight into the profile, so closing is the only way out.
class CUserToolsDlg : public QDialog {
    Q_OBJECT
public:
    CUserToolsDlg(vimbrel::SettingsStore& store, QWidget* parent = nullptr);

    // Set by the caller before exec, read back after.
    int m_bCloseConsole = 0;

    int exec() override;
    int CurrentIndex() const { return m_current; }
    // Replaced in tests: the Open File dialog (folder, filters) -> chosen path or empty.
    std::function<QString(const QString& folder, const QStringList& filters)> pickFile;
    std::function<QString(const QString& folder)> pickFolder;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void accept() override {}

private:
    void OnInitDialog();
    void LoadCurrentTool();
    void SelectLine(int line);
    void BeginNameEdit();
    void CommitNameEdit();
    void CommitCommand();
    void OnNew();
    void OnDelete();
    void OnMove(int step);
    void OnPickCommand();
    void OnPickDirectory();
    void Refill();

    vimbrel::SettingsStore& m_store;
    vimbrel::UserToolsList m_tools;
    std::string m_initDirectory;
    std::string m_initExt;
    int m_current = 0;
    QLineEdit* m_nameEdit;
    QListWidget* m_list;
    QLineEdit* m_command;
    QLineEdit* m_arguments;
    QLineEdit* m_directory;
    QCheckBox* m_closeConsole;
};
