/*
 * Keeps a tree of registrations with their RDB files, owns the records behind it, and loads and
 * saves both as a pair of registry files. A file joins a registration through its area text;
 * without a match it is hidden or hung under a placeholder, depending on m_onlyReg. Loading goes
 * in steps: BeginLoad queues the paths, PlacePending or FinishLoading places them, and EndLoad
 * settles the order. Most changes finish a running load first; PlaceAndSelect and SaveRegistry
 * instead work in the middle of one. Nodes and records refer to each other, so both sides must
 * change together.
 */
#include "ostrel/files/registry/EquipmentTreeModel.h"

#include <algorithm>
#include <unordered_set>

#include "core/NumberText.h"

namespace ostrel {
namespace {

// Children and Text return references; for an unknown node they refer to these lasting empty
// values and not to a temporary.
const std::vector<NodeId> kNoChildren;
const std::string kNoText;

} // namespace

EquipmentTreeModel::EquipmentTreeModel(std::filesystem::path folder, ProfileStore& profile, RdbFileAccess& files)
    : m_folder(std::move(folder)), m_profile(profile), m_files(files)
{
    // Any stored value but 0 becomes 1, because ToggleOnlyReg computes 1 - m_onlyReg and needs
    // exactly these two states.
    m_onlyReg = m_profile.GetInt(kSettingsSection, kOnlyRegKey, 1) != 0 ? 1 : 0;
    // A real entry under kNoNode gives the root a parent, so InsertNode, FindChild and Row need no
    // special case for it.
    m_nodes.emplace(kNoNode, Node{}); // the invisible top level
}

EquipmentTreeModel::~EquipmentTreeModel() = default;

// ---- nodes ----

bool EquipmentTreeModel::NodeBefore(NodeId left, NodeId right) const
{
    // The order is upper-cased text, then exact text, then id. The id keeps the order strict for
    // equal texts, which lets FindChild hit one given node: of two nodes "Pump" with ids 4 and 7,
    // 4 comes first.
    const Node& a = m_nodes.at(left);
    const Node& b = m_nodes.at(right);
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    if (a.text != b.text)
        return a.text < b.text;
    return left < right;
}

std::vector<NodeId>::const_iterator EquipmentTreeModel::FindChild(const Node& parent, NodeId child) const
{
    // A binary search, valid only while the children are sorted by the text their nodes hold now.
    // It must therefore run before a node's text is changed.
    const auto found = std::lower_bound(parent.children.begin(), parent.children.end(), child,
                                        [this](NodeId a, NodeId b) { return NodeBefore(a, b); });
    return found != parent.children.end() && *found == child ? found : parent.children.end();
}

NodeId EquipmentTreeModel::InsertNode(const std::string& text, NodeId parent, RdbFileItem* record)
{
    // The counter is not reset by ClearAll, so an id remembered from before a reload does not come
    // to mean another node.
    const NodeId id = m_nextNode++;
    Node node;
    node.parent = parent;
    node.text = text;
    node.sortKey = platform::AsciiUpper(text);
    node.record = record;
    // The node has to be in m_nodes before its row is searched, because NodeBefore looks up both
    // ids there.
    m_nodes.emplace(id, std::move(node));
    if (record != nullptr)
        record->hItem = id;

    // children stay sorted by text on every insertion, as the platform tree re-sorted them
    std::vector<NodeId>& siblings = m_nodes.at(parent).children;
    const auto at =
        std::upper_bound(siblings.begin(), siblings.end(), id, [this](NodeId a, NodeId b) { return NodeBefore(a, b); });
    // Taken before the insertion, which invalidates the iterator. The observer is told afterwards,
    // when the node can already be queried.
    const int row = static_cast<int>(at - siblings.begin());
    siblings.insert(at, id);
    if (m_observer)
        m_observer->NodeInserted(parent, row, id);
    return id;
}

void EquipmentTreeModel::SetNodeText(NodeId id, const std::string& text)
{
    Node& node = m_nodes.at(id);
    if (node.text == text)
        return;
    std::vector<NodeId>& siblings = m_nodes.at(node.parent).children;
    // The node leaves the list under its old text and returns under the new one; with the text
    // changed first, the search could miss it.
    siblings.erase(FindChild(m_nodes.at(node.parent), id));
    node.text = text;
    node.sortKey = platform::AsciiUpper(text);
    siblings.insert(
        std::upper_bound(siblings.begin(), siblings.end(), id, [this](NodeId a, NodeId b) { return NodeBefore(a, b); }),
        id);
    NotifyChanged(id);
    if (m_observer)
        m_observer->ChildrenReordered(node.parent);
}

void EquipmentTreeModel::NotifyChanged(NodeId node)
{
    if (m_observer)
        m_observer->NodeChanged(node);
}

void EquipmentTreeModel::RemoveNodeOnly(NodeId id)
{
    const auto found = m_nodes.find(id);
    Node& node = found->second;
    // Done while the node is still in its parent's list, since its neighbours are found from its
    // place there. The sibling before it is preferred, then the one after it, then the parent:
    // with b selected in a, b, c, the selection goes to a.
    if (m_selected == id) {
        // the selection moves to a neighbour, as the platform tree moved it
        const std::vector<NodeId>& siblings = m_nodes.at(node.parent).children;
        const auto at = FindChild(m_nodes.at(node.parent), id);
        NodeId next = node.parent;
        if (at != siblings.begin())
            next = *(at - 1);
        else if (at + 1 != siblings.end())
            next = *(at + 1);
        Select(next);
    }
    std::vector<NodeId>& siblings = m_nodes.at(node.parent).children;
    const auto at = FindChild(m_nodes.at(node.parent), id);
    // Unlike an insertion, a removal is announced before it happens, with the row the node still
    // has.
    if (m_observer)
        m_observer->NodeRemoving(node.parent, static_cast<int>(at - siblings.begin()), id);
    siblings.erase(at);
    m_nodes.erase(found);
}

void EquipmentTreeModel::DeleteNode(NodeId node)
{
    // RemoveNode itself leaves a running load alone, because PlaceAndSelect uses it in the middle
    // of one.
    FinishLoading();
    RemoveNode(node);
}

void EquipmentTreeModel::RemoveNode(NodeId node)
{
    if (node == kNoNode || !m_nodes.contains(node))
        return;
    // Children go first, so removing a registration also removes the records of its files. The
    // list is looked up anew in each round because the call shortens it.
    while (!m_nodes.at(node).children.empty())
        RemoveNode(m_nodes.at(node).children.back());
    // Read before the node that holds the pointer is erased.
    RdbFileItem* record = m_nodes.at(node).record;
    RemoveNodeOnly(node);
    if (node == m_root)
        m_root = kNoNode;
    if (record == nullptr)
        return;
    // Only the record of the registration node itself takes the registration with it; the record
    // of a file points to the same registration and must leave it alone.
    if (record->nKind == kRegistrationRecord && record->pRegistered != nullptr)
        EraseRegistration(record->pRegistered);
    EraseRecord(record);
}

void EquipmentTreeModel::DeleteChildren(NodeId node)
{
    FinishLoading();
    if (!m_nodes.contains(node))
        return;
    // from the last child on, so no sibling moves
    while (!m_nodes.at(node).children.empty())
        RemoveNode(m_nodes.at(node).children.back());
}

// ---- lists ----

RegisteredItem* EquipmentTreeModel::CreateRegistration(const RegistrationFields& fields, bool registered,
                                                       const std::string& text)
{
    auto item = std::make_unique<RegisteredItem>();
    static_cast<RegistrationFields&>(*item) = fields;
    item->bRegistered = registered ? 1 : 0;
    RegisteredItem* raw = item.get();
    m_registrations.push_back(std::move(item));
    // The slot keeps the list position, so EraseRegistration needs no search, and the sequence
    // number under which the item sits in the index of its area.
    m_registrationSlots[raw] = RegistrationSlot{std::prev(m_registrations.end()), m_nextSequence++, true};
    IndexArea(raw);

    // A registration node gets a record as well, because Look and the delete functions tell the
    // kinds of node apart by the record's nKind.
    auto record = std::make_unique<RdbFileItem>();
    record->nKind = kRegistrationRecord;
    record->pRegistered = raw;
    record->nState = kFilePresent;
    RdbFileItem* recordRaw = AddRecord(std::move(record));
    // InsertNode sets hItem in the record only; the registration keeps its own copy. m_root must
    // exist by now, which the callers see to.
    raw->hItem = InsertNode(text, m_root, recordRaw);
    return raw;
}

RdbFileItem* EquipmentTreeModel::AddRecord(std::unique_ptr<RdbFileItem> record)
{
    RdbFileItem* raw = record.get();
    m_records.push_back(std::move(record));
    m_recordPositions[raw] = std::prev(m_records.end());
    // Only file records are indexed by path. The exact path leads to one record, the upper-cased
    // path to a list, since "a.rdb" and "A.RDB" are different paths with the same upper-cased key.
    if (raw->nKind == kFileRecord) {
        m_byPath[raw->GetPath()] = raw;
        m_byUpperPath[platform::AsciiUpper(raw->GetPath())].push_back(raw);
    }
    return raw;
}

void EquipmentTreeModel::EraseRecord(RdbFileItem* record)
{
    const auto found = m_recordPositions.find(record);
    if (found == m_recordPositions.end())
        return;
    if (record->nKind == kFileRecord) {
        const auto byPath = m_byPath.find(record->GetPath());
        if (byPath != m_byPath.end() && byPath->second == record)
            m_byPath.erase(byPath);
        const auto byUpper = m_byUpperPath.find(platform::AsciiUpper(record->GetPath()));
        if (byUpper != m_byUpperPath.end()) {
            std::erase(byUpper->second, record);
            if (byUpper->second.empty())
                m_byUpperPath.erase(byUpper);
        }
        // The pointer must leave these containers before m_records frees the record. m_earlyOrder
        // keeps it, so readers of that list must find the pointer in m_placedEarly before they
        // follow it.
        std::erase(m_openRecords, record);
        m_placedEarly.erase(record);
    }
    m_records.erase(found->second);
    m_recordPositions.erase(found);
}

void EquipmentTreeModel::EraseRegistration(RegisteredItem* item)
{
    const auto found = m_registrationSlots.find(item);
    if (found == m_registrationSlots.end())
        return;
    // UnindexArea needs the slot, so it runs before the slot is erased. The list entry goes last
    // because erasing it frees the item.
    UnindexArea(item);
    const auto position = found->second.position;
    m_registrationSlots.erase(found);
    m_registrations.erase(position);
}

void EquipmentTreeModel::IndexArea(RegisteredItem* item)
{
    RegistrationSlot& slot = m_registrationSlots.at(item);
    slot.matchable = true;
    m_byArea[item->SetupPosition].emplace(slot.sequence, item);
}

void EquipmentTreeModel::UnindexArea(RegisteredItem* item)
{
    RegistrationSlot& slot = m_registrationSlots.at(item);
    // An item can already be out of the index: UpdateRegisteredItem takes a placeholder out early,
    // and erasing it later comes through here again.
    if (!slot.matchable)
        return;
    slot.matchable = false;
    const auto found = m_byArea.find(item->SetupPosition);
    if (found == m_byArea.end())
        return;
    found->second.erase(slot.sequence);
    // An empty entry must not stay, because FindRegisteredByArea takes the first item of an entry
    // without testing for one.
    if (found->second.empty())
        m_byArea.erase(found);
}

void EquipmentTreeModel::ClearAll()
{
    // m_workList is not cleared here, because BeginLoad still adds its paths to the queue after
    // this call.
    m_nodes.clear();
    m_nodes.emplace(kNoNode, Node{});
    m_root = kNoNode;
    m_selected = kNoNode;
    m_byPath.clear();
    m_byUpperPath.clear();
    m_openRecords.clear();
    m_pending.clear();
    m_pendingNext = 0;
    m_loading = false;
    m_placedEarly.clear();
    m_earlyOrder.clear();
    // A new generation makes PlacePending refuse headers that were prepared for the load dropped
    // here.
    ++m_loadGeneration;
    m_recordPositions.clear();
    m_records.clear();
    m_byArea.clear();
    m_registrationSlots.clear();
    m_registrations.clear();
    if (m_observer)
        m_observer->ModelReset();
}

std::vector<RegistrationFields> EquipmentTreeModel::RegisteredFields() const
{
    std::vector<RegistrationFields> fields;
    // Placeholders, with bRegistered 0, are left out, so SaveRegistry does not write them as
    // entries.
    for (const auto& item : m_registrations) {
        if (item->bRegistered)
            fields.push_back(item->Fields());
    }
    return fields;
}

std::vector<std::string> EquipmentTreeModel::FilePaths() const
{
    std::vector<std::string> paths;
    paths.reserve(m_byPath.size());
    // Walks the record list and not m_byPath, because the list carries the order in which the
    // paths are saved. Hidden files are included.
    for (const auto& record : m_records) {
        if (record->nKind == kFileRecord)
            paths.push_back(record->GetPath());
    }
    return paths;
}

std::vector<RegisteredItem*> EquipmentTreeModel::Registrations() const
{
    std::vector<RegisteredItem*> items;
    items.reserve(m_registrations.size());
    for (const auto& item : m_registrations)
        items.push_back(item.get());
    return items;
}

std::vector<RdbFileItem*> EquipmentTreeModel::Records() const
{
    std::vector<RdbFileItem*> records;
    records.reserve(m_records.size());
    for (const auto& record : m_records)
        records.push_back(record.get());
    return records;
}

// ---- loading and saving ----

RegistryLoadReport EquipmentTreeModel::LoadRegistry(bool readFiles)
{
    // Without reading the files, only the collected work list is added to what the tree already
    // holds, and the report returned is the one of the last load.
    if (readFiles) {
        BeginLoad();
        FinishLoading();
    } else {
        FinishLoading();
        PlaceWorkList();
        ExpandRootAndSelectFirst();
    }
    return m_lastLoad;
}

RegistryLoadReport EquipmentTreeModel::BeginLoad()
{
    // the pair is read under the registry lock; without it (another Ostrel saving for longer than
    // the wait) the files are read anyway
    RegistryLock lock;
    (void)lock.Acquire(m_folder);
    ClearAll();
    m_root = InsertNode(kRootNodeText, kNoNode, nullptr);
    m_lastLoad = RegistryLoadReport{};

    LoadedRegistry files = LoadRegistryFiles(m_folder, m_profile);
    LoadedEntries& entries = files.entries;
    m_lastLoad.entryStatus = entries.status;
    m_lastLoad.entryFault = entries.fault;
    m_lastLoad.entryFromProfile = entries.fromProfile;
    for (const RegistrationFields& fields : entries.entries)
        CreateRegistration(fields, true, fields.SetupPosition);
    // A read-only instance keeps what it loaded, so SaveRegistry can tell whether anything was
    // changed. The copy must come before the move below, which empties the list.
    if (m_readOnly)
        m_loadedEntries = entries.entries;
    // The entries a damaged file still gave are remembered; while the registered entries equal
    // them, SaveRegistry leaves that file as it is.
    m_damagedEntries.reset();
    if (entries.status == RegistryFileStatus::Damaged)
        m_damagedEntries = std::move(entries.entries);

    LoadedPaths& paths = files.paths;
    m_lastLoad.pathStatus = paths.status;
    m_lastLoad.pathFault = paths.fault;
    if (m_readOnly) {
        // held once each, as the tree holds them
        m_loadedPaths.clear();
        std::unordered_set<std::string> seen;
        for (const std::string& path : paths.paths) {
            if (seen.insert(path).second)
                m_loadedPaths.push_back(path);
        }
    }
    m_pending = std::move(paths.paths);
    // paths a scan collected before the load come after path.dat's
    m_pending.insert(m_pending.end(), m_workList.begin(), m_workList.end());
    m_workList.clear();
    m_pendingNext = 0;
    // From here PlacePending accepts batches that carry this generation and start at
    // m_pendingNext.
    ++m_loadGeneration;
    m_loading = true;
    m_pathsDamaged = paths.status == RegistryFileStatus::Damaged;
    m_damagedPaths.reset();

    // The registrations are already in the tree, so one can be selected before the first file is
    // placed.
    ExpandRootAndSelectFirst();
    m_loadSelection = m_selected;
    // With no path queued there is no batch to wait for, so the load ends here.
    if (m_pending.empty())
        EndLoad();
    return m_lastLoad;
}

bool EquipmentTreeModel::PlacePending(std::uint64_t generation, std::size_t first,
                                      std::span<const std::optional<ByteVector>> headers)
{
    // A batch counts only if it belongs to the running load and starts exactly where placing
    // stands. With m_pendingNext at 20, a batch whose first is 10 is refused, and so is one
    // prepared before FinishLoading ended the load.
    if (!m_loading || generation != m_loadGeneration || first != m_pendingNext)
        return false;
    for (const std::optional<ByteVector>& header : headers) {
        if (m_pendingNext >= m_pending.size())
            break;
        const std::string& path = m_pending[m_pendingNext++];
        // The path may occur twice in the queue, or PlaceAndSelect may have placed it early.
        // Either way no second record is made; at most the existing one changes its place in the
        // list.
        if (RdbFileItem* existing = FindFileRecord(path)) {
            TakeTurn(existing);
            continue;
        }
        auto created = std::make_unique<RdbFileItem>();
        created->nKind = kFileRecord;
        // The header comes from the batch and not through m_files, which is the difference from
        // PlaceFile. An empty optional is passed on as it is.
        created->TakeHeader(path, header);
        PlaceRecord(std::move(created));
    }
    if (m_pendingNext >= m_pending.size())
        EndLoad();
    return true;
}

void EquipmentTreeModel::FinishLoading()
{
    if (!m_loading)
        return;
    // Goes on where PlacePending stopped and reads the headers through m_files: with 10 paths and
    // m_pendingNext at 3, the paths 3 to 9 are placed here. Without a running load the call
    // returns at once, so callers need not ask first.
    while (m_pendingNext < m_pending.size()) {
        const std::string& path = m_pending[m_pendingNext++];
        if (RdbFileItem* existing = FindFileRecord(path))
            TakeTurn(existing);
        else
            PlaceFile(path);
    }
    EndLoad();
}

void EquipmentTreeModel::TakeTurn(RdbFileItem* record)
{
    // a file of path.dat placed before its turn takes its place in the list now
    const auto early = m_placedEarly.find(record);
    // The value is true for a file that path.dat also holds and false for one placed anew. Only
    // the first kind moves now; the second waits for EndLoad.
    if (early == m_placedEarly.end() || !early->second)
        return;
    m_placedEarly.erase(early);
    MoveRecordToEnd(record);
}

void EquipmentTreeModel::MoveRecordToEnd(RdbFileItem* record)
{
    const auto found = m_recordPositions.find(record);
    // splice relinks the list entry without copying it, so the iterator in m_recordPositions and
    // the pointers to the record stay valid.
    if (found != m_recordPositions.end())
        m_records.splice(m_records.end(), m_records, found->second);
}

bool EquipmentTreeModel::IsPendingPath(const std::string& path) const
{
    // Only the part from m_pendingNext on is searched; paths before it have had their turn.
    return m_loading && std::find(m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingNext), m_pending.end(),
                                  path) != m_pending.end();
}

