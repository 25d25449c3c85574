/*
 * Hosts the equipment tree in a widget and carries its registry between disk and memory. The
 * constructor builds the tree model on the folder that RegistryFolder picks and on a store that
 * turns the model's std::string profile calls into QString ones, then loads the registry and
 * reports damage. SaveRegistry writes it back, and the destructor calls it only when nobody has
 * done so before.
 */
#include "ostrel/shell/CRdbFileManagerDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "qt/Profile.h"

using namespace ostrel;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

std::string QtProfileStore::GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const
{
    return m_profile.GetString(Q(section), Q(key), Q(defaultValue)).toStdString();
}

int QtProfileStore::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    return m_profile.GetInt(Q(section), Q(key), defaultValue);
}

void QtProfileStore::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    m_profile.WriteString(Q(section), Q(key), Q(value));
}

void QtProfileStore::WriteInt(const std::string& section, const std::string& key, int value)
{
    m_profile.WriteInt(Q(section), Q(key), value);
}

std::filesystem::path RegistryFolder()
{
    // An empty MOLT4K_DATA_DIR counts as unset: qgetenv gives an empty array in both cases.
    const QByteArray overridden = qgetenv("MOLT4K_DATA_DIR");
    if (!overridden.isEmpty())
        return std::filesystem::path(overridden.toStdString());
    const QString beside = QCoreApplication::applicationDirPath();
    if (!beside.isEmpty() && QFileInfo(beside).isWritable())
        return std::filesystem::path(beside.toStdString());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The per-user folder may not exist yet; mkpath creates it together with missing parents.
    QDir().mkpath(data);
    return std::filesystem::path(data.toStdString());
}

// m_profileStore is declared before m_tree, so it exists when the tree model is built on it and is
// destroyed after it.
CRdbFileManagerDlg::CRdbFileManagerDlg(platform::Profile& profile, QWidget* parent)
    : QWidget(parent), m_profileStore(profile),
      m_tree(std::make_unique<EquipmentTreeModel>(RegistryFolder(), m_profileStore))
{
    setObjectName(QStringLiteral("c130"));
    new QVBoxLayout(this);
    const RegistryLoadReport report = m_tree->LoadRegistry(true);
    // Damage does not stop construction. With only path.dat damaged, the text names that file and
    // its fault and leaves entry.dat out.
    if (report.Damaged()) {
        std::string text = "The equipment registry is damaged";
        if (report.entryStatus == RegistryFileStatus::Damaged)
            text += std::string(" (entry.dat: ") + FaultText(report.entryFault) + ")";
        if (report.pathStatus == RegistryFileStatus::Damaged)
            text += std::string(" (path.dat: ") + FaultText(report.pathFault) + ")";
        text += ". What could be read was loaded; the files are kept until the registry changes.";
        platform::Prompts().Show(text, platform::PromptIcon::Warning);
    }
}

CRdbFileManagerDlg::~CRdbFileManagerDlg()
{
    if (!m_saved)
        SaveRegistry();
}

bool CRdbFileManagerDlg::SaveRegistry()
{
    // Set before the outcome is known, so a failed save is neither tried nor reported again by the
    // destructor.
    m_saved = true;
    const RegistrySaveReport report = m_tree->SaveRegistry();
    // Runs before the report is tested, so the settings are written even when a registry file
    // failed.
    m_tree->WriteSettings();
    if (!report.Failed())
        return true;
    std::string text = "Fail to save the equipment registry";
    if (report.entry == SaveOutcome::Failed)
        text += " (entry.dat: " + report.entryError.message() + ")";
    if (report.path == SaveOutcome::Failed)
        text += " (path.dat: " + report.pathError.message() + ")";
    text += ".";
    platform::Prompts().Show(text, platform::PromptIcon::Warning);
    return false;
}
