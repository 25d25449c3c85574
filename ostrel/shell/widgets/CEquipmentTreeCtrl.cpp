/*
 * Shows an equipment model in a tree widget and turns clicks, keys and menu commands into model
 * calls. The model holds the nodes, selection and expansion; the widget keeps a map from node to
 * item and a set of nodes whose children have items. Model notifications update the items with
 * m_syncing raised, so the widget's signals are not echoed back. Large changes go through Batch,
 * which detaches the observer and rebuilds the widget once. Header batches from the reader are
 * queued to the widget's thread, and folder scans run on a worker thread while a local event loop
 * waits.
 */
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <memory>
#include <thread>

#include "core/PromptService.h"
#include "ostrel/files/Paths.h"
#include "ostrel/shell/widgets/CRegistrationDlgs.h"
#include "ostrel/shell/widgets/SystemPath.h"

using namespace ostrel;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

constexpr int kNodeRole = Qt::UserRole;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The five node images: root, registration, file, the file open offline, a missing file.
QIcon NodeIcon(NodeImage image)
{
    // Built at the first call and kept, because pixmaps need a running GUI application and could
    // not be made during static initialisation.
    static const std::array<QIcon, 5> icons = [] {
        std::array<QIcon, 5> made;
        const auto draw = [](const QColor& fill, const QColor& edge, bool folder) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setPen(edge);
            painter.setBrush(fill);
            if (folder) {
                painter.drawRect(1, 4, 13, 10);
                painter.drawRect(1, 2, 6, 2);
            } else {
                painter.drawRect(3, 1, 10, 13);
                painter.drawLine(5, 5, 11, 5);
                painter.drawLine(5, 8, 11, 8);
                painter.drawLine(5, 11, 9, 11);
            }
            return QIcon(pixmap);
        };
        made[0] = draw(QColor(0, 128, 128), QColor(0, 64, 64), true);
        made[1] = draw(QColor(255, 220, 120), QColor(128, 96, 0), true);
        made[2] = draw(Qt::white, Qt::black, false);
        made[3] = draw(QColor(255, 200, 200), QColor(255, 0, 0), false);
        made[4] = draw(QColor(230, 230, 230), QColor(185, 185, 185), false);
        return made;
    }();
    const auto index = static_cast<std::size_t>(image);
    // An image value beyond the five gives an empty icon instead of reading past the array.
    return index < icons.size() ? icons[index] : QIcon();
}

} // namespace

// The initial folder wins over the root folder, which is just a fallback starting point and does
// not confine the choice. Cancelling clears the result and returns false, so a caller can test
// either one.
bool BrowseForFolder(QString& result, const QString& title, QWidget* owner, const QString& rootFolder,
                     const QString& initialFolder)
{
    const QString start = !initialFolder.isEmpty() ? initialFolder : rootFolder;
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        result.clear();
        return false;
    }
    result = chosen;
    return true;
}

CEquipmentTreeCtrl::CEquipmentTreeCtrl(EquipmentTreeModel& model, QWidget* parent) : QTreeWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("c1005"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnCurrentItemChanged(current); });
    // Children are made even during a sync, but the model is told of the expansion just outside
    // one, since during a sync the change came from the model.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // a node's children get their items when it is first opened
        Populate(NodeOf(item));
        if (!m_syncing)
            m_model.Expand(NodeOf(item), true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!m_syncing)
            m_model.Expand(NodeOf(item), false);
    });
    // The model keeps a pointer to this widget until the destructor clears it, so the model must
    // outlive the widget.
    m_model.SetObserver(this);
    ResyncAll();
}

CEquipmentTreeCtrl::~CEquipmentTreeCtrl()
{
    // The reader's callback captures this, so the reader goes first, while the widget is still
    // whole.
    m_reader.reset();
    m_model.SetObserver(nullptr);
}

void CEquipmentTreeCtrl::SetHooks(Hooks hooks)
{
    // Each hook may be left empty, and the code tests for it before calling. File states are
    // refreshed because the new hooks may report another open file.
    m_hooks = std::move(hooks);
    RefreshFileStates();
}

