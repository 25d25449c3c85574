/*
 * Shows the three curve lists beside the radio buttons, name box and buttons that change them. The
 * curves themselves belong to the frame; the tables are copies that RefreshLists fills again after
 * each successful change. ADD sends the chosen kind, the frame's field texts and the chosen name
 * to the frame's lists, and DELETE sends the kind and the selected row. Both then show the
 * messages that come back and redraw the diagram only if something changed.
 */
#include "plonder/widgets/CCurveListDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "core/PromptService.h"
#include "plonder/core/CurveTable.h"
#include "plonder/widgets/CMainFrame.h"

namespace plonder {
namespace {

QTableWidget* MakeList(QWidget* parent, int id, CurveKind kind)
{
    auto* list = new QTableWidget(parent);
    list->setObjectName(QStringLiteral("c%1").arg(id));
    const auto& titles = ColumnTitles(kind);
    list->setColumnCount(static_cast<int>(titles.size()));
    QStringList labels;
    for (const std::string& t : titles)
        labels << QString::fromStdString(t);
    list->setHorizontalHeaderLabels(labels);
    for (std::size_t c = 0; c < titles.size(); ++c)
        list->setColumnWidth(static_cast<int>(c), ColumnWidths(kind)[c]);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionsClickable(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tables only display the frame's lists, so an edit typed into a cell would not reach the
    // curves.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    return list;
}

platform::PromptIcon IconOf(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information: return platform::PromptIcon::Information;
    case PromptKind::Warning: return platform::PromptIcon::Warning;
    case PromptKind::Error: return platform::PromptIcon::Error;
    case PromptKind::Plain: break;
    }
    return platform::PromptIcon::None;
}

} // namespace

CCurveListDlg::CCurveListDlg(CMainFrame* frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("c130"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    m_iecList = MakeList(this, 1009, CurveKind::UserIec);
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("c1004"));
    // The items keep the order of CurveNames(), because ADD passes on the index in this box and
    // not the text.
    for (std::string_view name : CurveNames())
        m_names->addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    m_names->setMaxVisibleItems(12);
    m_definedRadio = new QRadioButton(QStringLiteral("Defined Curve"), this);
    m_definedRadio->setObjectName(QStringLiteral("c1006"));
    m_iecRadio = new QRadioButton(QStringLiteral("User IEC Curve"), this);
    m_iecRadio->setObjectName(QStringLiteral("c1007"));
    m_ansiRadio = new QRadioButton(QStringLiteral("User ANSI Curve"), this);
    m_ansiRadio->setObjectName(QStringLiteral("c1012"));
    m_definedList = MakeList(this, 1001, CurveKind::Defined);
    m_ansiList = MakeList(this, 1013, CurveKind::UserAnsi);
    m_add = new QPushButton(QStringLiteral("ADD"), this);
    m_add->setObjectName(QStringLiteral("c1002"));
    m_delete = new QPushButton(QStringLiteral("DELETE"), this);
    m_delete->setObjectName(QStringLiteral("c1003"));
    for (QPushButton* b : {m_add, m_delete}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_add, &QPushButton::clicked, this, &CCurveListDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CCurveListDlg::OnDelete);
    connect(m_definedRadio, &QRadioButton::clicked, this, &CCurveListDlg::OnDefinedCurve);
    connect(m_iecRadio, &QRadioButton::clicked, this, &CCurveListDlg::OnUserIecCurve);
    connect(m_ansiRadio, &QRadioButton::clicked, this, &CCurveListDlg::OnUserAnsiCurve);

    // From here on resizeEvent may place the controls; it uses all of them, so this must stay
    // after the last one is created.
    m_layoutReady = true;
    m_names->setCurrentIndex(0);
    // Checking a button from code does not emit clicked, so OnDefinedCurve does not run and the
    // frame's fields are left alone. That is why m_kind is set by hand.
    m_definedRadio->setChecked(true);
    m_kind = CurveKind::Defined;
    // low enough for the window to fit an 800x600 screen under four toolbar rows
    setMinimumSize(200, 320);
}

QTableWidget* CCurveListDlg::ListControl(CurveKind kind) const
{
    return kind == CurveKind::Defined ? m_definedList : kind == CurveKind::UserIec ? m_iecList : m_ansiList;
}

// Changes the kind and the radio buttons only. The clicked handlers do not run, so field texts
// stay as they are and no field is enabled or disabled. The buttons share one parent and exclude
// each other, so checking the right one clears the one checked before.
void CCurveListDlg::SetKind(CurveKind kind)
{
    m_kind = kind;
    m_definedRadio->setChecked(kind == CurveKind::Defined);
    m_iecRadio->setChecked(kind == CurveKind::UserIec);
    m_ansiRadio->setChecked(kind == CurveKind::UserAnsi);
}

void CCurveListDlg::SelectName(int index) { m_names->setCurrentIndex(index); }
int CCurveListDlg::SelectedName() const { return m_names->currentIndex(); }

void CCurveListDlg::OnDefinedCurve()
{
    SetKind(CurveKind::Defined);
    for (int f : {kAlpha, kBeta, kGamma})
        m_frame->FieldEdit(f)->setEnabled(false);
    for (int f : {kMulti1, kDelay1, kMulti2, kDelay2})
        m_frame->FieldEdit(f)->setEnabled(true);
}

// A click puts the two constants back even when this kind is already chosen, so typed values for
// alpha and beta are lost. Gamma is disabled but keeps its text.
void CCurveListDlg::OnUserIecCurve()
{
    SetKind(CurveKind::UserIec);
    m_frame->FieldEdit(kAlpha)->setText(QStringLiteral("0.14"));
    m_frame->FieldEdit(kBeta)->setText(QStringLiteral("0.02"));
    m_frame->FieldEdit(kAlpha)->setEnabled(true);
    m_frame->FieldEdit(kBeta)->setEnabled(true);
    m_frame->FieldEdit(kGamma)->setEnabled(false);
    for (int f : {kMulti1, kDelay1, kMulti2, kDelay2})
        m_frame->FieldEdit(f)->setEnabled(true);
}

void CCurveListDlg::OnUserAnsiCurve()
{
    SetKind(CurveKind::UserAnsi);
    m_frame->FieldEdit(kAlpha)->setText(QStringLiteral("6.285"));
    m_frame->FieldEdit(kBeta)->setText(QStringLiteral("2.0"));
    m_frame->FieldEdit(kGamma)->setText(QStringLiteral("0.025"));
    for (int f : {kAlpha, kBeta, kGamma, kMulti1, kDelay1, kMulti2, kDelay2})
        m_frame->FieldEdit(f)->setEnabled(true);
}

void CCurveListDlg::ShowMessages(const AddOutcome& outcome)
{
    for (const PromptText& p : outcome.messages)
        platform::Prompts().Show(p.text, IconOf(p.kind), platform::PromptButtons::Ok, "Plonder");
}

bool CCurveListDlg::AddCurve()
{
    const AddOutcome outcome = m_frame->Lists().Add(m_kind, m_frame->Fields(), m_names->currentIndex());
    ShowMessages(outcome);
    // A negative refusedField means that no field is to blame. Otherwise its text is selected, so
    // that typing replaces it.
    if (QLineEdit* refused = outcome.refusedField >= 0 ? m_frame->FieldEdit(outcome.refusedField) : nullptr) {
        refused->setFocus();
        refused->selectAll();
    }
    if (outcome.added) {
        RefreshLists();
        m_frame->RedrawDiagram();
    }
    return outcome.added;
}

void CCurveListDlg::OnDelete()
{
    QTableWidget* list = ListControl(m_kind);
    // Without a selection -1 goes to Delete, and the outcome decides which message the user sees.
    // The added flag of that outcome here means that a curve was removed.
    int selected = -1;
    if (list->selectionModel()) {
        const auto rows = list->selectionModel()->selectedRows();
        for (const QModelIndex& index : rows)
            if (selected < 0 || index.row() < selected)
                selected = index.row();
    }
    const AddOutcome outcome = m_frame->Lists().Delete(m_kind, selected);
    ShowMessages(outcome);
    if (outcome.added) {
        RefreshLists();
        m_frame->RedrawDiagram();
    }
}

// Row r of a table is entry r of its list, and OnDelete relies on that when it passes a row number
// on. Setting an item deletes the one it replaces, so refilling does not pile up items. The
// selection is cleared, so the next DELETE needs a new choice.
void CCurveListDlg::RefreshLists()
{
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi}) {
        QTableWidget* list = ListControl(kind);
        const auto& entries = m_frame->Lists().List(kind);
        list->clearSelection();
        list->setRowCount(static_cast<int>(entries.size()));
        for (std::size_t r = 0; r < entries.size(); ++r)
            for (std::size_t c = 0; c < entries[r].cells.size(); ++c)
                list->setItem(static_cast<int>(r), static_cast<int>(c),
                              new QTableWidgetItem(QString::fromStdString(entries[r].cells[c])));
    }
}

void CCurveListDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_layoutReady)
        return;
    const QRect client = rect().adjusted(1, 1, -1, -1);
    // R and B lie one past the last pixel, unlike QRect's own right() and bottom(), so widths and
    // heights are plain differences.
    const int L = client.left(), T = client.top(), R = client.left() + client.width(),
              B = client.top() + client.height();
    const int W = R - L, H = B - T;
    const int hR = m_definedRadio->sizeHint().height();
    const int hC = m_names->sizeHint().height();
    const int hB = m_add->sizeHint().height();
    const int hA = m_ansiRadio->sizeHint().height();
    const int D = H - (hR + hC + 2 * hB + hA + 10);
    // D is the height left for the three lists, and yA, the top of the ANSI radio button, is
    // reckoned upwards from the two buttons. With D = 350 and hA = 20, Q1 is -100 and Q2 is -140:
    // the ANSI list gets 100 pixels, the IEC list 140 - 22 = 118 and the defined list the
    // remaining 104. A changed gap in one of the spans below shifts these shares.
    const int Q1 = (50 - D) / 3, Q2 = (-D - 70) / 3;
    const int yA = B - 8 - 2 * hB + Q1;
    auto span = [](QWidget* w, int x, int width, int top, int bottom) { w->setGeometry(x, top, width, bottom - top); };
    span(m_definedRadio, L + 10, W - 20, T, T + hR);
    span(m_names, L, W, T + hR + 2, T + hR + 2 + hC);
    span(m_definedList, L, W, T + hR + hC + 4, yA + Q2 - hA - 4);
    span(m_iecRadio, L + 10, W - 20, yA + Q2 - hA - 2, yA + Q2 - 2);
    span(m_iecList, L, W, yA + Q2, yA - hA - 2);
    span(m_ansiRadio, L + 10, W - 20, yA - hA, yA);
    span(m_ansiList, L, W, yA + 2, B - 6 - 2 * hB);
    span(m_add, L + 10, W - 20, B - 4 - 2 * hB, B - 4 - hB);
    span(m_delete, L + 10, W - 20, B - 2 - hB, B - 2);
}

} // namespace plonder
