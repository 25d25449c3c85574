#pragma once
#include "ostrel/files/registry/ProfileStore.h"
#include "ostrel/files/registry/RdbFileItem.h"
#include "ostrel/files/registry/RegisteredItem.h"
#include "ostrel/files/registry/RegistryFiles.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace ostrel {

inline constexpr const char* kRootNodeText = "Recloser Registration";
inline constexpr const char* kNotRegisteredSuffix = " (Not registered)";
inline constexpr const char* kNoNamedText = "<No named>";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kOnlyRegKey = "OnlyReg";

// Node images, in the order of the tree's image strip.
enum class NodeImage : int {
    Root = 0,
    Registration = 1,
    File = 2,
    OpenFile = 3,
    MissingFile = 4,
};

// 0xRRGGBB, or the view's default text colour.
using NodeColour = std::int32_t;
inline constexpr NodeColour kDefaultColour = -1;
constexpr NodeColour Rgb(int red, int green, int blue) { return (red << 16) | (green << 8) | blue; }

struct NodeLook {
    NodeImage image = NodeImage::Root;
    bool bold = false;
    NodeColour colour = kDefaultColour;
    bool operator==(const NodeLook&) const = default;
};

// What the view must redo; every call comes on the thread that changes the model.
class EquipmentTreeObserver {
public:
    virtual ~EquipmentTreeObserver() = default;
    virtual void NodeInserted(NodeId /*parent*/, int /*row*/, NodeId /*node*/) {}
    // Before the node goes; its children have gone before it.
    virtual void NodeRemoving(NodeId /*parent*/, int /*row*/, NodeId /*node*/) {}
    // Text or look.
    virtual void NodeChanged(NodeId /*node*/) {}
    virtual void ChildrenReordered(NodeId /*parent*/) {}
    virtual void SelectionChanged(NodeId /*node*/) {}
    virtual void ExpansionChanged(NodeId /*node*/, bool /*expanded*/) {}
    // Every node is gone.
    virtual void ModelReset() {}
};

struct RegistryLoadReport {
    RegistryFileStatus entryStatus = RegistryFileStatus::Missing;
    RegistryFileFault entryFault = RegistryFileFault::None;
    bool entryFromProfile = false;
    RegistryFileStatus pathStatus = RegistryFileStatus::Missing;
    RegistryFileFault pathFault = RegistryFileFault::None;
    // The view tells the user; the damaged files stay as they are until the registry changes.
    bool Damaged() const
    {
        return entryStatus == RegistryFileStatus::Damaged || pathStatus == RegistryFileStatus::Damaged;
    }
};

enum class SaveOutcome {
    Written,
    KeptDamaged, // loaded damaged and unchanged since: left as it is
    Failed,      // the previous file is whole and the registry stays in memory
    Unchanged,   // read-only, and nothing changed since the load
    ReadOnly,    // refused: another Ostrel owns the folder; the changes stay in memory only
};

struct RegistrySaveReport {
    SaveOutcome entry = SaveOutcome::Written;
    SaveOutcome path = SaveOutcome::Written;
    std::error_code entryError;
    std::error_code pathError;
    std::vector<std::string> skippedPaths; // too long for a path.dat field
    std::filesystem::path folder;
    bool Failed() const { return entry == SaveOutcome::Failed || path == SaveOutcome::Failed; }
    bool Refused() const { return entry == SaveOutcome::ReadOnly || path == SaveOutcome::ReadOnly; }
};

// The equipment registry: registrations, known RDB files and the tree a view shows of them.
// Widget-free; the view maps NodeIds to its items and follows the observer.
class EquipmentTreeModel {
public:
    // folder holds entry.dat and path.dat; OnlyReg is read from the profile here.
    EquipmentTreeModel(std::filesystem::path folder, ProfileStore& profile, RdbFileAccess& files);
    ~EquipmentTreeModel();
    EquipmentTreeModel(const EquipmentTreeModel&) = delete;
    EquipmentTreeModel& operator=(const EquipmentTreeModel&) = delete;

