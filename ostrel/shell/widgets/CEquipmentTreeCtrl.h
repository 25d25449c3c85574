#pragma once
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ostrel/files/registry/EquipmentTreeModel.h"
#include "ostrel/files/registry/RdbHeaderReader.h"

class QMenu;

// The equipment tree of the RDB File Manager: a view of an EquipmentTreeModel with the
// registry's menus, questions, folder scan and double-click open.
class CEquipmentTreeCtrl : public QTreeWidget, private ostrel::EquipmentTreeObserver {
    Q_OBJECT
public:
    // Commands of the tree's context menus.
    enum Command {
        kCmdDeleteItem = 32793,
        kCmdDeleteAll = 32794,
        kCmdScanFiles = 32868,
        kCmdChangeArea = 32869,
        kCmdRemoveFromList = 32870,
        kCmdScanAll = 32871,
        kCmdOnlyReg = 32872,
        kCmdRefresh = 32873,
    };

    using ScanFn = std::function<void(const std::string& folder, std::vector<std::string>& paths,
                                      const std::string* area, const std::function<bool()>& cancelled)>;

    // What the tree asks of the application; every hook may be left empty.
    struct Hooks {
        // Paths here are the system's bytes, as the registry holds them.
        std::function<int(const std::string& path)> openRdbFile; // 1 when the file was opened offline
        std::function<std::string()> openRdbPath;                // the RDB file open offline, or empty
        std::function<bool()> started;                           // start-up has finished (empty: yes)
        std::function<QString()> workFolder;                     // the scan's initial folder
        // The folder picker; empty: BrowseForFolder.
        std::function<QString(QWidget* owner, const QString& title, const QString& initial)> browseFolder;
        // The folder search; empty: ostrel::ScanRdbFiles, recursive.
        ScanFn scan;
    };

    static constexpr const char* kScanTitle = "Select folder for scan files";

    CEquipmentTreeCtrl(ostrel::EquipmentTreeModel& model, QWidget* parent = nullptr);
    ~CEquipmentTreeCtrl() override;

    void SetHooks(Hooks hooks);
    ostrel::EquipmentTreeModel& Model() { return m_model; }
    // The files of path.dat are still being read in the background.
    bool IsLoading() const { return m_model.IsLoading(); }
    // Reads and places what is still pending, here (tests and callers that need the whole tree).
    void FinishLoading();

    // Operations that may touch the whole tree: the widget is rebuilt once afterwards (only the items
    // shown: children are made when their parent is first expanded). With readFiles the files' headers
    // are read in the background and placed as they come.
    ostrel::RegistryLoadReport LoadRegistry(bool readFiles);
    // Saves and rebuilds; says so when the registry cannot be written.
    bool Reload();
    void Rebuild();
    std::vector<std::string> UpdateRegisteredItem(ostrel::RegisteredItem* item,
                                                  const ostrel::RegistrationFields& fields);
    // A file just written or chosen: its old record goes, the new node is expanded to and selected.
    ostrel::NodeId PlaceAndSelect(const std::string& path, bool replaceExisting);
    ostrel::NodeId PlaceAndSelect(const QString& path, bool replaceExisting);

    // The node's item, or null while its parent has never been expanded.
    QTreeWidgetItem* ItemOf(ostrel::NodeId node) const;
    // The node's item, made with its ancestors' children when needed.
    QTreeWidgetItem* EnsureItem(ostrel::NodeId node);
    ostrel::NodeId NodeOf(const QTreeWidgetItem* item) const;
    // The tooltip of a node as the widget shows it (plain text escaped for the rich-text tooltip).
    QString TooltipFor(ostrel::NodeId node) const;

    // The context menu of a node (the caller owns it); its actions run RunCommand.
    QMenu* CreateContextMenu(ostrel::NodeId node, QWidget* parent);
    // Runs a menu command on the selected node.
    void RunCommand(int command);
    // Double-click on the selected node: opens a file node offline.
    void OpenSelected();
    // Asks for a folder, then scans it; area: only files of that area.
    void ScanFolder(const std::string* area);
    // Scans a folder under a progress dialog with Cancel; false when cancelled (nothing is placed then).
    bool ScanFolderAt(const QString& folder, const std::string* area);
    // Compares the file records with the RDB file open offline.
    void RefreshFileStates();

    // "Fail to save ..." text for a save report, empty when nothing failed.
    static std::string SaveFailureText(const ostrel::RegistrySaveReport& report);

signals:
    // The selected node's registration for the form; null for the root (the form is cleared).
    void registrationSelected(ostrel::RegisteredItem* item);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // EquipmentTreeObserver
    void NodeInserted(ostrel::NodeId parent, int row, ostrel::NodeId node) override;
    void NodeRemoving(ostrel::NodeId parent, int row, ostrel::NodeId node) override;
    void NodeChanged(ostrel::NodeId node) override;
    void ChildrenReordered(ostrel::NodeId parent) override;
    void SelectionChanged(ostrel::NodeId node) override;
    void ExpansionChanged(ostrel::NodeId node, bool expanded) override;
    void ModelReset() override;

    template <typename Fn>
    auto Batch(Fn&& fn);
    void ResyncAll();
    QTreeWidgetItem* MakeItem(ostrel::NodeId node);
    void Populate(ostrel::NodeId node);
    void RestoreExpansion(ostrel::NodeId node);
    void UpdateIndicator(QTreeWidgetItem* item, ostrel::NodeId node, int removing = 0);
    void StartReader();
    void PlaceBatch(std::uint64_t generation, std::size_t first, const ostrel::RdbHeaderReader::Batch& headers);
    void ApplyLook(QTreeWidgetItem* item, ostrel::NodeId node) const;
    void ShowSelectionInForm();
    bool Started() const;
    bool ReportSave(const ostrel::RegistrySaveReport& report);
    void OnCurrentItemChanged(QTreeWidgetItem* current);

    void OnDeleteAll();
    void OnDeleteItem();
    void OnRemoveFromList();
    void OnChangeArea();

    ostrel::EquipmentTreeModel& m_model;
    Hooks m_hooks;
    std::unordered_map<ostrel::NodeId, QTreeWidgetItem*> m_items;
    std::unordered_set<ostrel::NodeId> m_populated; // nodes whose children have items
    std::unique_ptr<ostrel::RdbHeaderReader> m_reader;
    int m_batchDepth = 0;
    bool m_syncing = false;
    bool m_scanning = false;
    std::string m_lastOpenPath;
};

// Shell folder picker: true with the chosen folder in `result`; false when cancelled (result emptied).
bool BrowseForFolder(QString& result, const QString& title, QWidget* owner, const QString& rootFolder,
                     const QString& initialFolder);
