#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>

class QLineEdit;
class QRadioButton;
namespace platform {
class Profile;
}

// The "Save" dialog of the buffer save: range, form and file name.
class CBufferSaveDlg : public QDialog {
    Q_OBJECT
public:
    // exec() results besides Rejected (Cancel and Open).
    enum { Save = 2 };

    CBufferSaveDlg(const QString& start, const QString& end, std::int64_t bufferSize, platform::Profile& profile,
                   std::function<void(const QString&)> openDocument, QWidget* parent = nullptr);

    // 1 binary, 2 dump text, 3 listing; 0 when no form is chosen.
    int Option() const;
    QString StartText() const;
    QString EndText() const;
    QString FileName() const;

    void OnSave();
    void OnBrowse();
    void OnOpen();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString OptionExtension() const;
    void OnOptionClicked(const QString& extension);
    void OnFileNameLeft();
    void OnEndLeft();

    platform::Profile& m_profile;
    std::function<void(const QString&)> m_openDocument;
    std::int64_t m_bufferSize;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QLineEdit* m_file;
    QRadioButton* m_binary;
    QRadioButton* m_dump;
    QRadioButton* m_listing;
};
