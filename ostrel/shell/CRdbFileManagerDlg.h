#pragma once
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "ostrel/shell/registry/EquipmentTreeModel.h"
#include "ostrel/shell/registry/ProfileStore.h"

namespace platform {
class Profile;
}

// The registry's view of the program's INI profile.
class QtProfileStore final : public ostrel::ProfileStore {
public:
    explicit QtProfileStore(platform::Profile& profile) : m_profile(profile) {}
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;

private:
    platform::Profile& m_profile;
};

// Where entry.dat and path.dat live: $MOLT4K_DATA_DIR when set, else beside the
// program when that folder is writable, else the per-user data folder.
std::filesystem::path RegistryFolder();

// The dialog inside the workspace bar that carries the equipment tree.
class CRdbFileManagerDlg : public QWidget {
    Q_OBJECT
public:
    CRdbFileManagerDlg(platform::Profile& profile, QWidget* parent = nullptr);
    ~CRdbFileManagerDlg() override;

    ostrel::EquipmentTreeModel& Tree() { return *m_tree; }
    // Writes entry.dat, path.dat and "OnlyReg"; says so when a file cannot be written.
    bool SaveRegistry();

private:
    QtProfileStore m_profileStore;
    std::unique_ptr<ostrel::EquipmentTreeModel> m_tree;
    bool m_saved = false;
};
