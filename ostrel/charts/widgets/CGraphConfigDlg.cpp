/*
 * Lets the user drag channels between lists, with m_model as the authority and the tree widgets as
 * its display. Selections flow from a widget into the model through TakeSelection; drops and
 * column sorts change the model, and Refresh then rebuilds the rows. Row i must therefore stand
 * for item i of the same list. The result counts only after accept has passed the model's check.
 */
#include "ostrel/charts/widgets/CGraphConfigDlg.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

#include "core/PromptService.h"
#include "ostrel/charts/widgets/CAnchorDlg.h"

using namespace ostrel::charts;

namespace {

const QString kMimeType = QStringLiteral("application/x-ostrel-config-list");

// The configuration template's font is MS Sans Serif 8: smaller base units than the chart dialogs.
QRect Dlu8(int x, int y, int w, int h)
{
    // Four horizontal units make 6 pixels and eight vertical units make 13, so the dialog's 226 by
    // 301 becomes 339 by 489 after rounding.
    return QRect(qRound(x * 1.5), qRound(y * 1.625), qRound(w * 1.5), qRound(h * 1.625));
}

platform::PromptIcon IconOf(ConfigMessage::Icon icon)
{
    switch (icon) {
    case ConfigMessage::Icon::Error: return platform::PromptIcon::Error;
    case ConfigMessage::Icon::Information: return platform::PromptIcon::Information;
    case ConfigMessage::Icon::None: break;
    }
    return platform::PromptIcon::None;
}

} // namespace

