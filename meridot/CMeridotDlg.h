#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "shared/metering/core/ActualValueLog.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace metering {
class CMeterPage;
}

namespace meridot {

inline constexpr const char* kCaption = "Meridot - ORVEX K&M Co., Ltd.";
inline constexpr std::size_t kMaxRecords = 512;

// Meridot's only window: opens an actual-value log file and steps through its records on the
// six meter-and-demand pages, with the record's label and time and the system-status values.
class CMeridotDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a file to open in `folder`; an empty result is Cancel.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder)>;

    explicit CMeridotDlg(QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    void SetDataFolder(const QString& folder) { m_dataFolder = folder; }
    QString DataFolder() const { return m_dataFolder; }

    void OnOpen();
    void OnPrev();
    void OnNext();
    // Checks and reads one file; on any refusal the file shown so far stays as it was.
    bool LoadFile(const QString& path);

    bool DataValid() const { return m_dataValid; }
    int RecordCount() const { return static_cast<int>(m_records.size()); }
    int CurrentIndex() const { return m_current; }
    QTabWidget& Sheet() { return *m_sheet; }

private:
    void ShowRecord(int index);
    void ShowSystemStatus();
    void RefreshPages();

    FileChooser m_chooser;
    QString m_dataFolder;
    bool m_dataValid = false;
    bool m_loaded = false;
    int m_current = 0;
    std::vector<metering::ActualValueLogRecord> m_records;
    std::vector<metering::ActualValueBlock> m_blocks;

    QTabWidget* m_sheet = nullptr;
    std::vector<metering::CMeterPage*> m_pages;
    QPushButton* m_open = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_timeText = nullptr;
    QLabel* m_countText = nullptr;
    std::vector<std::pair<int, QLabel*>> m_status;
};

// "Wrong filename." unless the path fits the system's limits (PATH_MAX, NAME_MAX per name).
bool IsAcceptablePath(const QString& path);

} // namespace meridot