void EquipmentTreeModel::EndLoad()
{
    m_loading = false;
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_pendingNext = 0;
    // Batches still under way for this load are refused from here on.
    ++m_loadGeneration;
    // what the damaged path.dat gave, without the files placed anew meanwhile
    if (m_pathsDamaged) {
        std::vector<std::string> paths;
        for (const auto& record : m_records) {
            const auto early = m_placedEarly.find(record.get());
            if (record->nKind == kFileRecord && (early == m_placedEarly.end() || early->second))
                paths.push_back(record->GetPath());
        }
        // SaveRegistry compares this list with the current paths. A file placed anew is missing
        // from it, so the two differ and path.dat is written again.
        m_damagedPaths = std::move(paths);
    }
    m_pathsDamaged = false;
    // files placed anew during the load come after path.dat's, as after a whole load
    for (RdbFileItem* record : m_earlyOrder) {
        if (m_placedEarly.contains(record))
            MoveRecordToEnd(record);
    }
    m_placedEarly.clear();
    m_earlyOrder.clear();
    // files may have brought a node that sorts first; a selection the user made meanwhile stays
    if (m_selected == m_loadSelection)
        ExpandRootAndSelectFirst();
    m_loadSelection = kNoNode;
}

void EquipmentTreeModel::PlaceWorkList()
{
    for (const std::string& path : m_workList) {
        if (!m_byPath.contains(path))
            PlaceFile(path);
    }
    m_workList.clear();
}