// Without a hook the program counts as started.
bool CEquipmentTreeCtrl::Started() const { return !m_hooks.started || m_hooks.started(); }

// ---- whole-tree operations ----

template <typename Fn>
auto CEquipmentTreeCtrl::Batch(Fn&& fn)
{
    // per-node updates of a large tree would cost more than one rebuild of the widget
    struct Guard {
        // A guard object does the closing work, so the observer is attached again and the widget
        // rebuilt even when fn throws.
        CEquipmentTreeCtrl& self;
        explicit Guard(CEquipmentTreeCtrl& s) : self(s)
        {
            // Batches may nest: the step from 0 to 1 detaches the observer, and the step back to 0
            // attaches it, so an inner batch does neither.
            if (self.m_batchDepth++ == 0)
                self.m_model.SetObserver(nullptr);
        }
        ~Guard()
        {
            if (--self.m_batchDepth == 0) {
                // The change may have completed or replaced a pending load, in which case the
                // reader has nothing left to deliver.
                if (!self.m_model.IsLoading())
                    self.m_reader.reset();
                self.m_model.SetObserver(&self);
                self.ResyncAll();
                // Needed after the rebuild, because ResyncAll sets the current item silently and
                // the form would keep showing the old registration.
                self.ShowSelectionInForm();
            }
        }
    } guard(*this);
    // The result is formed before the guard is destroyed, so the widget is rebuilt from the
    // finished change and the caller gets the report afterwards.
    return fn();
}

RegistryLoadReport CEquipmentTreeCtrl::LoadRegistry(bool readFiles)
{
    if (!readFiles)
        return Batch([&] { return m_model.LoadRegistry(false); });
    // The previous reader works on the paths of an earlier load, so it is dropped before the model
    // begins a new one. The widget is rebuilt from what BeginLoad gives, and the headers follow in
    // batches once StartReader runs.
    m_reader.reset();
    const RegistryLoadReport report = Batch([&] { return m_model.BeginLoad(); });
    StartReader();
    return report;
}

void CEquipmentTreeCtrl::StartReader()
{
    if (!m_model.IsLoading())
        return;
    // Sent along with every batch, because a batch can still be waiting in the event queue when a
    // newer load has begun.
    const std::uint64_t generation = m_model.LoadGeneration();
    const std::vector<std::string>& pending = m_model.PendingPaths();
    const std::size_t next = m_model.PendingNext();
    // The reader gets its own copy, as the model's list may change while it works. With 10 pending
    // paths and next at 4, the copy holds entries 4 to 9, and the 4 is passed with it to keep the
    // position in the full list.
    std::vector<std::string> paths(pending.begin() + static_cast<std::ptrdiff_t>(next), pending.end());
    constexpr std::size_t kBatch = 256;
    m_reader = std::make_unique<RdbHeaderReader>(
        std::move(paths), next, m_model.Files(), kBatch,
        [this, generation](std::size_t first, RdbHeaderReader::Batch headers) {
            // placed on the GUI thread; dropped with the tree when it goes first
            QMetaObject::invokeMethod(
                this,
                [this, generation, first, headers = std::move(headers)] { PlaceBatch(generation, first, headers); },
                Qt::QueuedConnection);
        });
}

void CEquipmentTreeCtrl::PlaceBatch(std::uint64_t generation, std::size_t first, const RdbHeaderReader::Batch& headers)
{
    // Runs from the event queue, not inside the reader's callback, so the reader can be destroyed
    // here once the last batch has been placed.
    m_model.PlacePending(generation, first, headers);
    if (!m_model.IsLoading())
        m_reader.reset();
}

void CEquipmentTreeCtrl::FinishLoading()
{
    // The model completes the load by itself, so the reader is no longer needed. A batch already
    // queued can still arrive at PlaceBatch afterwards, with its generation number.
    m_model.FinishLoading();
    m_reader.reset();
}

bool CEquipmentTreeCtrl::Reload()
{
    const RegistrySaveReport report = Batch([&] { return m_model.Reload(); });
    return ReportSave(report);
}

