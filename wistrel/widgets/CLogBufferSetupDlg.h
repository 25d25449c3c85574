#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace wistrel {

// "Log Buffer Setup": the view's buffer size, auto-save and the log folder.
class CLogBufferSetupDlg : public QDialog {
    Q_OBJECT
public:
    CLogBufferSetupDlg(unsigned bufferSize, const QString& folder, bool autoSave, QWidget* parent = nullptr);

    unsigned BufferSize() const { return m_bufferSize; }
    QString Folder() const { return m_folder; }
    bool AutoSave() const { return m_autoSave; }

    void accept() override;

private:
    void OnAutoSave();

    unsigned m_bufferSize;
    QString m_folder;
    bool m_autoSave;
    QLineEdit* m_location;
    QLineEdit* m_size;
    QCheckBox* m_autoSaveBox;
};

} // namespace wistrel
