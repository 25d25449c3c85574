/*
 * Drives EquipmentTreeModel with registry files in a temporary folder, an in-memory profile and
 * in-memory RDB files, then checks nodes, records, selection and what is saved. The model matches
 * each file's area against the registrations: a match puts the file under that node, otherwise it
 * is hidden or shown under a placeholder, depending on OnlyReg. Tests set up files, profile and
 * registry first and load afterwards, because loading is what reads them. RegistryTwoStepLoad
 * covers the other way in, where BeginLoad creates the registrations and PlacePending or
 * FinishLoading adds the files later.
 */
#include "RegistryTestSupport.h"

#include "ostrel/files/registry/EquipmentTreeModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel {
namespace {

RegistrationFields Registration(const std::string& area, const std::string& serial = "SN")
{
    return RegistrationFields{serial, "2007,08,15", "2008,01,02", area, "type 4"};
}

class RegistryTree : public testing::Test {
protected:
    // Has to run before Load, which reads both files. The model's own serializers are used, so
    // tests of damaged files alter these bytes or write the files themselves.
    void WriteRegistry(const std::vector<RegistrationFields>& entries, const std::vector<std::string>& paths)
    {
        test::WriteFile(folder.Path() / "entry.dat", SerializeEntryFile(entries));
        test::WriteFile(folder.Path() / "path.dat", SerializePathFile(paths).bytes);
    }

    // Replaces an earlier model, which ends the life of item pointers taken from it.
    EquipmentTreeModel& Load()
    {
        model = std::make_unique<EquipmentTreeModel>(folder.Path(), profile, files);
        model->LoadRegistry(true);
        return *model;
    }

    // Texts are returned in the order of the tree, so comparing the result also checks the
    // sorting.
    std::vector<std::string> ChildTexts(NodeId node) const
    {
        std::vector<std::string> texts;
        for (const NodeId child : model->Children(node))
            texts.push_back(model->Text(child));
        return texts;
    }

    // Compares the whole displayed text, so a placeholder is found only with its "(Not
    // registered)" ending. Gives kNoNode if no child matches.
    NodeId ChildNamed(NodeId parent, const std::string& text) const
    {
        for (const NodeId child : model->Children(parent)) {
            if (model->Text(child) == text)
                return child;
        }
        return kNoNode;
    }