void EquipmentTreeModel::ExpandRootAndSelectFirst()
{
    if (m_root == kNoNode || m_nodes.at(m_root).children.empty())
        return;
    Expand(m_root, true);
    Select(m_nodes.at(m_root).children.front());
}

bool EquipmentTreeModel::ClaimFolder()
{
    // Only the answer that the lock is taken makes this instance read-only; after another error
    // saving is still tried. Call this before BeginLoad, which keeps its copies for comparison
    // only when m_readOnly is set.
    m_readOnly = m_ownerLock.TryTake(m_folder) == std::errc::resource_unavailable_try_again;
    return !m_readOnly;
}

RegistrySaveReport EquipmentTreeModel::SaveRegistry()
{
    RegistrySaveReport report;
    report.folder = m_folder;
    const std::vector<RegistrationFields> entries = RegisteredFields();
    // Left empty, this means that the entry file is not to be written. That is the case while the
    // registered entries are still exactly those a damaged file gave.
    std::optional<ByteVector> entryBytes;
    if (m_damagedEntries && *m_damagedEntries == entries)
        report.entry = SaveOutcome::KeptDamaged;
    else
        entryBytes = SerializeEntryFile(entries);

    std::vector<std::string> paths;
    bool placedAnew = false;
    // Saving does not finish a running load. The paths still queued are put into the list as well,
    // so a save in the middle of a load does not drop them.
    if (!m_loading) {
        paths = FilePaths();
    } else {
        // in the order a whole load and the same changes would give: the files placed so far, the
        // paths not placed yet at their place in path.dat (one placed early among them), then the
        // files placed anew meanwhile; a damaged path.dat is unchanged while it loads
        std::unordered_set<std::string> seen;
        for (const auto& record : m_records) {
            if (record->nKind == kFileRecord && !m_placedEarly.contains(record.get()) &&
                seen.insert(record->GetPath()).second)
                paths.push_back(record->GetPath());
        }
        // Example: path.dat holds A, B, C, D; A is placed, C was placed early and X anew. The
        // first loop gives A, this one B, C, D, and the last one X.
        for (std::size_t i = m_pendingNext; i < m_pending.size(); ++i) {
            const RdbFileItem* record = FindFileRecord(m_pending[i]);
            const auto early = record ? m_placedEarly.find(record) : m_placedEarly.end();
            // A queued path whose record was replaced during the load counts as placed anew, so it
            // is left for the loop below and goes to the end.
            if (early != m_placedEarly.end() && !early->second)
                continue;
            if (seen.insert(m_pending[i]).second)
                paths.push_back(m_pending[i]);
        }
        for (const RdbFileItem* record : m_earlyOrder) {
            const auto early = m_placedEarly.find(record);
            if (early != m_placedEarly.end() && !early->second && seen.insert(record->GetPath()).second) {
                paths.push_back(record->GetPath());
                placedAnew = true;
            }
        }
    }
    std::optional<ByteVector> pathBytes;
    // m_damagedPaths is set only when the load ends. During the load m_pathsDamaged stands in for
    // it, and the damaged file is kept unless a file was placed anew.
    if ((m_damagedPaths && *m_damagedPaths == paths) || (m_loading && m_pathsDamaged && !placedAnew)) {
        report.path = SaveOutcome::KeptDamaged;
    } else {
        PathFileImage image = SerializePathFile(paths);
        report.skippedPaths = std::move(image.skipped);
        pathBytes = std::move(image.bytes);
    }

    if (m_readOnly) {
        // another Ostrel owns the files: nothing is written, and changes made here are not dropped unsaid
        const bool changed = (entryBytes && entries != m_loadedEntries) || (pathBytes && paths != m_loadedPaths);
        // Missing bytes mean a damaged file that is left alone, and its outcome stays KeptDamaged.
        report.entry = entryBytes ? (changed ? SaveOutcome::ReadOnly : SaveOutcome::Unchanged) : report.entry;
        report.path = pathBytes ? (changed ? SaveOutcome::ReadOnly : SaveOutcome::Unchanged) : report.path;
        report.skippedPaths.clear();
        return report;
    }

    RegistryLock lock;
    std::array<std::error_code, 2> errors;
    // Without the lock neither file is written, and the error goes to each file that was due. A
    // file without bytes gets no error, as nothing was to be done for it.
    if (const std::error_code locked = lock.Acquire(m_folder))
        errors = {entryBytes ? locked : std::error_code{}, pathBytes ? locked : std::error_code{}};
    else
        errors = WriteRegistryPair(m_folder, entryBytes ? &*entryBytes : nullptr, pathBytes ? &*pathBytes : nullptr);
    if (entryBytes) {
        report.entryError = errors[0];
        report.entry = report.entryError ? SaveOutcome::Failed : SaveOutcome::Written;
        // The damaged file has now been replaced, so the next save must no longer hold back
        // because of it.
        if (!report.entryError)
            m_damagedEntries.reset();
    }
    if (pathBytes) {
        report.pathError = errors[1];
        report.path = report.pathError ? SaveOutcome::Failed : SaveOutcome::Written;
        // As for the entries: a failed write keeps the list, so the comparison still holds at the
        // next save.
        if (!report.pathError)
            m_damagedPaths.reset();
    }
    return report;
}