void CEquipmentTreeCtrl::Rebuild()
{
    Batch([&] {
        m_model.Rebuild();
        return 0;
    });
}

std::vector<std::string> CEquipmentTreeCtrl::UpdateRegisteredItem(RegisteredItem* item,
                                                                  const RegistrationFields& fields)
{
    // what path.dat still holds is placed first, as one rebuild of the widget; the change itself
    // touches a few nodes, which the widget follows one by one
    if (m_model.IsLoading())
        Batch([&] {
            m_model.FinishLoading();
            return 0;
        });
    return m_model.UpdateRegisteredItem(item, fields);
}

NodeId CEquipmentTreeCtrl::PlaceAndSelect(const QString& path, bool replaceExisting)
{
    return PlaceAndSelect(SystemPathOf(path), replaceExisting);
}

NodeId CEquipmentTreeCtrl::PlaceAndSelect(const std::string& path, bool replaceExisting)
{
    // one file: the model's notifications touch its node (and the old one's) only
    const NodeId node = m_model.PlaceAndSelect(path, replaceExisting);
    if (!m_model.IsLoading())
        m_reader.reset();
    // A file under a registration that was never opened has no item yet; EnsureItem makes it so
    // that it can be scrolled to.
    if (QTreeWidgetItem* item = EnsureItem(node))
        scrollToItem(item);
    return node;
}

void CEquipmentTreeCtrl::ResyncAll()
{
    // Rebuilds from the model alone. Clearing the widget deletes its items, so both lookup tables
    // are emptied with it before new items are made. The flag stays raised through the expansion
    // and current-item steps, which would otherwise be written back to the model as user actions.
    m_syncing = true;
    clear();
    m_items.clear();
    m_populated.clear();
    QList<QTreeWidgetItem*> tops;
    for (const NodeId top : m_model.Children(kNoNode))
        tops.append(MakeItem(top));
    addTopLevelItems(tops);
    // expansion needs the items in the view
    for (const NodeId top : m_model.Children(kNoNode))
        RestoreExpansion(top);
    setCurrentItem(EnsureItem(m_model.SelectedNode()));
    m_syncing = false;
    RefreshFileStates();
}

QTreeWidgetItem* CEquipmentTreeCtrl::MakeItem(NodeId node)
{
    auto* item = new QTreeWidgetItem(QStringList(Q(m_model.Text(node))));
    item->setData(0, kNodeRole, QVariant::fromValue<quint32>(node));
    ApplyLook(item, node);
    // Must be stored before Populate, which finds the item through this map and would return
    // without making children.
    m_items[node] = item;
    // the root's registrations are few and always made; files wait until their registration is opened
    if (m_model.Parent(node) == kNoNode)
        Populate(node);
    UpdateIndicator(item, node);
    return item;
}

void CEquipmentTreeCtrl::UpdateIndicator(QTreeWidgetItem* item, NodeId node, int removing)
{
    // The expand mark is forced for a node that has children in the model but no items for them
    // yet. The argument removing counts children about to leave that the model still lists: with
    // one child and removing 1 the mark goes, with three it stays. The cast keeps the subtraction
    // signed.
    const bool unmade = !m_populated.contains(node) && static_cast<int>(m_model.Children(node).size()) - removing > 0;
    const auto policy = unmade ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless;
    if (item->childIndicatorPolicy() != policy)
        item->setChildIndicatorPolicy(policy);
}

void CEquipmentTreeCtrl::Populate(NodeId node)
{
    QTreeWidgetItem* item = ItemOf(node);
    if (!item || m_populated.contains(node))
        return;
    // Populate also runs inside other synced steps, so it puts the flag back to its former value
    // instead of clearing it.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    // Marked before the children are expanded below, so the nested itemExpanded signal and
    // repeated calls do not make the same items twice.
    m_populated.insert(node);
    const std::vector<NodeId>& children = m_model.Children(node);
    QList<QTreeWidgetItem*> made;
    made.reserve(static_cast<qsizetype>(children.size()));
    for (const NodeId child : children)
        made.append(MakeItem(child));
    item->addChildren(made);
    UpdateIndicator(item, node);
    // Children that the model has as expanded are opened in turn, down to the first collapsed
    // level. This comes after addChildren because setExpanded works on items that are in a widget;
    // for a top item not yet added, RestoreExpansion does it later.
    for (const NodeId child : children) {
        if (m_model.IsExpanded(child) && !m_model.Children(child).empty()) {
            Populate(child);
            ItemOf(child)->setExpanded(true);
        }
    }
    m_syncing = wasSyncing;
}