    test::TempFolder folder;
    MemoryProfile profile;
    test::MemoryRdbFiles files;
    // Declared last and therefore destroyed first, while the folder, profile and files handed to
    // its constructor still exist.
    std::unique_ptr<EquipmentTreeModel> model;
};

TEST_F(RegistryTree, FirstStartShowsOnlyTheCollapsedRoot)
{
    EquipmentTreeModel& tree = Load();
    EXPECT_EQ(tree.LastLoad().entryStatus, RegistryFileStatus::Missing);
    // Without entry.dat the registrations are taken from the profile, which is empty here. A
    // missing file does not count as a damaged one.
    EXPECT_TRUE(tree.LastLoad().entryFromProfile);
    EXPECT_EQ(tree.LastLoad().pathStatus, RegistryFileStatus::Missing);
    EXPECT_FALSE(tree.LastLoad().Damaged());
    // The root is itself listed as a child of kNoNode, which lets a view start its walk there.
    ASSERT_EQ(tree.Children(kNoNode), std::vector<NodeId>{tree.Root()});
    EXPECT_EQ(tree.Text(tree.Root()), "Recloser Registration");
    EXPECT_TRUE(tree.Children(tree.Root()).empty());
    EXPECT_FALSE(tree.IsExpanded(tree.Root()));
    EXPECT_EQ(tree.SelectedNode(), kNoNode);
    EXPECT_EQ(tree.OnlyReg(), 1);
}

// Files of every kind of area: registered, unknown, unreadable, and the registered area in other spellings.
class RegistryPlacement : public RegistryTree {
protected:
    void SetUp() override
    {
        files.Add("/w/a.RDB", "SEOUL");
        files.Add("/w/b.RDB", "BUSAN");
        files.Add("/w/d.RDB", "seoul");
        files.Add("/w/e.RDB", "SEOUL ");
        // c.RDB is in the path list but was not added to the files, so no header can be read for
        // it.
        WriteRegistry({Registration("SEOUL")}, {"/w/a.RDB", "/w/b.RDB", "/w/c.RDB", "/w/d.RDB", "/w/e.RDB"});
    }
};

TEST_F(RegistryPlacement, UnknownAreasAreHiddenWhileOnlyRegisteredAreasAreShown)
{
    EquipmentTreeModel& tree = Load();
    EXPECT_EQ(ChildTexts(tree.Root()), std::vector<std::string>{"SEOUL"});
    const NodeId seoul = ChildNamed(tree.Root(), "SEOUL");
    EXPECT_EQ(ChildTexts(seoul), std::vector<std::string>{"a.RDB"});
    EXPECT_TRUE(tree.IsExpanded(tree.Root()));
    EXPECT_EQ(tree.SelectedNode(), seoul);

    // exact, case-sensitive matching: "seoul" and "SEOUL " belong to nobody and are held hidden
    for (const char* hidden : {"/w/b.RDB", "/w/c.RDB", "/w/d.RDB", "/w/e.RDB"}) {
        ASSERT_NE(tree.FindFileRecord(hidden), nullptr) << hidden;
        EXPECT_EQ(tree.FindFileNode(hidden), kNoNode) << hidden;
    }
    // Records holds registrations and files together: one registered item and five files, four of
    // them without a node.
    EXPECT_EQ(tree.Records().size(), 1u + 5u);
}

TEST_F(RegistryPlacement, ToggleShowsUnknownAreasUnderNotRegisteredNodes)
{
    EquipmentTreeModel& tree = Load();
    const RegistrySaveReport saved = tree.ToggleOnlyReg();
    EXPECT_EQ(saved.entry, SaveOutcome::Written);
    EXPECT_EQ(saved.path, SaveOutcome::Written);
    EXPECT_EQ(tree.OnlyReg(), 0);

    // The double blank in one of the SEOUL texts is the blank of the area name followed by the one
    // before the parenthesis. At that position a blank sorts before "(", so it comes ahead of the
    // lower-case seoul.
    EXPECT_EQ(ChildTexts(tree.Root()),
              (std::vector<std::string>{"<No named> (Not registered)", "BUSAN (Not registered)", "SEOUL",
                                        "SEOUL  (Not registered)", "seoul (Not registered)"}));
    EXPECT_EQ(ChildTexts(ChildNamed(tree.Root(), "<No named> (Not registered)")), std::vector<std::string>{"c.RDB"});
    EXPECT_EQ(ChildTexts(ChildNamed(tree.Root(), "BUSAN (Not registered)")), std::vector<std::string>{"b.RDB"});
    EXPECT_EQ(ChildTexts(ChildNamed(tree.Root(), "seoul (Not registered)")), std::vector<std::string>{"d.RDB"});

    const NodeId missing = tree.FindFileNode("/w/c.RDB");
    // A file whose header could not be read has its own image and grey text, and sits under the
    // node for files without an area.
    EXPECT_EQ(tree.Look(missing), (NodeLook{NodeImage::MissingFile, false, Rgb(185, 185, 185)}));
    EXPECT_EQ(tree.TooltipText(missing), "");
    EXPECT_EQ(tree.TooltipText(ChildNamed(tree.Root(), "<No named> (Not registered)")), "This is files have no area.");
    EXPECT_EQ(tree.TooltipText(tree.Root()), "Recloser Registration");

    // both files rewritten: every path, hidden or shown, and only the registered item
    EXPECT_EQ(ParseEntryFile(test::ReadFile(folder.Path() / "entry.dat")).entries,
              std::vector<RegistrationFields>{Registration("SEOUL")});
    EXPECT_EQ(ParsePathFile(test::ReadFile(folder.Path() / "path.dat")).paths.size(), 5u);

    tree.ToggleOnlyReg();
    EXPECT_EQ(ChildTexts(tree.Root()), std::vector<std::string>{"SEOUL"});
    tree.WriteSettings();
    // The fallback -1 tells a key that was not written from a stored 0 or 1.
    EXPECT_EQ(profile.GetInt("Settings", "OnlyReg", -1), 1);
}

TEST_F(RegistryTree, ChildrenStaySortedAfterInsertionAndDeletion)
{
    for (const char* name : {"z.RDB", "a.RDB", "M.RDB", "b.RDB"})
        files.Add(std::string("/w/") + name, "AREA");
    // Nothing was written to the folder, so the tree starts with the root alone and the calls
    // below insert every other node, out of order.
    EquipmentTreeModel& tree = Load();
    tree.AddRegisteredItem(Registration("ZULU"));
    const RegisteredItem* area = tree.AddRegisteredItem(Registration("AREA"));
    tree.AddRegisteredItem(Registration("MIKE"));
    for (const char* name : {"z.RDB", "a.RDB", "M.RDB", "b.RDB"})
        tree.PlaceRdbFile(std::string("/w/") + name);

    EXPECT_EQ(ChildTexts(tree.Root()), (std::vector<std::string>{"AREA", "MIKE", "ZULU"}));
    // Sorting ignores case, which puts M between b and z; by character code M would come first.
    EXPECT_EQ(ChildTexts(area->hItem), (std::vector<std::string>{"a.RDB", "b.RDB", "M.RDB", "z.RDB"}));
    EXPECT_EQ(tree.Row(tree.FindFileNode("/w/M.RDB")), 2);

    tree.RemoveFromList(tree.FindFileNode("/w/b.RDB"));
    EXPECT_EQ(ChildTexts(area->hItem), (std::vector<std::string>{"a.RDB", "M.RDB", "z.RDB"}));
    EXPECT_EQ(tree.SelectedNode(), tree.FindFileNode("/w/a.RDB")); // the previous sibling
    EXPECT_EQ(tree.FindFileRecord("/w/b.RDB"), nullptr);
}

TEST_F(RegistryTree, SamePathIsHeldOnce)
{
    files.Add("/w/a.RDB", "SEOUL");
    files.Add("/w/A.RDB", "SEOUL");
    WriteRegistry({Registration("SEOUL")}, {"/w/a.RDB", "/w/a.RDB"});
    EquipmentTreeModel& tree = Load();
    EXPECT_EQ(tree.Children(tree.Root()).size(), 1u);
    EXPECT_EQ(ChildTexts(tree.Children(tree.Root())[0]), std::vector<std::string>{"a.RDB"});

    // a scan that finds it again, twice, and a different spelling that is another file
    EXPECT_TRUE(tree.AddToWorkList("/w/a.RDB"));
    EXPECT_FALSE(tree.AddToWorkList("/w/a.RDB"));
    EXPECT_TRUE(tree.AddToWorkList("/w/A.RDB"));
    // Passing false brings the work list into the existing tree and empties it. The path known
    // already must not get a second node.
    tree.LoadRegistry(false);
    EXPECT_TRUE(tree.WorkList().empty());
    // The two names are equal when case is ignored, yet they are different files, and the capital
    // letter comes first.
    EXPECT_EQ(ChildTexts(tree.Children(tree.Root())[0]), (std::vector<std::string>{"A.RDB", "a.RDB"}));

    // With false a path that is already held keeps its node and that node is returned; with true,
    // on the next line, the file is placed anew but still only once.
    EXPECT_EQ(tree.PlaceAndSelect("/w/a.RDB", false), tree.FindFileNode("/w/a.RDB"));
    tree.PlaceAndSelect("/w/a.RDB", true);
    tree.Rebuild();
    ASSERT_EQ(tree.SaveRegistry().path, SaveOutcome::Written);
    // Placing a.RDB anew moved its record behind A.RDB, so the saved order is no longer the order
    // in which the two were first added.
    EXPECT_EQ(ParsePathFile(test::ReadFile(folder.Path() / "path.dat")).paths,
              (std::vector<std::string>{"/w/A.RDB", "/w/a.RDB"}));
}

TEST_F(RegistryTree, ProfileRegistrationsAreLoadedAndSavedToEntryFile)
{
    profile.WriteInt("Registered Item", "RegisteredItemNumber", 2);
    profile.WriteString("Registered Item", "SetupPosition0", "NORTH");
    profile.WriteString("Registered Item", "Serial0", "S-1");
    // index 1 has no keys: the profile holds no such entry, so the tree gets none
    EquipmentTreeModel& tree = Load();
    EXPECT_TRUE(tree.LastLoad().entryFromProfile);
    EXPECT_EQ(ChildTexts(tree.Root()), (std::vector<std::string>{"NORTH"}));

    ASSERT_EQ(tree.SaveRegistry().entry, SaveOutcome::Written);
    // Keys that the profile lacks become empty fields. From this save on entry.dat exists, so the
    // registrations no longer depend on the profile.
    EXPECT_EQ(ParseEntryFile(test::ReadFile(folder.Path() / "entry.dat")).entries,
              (std::vector<RegistrationFields>{{"S-1", "", "", "NORTH", ""}}));
}

TEST_F(RegistryTree, DamagedFilesLoadTheirSoundPartAndStayUntilTheRegistryChanges)
{
    files.Add("/w/a.RDB", "SEOUL");
    ByteVector entries = SerializeEntryFile({Registration("SEOUL"), Registration("BUSAN")});
    entries.resize(entries.size() - 3); // the second entry runs short
    ByteVector paths = SerializePathFile({"/w/a.RDB"}).bytes;
    paths[0] = 9; // the count claims nine paths
    test::WriteFile(folder.Path() / "entry.dat", entries);
    test::WriteFile(folder.Path() / "path.dat", paths);

    EquipmentTreeModel& tree = Load();
    EXPECT_TRUE(tree.LastLoad().Damaged());
    // Each file reports its own fault, and what can be read before the fault is used: the first of
    // two entries, and the one path that is really there.
    EXPECT_EQ(tree.LastLoad().entryFault, RegistryFileFault::Short);
    EXPECT_EQ(tree.LastLoad().pathFault, RegistryFileFault::CountBeyondFile);
    EXPECT_EQ(ChildTexts(tree.Root()), std::vector<std::string>{"SEOUL"});
    EXPECT_NE(tree.FindFileNode("/w/a.RDB"), kNoNode);

    // a refresh and a toggle change nothing the user made: the damaged files stay for another try
    RegistrySaveReport saved = tree.Reload();
    EXPECT_EQ(saved.entry, SaveOutcome::KeptDamaged);
    EXPECT_EQ(saved.path, SaveOutcome::KeptDamaged);
    tree.ToggleOnlyReg();
    EXPECT_EQ(test::ReadFile(folder.Path() / "entry.dat"), entries);
    EXPECT_EQ(test::ReadFile(folder.Path() / "path.dat"), paths);

    tree.AddRegisteredItem(Registration("DAEGU"));
    saved = tree.SaveRegistry();
    // Adding a registration changes only the entry side, so entry.dat may now be replaced while
    // the damaged path.dat is still kept.
    EXPECT_EQ(saved.entry, SaveOutcome::Written);
    EXPECT_EQ(saved.path, SaveOutcome::KeptDamaged);
    // BUSAN is lost from the file at this point, because its cut-off entry did not make it into
    // the model.
    EXPECT_EQ(ParseEntryFile(test::ReadFile(folder.Path() / "entry.dat")).entries,
              (std::vector<RegistrationFields>{Registration("SEOUL"), Registration("DAEGU")}));
}

TEST_F(RegistryTree, FailedSaveIsReportedAndTheRegistryStaysInMemory)
{
    files.Add("/w/a.RDB", "SEOUL");
    EquipmentTreeModel& tree = Load();
    tree.AddRegisteredItem(Registration("SEOUL"));
    tree.PlaceRdbFile("/w/a.RDB");
    // With the folder gone neither file can be written.
    std::filesystem::remove_all(folder.Path());

    const RegistrySaveReport saved = tree.Reload();
    EXPECT_TRUE(saved.Failed());
    EXPECT_EQ(saved.entry, SaveOutcome::Failed);
    EXPECT_TRUE(saved.entryError);
    // Had the reload gone on to read the folder after the failed save, it would have found no
    // files and emptied the tree.
    EXPECT_EQ(ChildTexts(tree.Root()), std::vector<std::string>{"SEOUL"});
    EXPECT_NE(tree.FindFileNode("/w/a.RDB"), kNoNode);
}

TEST_F(RegistryTree, FindAreaTellsRegisteredFromPlaceholder)
{
    files.Add("/w/b.RDB", "BUSAN");
    // Placeholders are shown only with OnlyReg at 0, and b.RDB needs one because BUSAN is not
    // registered.
    profile.WriteInt("Settings", "OnlyReg", 0);
    WriteRegistry({Registration("SEOUL")}, {"/w/b.RDB"});
    EquipmentTreeModel& tree = Load();
    RegisteredItem* seoul = tree.FindRegisteredByArea("SEOUL");
    ASSERT_NE(seoul, nullptr);

    // FindArea reads this variable as the item to leave out of the search and sets it to the
    // placeholder it finds. It answers 2 for a registered area, 1 for a placeholder and 0 for no
    // match.
    RegisteredItem* current = nullptr;
    EXPECT_EQ(tree.FindArea("SEOUL", current, true), 2);
    EXPECT_EQ(tree.FindArea("DAEGU", current, true), 0);
    current = seoul;
    EXPECT_EQ(tree.FindArea("SEOUL", current, true), 0); // the current item itself does not count
    // Reset first, since otherwise the search would still leave out the SEOUL item from the call
    // above.
    current = nullptr;
    EXPECT_EQ(tree.FindArea("BUSAN", current, true), 1);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->bRegistered, 0);
    EXPECT_EQ(tree.SelectedNode(), current->hItem);
    EXPECT_EQ(tree.SelectedRegisteredItem(), current);

