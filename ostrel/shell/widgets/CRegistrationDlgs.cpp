/*
 * Turns typed registration data into checked fields, enters them in the equipment tree, and offers
 * two dialogs for this. CNewControllerDlg collects the fields and registers them through
 * CollectRegistration and RegisterArea, the same steps the registration form uses.
 * CEquipmentAreaDlg lists the registered areas, can open the first dialog to add another, and on
 * acceptance gives the chosen area to its file. Without a file it only hands back the selection.
 */
#include "ostrel/shell/widgets/CRegistrationDlgs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/NumberText.h"
#include "core/PromptService.h"
#include "ostrel/files/Paths.h"
#include "ostrel/shell/widgets/CDatePickerStatic.h"
#include "ostrel/shell/widgets/CProjectApp.h"

using namespace ostrel;
using platform::PromptIcon;

namespace {

// Used for the test only; spaces around an area that has other text are stored with it.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// The format ParseCommaDate reads back: 5 March 2024 becomes "2024,03,05". An invalid date is
// stored as empty text, which the form later shows as today.
QString CommaDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy,MM,dd")) : QString();
}

} // namespace

// Only the area is required and only the specification's length is limited; the serial may be
// empty. Each refusal shows its own message, so callers just stop on nullopt.
std::optional<RegistrationFields> CollectRegistration(const QString& serial, const QDate& made, const QDate& setup,
                                                      const QString& area, const QString& specification)
{
    if (IsBlank(area)) {
        platform::Prompts().Show("Fill up Area of Equipment.", PromptIcon::Information);
        return std::nullopt;
    }
    QString record = specification;
    // Pairs are reduced to LF first; otherwise the next step would turn an existing CR LF into CR
    // CR LF.
    record.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    record.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Counted after the line ends are widened, so a line break costs two characters: at a limit of
    // 250, 249 letters and one break make 251 and are refused. toUcs4 counts a character outside
    // the 16-bit range once, where QString::size would count two.
    if (record.toUcs4().size() > kMaxSpecificationChars) {
        platform::Prompts().Show("Specification can't 250 characters over.", PromptIcon::Information);
        return std::nullopt;
    }
    RegistrationFields fields;
    // ASCII letters only, as the registry and the files' headers change case: a letter past
    // ASCII stays as typed, so the area matches its files on every desktop
    fields.Serial = platform::AsciiUpper(serial.toStdString());
    fields.MadeTime = CommaDate(made).toStdString();
    fields.SetupTime = CommaDate(setup).toStdString();
    fields.SetupPosition = platform::AsciiUpper(area.toStdString());
    fields.Record = record.toStdString();
    return fields;
}

// Decides between refusing, filling a placeholder and adding a new item. If current is the
// unregistered "NORTH" and "NORTH" is entered, that placeholder is registered; if FindArea gives 0
// for "SOUTH" and current is still "NORTH", a new item is added. Null means refused, with the
// message already shown.
RegisteredItem* RegisterArea(EquipmentTreeModel& tree, RegisteredItem*& current, const RegistrationFields& fields)
{
    // current goes in by reference and may come back changed, so the tests below look at the item
    // as FindArea left it.
    const int found = tree.FindArea(fields.SetupPosition, current, true);
    if (found == 2) {
        platform::Prompts().Show("Already registered, \r\nRegister new one.", PromptIcon::Error);
        return nullptr;
    }
    // Result 0 alone does not settle it: current itself may already hold this area as a
    // registration.
    if (found == 0 && current && current->SetupPosition == fields.SetupPosition && current->bRegistered) {
        platform::Prompts().Show("Already registered, \r\nRegister new one.", PromptIcon::Error);
        return nullptr;
    }
    if (found == 1 || (current && current->SetupPosition == fields.SetupPosition))
        tree.RegisterPlaceholder(current, fields);
    else
        current = tree.AddRegisteredItem(fields);
    return current;
}