void CEquipmentTreeCtrl::RestoreExpansion(NodeId node)
{
    QTreeWidgetItem* item = ItemOf(node);
    // Stops at a collapsed node. Expanded nodes below it are not lost, as Populate opens them when
    // their parent is first expanded.
    if (!item || !m_model.IsExpanded(node) || m_model.Children(node).empty())
        return;
    Populate(node);
    item->setExpanded(true);
    for (const NodeId child : m_model.Children(node))
        RestoreExpansion(child);
}

// Climbs to the nearest ancestor with an item, then makes the levels below it on the way back. For
// a file in an unopened registration, the registration has an item, so populating it creates the
// file's item, which the last lookup finds. Gives null for an unknown node.
QTreeWidgetItem* CEquipmentTreeCtrl::EnsureItem(NodeId node)
{
    if (node == kNoNode || !m_model.Contains(node))
        return nullptr;
    if (QTreeWidgetItem* item = ItemOf(node))
        return item;
    const NodeId parent = m_model.Parent(node);
    if (parent == kNoNode || !EnsureItem(parent))
        return nullptr;
    Populate(parent);
    return ItemOf(node);
}

void CEquipmentTreeCtrl::ApplyLook(QTreeWidgetItem* item, NodeId node) const
{
    const NodeLook look = m_model.Look(node);
    item->setIcon(0, NodeIcon(look.image));
    // The font is set just when the weight differs, so an ordinary item keeps following the
    // widget's font.
    if (item->font(0).bold() != look.bold) {
        QFont bold = item->font(0);
        bold.setBold(look.bold);
        item->setFont(0, bold);
    }
    // The default colour clears the stored foreground, which lets the palette decide again. Other
    // values are split as 0xRRGGBB, so 0xFF8000 gives 255, 128, 0.
    if (look.colour == kDefaultColour)
        item->setData(0, Qt::ForegroundRole, QVariant());
    else
        item->setForeground(0, QColor((look.colour >> 16) & 0xFF, (look.colour >> 8) & 0xFF, look.colour & 0xFF));
}

QTreeWidgetItem* CEquipmentTreeCtrl::ItemOf(NodeId node) const
{
    const auto found = m_items.find(node);
    return found == m_items.end() ? nullptr : found->second;
}

NodeId CEquipmentTreeCtrl::NodeOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kNodeRole).value<quint32>() : kNoNode;
}

void CEquipmentTreeCtrl::ShowSelectionInForm()
{
    // Silent until the program has started, so rebuilding the tree during start-up does not fill
    // the form.
    if (Started())
        emit registrationSelected(m_model.SelectedRegisteredItem());
}

void CEquipmentTreeCtrl::OnCurrentItemChanged(QTreeWidgetItem* current)
{
    // Handles changes made in the widget, such as a click. The form is filled from
    // SelectionChanged, not here.
    if (m_syncing || !current)
        return;
    m_model.Select(NodeOf(current));
}

// ---- the model's notifications ----

void CEquipmentTreeCtrl::NodeInserted(NodeId parent, int row, NodeId node)
{
    // The row can be used unchanged because a populated parent holds its items in the order of the
    // model's children. MakeItem runs under the flag as it may populate the new item.
    m_syncing = true;
    if (parent == kNoNode) {
        insertTopLevelItem(row, MakeItem(node));
    } else if (QTreeWidgetItem* parentItem = ItemOf(parent)) {
        // under a node never opened only the expand mark may change
        if (m_populated.contains(parent))
            parentItem->insertChild(row, MakeItem(node));
        else
            UpdateIndicator(parentItem, parent);
    }
    m_syncing = false;
}