    // New Controller on a placeholder's area registers that placeholder
    tree.RegisterPlaceholder(current, Registration("ignored", "SN-B"));
    tree.Rebuild();
    EXPECT_EQ(ChildTexts(tree.Root()), (std::vector<std::string>{"BUSAN", "SEOUL"}));
    EXPECT_EQ(current->Serial, "SN-B");
    EXPECT_EQ(current->SetupPosition, "BUSAN");
    EXPECT_EQ(ChildTexts(current->hItem), std::vector<std::string>{"b.RDB"});
}

TEST_F(RegistryTree, ChangingAnAreaRewritesItsFilesAndTakesOverThePlaceholder)
{
    files.Add("/w/a.RDB", "SEOUL");
    files.Add("/w/b.RDB", "BUSAN");
    profile.WriteInt("Settings", "OnlyReg", 0);
    WriteRegistry({Registration("SEOUL")}, {"/w/a.RDB", "/w/b.RDB", "/w/gone.RDB"});
    EquipmentTreeModel& tree = Load();
    RegisteredItem* seoul = tree.FindRegisteredByArea("SEOUL");
    ASSERT_EQ(ChildTexts(tree.Root()),
              (std::vector<std::string>{"<No named> (Not registered)", "BUSAN (Not registered)", "SEOUL"}));

    // The returned list names the files whose area could not be rewritten; it is empty if each
    // write worked.
    const std::vector<std::string> failed = tree.UpdateRegisteredItem(seoul, Registration("BUSAN", "SN-2"));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(ChildTexts(tree.Root()), (std::vector<std::string>{"<No named> (Not registered)", "BUSAN"}));
    EXPECT_EQ(ChildTexts(seoul->hItem), (std::vector<std::string>{"a.RDB", "b.RDB"}));
    // Only a.RDB needed a new header. b.RDB already said BUSAN and just moved from the placeholder
    // to the registered item.
    EXPECT_EQ(files.areaWrites, 1);
    RdbFileItem reread;
    // Reads the area from the file store again, so the check does not rest on what the model
    // remembers.
    reread.LoadHeader("/w/a.RDB", files);
    EXPECT_EQ(reread.GetArea(), "BUSAN");
    // The two that remain are the renamed item and the placeholder for files without an area,
    // which holds gone.RDB.
    EXPECT_EQ(tree.Registrations().size(), 2u); // the BUSAN placeholder is gone
    EXPECT_EQ(tree.FindRegisteredByArea("BUSAN"), seoul);

    // Without its file a.RDB cannot be rewritten and is reported, while b.RDB takes the new area
    // and is not in the list.
    files.files.erase("/w/a.RDB");
    EXPECT_EQ(tree.UpdateRegisteredItem(seoul, Registration("DAEGU")), (std::vector<std::string>{"/w/a.RDB"}));
}

