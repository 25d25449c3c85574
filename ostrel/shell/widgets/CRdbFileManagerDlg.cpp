/*
 * Picks the registry folder, loads the equipment registry into a model with a tree control over
 * it, and writes it back at the end. Both constructors finish in Load, which claims the folder
 * before reading and reports trouble in prompts. Later calls go to the model or the control, and
 * the control's selection is passed on as this widget's own signal. The destructor saves unless
 * SaveRegistry has already run.
 */
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "qt/Profile.h"

using namespace ostrel;

std::filesystem::path RegistryFolder()
{
    const QByteArray overridden = qgetenv("MOLT4K_DATA_DIR");
    if (!overridden.isEmpty())
        return std::filesystem::path(overridden.toStdString());
    const QString beside = QCoreApplication::applicationDirPath();
    if (!beside.isEmpty() && QFileInfo(beside).isWritable())
        return std::filesystem::path(beside.toStdString());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Only this per-user folder is created on demand; the other two are returned as they are.
    QDir().mkpath(data);
    return std::filesystem::path(data.toStdString());
}

// Members are built in the order the class declares them: the profile store and m_rdbFiles must
// stay ahead of m_tree, which is given both.
CRdbFileManagerDlg::CRdbFileManagerDlg(platform::Profile& profile, QWidget* parent)
    : QWidget(parent), m_ownProfile(std::make_unique<QtProfileStore>(profile)),
      m_tree(std::make_unique<EquipmentTreeModel>(RegistryFolder(), *m_ownProfile, m_rdbFiles))
{
    Load();
}

// m_ownProfile stays empty here. The caller's profile has to outlive this widget, whose destructor
// may still write settings.
CRdbFileManagerDlg::CRdbFileManagerDlg(std::filesystem::path folder, ProfileStore& profile, QWidget* parent)
    : QWidget(parent), m_tree(std::make_unique<EquipmentTreeModel>(std::move(folder), profile, m_rdbFiles))
{
    Load();
}

// Runs inside the constructor, before anyone can connect to registrationSelected; a form attached
// later has to ask the tree for its selection.
void CRdbFileManagerDlg::Load()
{
    setObjectName(QStringLiteral("c130"));
    setWindowTitle(QStringLiteral("RDB File Manager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_treeCtrl = new CEquipmentTreeCtrl(*m_tree, this);
    // the workspace bar may be dragged down to a sliver
    m_treeCtrl->setMinimumSize(1, 1);
    layout->addWidget(m_treeCtrl);
    connect(m_treeCtrl, &CEquipmentTreeCtrl::registrationSelected, this, &CRdbFileManagerDlg::registrationSelected);

    // one Ostrel per data folder writes the registry; another reads it and keeps its edits in memory
    if (!m_tree->ClaimFolder())
        platform::Prompts().Show("Another Ostrel is using the equipment registry in " + m_tree->Folder().string() +
                                     ". It is opened read-only: changes to it will not be saved.",
                                 platform::PromptIcon::Warning);
    // Runs even when the folder could not be claimed.
    const RegistryLoadReport report = m_treeCtrl->LoadRegistry(true);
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
    // An explicit SaveRegistry makes this one unnecessary, and its failure message does not appear
    // twice.
    if (!m_saved)
        SaveRegistry();
    // the tree watches the model, which goes before the widget's children would
    delete m_treeCtrl;
    m_treeCtrl = nullptr;
}

int CRdbFileManagerDlg::FindArea(const std::string& area, RegisteredItem*& current, bool select)
{
    return m_tree->FindArea(area, current, select);
}

RegisteredItem* CRdbFileManagerDlg::AddRegisteredItem(const RegistrationFields& fields)
{
    return m_tree->AddRegisteredItem(fields);
}

// Goes through the control, where FindArea and AddRegisteredItem go straight to the model.
std::vector<std::string> CRdbFileManagerDlg::UpdateRegisteredItem(RegisteredItem* item,
                                                                  const RegistrationFields& fields)
{
    return m_treeCtrl->UpdateRegisteredItem(item, fields);
}

void CRdbFileManagerDlg::Rebuild() { m_treeCtrl->Rebuild(); }

void CRdbFileManagerDlg::PlaceSavedFile(const QString& path)
{
    m_treeCtrl->PlaceAndSelect(path, true);
    m_treeCtrl->RefreshFileStates();
}

bool CRdbFileManagerDlg::SaveRegistry()
{
    // Set before the outcome is known, so a failed save also counts as done for the destructor.
    m_saved = true;
    const RegistrySaveReport report = m_tree->SaveRegistry();
    // Written whether or not the registry files could be saved.
    m_tree->WriteSettings();
    const std::string text = CEquipmentTreeCtrl::SaveFailureText(report);
    if (!text.empty())
        platform::Prompts().Show(text, platform::PromptIcon::Warning);
    return !report.Failed();
}