void CEquipmentTreeCtrl::NodeRemoving(NodeId parent, int /*row*/, NodeId node)
{
    m_populated.erase(node);
    const auto found = m_items.find(node);
    if (found == m_items.end()) {
        // There is no item to delete, but an unopened parent may be losing its last child; the 1
        // discounts the node that the model still lists.
        if (QTreeWidgetItem* parentItem = ItemOf(parent))
            UpdateIndicator(parentItem, parent, 1);
        return;
    }
    QTreeWidgetItem* item = found->second;
    // Taken out of the map before the delete, so that no lookup triggered by it can return the
    // dying item. Deleting an item also detaches it from its parent.
    m_items.erase(found);
    m_syncing = true;
    delete item;
    // the widget moves its current item on its own; the model's selection is the one shown
    QTreeWidgetItem* selected = ItemOf(m_model.SelectedNode());
    if (selected != currentItem())
        setCurrentItem(selected);
    m_syncing = false;
}

void CEquipmentTreeCtrl::NodeChanged(NodeId node)
{
    QTreeWidgetItem* item = ItemOf(node);
    // Without an item there is nothing to update, as MakeItem reads the current text and look when
    // the item is made.
    if (!item)
        return;
    m_syncing = true;
    item->setText(0, Q(m_model.Text(node)));
    ApplyLook(item, node);
    m_syncing = false;
    const RdbFileItem* record = m_model.Record(node);
    // a placeholder registered from a dialog shows its new fields
    if (node == m_model.SelectedNode() && record && record->nKind == kRegistrationRecord)
        ShowSelectionInForm();
}

void CEquipmentTreeCtrl::ChildrenReordered(NodeId parent)
{
    QTreeWidgetItem* parentItem = ItemOf(parent);
    // An unopened parent needs no work: its children are read in the new order when they are made.
    if (!parentItem || !m_populated.contains(parent))
        return;
    m_syncing = true;
    // The items are moved, not remade, so the map and their own children stay valid. Taking them
    // out of the widget loses their expansion and possibly the current item, so both are restored
    // from the model below.
    const QList<QTreeWidgetItem*> taken = parentItem->takeChildren();
    QList<QTreeWidgetItem*> ordered;
    ordered.reserve(taken.size());
    for (const NodeId child : m_model.Children(parent)) {
        if (QTreeWidgetItem* item = ItemOf(child))
            ordered.append(item);
    }
    parentItem->addChildren(ordered);
    for (const NodeId child : m_model.Children(parent)) {
        if (QTreeWidgetItem* item = ItemOf(child); item && m_model.IsExpanded(child))
            item->setExpanded(true);
    }
    setCurrentItem(ItemOf(m_model.SelectedNode()));
    m_syncing = false;
}

void CEquipmentTreeCtrl::SelectionChanged(NodeId node)
{
    m_syncing = true;
    // The selected node may lie under an unopened parent, so its item is made on demand. A null
    // item clears the current one.
    setCurrentItem(EnsureItem(node));
    m_syncing = false;
    // Comes after the silent update, so the form is told once whether the selection came from a
    // click or from the model.
    ShowSelectionInForm();
    viewport()->update();
}

void CEquipmentTreeCtrl::ExpansionChanged(NodeId node, bool expanded)
{
    if (QTreeWidgetItem* item = EnsureItem(node)) {
        m_syncing = true;
        // The children are made first, so the node already has its rows when it opens.
        if (expanded)
            Populate(node);
        item->setExpanded(expanded);
        m_syncing = false;
    }
}

void CEquipmentTreeCtrl::ModelReset()
{
    // Just empties the widget and its tables; the items come back through later insertions or
    // ResyncAll.
    m_syncing = true;
    clear();
    m_items.clear();
    m_populated.clear();
    m_syncing = false;
}

// ---- file states, tooltips ----