    void SetObserver(EquipmentTreeObserver* observer) { m_observer = observer; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // Takes the folder for this process while the model lives (before the first load). False when
    // another Ostrel holds it: the registry is then read-only, its files are never written and a
    // save with changes is refused (SaveOutcome::ReadOnly). A folder whose lock file cannot be
    // made at all stays writable, and its saves report their own errors.
    bool ClaimFolder();
    bool IsReadOnly() const { return m_readOnly; }

    // With readFiles the tree is built anew from entry.dat (or the profile) and path.dat; then the
    // work list is placed.
    RegistryLoadReport LoadRegistry(bool readFiles);
    // Start-up in two steps: the registrations at once, the files of path.dat left pending so that
    // their headers can be read elsewhere and placed with PlacePending, in path.dat's order.
    RegistryLoadReport BeginLoad();
    bool IsLoading() const { return m_loading; }
    // Changes whenever the pending list is replaced; a batch read for an older one is dropped.
    std::uint64_t LoadGeneration() const { return m_loadGeneration; }
    const std::vector<std::string>& PendingPaths() const { return m_pending; }
    std::size_t PendingNext() const { return m_pendingNext; }
    // Places pending paths from index first on, with their headers (nullopt: not readable); false when
    // the batch is stale or out of order (nothing placed).
    bool PlacePending(std::uint64_t generation, std::size_t first, std::span<const std::optional<ByteVector>> headers);
    // Reads and places what is still pending, here. Every change to the registry does this first.
    void FinishLoading();
    RdbFileAccess& Files() { return m_files; }
    const RegistryLoadReport& LastLoad() const { return m_lastLoad; }
    // Writes entry.dat and path.dat; the registry stays in memory whatever happens.
    RegistrySaveReport SaveRegistry();
    // Saves, then builds the tree again from the registrations and paths held, re-reading every header.
    RegistrySaveReport Reload();
    void Rebuild();
    // A new file record for a path the tree does not hold yet (else the record holding it).
    RdbFileItem* PlaceRdbFile(const std::string& path);
    void DeleteNode(NodeId node);
    void DeleteChildren(NodeId node);

    RegisteredItem* FindRegisteredByArea(const std::string& area) const;
    NodeId FindFileNode(const std::string& path) const;
    // Shown or hidden.
    RdbFileItem* FindFileRecord(const std::string& path) const;
    // 2: registered elsewhere; 1: a placeholder holds it (with select it becomes current and selected); 0: free.
    int FindArea(const std::string& area, RegisteredItem*& current, bool select);
    RegisteredItem* AddRegisteredItem(const RegistrationFields& fields);
    // Returns the paths whose area could not be written (the view says "File not found" for each).
    // Only the registration's node and the files that change their registration are touched.
    std::vector<std::string> UpdateRegisteredItem(RegisteredItem* item, const RegistrationFields& fields);
    // A placeholder taken up by the New Controller dialog: registered, with every field but its area.
    void RegisterPlaceholder(RegisteredItem* item, const RegistrationFields& fields);

    // Folder scan: the view collects paths here and then calls LoadRegistry(false).
    bool AddToWorkList(const std::string& path);
    const std::vector<std::string>& WorkList() const { return m_workList; }

    // Commands of the tree's menus.
    RegistrySaveReport ToggleOnlyReg();
    void DeleteAll();
    void DeleteItem(NodeId registrationNode);
    void RemoveFromList(NodeId fileNode);
    // After File > Open (replaceExisting false: a known path is left alone) or a save or an area change
    // (true: the old record goes first). A new shown node is expanded to and selected; returns the path's node.
    // While path.dat's files are still loading the file is placed at once and the rest keep coming:
    // one path.dat holds counts as known (placed now where it belongs, not selected).
    NodeId PlaceAndSelect(const std::string& path, bool replaceExisting);
    // The file failed to open: true when "File not found" is due (it was not already missing).
    bool MarkOpenFailed(NodeId fileNode);
    // The file open offline is drawn apart; paths compare without regard to ASCII case.
    void UpdateFileStates(const std::string& openRdbPath);

    int OnlyReg() const { return m_onlyReg; }
    // Writes OnlyReg back to the profile (at exit).
    void WriteSettings();

    // The tree. Children(kNoNode) is the top level, which holds the root alone.
    NodeId Root() const { return m_root; }
    bool Contains(NodeId node) const;
    const std::vector<NodeId>& Children(NodeId node) const;
    NodeId Parent(NodeId node) const;
    int Row(NodeId node) const;
    const std::string& Text(NodeId node) const;
    NodeLook Look(NodeId node) const;
    bool IsItemBold(NodeId node) const { return Look(node).bold; }
    RdbFileItem* Record(NodeId node) const;
    std::string TooltipText(NodeId node) const;
    NodeId SelectedNode() const { return m_selected; }
    void Select(NodeId node);
    // The registration the selected node shows in the form; none for the root.
    RegisteredItem* SelectedRegisteredItem() const;
    bool IsExpanded(NodeId node) const;
    void Expand(NodeId node, bool expanded = true);

    // The registration list and the record list, in order of creation.
    std::vector<RegisteredItem*> Registrations() const;
    std::vector<RdbFileItem*> Records() const;
    std::size_t NodeCount() const { return m_nodes.size() - 1; }

private:
    struct Node {
        NodeId parent = kNoNode;
        std::string text;
        std::string sortKey;
        RdbFileItem* record = nullptr;
        std::vector<NodeId> children; // sorted by text
        bool expanded = false;
    };
    struct RegistrationSlot {
        std::list<std::unique_ptr<RegisteredItem>>::iterator position;
        std::uint64_t sequence = 0;
        bool matchable = true; // false while a placeholder is being taken over
    };

    bool NodeBefore(NodeId left, NodeId right) const;
    std::vector<NodeId>::const_iterator FindChild(const Node& parent, NodeId child) const;
    NodeId InsertNode(const std::string& text, NodeId parent, RdbFileItem* record);
    void SetNodeText(NodeId node, const std::string& text);
    void RemoveNodeOnly(NodeId node);
    void RemoveNode(NodeId node); // with its children and records; the load goes on
    // Places a record held in the list (again) by its area: under its registration, a new
    // placeholder, or hidden.
    void AttachRecord(RdbFileItem* record);
    void MoveRecordToEnd(RdbFileItem* record);
    bool IsPendingPath(const std::string& path) const;
    RegisteredItem* CreateRegistration(const RegistrationFields& fields, bool registered, const std::string& text);
    RdbFileItem* AddRecord(std::unique_ptr<RdbFileItem> record);
    void EraseRecord(RdbFileItem* record);
    void EraseRegistration(RegisteredItem* item);
    void IndexArea(RegisteredItem* item);
    void UnindexArea(RegisteredItem* item);
    void ClearAll();
    void EndLoad();
    void TakeTurn(RdbFileItem* record);
    RdbFileItem* PlaceFile(const std::string& path);
    RdbFileItem* PlaceRecord(std::unique_ptr<RdbFileItem> created);
    void PlaceWorkList();
    void ExpandRootAndSelectFirst();
    std::vector<RegistrationFields> RegisteredFields() const;
    std::vector<std::string> FilePaths() const;
    void NotifyChanged(NodeId node);

    std::filesystem::path m_folder;
    RegistryOwnerLock m_ownerLock;
    bool m_readOnly = false;
    // What the files gave, for a read-only registry to tell whether it was changed.
    std::vector<RegistrationFields> m_loadedEntries;
    std::vector<std::string> m_loadedPaths;
    ProfileStore& m_profile;
    RdbFileAccess& m_files;
    EquipmentTreeObserver* m_observer = nullptr;
    int m_onlyReg = 1;

    std::unordered_map<NodeId, Node> m_nodes;
    NodeId m_nextNode = 1;
    NodeId m_root = kNoNode;
    NodeId m_selected = kNoNode;

    std::list<std::unique_ptr<RegisteredItem>> m_registrations;
    std::unordered_map<const RegisteredItem*, RegistrationSlot> m_registrationSlots;
    std::uint64_t m_nextSequence = 0;
    std::unordered_map<std::string, std::map<std::uint64_t, RegisteredItem*>> m_byArea;

    std::list<std::unique_ptr<RdbFileItem>> m_records;
    std::unordered_map<const RdbFileItem*, std::list<std::unique_ptr<RdbFileItem>>::iterator> m_recordPositions;
    std::unordered_map<std::string, RdbFileItem*> m_byPath;

    std::vector<std::string> m_workList;
    std::vector<std::string> m_pending; // path.dat's paths not placed yet, from m_pendingNext on
    std::size_t m_pendingNext = 0;
    std::uint64_t m_loadGeneration = 0;
    bool m_loading = false;
    NodeId m_loadSelection = kNoNode; // what BeginLoad selected; the end of the load may move it
    bool m_pathsDamaged = false;
    // Files placed while path.dat's were still loading, in that order; true: one path.dat holds,
    // whose record goes to its place in the list when its turn comes; false: a new one (or one
    // placed anew), which goes after path.dat's files when the load ends.
    std::unordered_map<const RdbFileItem*, bool> m_placedEarly;
    std::vector<RdbFileItem*> m_earlyOrder;

    std::string m_openPathUpper; // the RDB file open offline, upper-cased
    std::unordered_map<std::string, std::vector<RdbFileItem*>> m_byUpperPath;
    std::vector<RdbFileItem*> m_openRecords; // records in the open state

    RegistryLoadReport m_lastLoad;
    // What a damaged file gave; while the registry still equals it, the file is not rewritten.
    std::optional<std::vector<RegistrationFields>> m_damagedEntries;
    std::optional<std::vector<std::string>> m_damagedPaths;
};

} // namespace ostrel