// Changing a registration touches its own node and the files that change registration, nothing
// else: no header is read again and every other node keeps its identity.
TEST_F(RegistryTree, ChangingARegistrationChangesOnlyItsNode)
{
    files.Add("/w/a.RDB", "SEOUL");
    files.Add("/w/b.RDB", "BUSAN");
    files.Add("/w/c.RDB", "DAEGU");
    files.Add("/w/d.RDB", "ULSAN"); // hidden: nobody has its area yet
    WriteRegistry({Registration("SEOUL"), Registration("BUSAN"), Registration("DAEGU")},
                  {"/w/a.RDB", "/w/b.RDB", "/w/c.RDB", "/w/d.RDB"});
    EquipmentTreeModel& tree = Load();
    RegisteredItem* seoul = tree.FindRegisteredByArea("SEOUL");
    // Node ids are kept to notice a node that was removed and created again, which the texts alone
    // would not reveal.
    const NodeId busanFile = tree.FindFileNode("/w/b.RDB");
    const NodeId daeguFile = tree.FindFileNode("/w/c.RDB");
    const NodeId seoulFile = tree.FindFileNode("/w/a.RDB");
    // The load has read headers already, so the count is compared with this value and not with
    // zero.
    const int readsBefore = files.headerReads;

    // other fields: the node is told to redraw, nothing moves
    tree.UpdateRegisteredItem(seoul, Registration("SEOUL", "SN-9"));
    EXPECT_EQ(seoul->Serial, "SN-9");
    EXPECT_EQ(tree.FindFileNode("/w/a.RDB"), seoulFile);

    // a new area: its own file is rewritten and stays; the hidden file of that area joins it
    tree.UpdateRegisteredItem(seoul, Registration("ULSAN", "SN-9"));
    // d.RDB can join without a read because its hidden record already holds the area ULSAN.
    EXPECT_EQ(files.headerReads, readsBefore);
    EXPECT_EQ(tree.FindFileNode("/w/a.RDB"), seoulFile);
    EXPECT_EQ(tree.FindFileNode("/w/b.RDB"), busanFile);
    EXPECT_EQ(tree.FindFileNode("/w/c.RDB"), daeguFile);
    EXPECT_EQ(ChildTexts(seoul->hItem), (std::vector<std::string>{"a.RDB", "d.RDB"}));
    // The renamed node also changes its place: as SEOUL it stood last after DAEGU, and as ULSAN it
    // is sorted in again.
    EXPECT_EQ(ChildTexts(tree.Root()), (std::vector<std::string>{"BUSAN", "DAEGU", "ULSAN"}));
}