RegistrySaveReport EquipmentTreeModel::Reload()
{
    FinishLoading();
    RegistrySaveReport report = SaveRegistry();
    // built from memory rather than from the files just written, so a failed write loses nothing
    const std::vector<RegistrationFields> entries = RegisteredFields();
    // Both lists are copies taken before ClearAll frees the records they come from.
    std::vector<std::string> paths = FilePaths();
    ClearAll();
    m_root = InsertNode(kRootNodeText, kNoNode, nullptr);
    // Placeholders are not carried over. Placing the files makes them again where m_onlyReg asks
    // for them, which is how ToggleOnlyReg takes effect.
    for (const RegistrationFields& fields : entries)
        CreateRegistration(fields, true, fields.SetupPosition);
    m_workList.insert(m_workList.end(), paths.begin(), paths.end());
    PlaceWorkList();
    ExpandRootAndSelectFirst();
    return report;
}

// ---- placing ----

RdbFileItem* EquipmentTreeModel::PlaceRdbFile(const std::string& path)
{
    // PlaceFile does not do this itself, because FinishLoading and PlaceAndSelect call it while a
    // load is running.
    FinishLoading();
    return PlaceFile(path);
}

RdbFileItem* EquipmentTreeModel::PlaceFile(const std::string& path)
{
    // each path is held in at most one file record
    if (RdbFileItem* existing = FindFileRecord(path))
        return existing;
    auto created = std::make_unique<RdbFileItem>();
    created->nKind = kFileRecord;
    created->LoadHeader(path, m_files);
    return PlaceRecord(std::move(created));
}

