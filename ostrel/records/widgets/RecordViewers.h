#pragma once
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/model/Records.h"

class QLabel;

// The common side of the event and profile viewers: the caption, the records
// handed over by the view commands and the date range the lists are searched by.
class CRecordViewerDlg : public QDialog {
    Q_OBJECT
public:
    CRecordViewerDlg(const QString& objectName, std::size_t blockSize, QWidget* parent = nullptr);

    // "%s %s - ONLINE" or "%s %s - OFFLINE(%s)", applied when the rows are filled.
    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }
    // Copies the block as received (shorter blocks are zero-filled, longer ones cut).
    void SetRecords(std::span<const std::uint8_t> block);
    std::span<const std::uint8_t> Block() const { return m_block; }
    // From one month back to today; the year lists run from this year - 5 to + 5.
    void InitDateRange();
    QDate From() const { return m_from; }
    QDate To() const { return m_to; }

protected:
    virtual void FillRows();

    std::vector<std::uint8_t> m_block;
    QString m_caption;
    QDate m_from;
    QDate m_to;
    QLabel* m_summary;
};

class CLoadProfileDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CLoadProfileDlg(QWidget* parent = nullptr);
    int m_nRtuAddress = 0;
};

class CSystemStatusDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CSystemStatusDlg(QWidget* parent = nullptr);
};

class CDiagnosticEventDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CDiagnosticEventDlg(QWidget* parent = nullptr);
};

class CFaultTripEventDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CFaultTripEventDlg(QWidget* parent = nullptr);
};

// The fault-cycle summary viewer keeps its own table of the 16 summary records;
// the download of all data hands it a new summary and reads the records back.
class CFaultCycleEventDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    static constexpr std::size_t kRows = ostrel::FaultCycleSummaryRecord::kCount;
    explicit CFaultCycleEventDlg(QWidget* parent = nullptr);

    const std::array<std::optional<ostrel::FaultCycleSummaryRecord>, kRows>& Records() const { return m_records; }

protected:
    void FillRows() override;

private:
    std::array<std::optional<ostrel::FaultCycleSummaryRecord>, kRows> m_records;
};