TEST_F(RegistryTree, FileStatesFollowTheOpenFile)
{
    files.Add("/w/a.RDB", "SEOUL");
    files.Add("/w/b.RDB", "SEOUL");
    WriteRegistry({Registration("SEOUL")}, {"/w/a.RDB", "/w/b.RDB"});
    EquipmentTreeModel& tree = Load();
    const NodeId a = tree.FindFileNode("/w/a.RDB");
    const NodeId b = tree.FindFileNode("/w/b.RDB");

    // The open file is matched without regard to case, unlike the path list, where a.RDB and A.RDB
    // are two files.
    tree.UpdateFileStates("/W/A.rdb");
    EXPECT_EQ(tree.Look(a), (NodeLook{NodeImage::OpenFile, true, Rgb(255, 0, 0)}));
    EXPECT_EQ(tree.Look(b), (NodeLook{NodeImage::File, false, Rgb(0, 0, 0)}));
    tree.UpdateFileStates("/w/b.RDB");
    // Only one file is open at a time, so naming b.RDB puts a.RDB back to present.
    EXPECT_EQ(tree.Record(a)->nState, kFilePresent);
    EXPECT_TRUE(tree.IsItemBold(b));

    EXPECT_TRUE(tree.MarkOpenFailed(a));
    EXPECT_FALSE(tree.MarkOpenFailed(a)); // "File not found" only once
    tree.UpdateFileStates("/w/a.RDB");
    EXPECT_EQ(tree.Look(a).image, NodeImage::MissingFile); // missing stays missing until reopened
}