RdbFileItem* EquipmentTreeModel::PlaceRecord(std::unique_ptr<RdbFileItem> created)
{
    // The root is missing when nothing has been loaded yet or when the root node itself was
    // deleted.
    if (m_root == kNoNode)
        m_root = InsertNode(kRootNodeText, kNoNode, nullptr);
    // The record enters the lists before it is attached, so a file that AttachRecord hides is
    // still owned and its path still saved.
    RdbFileItem* record = AddRecord(std::move(created));
    AttachRecord(record);
    return record;
}

void EquipmentTreeModel::AttachRecord(RdbFileItem* record)
{
    // The area in the record alone decides where the file goes; the comparison is by exact text,
    // case included.
    RegisteredItem* registration = FindRegisteredByArea(record->GetArea());
    if (registration == nullptr) {
        record->pRegistered = nullptr;
        if (m_onlyReg == 1)
            return; // hidden: kept in the record list without a node
        // A placeholder carries only the area and the title with its suffix. It enters the area
        // index like any registration, so the next file of the same area joins it; files with an
        // empty area share one placeholder.
        RegistrationFields fields;
        fields.SetupPosition = record->GetArea();
        const std::string title =
            (fields.SetupPosition.empty() ? std::string(kNoNamedText) : fields.SetupPosition) + kNotRegisteredSuffix;
        registration = CreateRegistration(fields, false, title);
    }
    record->pRegistered = registration;
    // the file open offline is drawn so from its first appearance
    if (record->nState == kFilePresent && !m_openPathUpper.empty() &&
        platform::AsciiUpper(record->GetPath()) == m_openPathUpper) {
        record->nState = kFileOpen;
        m_openRecords.push_back(record);
    }
    InsertNode(record->GetDisplayName(), registration->hItem, record);
}