CConfigListWidget::CConfigListWidget(CGraphConfigDlg& dialog, ConfigList list, QWidget* parent)
    : QTreeWidget(parent), m_dialog(dialog), m_list(list)
{
    const bool digital = list == ConfigList::DigitalPoints || list == ConfigList::DigitalAxis;
    setRootIsDecorated(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(list == ConfigList::Axis1 || list == ConfigList::Axis2 ? QAbstractItemView::ExtendedSelection
                                                                            : QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    if (digital) {
        setColumnCount(2);
        setHeaderLabels({QStringLiteral("TITLE"), QStringLiteral("DESCRIPTION")});
        setColumnWidth(0, 90);
        setColumnWidth(1, 140);
        // A click only emits sectionClicked, which the dialog turns into a sort of the model. Qt's
        // own sorting stays off, since it would break the match between rows and items.
        header()->setSectionsClickable(true);
    } else {
        setColumnCount(1);
        setHeaderHidden(true);
    }
}

bool CConfigListWidget::Accepts(const QMimeData* mime) const
{
    // The payload is the number of the source list, so a drop on the list the drag came from is
    // refused.
    return mime && mime->hasFormat(kMimeType) && mime->data(kMimeType).toInt() != static_cast<int>(m_list);
}

void CConfigListWidget::startDrag(Qt::DropActions)
{
    if (selectedItems().isEmpty())
        return;
    auto* mime = new QMimeData;
    // Only the list number travels, because TakeSelection has already marked the selected items in
    // the model.
    mime->setData(kMimeType, QByteArray::number(static_cast<int>(m_list)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Blocks until the drop is over. The result is ignored on purpose: the stock startDrag would
    // remove the selected rows after a move, but here Refresh has already rebuilt them.
    drag->exec(Qt::MoveAction);
}

void CConfigListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (Accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Replaced along with dragEnterEvent because the item view's own version applies different rules
// and could refuse a drag that was accepted on entry.
void CConfigListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (Accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CConfigListWidget::dropEvent(QDropEvent* event)
{
    if (!Accepts(event->mimeData()))
        return event->ignore();
    const auto from = static_cast<ConfigList>(event->mimeData()->data(kMimeType).toInt());
    // The model moves the items; Qt must not move anything itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // This clears and refills the lists, so item pointers held from before the call are no longer
    // valid.
    m_dialog.DropSelected(from, m_list);
}

CGraphConfigDlg::CGraphConfigDlg(ChannelMode mode, const GraphChannelSet& selection, QWidget* parent)
    : QDialog(parent), m_model(mode, selection)
{
    setWindowTitle(QStringLiteral("Configuration"));
    setFixedSize(Dlu8(0, 0, 226, 301).size());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(CAnchorDlg::ControlName(1));
    ok->setGeometry(Dlu8(169, 7, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cancel->setObjectName(CAnchorDlg::ControlName(2));
    cancel->setGeometry(Dlu8(169, 25, 50, 14));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CGraphConfigDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Each widget goes into the slot of its enum value, and Refresh uses every slot up to
    // kConfigLists unchecked, so a new list needs an entry here.
    const struct {
        ConfigList list;
        unsigned id;
        QRect place;
    } lists[] = {
        {ConfigList::Analog, 1210, Dlu8(8, 19, 70, 134)},
        {ConfigList::Axis1, 1211, Dlu8(82, 19, 66, 58)},
        {ConfigList::Axis2, 1212, Dlu8(82, 95, 66, 58)},
        {ConfigList::DigitalPoints, 1217, Dlu8(7, 180, 103, 114)},
        {ConfigList::DigitalAxis, 1219, Dlu8(116, 180, 103, 114)},
    };
    for (const auto& entry : lists) {
        auto* widget = new CConfigListWidget(*this, entry.list, this);
        widget->setObjectName(CAnchorDlg::ControlName(entry.id));
        widget->setGeometry(entry.place);
        m_lists[static_cast<std::size_t>(entry.list)] = widget;
        connect(widget, &QTreeWidget::itemSelectionChanged, this, [this, list = entry.list] { TakeSelection(list); });
        if (entry.list == ConfigList::DigitalPoints || entry.list == ConfigList::DigitalAxis)
            connect(widget->header(), &QHeaderView::sectionClicked, this, [this, list = entry.list](int column) {
                m_model.SortByColumn(list, column);
                Refresh();
            });
    }
    const struct {
        const char* text;
        QRect place;
    } labels[] = {{"Analog", Dlu8(8, 7, 35, 8)},
                  {"Axis 1", Dlu8(82, 7, 35, 8)},
                  {"Axis 2", Dlu8(82, 84, 35, 8)},
                  {"Digital Axis ( Max. No. 8)", Dlu8(116, 166, 85, 8)}};
    // our font is larger than the template's: a text gets at least the room it needs
    const auto place = [](QWidget* w, QRect rect) {
        // Width and height are raised separately: a place of 53 by 13 with a hint of 60 by 12
        // becomes 60 by 13.
        w->setGeometry(QRect(rect.topLeft(), rect.size().expandedTo(w->sizeHint())));
    };
    for (const auto& label : labels)
        place(new QLabel(QString::fromUtf8(label.text), this), label.place);
    m_chkDigital = new QCheckBox(QStringLiteral("Digital Display"), this);
    m_chkDigital->setObjectName(CAnchorDlg::ControlName(1218));
    place(m_chkDigital, Dlu8(7, 166, 63, 10));
    // Uses clicked, not toggled: UpdateDigitalEnables also sets the check mark, and that must not
    // be written back to the model as a user's choice.
    connect(m_chkDigital, &QCheckBox::clicked, this, &CGraphConfigDlg::OnDigitalDisplay);

    Refresh();
}

void CGraphConfigDlg::Refresh()
{
    // Clearing and selecting rows emits itemSelectionChanged. Without this flag TakeSelection
    // would copy half-built rows over the selection being restored.
    m_refreshing = true;
    for (int i = 0; i < kConfigLists; ++i) {
        const auto list = static_cast<ConfigList>(i);
        CConfigListWidget* widget = m_lists[static_cast<std::size_t>(i)];
        widget->clear();
        for (const ConfigItem& item : m_model.Items(list)) {
            auto* row = new QTreeWidgetItem(
                widget, {QString::fromStdString(item.title), QString::fromStdString(item.description)});
            row->setSelected(item.selected);
        }
    }
    m_refreshing = false;
    UpdateDigitalEnables();
}

void CGraphConfigDlg::UpdateDigitalEnables()
{
    // When no digital list is in use, the box is disabled and shown unchecked even if the model's
    // display setting is on. That setting is left alone, so the mark returns once digital points
    // are in use again.
    const bool inUse = m_model.DigitalInUse();
    const bool on = inUse && m_model.DigitalDisplay();
    m_chkDigital->setEnabled(inUse);
    m_chkDigital->setChecked(on);
    List(ConfigList::DigitalPoints)->setEnabled(on);
    List(ConfigList::DigitalAxis)->setEnabled(on);
}

void CGraphConfigDlg::TakeSelection(ConfigList list)
{
    if (m_refreshing)
        return;
    CConfigListWidget* widget = List(list);
    auto& items = m_model.Items(list);
    // Rows and items are paired by index, and the shorter of the two counts ends the loop.
    for (int i = 0; i < widget->topLevelItemCount() && i < static_cast<int>(items.size()); ++i)
        items[static_cast<std::size_t>(i)].selected = widget->topLevelItem(i)->isSelected();
}

void CGraphConfigDlg::SelectItem(ConfigList list, const QString& title)
{
    CConfigListWidget* widget = List(list);
    // These calls emit the same signal as a user's click, so the model follows. An unknown title
    // leaves nothing selected.
    widget->clearSelection();
    for (int i = 0; i < widget->topLevelItemCount(); ++i)
        if (widget->topLevelItem(i)->text(0) == title)
            widget->topLevelItem(i)->setSelected(true);
}

void CGraphConfigDlg::DropSelected(ConfigList from, ConfigList to)
{
    const auto message = m_model.Drop(from, to);
    // Runs before the prompt, so the lists already show the outcome while the message is open.
    Refresh();
    if (message)
        platform::Prompts().Show(message->text, IconOf(message->icon));
    List(to)->setFocus();
    if (List(to)->topLevelItemCount() > 0)
        List(to)->scrollToItem(List(to)->topLevelItem(0));
}

void CGraphConfigDlg::OnDigitalDisplay(bool checked)
{
    m_model.SetDigitalDisplay(checked);
    UpdateDigitalEnables();
}

void CGraphConfigDlg::accept()
{
    // A message means the selection was refused: the dialog stays open for correction, and exec()
    // does not return yet.
    if (const auto message = m_model.Accept()) {
        platform::Prompts().Show(message->text, IconOf(message->icon));
        return;
    }
    QDialog::accept();
}