void CEquipmentTreeCtrl::RefreshFileStates()
{
    const std::string open = m_hooks.openRdbPath ? m_hooks.openRdbPath() : std::string();
    // Remembered so that viewportEvent can tell when the open file has changed.
    m_lastOpenPath = open;
    if (!open.empty()) {
        // a file the application has just read is there, whatever failed before
        RdbFileItem* record = m_model.FindFileRecord(open);
        if (record && record->nState == kFileMissing)
            record->nState = kFilePresent;
    }
    m_model.UpdateFileStates(open);
}

QString CEquipmentTreeCtrl::TooltipFor(NodeId node) const
{
    const std::string text = m_model.TooltipText(node);
    if (text.empty())
        return {};
    // Turned into rich text with the special characters escaped, so markup in names is shown
    // literally and long lines can wrap.
    return Qt::convertFromPlainText(Q(text), Qt::WhiteSpaceNormal);
}

bool CEquipmentTreeCtrl::viewportEvent(QEvent* event)
{
    // The open file changes without notice to this widget, so each paint compares it with the last
    // one seen. The comparison also ends the cycle: a refresh can cause another paint, which then
    // finds the paths equal.
    if (event->type() == QEvent::Paint && m_hooks.openRdbPath && m_hooks.openRdbPath() != m_lastOpenPath)
        RefreshFileStates();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QTreeWidgetItem* item = itemAt(help->pos());
        const QString tip = item ? TooltipFor(NodeOf(item)) : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // An ignored event and hidden text take down a tip left over from another row.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport(), visualItemRect(item));
        }
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

// ---- user actions ----

void CEquipmentTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!Started())
        return;
    // Selected first, because OpenSelected works on the model's selection and not on the item
    // under the mouse.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
        m_model.Select(NodeOf(item));
    OpenSelected();
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CEquipmentTreeCtrl::OpenSelected()
{
    const NodeId node = m_model.SelectedNode();
    RdbFileItem* record = m_model.Record(node);
    if (!record || record->nKind != kFileRecord || !m_hooks.openRdbFile)
        return;
    // The hook reports success with 1 and anything else counts as failure. The prompt depends on
    // MarkOpenFailed, so a failure for which it returns false stays quiet.
    if (m_hooks.openRdbFile(record->GetPath()) != 1) {
        if (m_model.MarkOpenFailed(node))
            platform::Prompts().Show("File not found", PromptIcon::Warning);
    }
    RefreshFileStates();
    viewport()->update();
}

void CEquipmentTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        RunCommand(kCmdRefresh);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CEquipmentTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item)
        return;
    const NodeId node = NodeOf(item);
    // The commands act on the selected node, so the clicked one must be selected before the menu
    // opens. A click beside the items shows no menu.
    m_model.Select(node);
    std::unique_ptr<QMenu> menu(CreateContextMenu(node, this));
    if (menu)
        menu->exec(event->globalPos());
}

QMenu* CEquipmentTreeCtrl::CreateContextMenu(NodeId node, QWidget* parent)
{
    const RdbFileItem* record = m_model.Record(node);
    QMenu* menu = nullptr;
    // The menu is captured by reference and starts as null, so each branch creates its menu before
    // the first add. The action's id serves as its data, its object name and the command to run.
    const auto add = [&](int id, const char* text) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QStringLiteral("c%1").arg(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        return action;
    };
    if (node == m_model.Root()) {
        menu = new QMenu(QStringLiteral("Equipment List"), parent);
        add(kCmdRefresh, "Refresh");
        add(kCmdScanAll, "Scan All");
        add(kCmdDeleteAll, "Delete All");
        QAction* onlyReg = add(kCmdOnlyReg, "View only registerd area");
        onlyReg->setCheckable(true);
        onlyReg->setChecked(m_model.OnlyReg() == 1);
    } else if (record && record->nKind == kRegistrationRecord) {
        menu = new QMenu(QStringLiteral("Equipment List2"), parent);
        add(kCmdScanFiles, "Scan Files");
        add(kCmdDeleteItem, "Delete Item");
    } else if (record && record->nKind == kFileRecord) {
        menu = new QMenu(QStringLiteral("RDB RIGHTCLICK"), parent);
        add(kCmdChangeArea, "Change Eq. Area")->setEnabled(record->nState != kFileMissing);
        add(kCmdRemoveFromList, "Remove from list");
    }
    // Null for a node of no known kind, which the caller must check; otherwise the caller deletes
    // the menu.
    return menu;
}