TEST_F(RegistryTree, DeleteAllKeepsHiddenFiles)
{
    files.Add("/w/a.RDB", "SEOUL");
    files.Add("/w/x.RDB", "ELSEWHERE");
    WriteRegistry({Registration("SEOUL"), Registration("BUSAN")}, {"/w/a.RDB", "/w/x.RDB"});
    EquipmentTreeModel& tree = Load();

    // Deleting a registration also drops the records of the files under it, and the selection
    // moves to the next area.
    tree.DeleteItem(ChildNamed(tree.Root(), "SEOUL"));
    EXPECT_EQ(ChildTexts(tree.Root()), std::vector<std::string>{"BUSAN"});
    EXPECT_EQ(tree.SelectedNode(), ChildNamed(tree.Root(), "BUSAN"));
    EXPECT_EQ(tree.FindFileRecord("/w/a.RDB"), nullptr);

    // Only what the tree shows is deleted. x.RDB has an unregistered area and no node, so its
    // record survives and is still saved below.
    tree.DeleteAll();
    EXPECT_TRUE(tree.Children(tree.Root()).empty());
    EXPECT_EQ(tree.SelectedNode(), tree.Root());
    EXPECT_TRUE(tree.Registrations().empty());
    tree.SaveRegistry();
    EXPECT_EQ(ParsePathFile(test::ReadFile(folder.Path() / "path.dat")).paths, std::vector<std::string>{"/w/x.RDB"});
    EXPECT_EQ(ParseEntryFile(test::ReadFile(folder.Path() / "entry.dat")).entries.size(), 0u);
}

// A view that keeps its own copy of the tree from the notifications alone.
class MirrorView final : public EquipmentTreeObserver {
public:
    explicit MirrorView(const EquipmentTreeModel& model) : m_model(model) {}
    void NodeInserted(NodeId parent, int row, NodeId node) override
    {
        auto& rows = children[parent];
        // A row equal to the size is allowed and means that the node is appended.
        ASSERT_LE(row, static_cast<int>(rows.size()));
        rows.insert(rows.begin() + row, node);
    }
    void NodeRemoving(NodeId parent, int row, NodeId node) override
    {
        auto& rows = children[parent];
        ASSERT_LT(row, static_cast<int>(rows.size()));
        ASSERT_EQ(rows[static_cast<std::size_t>(row)], node);
        // Nodes have to be removed from the bottom up. A parent that goes first would leave its
        // children in the view under an id that no longer exists.
        ASSERT_TRUE(children[node].empty());
        rows.erase(rows.begin() + row);
    }
    // The call does not tell which rows moved, so this is the one place where the mirror asks the
    // model for the new order.
    void ChildrenReordered(NodeId parent) override { children[parent] = m_model.Children(parent); }
    void ModelReset() override { children.clear(); }
    // Keyed by parent; the root is stored under kNoNode.
    std::map<NodeId, std::vector<NodeId>> children;

private:
    const EquipmentTreeModel& m_model;
};

TEST_F(RegistryTree, NotificationsLetAViewFollowTheTree)
{
    for (const char* path : {"/w/1.RDB", "/w/2.RDB", "/w/3.RDB", "/w/4.RDB"})
        files.Add(path, path[3] % 2 == 1 ? "ODD" : "EVEN");
    profile.WriteInt("Settings", "OnlyReg", 0);
    WriteRegistry({Registration("ODD")}, {"/w/1.RDB", "/w/2.RDB", "/w/3.RDB", "/w/4.RDB"});
    // Load is not used here, because the observer must be attached before the registry is loaded
    // or the mirror would miss the first insertions.
    model = std::make_unique<EquipmentTreeModel>(folder.Path(), profile, files);
    MirrorView view(*model);
    model->SetObserver(&view);
    model->LoadRegistry(true);
    RegisteredItem* odd = model->FindRegisteredByArea("ODD");
    model->AddRegisteredItem(Registration("ALPHA"));
    model->UpdateRegisteredItem(odd, Registration("ZETA"));
    model->RemoveFromList(model->FindFileNode("/w/2.RDB"));
    model->PlaceAndSelect("/w/2.RDB", true);
    model->DeleteItem(model->FindRegisteredByArea("ALPHA")->hItem);

    // A std::function, since the lambda has to call itself by name. Starting at kNoNode it
    // compares the children of each node in the model with the mirror.
    std::function<void(NodeId)> check = [&](NodeId node) {
        EXPECT_EQ(view.children[node], model->Children(node)) << model->Text(node);
        for (const NodeId child : model->Children(node))
            check(child);
    };
    check(kNoNode);
    EXPECT_EQ(model->NodeCount(), 1u + 2u + 4u); // root, ZETA and EVEN placeholder, four files
}