void EquipmentTreeModel::Rebuild()
{
    FinishLoading();
    for (const auto& item : m_registrations) {
        if (item->bRegistered)
            SetNodeText(item->hItem, item->SetupPosition);
    }
    // The paths are set aside first, because all file records are erased below: those with a node
    // together with their node, the hidden ones separately.
    std::vector<std::string> paths = FilePaths();
    m_workList.insert(m_workList.end(), paths.begin(), paths.end());
    // Only files hang under a registration, so this walk does not alter m_registrations.
    // Placeholders stay and can be matched again by PlaceWorkList.
    for (const auto& item : m_registrations)
        DeleteChildren(item->hItem);
    // Gathered first, because EraseRecord would invalidate the iterator of a walk over m_records.
    std::vector<RdbFileItem*> hidden;
    for (const auto& record : m_records) {
        if (record->nKind == kFileRecord && record->hItem == kNoNode)
            hidden.push_back(record.get());
    }
    for (RdbFileItem* record : hidden)
        EraseRecord(record);
    PlaceWorkList();
}

RegisteredItem* EquipmentTreeModel::FindRegisteredByArea(const std::string& area) const
{
    const auto found = m_byArea.find(area);
    return found == m_byArea.end() ? nullptr : found->second.begin()->second;
}

RdbFileItem* EquipmentTreeModel::FindFileRecord(const std::string& path) const
{
    const auto found = m_byPath.find(path);
    return found == m_byPath.end() ? nullptr : found->second;
}

NodeId EquipmentTreeModel::FindFileNode(const std::string& path) const
{
    const RdbFileItem* record = FindFileRecord(path);
    // kNoNode stands both for an unknown path and for a hidden file; FindFileRecord tells the two
    // apart.
    return record == nullptr ? kNoNode : record->hItem;
}

int EquipmentTreeModel::FindArea(const std::string& area, RegisteredItem*& current, bool select)
{
    FinishLoading();
    // The answer is 0 when no other registration has the area, 2 when the first other one found is
    // registered, and 1 when it is a placeholder. current is passed over, so an item being edited
    // does not collide with itself. With select, a placeholder found becomes both current and the
    // selection.
    const auto found = m_byArea.find(area);
    if (found == m_byArea.end())
        return 0;
    for (const auto& [sequence, item] : found->second) {
        if (item == current)
            continue;
        if (item->bRegistered)
            return 2;
        if (select) {
            current = item;
            Select(item->hItem);
        }
        return 1;
    }
    return 0;
}

RegisteredItem* EquipmentTreeModel::AddRegisteredItem(const RegistrationFields& fields)
{
    FinishLoading();
    if (m_root == kNoNode)
        m_root = InsertNode(kRootNodeText, kNoNode, nullptr);
    return CreateRegistration(fields, true, fields.SetupPosition);
}

std::vector<std::string> EquipmentTreeModel::UpdateRegisteredItem(RegisteredItem* item,
                                                                  const RegistrationFields& fields)
{
    FinishLoading();
    std::vector<std::string> failed;
    // The pointer is looked up before it is followed, so an item that has been deleted gives an
    // empty result.
    if (item == nullptr || !m_registrationSlots.contains(item))
        return failed;
    RegisteredItem* placeholder = nullptr;
    const std::string oldArea = item->SetupPosition;
    if (fields.SetupPosition != item->SetupPosition) {
        // Null, so FindArea passes over nothing. The item itself cannot be found, as it still sits
        // under its old area.
        RegisteredItem* current = nullptr;
        if (FindArea(fields.SetupPosition, current, true) == 1) {
            placeholder = current;
            // out of the matching, so its files join the changed registration
            UnindexArea(placeholder);
        }
        // The new area goes into the header of each file of the registration. A file that is not
        // found is noted for the caller, and the loop goes on with the others.
        for (const NodeId child : m_nodes.at(item->hItem).children) {
            RdbFileItem* record = m_nodes.at(child).record;
            if (record != nullptr && record->nKind == kFileRecord &&
                record->SetArea(fields.SetupPosition, m_files) == SetAreaResult::FileNotFound)
                failed.push_back(record->GetPath());
        }
    }
    // The index is keyed by SetupPosition, so the item must leave it before the fields are
    // overwritten and return afterwards; otherwise its entry would stay under the old area.
    UnindexArea(item);
    static_cast<RegistrationFields&>(*item) = fields;
    IndexArea(item);
    if (item->bRegistered)
        SetNodeText(item->hItem, item->SetupPosition);
    NotifyChanged(item->hItem);
    // oldArea is a copy because item->SetupPosition holds the new text by now. With the area
    // unchanged, no file can have changed its registration.
    if (fields.SetupPosition == oldArea)
        return failed;

    // Only files that change their registration move: the registration's own files that do not
    // carry its new area (their header read again where it could not be written), the
    // placeholder's files and hidden files of the new area. Every other file stays as it is.
    std::vector<RdbFileItem*> moving;
    // The records are collected first and moved later, because moving one alters the lists of
    // children walked here.
    for (const NodeId child : m_nodes.at(item->hItem).children) {
        RdbFileItem* record = m_nodes.at(child).record;
        if (record == nullptr || record->nKind != kFileRecord)
            continue;
        if (std::find(failed.begin(), failed.end(), record->GetPath()) != failed.end())
            record->LoadHeader(record->GetPath(), m_files);
        if (FindRegisteredByArea(record->GetArea()) != item)
            moving.push_back(record);
    }
    // The placeholder has left the area index, so AttachRecord cannot put its files back under it.
    if (placeholder != nullptr) {
        for (const NodeId child : m_nodes.at(placeholder->hItem).children) {
            if (RdbFileItem* record = m_nodes.at(child).record)
                moving.push_back(record);
        }
    }
    for (const auto& record : m_records) {
        if (record->nKind == kFileRecord && record->hItem == kNoNode &&
            FindRegisteredByArea(record->GetArea()) != nullptr)
            moving.push_back(record.get());
    }
    for (RdbFileItem* record : moving) {
        if (record->hItem != kNoNode) {
            // Only the node goes and the record stays alive. hItem is cleared because AttachRecord
            // may hide the file, and a hidden file must not refer to a removed node.
            RemoveNodeOnly(record->hItem);
            record->hItem = kNoNode;
        }
        // The open mark is taken back so that AttachRecord can set it again from m_openPathUpper
        // and enter the record in m_openRecords once.
        std::erase(m_openRecords, record);
        if (record->nState == kFileOpen)
            record->nState = kFilePresent;
        AttachRecord(record);
    }
    // All its files have moved by now, so only the placeholder itself is removed.
    if (placeholder != nullptr)
        RemoveNode(placeholder->hItem);
    return failed;
}