void CEquipmentTreeCtrl::RunCommand(int command)
{
    const NodeId node = m_model.SelectedNode();
    const RdbFileItem* record = m_model.Record(node);
    switch (command) {
    case kCmdRefresh: Reload(); break;
    // The batch has finished and the widget is rebuilt before ReportSave can open a prompt over
    // it.
    case kCmdOnlyReg: ReportSave(Batch([&] { return m_model.ToggleOnlyReg(); })); break;
    case kCmdScanAll:
        if (node == m_model.Root())
            ScanFolder(nullptr);
        break;
    case kCmdScanFiles:
        if (record && record->nKind == kRegistrationRecord && record->pRegistered) {
            // A copy on the stack, because the scan's worker reads it through a pointer;
            // ScanFolderAt joins the worker before returning, so the copy lives long enough.
            const std::string area = record->pRegistered->SetupPosition;
            ScanFolder(&area);
        }
        break;
    case kCmdDeleteAll: OnDeleteAll(); break;
    case kCmdDeleteItem: OnDeleteItem(); break;
    case kCmdRemoveFromList: OnRemoveFromList(); break;
    case kCmdChangeArea: OnChangeArea(); break;
    default: break;
    }
}

void CEquipmentTreeCtrl::OnDeleteAll()
{
    if (platform::Prompts().Show("Delete all items, continue?", PromptIcon::Warning, PromptButtons::YesNo,
                                 "Alert delete all") != PromptAnswer::Yes)
        return;
    Batch([&] {
        m_model.DeleteAll();
        return 0;
    });
}

void CEquipmentTreeCtrl::OnDeleteItem()
{
    const NodeId node = m_model.SelectedNode();
    const RdbFileItem* record = m_model.Record(node);
    if (!record || record->nKind != kRegistrationRecord)
        return;
    if (platform::Prompts().Show("Delete selected item and sub items, continue?", PromptIcon::Warning,
                                 PromptButtons::YesNo, "Alert delete") != PromptAnswer::Yes)
        return;
    Batch([&] {
        m_model.DeleteItem(node);
        return 0;
    });
}

void CEquipmentTreeCtrl::OnRemoveFromList()
{
    const NodeId node = m_model.SelectedNode();
    const RdbFileItem* record = m_model.Record(node);
    if (!record || record->nKind != kFileRecord)
        return;
    if (platform::Prompts().Show("Remove selected item from list, continue?", PromptIcon::Warning, PromptButtons::YesNo,
                                 "Alert delete") != PromptAnswer::Yes)
        return;
    // A single node goes, so the widget follows the model's notification instead of being rebuilt
    // in a batch.
    m_model.RemoveFromList(node);
}