void LimitAreaEdit(QLineEdit* edit, const QString& text)
{
    if (text.size() <= kMaxAreaChars)
        return;
    platform::Prompts().Show("String has maximum 20 length.");
    // Keeps the beginning of a long paste. setText does not emit textEdited, so the handler that
    // called this is not entered again.
    edit->setText(text.left(kMaxAreaChars));
}

// The item is an optional starting point that accept offers to RegisterArea; the fields are not
// filled from it. The edits and pickers carry the same object names as their counterparts in
// CProjectView.
CNewControllerDlg::CNewControllerDlg(EquipmentTreeModel& tree, RegisteredItem* item, QWidget* parent)
    : QDialog(parent), m_tree(tree), m_pItem(item)
{
    setObjectName(QStringLiteral("c427"));
    setWindowTitle(QStringLiteral("New Controller"));
    auto* form = new QFormLayout;
    m_serial = new QLineEdit(this);
    m_serial->setObjectName(QStringLiteral("c1000"));
    m_dateMade = new CDatePickerStatic(this);
    m_dateMade->setObjectName(QStringLiteral("c1886"));
    m_dateSetup = new CDatePickerStatic(this);
    m_dateSetup->setObjectName(QStringLiteral("c1887"));
    m_area = new QLineEdit(this);
    m_area->setObjectName(QStringLiteral("c1003"));
    m_specification = new QPlainTextEdit(this);
    m_specification->setTabChangesFocus(true); // Tab leaves the edit; Enter starts a new line
    m_specification->setObjectName(QStringLiteral("c1024"));
    m_specification->setFixedHeight(60);
    form->addRow(QStringLiteral("Mfg. Serial No."), m_serial);
    form->addRow(QStringLiteral("Date of\nManufacture"), m_dateMade);
    form->addRow(QStringLiteral("Date of\nEquipment"), m_dateSetup);
    form->addRow(QStringLiteral("Area of\nEquipment"), m_area);
    form->addRow(QStringLiteral("Specification"), m_specification);

    auto* registerButton = new QPushButton(QStringLiteral("&Register"), this);
    registerButton->setObjectName(QStringLiteral("c1"));
    // Enter in a single-line field registers; in the specification it starts a new line.
    registerButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    connect(registerButton, &QPushButton::clicked, this, &CNewControllerDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(registerButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The end picker first, then the start picker chained to it.
    m_dateSetup->Create(true);
    m_dateMade->SetNext(m_dateSetup);
    m_dateMade->Create(true);
    // The pickers are made last; Tab still follows the form from top to bottom.
    setTabOrder(m_serial, m_dateMade->Picker());
    setTabOrder(m_dateMade->Picker(), m_dateSetup->Picker());
    setTabOrder(m_dateSetup->Picker(), m_area);
    setTabOrder(m_area, m_specification);
    setTabOrder(m_specification, registerButton);
    setTabOrder(registerButton, cancel);
    connect(m_area, &QLineEdit::textEdited, this, [this](const QString& text) { LimitAreaEdit(m_area, text); });
}

// QDialog::accept is reached only after a successful registration, so each refusal leaves the
// dialog open with the entries to correct.
void CNewControllerDlg::accept()
{
    const std::optional<RegistrationFields> fields = CollectRegistration(
        m_serial->text(), m_dateMade->Date(), m_dateSetup->Date(), m_area->text(), m_specification->toPlainText());
    if (!fields)
        return;
    // A copy, so a refused attempt cannot change m_pItem for the next one.
    RegisteredItem* current = m_pItem;
    if (!RegisterArea(m_tree, current, *fields))
        return;
    m_pItem = current;
    m_tree.Rebuild();
    // the form shows the registration through the tree's selection
    m_tree.Select(m_pItem->hItem);
    QDialog::accept();
}

// file may be null: the dialog then only selects an area, and its button reads "Select".
CEquipmentAreaDlg::CEquipmentAreaDlg(EquipmentTreeModel& tree, RdbFileItem* file, QWidget* parent)
    : QDialog(parent), m_tree(tree), m_pFileItem(file)
{
    setObjectName(QStringLiteral("c324"));
    setWindowTitle(QStringLiteral("Area of Eq."));
    auto* label = new QLabel(QStringLiteral("Select area of equipment"), this);
    m_comboArea = new QComboBox(this);
    m_comboArea->setObjectName(QStringLiteral("c1885"));
    m_btnNew = new QPushButton(QStringLiteral("New"), this);
    m_btnNew->setObjectName(QStringLiteral("c3"));
    m_btnChange = new QPushButton(QStringLiteral("Change"), this);
    m_btnChange->setObjectName(QStringLiteral("c1"));
    m_btnChange->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("c2"));
    // Enter always means Change, even while New or Cancel has the focus.
    m_btnNew->setAutoDefault(false);
    m_btnCancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_comboArea, 1);
    row->addWidget(m_btnNew);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnChange);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(m_btnChange, &QPushButton::clicked, this, &CEquipmentAreaDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnNew, &QPushButton::clicked, this, &CEquipmentAreaDlg::OnNew);

    int selected = 0;
    for (const RegisteredItem* item : m_tree.Registrations()) {
        if (!item->bRegistered)
            continue;
        // count() is read before the item is added, so it is the index the item is about to get:
        // with two areas listed it is 2. If no area matches, the first one is preselected.
        if (m_pFileItem && item->SetupPosition == m_pFileItem->GetArea())
            selected = m_comboArea->count();
        m_comboArea->addItem(QString::fromStdString(item->SetupPosition));
    }
    if (!m_pFileItem)
        m_btnChange->setText(QStringLiteral("Select"));
    // With no registered area there is nothing to choose, so the list and Change stay off until
    // OnNew adds one.
    if (m_comboArea->count() == 0) {
        m_comboArea->setEnabled(false);
        m_btnChange->setEnabled(false);
        m_newAtStart = true;
    } else {
        m_comboArea->setCurrentIndex(selected);
    }
}

void CEquipmentAreaDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_newAtStart) {
        // Cleared first, so showing the dialog again does not open the second one again.
        m_newAtStart = false;
        // The zero timer waits for the event loop; calling OnNew directly would run a modal dialog
        // while this one is still being shown.
        QTimer::singleShot(0, this, &CEquipmentAreaDlg::OnNew);
    }
}

void CEquipmentAreaDlg::accept()
{
    if (m_comboArea->currentIndex() < 0)
        return;
    m_strArea = m_comboArea->currentText();
    if (m_pFileItem) {
        // An unchanged area closes the dialog as rejected, without touching the file.
        if (m_strArea.toStdString() == m_pFileItem->GetArea()) {
            reject();
            return;
        }
        // A missing file brings a warning, but the dialog still closes as accepted.
        if (m_pFileItem->SetArea(m_strArea.toStdString(), m_tree.Files()) == SetAreaResult::FileNotFound)
            platform::Prompts().Show("File not found", PromptIcon::Warning);
    }
    QDialog::accept();
}

void CEquipmentAreaDlg::OnNew()
{
    // Copied before the dialog runs, because registering rebuilds the tree; the file's record is
    // looked up again by this path afterwards instead of relying on the old pointer.
    const std::string path = m_pFileItem ? m_pFileItem->GetPath() : std::string();
    // If the file hangs on a placeholder, this lets the dialog register that one.
    RegisteredItem* registration = m_pFileItem ? m_pFileItem->pRegistered : nullptr;
    CNewControllerDlg dialog(m_tree, registration, this);
    // On Cancel the list and the disabled buttons stay as they were.
    if (dialog.exec() != QDialog::Accepted || !dialog.Item())
        return;
    m_comboArea->setEnabled(true);
    m_btnChange->setEnabled(true);
    m_comboArea->addItem(QString::fromStdString(dialog.Item()->SetupPosition));
    // The new area is only preselected; the file gets it when the user presses Change.
    m_comboArea->setCurrentIndex(m_comboArea->count() - 1);
    if (!path.empty())
        m_pFileItem = m_tree.FindFileRecord(path);
}