// Start-up in two steps: registrations at once, files placed from headers read elsewhere.
class RegistryTwoStepLoad : public RegistryTree {
protected:
    void SetUp() override
    {
        files.Add("/w/a.RDB", "SEOUL");
        files.Add("/w/b.RDB", "BUSAN");
        files.Add("/w/c.RDB", "SEOUL");
        WriteRegistry({Registration("SEOUL")}, {"/w/c.RDB", "/w/a.RDB", "/w/b.RDB", "/w/gone.RDB"});
        model = std::make_unique<EquipmentTreeModel>(folder.Path(), profile, files);
        // Stops with the registrations in place and four paths pending; no file has a node until a
        // test sends a batch or finishes the load.
        model->BeginLoad();
        seoul = ChildNamed(model->Root(), "SEOUL");
    }

    // Plays the part of the reader outside the model: one header for each pending path, in the
    // same order, which is how PlacePending pairs them up.
    std::vector<std::optional<ByteVector>> Headers(std::size_t first, std::size_t count)
    {
        std::vector<std::optional<ByteVector>> headers;
        for (std::size_t i = first; i < first + count; ++i)
            headers.push_back(files.ReadHeader(model->PendingPaths()[i]));
        return headers;
    }

    std::vector<std::string> SavedPaths() const
    {
        return ParsePathFile(test::ReadFile(folder.Path() / "path.dat")).paths;
    }

    NodeId seoul = kNoNode;
};