void EquipmentTreeModel::RegisterPlaceholder(RegisteredItem* item, const RegistrationFields& fields)
{
    FinishLoading();
    if (item == nullptr || !m_registrationSlots.contains(item))
        return;
    // The area in fields is not taken over. The item keeps the area its files carry, so no file
    // has to move and the index entry stays right.
    item->bRegistered = 1;
    item->Serial = fields.Serial;
    item->MadeTime = fields.MadeTime;
    item->SetupTime = fields.SetupTime;
    item->Record = fields.Record;
    NotifyChanged(item->hItem);
}

bool EquipmentTreeModel::AddToWorkList(const std::string& path)
{
    // Refuses only a path already in the work list; one the tree holds is sorted out when the list
    // is placed.
    if (std::find(m_workList.begin(), m_workList.end(), path) != m_workList.end())
        return false;
    m_workList.push_back(path);
    return true;
}

// ---- commands ----

RegistrySaveReport EquipmentTreeModel::ToggleOnlyReg()
{
    // Only the value in memory changes here; WriteSettings puts it into the profile.
    m_onlyReg = 1 - m_onlyReg;
    return Reload();
}

void EquipmentTreeModel::DeleteAll()
{
    FinishLoading();
    if (m_root == kNoNode)
        return;
    // With the root selected first, the selection does not wander from sibling to sibling, with a
    // notice each time, while the children are removed.
    Select(m_root);
    DeleteChildren(m_root); // hidden file records have no node and stay
}

void EquipmentTreeModel::DeleteItem(NodeId registrationNode)
{
    FinishLoading();
    const RdbFileItem* record = Record(registrationNode);
    if (record == nullptr || record->nKind != kRegistrationRecord)
        return;
    DeleteChildren(registrationNode);
    const Node& parent = m_nodes.at(m_nodes.at(registrationNode).parent);
    const auto at = FindChild(parent, registrationNode);
    // The selection moves before the node goes, so RemoveNodeOnly need not choose. For the first
    // registration it goes to the root, where RemoveNodeOnly would have taken the next sibling.
    Select(at != parent.children.begin() ? *(at - 1) : m_root);
    DeleteNode(registrationNode);
}

void EquipmentTreeModel::RemoveFromList(NodeId fileNode)
{
    FinishLoading();
    const RdbFileItem* record = Record(fileNode);
    if (record == nullptr || record->nKind != kFileRecord)
        return;
    const NodeId parentId = m_nodes.at(fileNode).parent;
    const Node& parent = m_nodes.at(parentId);
    const auto at = FindChild(parent, fileNode);
    // As in DeleteItem, but the first file hands the selection to its registration. Removing the
    // node erases the record, and no call goes to m_files.
    Select(at != parent.children.begin() ? *(at - 1) : parentId);
    DeleteNode(fileNode);
}

NodeId EquipmentTreeModel::PlaceAndSelect(const std::string& path, bool replaceExisting)
{
    // no wait for the rest of path.dat: this one file is placed now, the others as they come
    const bool inPathFile = IsPendingPath(path);
    if (RdbFileItem* existing = FindFileRecord(path)) {
        // The id returned is kNoNode when the known file is hidden. The selection is not changed.
        if (!replaceExisting)
            return existing->hItem;
        // RemoveNode erases the record together with the node; a hidden record has no node and
        // must be erased directly. PlaceFile then reads the header anew.
        if (existing->hItem != kNoNode)
            RemoveNode(existing->hItem);
        else
            EraseRecord(existing);
    }
    RdbFileItem* record = PlaceFile(path);
    if (m_loading) {
        // a known file (path.dat holds it) is left where a whole load would have put it
        const bool atItsTurn = inPathFile && !replaceExisting;
        m_placedEarly[record] = atItsTurn;
        m_earlyOrder.push_back(record);
        if (atItsTurn)
            return record->hItem;
    }
    // A file hidden by m_onlyReg has no node to show, and the result is then kNoNode.
    if (record->hItem != kNoNode) {
        Expand(Parent(record->hItem), true);
        Select(record->hItem);
    }
    return record->hItem;
}

