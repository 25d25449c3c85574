#pragma once
#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "vimbrel/monitor/core/MemorySave.h"
#include "vimbrel/shell/core/BoardJob.h"

class CMainFrame;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
namespace platform {
class Profile;
}

// The animation control of the memory save: a clip of 17 frames of 260 by 40 pixels at
// 100 ms a frame, opened and played once while a block is read; shown only while open.
class ClipAnimation : public QWidget {
public:
    static constexpr int kFrames = 17;
    explicit ClipAnimation(QWidget* parent = nullptr);
    void Play();
    void Close();
    int Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_frame = 0;
};

// The memory data save of both boards: up to four blocks of board memory read as a
// board job (the status text and the animation tell which block; Escape or the cancel
// button stops the read) and written side by side into a text table, the progress
// window showing while its lines are written. CMemDataSave3xDlg and CMemDataSave240Dlg
// are its two forms.
class CMemDataSaveDlg : public QDialog {
    Q_OBJECT
public:
    // Makes the word reader of a job on the board thread: (space, address) -> word or -1.
    using ReaderFactory = std::function<vimbrel::monitor::WordReader(vimbrel::BoardJobContext&)>;

    CMemDataSaveDlg(vimbrel::monitor::MemoryBoard board, CMainFrame& frame, platform::Profile& profile,
                    ReaderFactory readers, std::function<void(const QString&)> openDocument, QWidget* parent = nullptr);

    void OnFileSave();
    void OnBrowseFile();
    void OnFileOpen();
    void reject() override;
    QString FileName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The save the dialog's fields ask for; nothing, with what to tell, when an enabled block's
    // start address or the length is not one number, or a start lies past the board's addresses.
    std::optional<vimbrel::monitor::MemoryReadRequest> Request(std::string& refusal) const;
    void Warn(int field, QLineEdit* edit);
    void CompleteFileName();
    QString Key(const char* stem) const;

    vimbrel::monitor::MemoryBoard m_board;
    CMainFrame& m_frame;
    platform::Profile& m_profile;
    ReaderFactory m_readers;
    std::function<void(const QString&)> m_openDocument;
    std::array<QCheckBox*, 4> m_enabled{};
    std::array<QComboBox*, 4> m_types{};
    std::array<QLineEdit*, 4> m_starts{};
    std::array<QButtonGroup*, 4> m_spaces{};
    QLineEdit* m_length = nullptr;
    QLineEdit* m_file = nullptr;
    QLabel* m_status = nullptr;
    ClipAnimation* m_clip = nullptr;
    bool m_reading = false;
};

class CMemDataSave3xDlg final : public CMemDataSaveDlg {
    Q_OBJECT
public:
    CMemDataSave3xDlg(CMainFrame& frame, platform::Profile& profile, ReaderFactory readers,
                      std::function<void(const QString&)> openDocument, QWidget* parent = nullptr)
        : CMemDataSaveDlg(vimbrel::monitor::MemoryBoard::C3x, frame, profile, std::move(readers),
                          std::move(openDocument), parent)
    {
    }
};

class CMemDataSave240Dlg final : public CMemDataSaveDlg {
    Q_OBJECT
public:
    CMemDataSave240Dlg(CMainFrame& frame, platform::Profile& profile, ReaderFactory readers,
                       std::function<void(const QString&)> openDocument, QWidget* parent = nullptr)
        : CMemDataSaveDlg(vimbrel::monitor::MemoryBoard::C240, frame, profile, std::move(readers),
                          std::move(openDocument), parent)
    {
    }
};