TEST_F(RegistryTwoStepLoad, RegistrationsComeFirstAndBatchesArePlacedInOrderOnly)
{
    ASSERT_TRUE(model->IsLoading());
    ASSERT_NE(seoul, kNoNode);
    EXPECT_TRUE(model->Children(seoul).empty());
    EXPECT_EQ(model->SelectedNode(), seoul);

    // The generation tells which load a batch belongs to, so headers read for an earlier load
    // cannot be placed in a newer one.
    const std::uint64_t generation = model->LoadGeneration();
    // Kept in a variable because the same batch is refused now and accepted once paths 0 and 1 are
    // in.
    const auto later = Headers(2, 2);
    EXPECT_FALSE(model->PlacePending(generation, 2, later)); // out of order: nothing placed
    EXPECT_FALSE(model->PlacePending(generation + 1, 0, Headers(0, 2)));
    // The refused batches left only the SEOUL registration in the records.
    EXPECT_TRUE(model->Records().size() == 1u);

    EXPECT_TRUE(model->PlacePending(generation, 0, Headers(0, 2)));
    EXPECT_EQ(ChildTexts(seoul), (std::vector<std::string>{"a.RDB", "c.RDB"}));
    EXPECT_TRUE(model->IsLoading());
    EXPECT_TRUE(model->PlacePending(generation, 2, later));
    // Two and two make the four pending paths, so the second batch ends the load.
    EXPECT_FALSE(model->IsLoading());
    // hidden and missing files are held as an eager load holds them, in path.dat's order
    std::vector<std::string> order;
    for (const RdbFileItem* record : model->Records()) {
        if (record->nKind == kFileRecord)
            order.push_back(record->GetPath());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/w/c.RDB", "/w/a.RDB", "/w/b.RDB", "/w/gone.RDB"}));
    EXPECT_EQ(model->FindFileRecord("/w/gone.RDB")->nState, kFileMissing);
}

TEST_F(RegistryTwoStepLoad, SaveDuringTheLoadKeepsThePathsNotPlacedYet)
{
    model->PlacePending(model->LoadGeneration(), 0, Headers(0, 1));
    ASSERT_FALSE(model->SaveRegistry().Failed());
    // One path is placed and three are pending. Saving the placed one alone would drop the others
    // from path.dat for good.
    EXPECT_EQ(SavedPaths(), (std::vector<std::string>{"/w/c.RDB", "/w/a.RDB", "/w/b.RDB", "/w/gone.RDB"}));
    EXPECT_TRUE(model->IsLoading());
}

TEST_F(RegistryTwoStepLoad, AChangeFirstPlacesEverythingPendingAndStaleBatchesAreDropped)
{
    const std::uint64_t generation = model->LoadGeneration();
    // A new registration first completes the load by itself, so the change is applied to a whole
    // tree.
    model->AddRegisteredItem(Registration("BUSAN"));
    EXPECT_FALSE(model->IsLoading());
    EXPECT_EQ(ChildTexts(seoul), (std::vector<std::string>{"a.RDB", "c.RDB"}));
    // b.RDB was placed (hidden) before the new registration came
    EXPECT_TRUE(ChildTexts(ChildNamed(model->Root(), "BUSAN")).empty());
    // Adding a registration does not fetch hidden files of its area; b.RDB keeps a record but no
    // node.
    EXPECT_EQ(model->FindFileNode("/w/b.RDB"), kNoNode);
    EXPECT_NE(model->FindFileRecord("/w/b.RDB"), nullptr);
    // The batch is empty, so nothing is read from PendingPaths; it is refused because the load it
    // belonged to is over.
    EXPECT_FALSE(model->PlacePending(generation, 0, Headers(0, 0)));
}

// File > Open (or a save) while path.dat's files are still being read: the file is placed at
// once, the rest keep coming, and the end result is what a whole load and the same step give.
TEST_F(RegistryTwoStepLoad, AFileOpenedDuringTheLoadIsPlacedBeforeTheRest)
{
    struct Case {
        const char* name;
        std::string path;
        bool replace;                   // a save over the file (true) or File > Open (false)
        bool selected;                  // a file new to the tree is selected; one path.dat holds is not
        std::vector<std::string> order; // the file list once the load has ended
    };
    const std::vector<Case> cases{
        {"a new file", "/w/new.RDB", false, true, {"/w/c.RDB", "/w/a.RDB", "/w/b.RDB", "/w/gone.RDB", "/w/new.RDB"}},
        {"a file path.dat holds", "/w/a.RDB", false, false, {"/w/c.RDB", "/w/a.RDB", "/w/b.RDB", "/w/gone.RDB"}},
        {"a file saved anew", "/w/a.RDB", true, true, {"/w/c.RDB", "/w/b.RDB", "/w/gone.RDB", "/w/a.RDB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again for each case to rewrite path.dat, which the previous case has saved over,
        // and to start with a new model.
        SetUp();
        files.Add("/w/new.RDB", "SEOUL");
        const std::uint64_t generation = model->LoadGeneration();
        model->PlacePending(generation, 0, Headers(0, 1)); // c.RDB is in, the rest still coming

        const NodeId placed = model->PlaceAndSelect(c.path, c.replace);
        ASSERT_NE(placed, kNoNode);
        EXPECT_TRUE(model->IsLoading());
        EXPECT_EQ(model->Parent(placed), seoul);
        EXPECT_EQ(model->SelectedNode() == placed, c.selected);
        // Still 1, for c.RDB from the first batch: placing a file directly does not move the
        // position in the pending list.
        EXPECT_EQ(model->PendingNext(), 1u); // nothing else was read for it
        // a save meanwhile writes the order the end of the load will give
        ASSERT_FALSE(model->SaveRegistry().Failed());
        // A file that is new or saved over goes last, behind paths that are still pending; one
        // merely opened keeps its place from path.dat.
        EXPECT_EQ(SavedPaths(), c.order);

        // the rest arrives in its batches
        EXPECT_TRUE(model->PlacePending(generation, 1, Headers(1, 3)));
        EXPECT_FALSE(model->IsLoading());
        EXPECT_EQ(model->FindFileNode(c.path), placed);
        // SEOUL holds a.RDB and c.RDB, plus new.RDB in the first case; b.RDB and gone.RDB are
        // hidden.
        EXPECT_EQ(ChildTexts(seoul).size(), c.path == "/w/new.RDB" ? 3u : 2u);
        std::vector<std::string> order;
        for (const RdbFileItem* record : model->Records()) {
            if (record->nKind == kFileRecord)
                order.push_back(record->GetPath());
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(model->SelectedNode() == placed, c.selected);
    }
}

TEST_F(RegistryTwoStepLoad, TheOpenFileIsDrawnOpenWhenItArrives)
{
    // No record exists for this path yet, so the model has to remember it and apply it when the
    // file is placed.
    model->UpdateFileStates("/W/A.rdb");
    // Places the remaining files without batches from outside.
    model->FinishLoading();
    EXPECT_EQ(model->FindFileRecord("/w/a.RDB")->nState, kFileOpen);
    EXPECT_EQ(model->FindFileRecord("/w/c.RDB")->nState, kFilePresent);
    model->UpdateFileStates("/w/c.RDB");
    EXPECT_EQ(model->FindFileRecord("/w/a.RDB")->nState, kFilePresent);
    EXPECT_EQ(model->FindFileRecord("/w/c.RDB")->nState, kFileOpen);
    // An empty path means that no file is open, so the last one returns to present.
    model->UpdateFileStates("");
    EXPECT_EQ(model->FindFileRecord("/w/c.RDB")->nState, kFilePresent);
}

} // namespace
} // namespace ostrel
