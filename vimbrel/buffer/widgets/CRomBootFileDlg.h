#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QRadioButton;
namespace platform {
class Profile;
}

// "외부 ROM Boot용 파일 만들기": the ROM arrangement, the COFF file loaded into
// the buffer as a ROM boot table (Load), and the output file for the split.
class CRomBootFileDlg : public QDialog {
    Q_OBJECT
public:
    // Loads the COFF file for the ROM choice into the buffer; true when it loaded.
    using LoadFn = std::function<bool(const QString& path, int romChoice)>;

    CRomBootFileDlg(platform::Profile& profile, LoadFn load, QWidget* parent = nullptr);

    int RomChoice() const { return m_choice; }
    QString BaseName() const { return m_baseName; }
    QString CoffPath() const { return m_coffPath; }
    QString OutputPath() const { return m_outputPath; }

    void OnLoad();
    void OnCoffBrowse();
    void OnOutputBrowse();
    void accept() override;

private:
    int CheckedChoice() const;
    static QString Folder(const QString& path);

    platform::Profile& m_profile;
    LoadFn m_load;
    QString m_baseName;
    QString m_coffPath;
    QString m_outputPath;
    QString m_coffFolder;
    QString m_outputFolder;
    int m_choice = 1;
    bool m_loaded = false;
    QRadioButton* m_radios[4];
    QLineEdit* m_coff;
    QLineEdit* m_output;
};
