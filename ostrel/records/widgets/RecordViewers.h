#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/Clock.h"
#include "ostrel/model/Records.h"
#include "ostrel/records/core/DateSearch.h"
#include "ostrel/records/core/FaultCycleTable.h"
#include "ostrel/records/core/RecordRows.h"

class CRecordListModel;
class QComboBox;
class QPushButton;
class QTableView;

// What the viewers ask of the main frame when they print: the connection state (a "Printed"
// date line while connected, else "Saved" with the opened file's save time) and the clock.
struct RecordViewerContext {
    std::function<bool()> isOnline;
    std::function<QString()> savedTime;
    platform::Clock* clock = nullptr; // null: the system clock
};

// The list frame shared by the event and profile viewers: the caption, the copy of the data
// set handed over by the view commands, the striped list, the date fields with Search/Return,
// Close and PRINT.
class CRecordViewerDlg : public QDialog {
    Q_OBJECT
public:
    CRecordViewerDlg(ostrel::records::ViewerKind kind, const QString& objectName, std::size_t blockSize,
                     QWidget* parent = nullptr);

    // "%s %s - ONLINE" or "%s %s - OFFLINE(%s)", applied when the rows are filled.
    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }
    // Copies the data set (shorter blocks are zero-filled, longer ones cut).
    virtual void SetRecords(std::span<const std::uint8_t> block);
    std::span<const std::uint8_t> Block() const { return m_block; }
    void SetContext(RecordViewerContext context) { m_context = std::move(context); }

    // Year lists from this year - 5 to + 5, From a month back, To today; fills the list.
    void InitDateRange();
    // Fills the list with every row of the record copy and sets the caption.
    void FillRows();
    // Shows the modeless viewer centred over `owner`'s window, its frame whole on that window's
    // screen (moved as little as that takes), and places it so again once the window system has
    // told its frame.
    void ShowCentredOver(QWidget* owner);

    const ostrel::records::ViewerSpec& Spec() const { return ostrel::records::Spec(m_kind); }
    CRecordListModel* Model() const { return m_model; }
    QTableView* List() const { return m_list; }
    QPushButton* SearchButton() const { return m_search; }
    // The date fields as selected (From and To).
    ostrel::records::ListDate From() const;
    ostrel::records::ListDate To() const;
    // Selects a date in the fields (tests and the initial range).
    void SelectFrom(const ostrel::records::ListDate& date);
    void SelectTo(const ostrel::records::ListDate& date);

    void OnSearch();
    void OnPrint();
    void reject() override; // Close and Escape
    void accept() override; // Enter

protected:
    virtual std::vector<ostrel::records::ListRow> BuildRows() const = 0;
    std::string DateLine() const;
    QPushButton* AddButton(const QString& text, const QString& objectName);

    ostrel::records::ViewerKind m_kind;
    std::vector<std::uint8_t> m_block;
    QString m_caption;
    RecordViewerContext m_context;
    CRecordListModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    // From Y, From M, From D, To Y, To M, To D
    std::array<QComboBox*, 6> m_dates{};

private:
    void SelectDate(int first, const ostrel::records::ListDate& date);
    ostrel::records::ListDate SelectedDate(int first) const;
};

class CLoadProfileDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CLoadProfileDlg(QWidget* parent = nullptr);
    int m_nRtuAddress = 0;
    QPushButton* GraphButton() const { return m_graph; }

signals:
    // Graph: the load-profile chart of all 1024 records of the copy, whatever the list shows.
    void graphRequested();

protected:
    std::vector<ostrel::records::ListRow> BuildRows() const override;

private:
    QPushButton* m_graph = nullptr;
};

class CSystemStatusDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CSystemStatusDlg(QWidget* parent = nullptr);
    // The record layout of the data set being handed over; it stays with the copy.
    void SetForm(ostrel::StatusRecordForm form) { m_form = form; }
    ostrel::StatusRecordForm Form() const { return m_form; }

protected:
    std::vector<ostrel::records::ListRow> BuildRows() const override;

private:
    ostrel::StatusRecordForm m_form = ostrel::StatusRecordForm::Words9;
};

class CDiagnosticEventDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CDiagnosticEventDlg(QWidget* parent = nullptr);

protected:
    std::vector<ostrel::records::ListRow> BuildRows() const override;
};

class CFaultTripEventDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    explicit CFaultTripEventDlg(QWidget* parent = nullptr);

protected:
    std::vector<ostrel::records::ListRow> BuildRows() const override;
};

// The fault-cycle summary: a modal list without date fields, whose VIEW and ALL fetch and show
// the waveforms of its rows.
class CFaultCycleEventDlg : public CRecordViewerDlg {
    Q_OBJECT
public:
    static constexpr std::size_t kRows = ostrel::FaultCycleSummaryRecord::kCount;
    struct Hooks {
        std::function<bool()> isOnline;
        // Whether event buffer n (0 to 23) holds a waveform in the current source.
        std::function<bool(int buffer)> isEventPresent;
        // Receives the index of the listed rows (the waveform display reads it).
        std::function<void(const ostrel::records::FaultCycleTable&)> publishIndex;
        // VIEW and ALL go through it; none: the buttons do nothing.
        ostrel::records::FaultCycleWaveHost* waveHost = nullptr;
    };

    explicit CFaultCycleEventDlg(QWidget* parent = nullptr);
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    void SetRecords(std::span<const std::uint8_t> block) override;
    // The 16 records last handed over (read back by the download of all data).
    std::array<std::optional<ostrel::FaultCycleSummaryRecord>, kRows> Records() const;
    const ostrel::records::FaultCycleTable& Table() const { return m_table; }

    // Fills the rows, publishes the index and enables ALL while connected, then runs the dialog.
    int exec() override;
    void OnInitDialog();
    void OnView();
    void OnAll();
    // Repaints the rows at once, so a received row shows its colour.
    void RedrawList();
    void accept() override; // Enter: VIEW
    QPushButton* ViewButton() const { return m_view; }
    QPushButton* AllButton() const { return m_all; }

protected:
    std::vector<ostrel::records::ListRow> BuildRows() const override;

private:
    Hooks m_hooks;
    ostrel::records::FaultCycleTable m_table;
    QPushButton* m_view = nullptr;
    QPushButton* m_all = nullptr;
};