bool EquipmentTreeModel::MarkOpenFailed(NodeId fileNode)
{
    RdbFileItem* record = Record(fileNode);
    if (record == nullptr || record->nKind != kFileRecord)
        return false;
    // The result is true only when the state changes, so a second failure on the same node gives
    // false. UpdateFileStates leaves a missing file as it is.
    const bool wasPresent = record->nState != kFileMissing;
    record->nState = kFileMissing;
    NotifyChanged(fileNode);
    return wasPresent;
}

void EquipmentTreeModel::UpdateFileStates(const std::string& openRdbPath)
{
    // only the records of the old and of the new open path can change: no walk over the whole registry
    m_openPathUpper = platform::AsciiUpper(openRdbPath);
    std::vector<RdbFileItem*> stillOpen;
    for (RdbFileItem* record : m_openRecords) {
        // A record marked missing since then drops out of the list and keeps its state.
        if (record->nState != kFileOpen)
            continue;
        if (!m_openPathUpper.empty() && platform::AsciiUpper(record->GetPath()) == m_openPathUpper) {
            stillOpen.push_back(record);
            continue;
        }
        record->nState = kFilePresent;
        if (record->hItem != kNoNode)
            NotifyChanged(record->hItem);
    }
    m_openRecords = std::move(stillOpen);
    // An empty path means that no file is open; the old marks have been taken back above and there
    // is nothing to set.
    if (m_openPathUpper.empty())
        return;
    const auto found = m_byUpperPath.find(m_openPathUpper);
    if (found == m_byUpperPath.end())
        return;
    for (RdbFileItem* record : found->second) {
        // A record still open from before is not kFilePresent, so it is skipped and does not enter
        // m_openRecords twice.
        if (record->hItem == kNoNode || record->nState != kFilePresent)
            continue;
        record->nState = kFileOpen;
        m_openRecords.push_back(record);
        NotifyChanged(record->hItem);
    }
}

void EquipmentTreeModel::WriteSettings() { m_profile.WriteInt(kSettingsSection, kOnlyRegKey, m_onlyReg); }

// ---- tree queries ----

bool EquipmentTreeModel::Contains(NodeId node) const { return node != kNoNode && m_nodes.contains(node); }

const std::vector<NodeId>& EquipmentTreeModel::Children(NodeId node) const
{
    const auto found = m_nodes.find(node);
    return found == m_nodes.end() ? kNoChildren : found->second.children;
}

NodeId EquipmentTreeModel::Parent(NodeId node) const
{
    const auto found = m_nodes.find(node);
    return found == m_nodes.end() ? kNoNode : found->second.parent;
}

int EquipmentTreeModel::Row(NodeId node) const
{
    // The invisible top level and unknown ids have no row.
    if (!Contains(node))
        return -1;
    const Node& parent = m_nodes.at(m_nodes.at(node).parent);
    const auto at = FindChild(parent, node);
    return at == parent.children.end() ? -1 : static_cast<int>(at - parent.children.begin());
}

const std::string& EquipmentTreeModel::Text(NodeId node) const
{
    const auto found = m_nodes.find(node);
    return found == m_nodes.end() ? kNoText : found->second.text;
}

RdbFileItem* EquipmentTreeModel::Record(NodeId node) const
{
    const auto found = m_nodes.find(node);
    return found == m_nodes.end() ? nullptr : found->second.record;
}

NodeLook EquipmentTreeModel::Look(NodeId node) const
{
    const RdbFileItem* record = Record(node);
    // The root is the node without a record; an unknown id gets the same look.
    if (record == nullptr)
        return NodeLook{NodeImage::Root, false, kDefaultColour};
    if (record->nKind == kRegistrationRecord)
        return NodeLook{NodeImage::Registration, false, Rgb(0, 0, 0)};
    switch (record->nState) {
    case kFileOpen: return NodeLook{NodeImage::OpenFile, true, Rgb(255, 0, 0)};
    case kFileMissing: return NodeLook{NodeImage::MissingFile, false, Rgb(185, 185, 185)};
    default: return NodeLook{NodeImage::File, false, Rgb(0, 0, 0)};
    }
}

std::string EquipmentTreeModel::TooltipText(NodeId node) const
{
    const RdbFileItem* record = Record(node);
    return record == nullptr ? Text(node) : record->GetDescription();
}

void EquipmentTreeModel::Select(NodeId node)
{
    // kNoNode is accepted and clears the selection; an unknown id is ignored.
    if (node != kNoNode && !Contains(node))
        return;
    if (node == m_selected)
        return;
    // Stored before the notice, so an observer that selects the same node again causes no further
    // call.
    m_selected = node;
    if (m_observer)
        m_observer->SelectionChanged(node);
}

RegisteredItem* EquipmentTreeModel::SelectedRegisteredItem() const
{
    const RdbFileItem* record = Record(m_selected);
    // Works from either kind of node: the record of a registration points to that registration,
    // the record of a file to the one it hangs under. The root and an empty selection give null.
    return record == nullptr ? nullptr : record->pRegistered;
}

bool EquipmentTreeModel::IsExpanded(NodeId node) const
{
    const auto found = m_nodes.find(node);
    return found != m_nodes.end() && found->second.expanded;
}

void EquipmentTreeModel::Expand(NodeId node, bool expanded)
{
    if (!Contains(node))
        return;
    Node& target = m_nodes.at(node);
    // Only a real change reaches the observer, so expanding the root again after each load is
    // harmless.
    if (target.expanded == expanded)
        return;
    target.expanded = expanded;
    if (m_observer)
        m_observer->ExpansionChanged(node, expanded);
}

} // namespace ostrel
