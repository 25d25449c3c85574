#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/model/BankNumbers.h"
#include "ostrel/shell/profile/OstrelProfile.h"
#include "ostrel/store/DataStore.h"
#include "qt/Profile.h"

class CMainFrame;
class CProjectDoc;

// The application object of Ostrel: start-up, the profile, the work folder, the data store
// and the two file-open commands.
class CProjectApp : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kOrganisation = "Orvex K&M Co. Ltd.";
    static constexpr const char* kApplication = "Ostrel";
    static constexpr int kRecentFiles = ostrel::kRecentFileCount;

    CProjectApp();
    ~CProjectApp() override;

    // The one application object (the framework's accessor).
    static CProjectApp* Instance();
    // Names the organisation and the program for the profile. No display name is set: Qt would
    // append it to every window title, and each title is the program's own text.
    static void NameApplication();

    // Start-up: command line ("--no-splash", an optional file to open), profile,
    // work folder, main frame. False when the main window cannot be created.
    // The program passes its argv: a file named there is opened by its bytes as given.
    bool InitInstance(int argc, char** argv);
    bool InitInstance(const QStringList& arguments);

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    CProjectDoc* Document() const { return m_document.get(); }
    platform::Profile& Profile() { return *m_profile; }

    int GetPrimaryBank(ostrel::IdentitySource source) const;
    int GetAlternateBank(ostrel::IdentitySource source) const;
    ostrel::DataStore& Store() { return *m_store; }
    ostrel::BankNumbers& Banks() { return m_store->Banks(); }
    ostrel::CFileDataImage& FileImage() { return m_store->FileImage(); }

    // File > Open and File > Setting Open.
    void OnOpenRdb();
    void OnOpenSys();
    void OnAbout();
    // 1 when the RDB file was read into the image. A std::string path is the system's bytes.
    int OpenRdbFile(const std::string& path);
    int OpenRdbFile(const QString& path);
    // Setting Open after its dialog and checks: true when the SYS file was read.
    bool OpenSysFile(const std::string& path);
    bool OpenSysFile(const QString& path);
    // File > Open's last step: the opened file's place in the equipment tree, selected.
    void PlaceOpenedFile(const std::string& path);
    void PlaceOpenedFile(const QString& path);
    // Runs the checks of an open or save dialog; shows the message and returns
    // false when one fails.
    static bool CheckDataFileChoice(const std::string& path, const char* extension, bool mustExist);
    static bool CheckDataFileChoice(const QString& path, const char* extension, bool mustExist);

    QStringList RecentFiles() const { return m_recentFiles; }
    void AddRecentFile(const QString& path);

    int m_bStarted = 0;
    QString m_strRdbPath;         // the open RDB file as shown
    std::string m_strRdbFilePath; // the same file as the system names it
    QString m_strSysName;
    QString m_strWorkDir;
    int m_bSysOpened = 0;

private:
    bool Start(const std::vector<std::string>& arguments);
    void LoadRecentFiles();
    void SaveRecentFiles();

    std::unique_ptr<ostrel::DataStore> m_store;
    std::unique_ptr<platform::Profile> m_profile;
    std::unique_ptr<CProjectDoc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
    QStringList m_recentFiles;
};

// The document of the single-document template; it only answers the exit question.
class CProjectDoc {
public:
    // True when the program may close.
    bool SaveModified();
};
