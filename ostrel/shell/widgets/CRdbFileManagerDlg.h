#pragma once
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "ostrel/files/registry/EquipmentTreeModel.h"
#include "ostrel/files/registry/ProfileStore.h"
#include "ostrel/shell/profile/OstrelProfile.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"

namespace platform {
class Profile;
}

// Where entry.dat and path.dat live: $MOLT4K_DATA_DIR when set, else beside the
// program when that folder is writable, else the per-user data folder.
std::filesystem::path RegistryFolder();

// The dialog inside the workspace bar that carries the equipment tree. The registry is loaded
// when it is made and saved when it is destroyed.
class CRdbFileManagerDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 5;

    CRdbFileManagerDlg(platform::Profile& profile, QWidget* parent = nullptr);
    // The registry in `folder` with `profile` (kept by the caller).
    CRdbFileManagerDlg(std::filesystem::path folder, ostrel::ProfileStore& profile, QWidget* parent = nullptr);
    ~CRdbFileManagerDlg() override;

    ostrel::EquipmentTreeModel& Tree() { return *m_tree; }
    CEquipmentTreeCtrl* TreeCtrl() const { return m_treeCtrl; }
    void SetHooks(CEquipmentTreeCtrl::Hooks hooks) { m_treeCtrl->SetHooks(std::move(hooks)); }

    // The registry operations of the forms.
    int FindArea(const std::string& area, ostrel::RegisteredItem*& current, bool select);
    ostrel::RegisteredItem* AddRegisteredItem(const ostrel::RegistrationFields& fields);
    // The paths whose area could not be written.
    std::vector<std::string> UpdateRegisteredItem(ostrel::RegisteredItem* item,
                                                  const ostrel::RegistrationFields& fields);
    void Rebuild();

    // After File > Save wrote `path`: the file is placed anew under its area, shown and selected.
    void PlaceSavedFile(const QString& path);
    // After the RDB file open offline changed (opened, closed): its node is drawn apart.
    void RefreshFileStates() { m_treeCtrl->RefreshFileStates(); }

    // Writes entry.dat, path.dat and "OnlyReg"; says so when a file cannot be written.
    bool SaveRegistry();

signals:
    // The selected node's registration (null: the root, the form is cleared).
    void registrationSelected(ostrel::RegisteredItem* item);

private:
    void Load();

    std::unique_ptr<ostrel::QtProfileStore> m_ownProfile;
    ostrel::DiskRdbFiles m_rdbFiles;
    std::unique_ptr<ostrel::EquipmentTreeModel> m_tree;
    CEquipmentTreeCtrl* m_treeCtrl = nullptr;
    bool m_saved = false;
};
