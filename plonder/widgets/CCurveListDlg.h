#pragma once
#include <QWidget>

#include "plonder/core/CurveLists.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace plonder {

class CMainFrame;

// The editor of the three curve lists (dialog 130, docked at the left): which kind ADD and
// DELETE work on, the name of a built-in curve, the three lists, ADD and DELETE.
class CCurveListDlg : public QWidget {
    Q_OBJECT
public:
    explicit CCurveListDlg(CMainFrame* frame, QWidget* parent = nullptr);

    CurveKind Kind() const { return m_kind; }
    // ADD with the fields of the toolbars; false when a rule refused the curve.
    bool AddCurve();
    void OnAdd() { AddCurve(); }
    void OnDelete();
    void OnDefinedCurve();
    void OnUserIecCurve();
    void OnUserAnsiCurve();

    // Kind and name as the file reader and the start state set them.
    void SetKind(CurveKind kind);
    void SelectName(int index);
    int SelectedName() const;
    // The list controls again from the frame's lists.
    void RefreshLists();
    QTableWidget* ListControl(CurveKind kind) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowMessages(const AddOutcome& outcome);

    CMainFrame* m_frame;
    CurveKind m_kind = CurveKind::Defined;
    QTableWidget* m_iecList;
    QComboBox* m_names;
    QRadioButton *m_definedRadio, *m_iecRadio, *m_ansiRadio;
    QTableWidget* m_definedList;
    QTableWidget* m_ansiList;
    QPushButton *m_add, *m_delete;
    bool m_layoutReady = false;
};

} // namespace plonder