void CEquipmentTreeCtrl::OnChangeArea()
{
    RdbFileItem* record = m_model.Record(m_model.SelectedNode());
    if (!record || record->nKind != kFileRecord || record->nState == kFileMissing)
        return;
    // Copied before the dialog, so that nothing after it relies on the record pointer while the
    // node is being replaced.
    const std::string path = record->GetPath();
    CEquipmentAreaDlg dialog(m_model, record, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PlaceAndSelect(path, true);
}

// ---- folder scan ----

void CEquipmentTreeCtrl::ScanFolder(const std::string* area)
{
    // The area is null for Scan All and names one setup position for Scan Files. An empty folder
    // means the choice was cancelled, and then nothing is scanned.
    const QString title = QString::fromLatin1(kScanTitle);
    const QString initial = m_hooks.workFolder ? m_hooks.workFolder() : QString();
    QString folder;
    if (m_hooks.browseFolder)
        folder = m_hooks.browseFolder(this, title, initial);
    else
        BrowseForFolder(folder, title, this, QString(), initial);
    if (folder.isEmpty())
        return;
    ScanFolderAt(folder, area);
}

bool CEquipmentTreeCtrl::ScanFolderAt(const QString& folder, const std::string* area)
{
    // The event loop below still handles events, so a second scan could be requested while the
    // first one runs; this flag turns it away.
    if (m_scanning)
        return false;
    m_scanning = true;
    // nothing may change the tree while the scan runs; its paths are placed afterwards
    setEnabled(false);
    // Needs no lock: the worker fills it, and this thread reads it after the join. The cancel flag
    // is atomic because both threads use it while the scan runs.
    std::vector<std::string> found;
    std::atomic<bool> cancelled{false};
    const ScanFn scan =
        m_hooks.scan ? m_hooks.scan
                     : ScanFn([](const std::string& dir, std::vector<std::string>& paths, const std::string* wanted,
                                 const std::function<bool()>& stop) { ScanRdbFiles(dir, paths, true, wanted, stop); });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        QProgressDialog progress(QStringLiteral("Searching for RDB files..."), QStringLiteral("Cancel"), 0, 0, this);
        progress.setObjectName(QStringLiteral("scanProgress"));
        progress.setWindowTitle(QString::fromLatin1(kScanTitle));
        progress.setWindowModality(Qt::WindowModal);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        // Cancel just sets the flag that the scan can poll. The wait goes on until the scan
        // returns, so a slow step in it delays the end.
        connect(&progress, &QProgressDialog::canceled, this, [&cancelled] { cancelled = true; });
        // shown only when the scan takes a while
        QTimer::singleShot(300, &progress, [&progress, &cancelled] {
            // The timer is tied to the dialog, so when a scan ends within 300 ms both go and the
            // dialog is not shown.
            if (!cancelled)
                progress.show();
        });

        QEventLoop loop;
        // the scan reads the disk only; the registry is changed on this thread once it has ended
        std::thread worker([&] {
            scan(folder.toStdString(), found, area, [&cancelled] { return cancelled.load(); });
            // Queued to this thread's loop, so a scan that ends before exec starts still has its
            // quit delivered once the loop runs. A direct call at that point would be lost and the
            // wait would not end.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // The worker refers to local variables, so it must have ended before the loop, the dialog
        // and the result list are destroyed.
        worker.join();
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    m_scanning = false;
    // A cancelled scan drops the paths it had already found, leaving the registry as it was.
    if (cancelled)
        return false;
    // The paths are added to the model's work list first and then taken up by one load, so the
    // widget is rebuilt once however many files were found.
    for (const std::string& path : found)
        m_model.AddToWorkList(path);
    LoadRegistry(false);
    return true;
}

// ---- saving ----

std::string CEquipmentTreeCtrl::SaveFailureText(const RegistrySaveReport& report)
{
    // An empty text means there is nothing to tell the user. A failed save is reported ahead of a
    // refused one, and paths that were skipped are listed in either case or by themselves.
    std::string text;
    if (report.Failed()) {
        text = "Fail to save the equipment registry";
        if (report.entry == SaveOutcome::Failed)
            text += " (entry.dat: " + report.entryError.message() + ")";
        if (report.path == SaveOutcome::Failed)
            text += " (path.dat: " + report.pathError.message() + ")";
        text += ". The registry is kept until the program ends.";
    } else if (report.Refused()) {
        text = "Another Ostrel is using the equipment registry in " + report.folder.string() +
               ", so it is opened read-only: your changes to it were not saved. They are kept until the program ends.";
    }
    if (!report.skippedPaths.empty()) {
        // The blank line separates the list from a message before it, so a list standing alone
        // starts without a gap.
        if (!text.empty())
            text += "\n\n";
        text += "These paths are too long for path.dat and were not saved:";
        for (const std::string& path : report.skippedPaths)
            text += "\n" + path;
    }
    return text;
}

bool CEquipmentTreeCtrl::ReportSave(const RegistrySaveReport& report)
{
    // The return value is narrower than the prompt: a refused save or skipped paths show the
    // warning yet give true, and false stands for a failed save.
    const std::string text = SaveFailureText(report);
    if (!text.empty())
        platform::Prompts().Show(text, PromptIcon::Warning);
    return !report.Failed();
}
