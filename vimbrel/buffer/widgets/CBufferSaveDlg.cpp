/*
 * Asks for the address range, output form and file name of a buffer save, and checks them without
 * writing any buffer data itself. The form and the file extension follow each other: the
 * remembered name's ending preselects a form, and clicking a form rewrites the extension. Leaving
 * a field only completes the name or shows a notice; the binding check is made on Save, which
 * closes the dialog with its own result code so that the caller can read the texts and the form.
 * Cancel and Open both close it as rejected.
 */
#include "vimbrel/buffer/widgets/CBufferSaveDlg.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "qt/Profile.h"
#include "vimbrel/buffer/core/BufferSave.h"
#include "vimbrel/buffer/core/RomSplit.h"
#include "vimbrel/shell/widgets/UpperCaseEdit.h"

namespace {

const QString kSection = QStringLiteral("Configuration");
const QString kFileKey = QStringLiteral("Buf_FileName");

// A range text the save reads as an address; any other brings the field's notice.
bool ReadableAddress(const QString& text) { return vimbrel::buffer::ParseHexAddress(text.toStdString()).has_value(); }

// The search for a point starts after the last slash, so "dir.v1/name" has no extension. Without a
// slash it starts at 0, since lastIndexOf gives -1.
bool HasExtension(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return path.indexOf(QLatin1Char('.'), slash + 1) >= 0;
}

// No length limit: a character typed past one would be dropped without a word, and the text
// left would be another address. The whole text is read at Save, or refused there.
QLineEdit* AddressEdit(const QString& name, const QString& text, QWidget* parent)
{
    return UpperCaseEdit(name, parent, text);
}

} // namespace

CBufferSaveDlg::CBufferSaveDlg(const QString& start, const QString& end, std::int64_t bufferSize,
                               platform::Profile& profile, std::function<void(const QString&)> openDocument,
                               QWidget* parent)
    : QDialog(parent), m_profile(profile), m_openDocument(std::move(openDocument)), m_bufferSize(bufferSize)
{
    setObjectName(QStringLiteral("d192"));
    setWindowTitle(QStringLiteral("Save"));
    m_start = AddressEdit(QStringLiteral("c1171"), start, this);
    m_end = AddressEdit(QStringLiteral("c1172"), end, this);
    m_file = new QLineEdit(m_profile.GetString(kSection, kFileKey, QStringLiteral("Noname.txt")), this);
    m_file->setObjectName(QStringLiteral("c1177"));

    auto* group = new QGroupBox(QStringLiteral("Save Option"), this);
    m_binary = new QRadioButton(QStringLiteral("Binary File Type"), group);
    m_binary->setObjectName(QStringLiteral("c1178"));
    m_dump = new QRadioButton(QStringLiteral("Dump Window Format [Text File]"), group);
    m_dump->setObjectName(QStringLiteral("c1179"));
    m_listing = new QRadioButton(QStringLiteral("Disassmble[Text File]"), group);
    m_listing->setObjectName(QStringLiteral("c1174"));
    auto* options = new QButtonGroup(this);
    for (QRadioButton* radio : {m_binary, m_dump, m_listing})
        options->addButton(radio);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_binary);
    groupLayout->addWidget(m_dump);
    groupLayout->addWidget(m_listing);

    // Only these lower-case endings preselect a form; the default Noname.txt selects the dump.
    // With any other ending no form is checked, and Save refuses until one is chosen.
    const QString ending = m_file->text().right(3);
    if (ending == QLatin1String("txt"))
        m_dump->setChecked(true);
    else if (ending == QLatin1String("bin"))
        m_binary->setChecked(true);
    else if (ending == QLatin1String("asm"))
        m_listing->setChecked(true);
    // The clicked signal comes from the user and not from setChecked, so the preselection above
    // leaves the remembered name untouched.
    connect(m_binary, &QRadioButton::clicked, this, [this] { OnOptionClicked(QStringLiteral(".bin")); });
    connect(m_dump, &QRadioButton::clicked, this, [this] { OnOptionClicked(QStringLiteral(".txt")); });
    connect(m_listing, &QRadioButton::clicked, this, [this] { OnOptionClicked(QStringLiteral(".asm")); });

    auto* browse = new QPushButton(QStringLiteral("...."), this);
    browse->setObjectName(QStringLiteral("c1009"));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take Enter. Turning it off here and on Cancel and Open keeps Save the default button.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CBufferSaveDlg::OnBrowse);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("c1182"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &CBufferSaveDlg::OnSave);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CBufferSaveDlg::reject);
    auto* open = new QPushButton(QStringLiteral("Open"), this);
    open->setObjectName(QStringLiteral("c1199"));
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &CBufferSaveDlg::OnOpen);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Start Address[Hex]:"), m_start);
    form->addRow(QStringLiteral("End Address[Hex]:"), m_end);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("File Name:"), fileRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(open);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // The filter catches Enter and the loss of focus for these three fields; eventFilter tells
    // them apart by pointer.
    for (QLineEdit* edit : {m_start, m_end, m_file})
        edit->installEventFilter(this);
}

// The codes are also used by OptionExtension and, less 1, as the index into the filters of
// OnBrowse, so the three have to stay in step.
int CBufferSaveDlg::Option() const
{
    if (m_binary->isChecked())
        return 1;
    if (m_dump->isChecked())
        return 2;
    if (m_listing->isChecked())
        return 3;
    return 0;
}

QString CBufferSaveDlg::StartText() const { return m_start->text(); }
QString CBufferSaveDlg::EndText() const { return m_end->text(); }
QString CBufferSaveDlg::FileName() const { return m_file->text(); }

QString CBufferSaveDlg::OptionExtension() const
{
    switch (Option()) {
    case 1: return QStringLiteral(".bin");
    case 2: return QStringLiteral(".txt");
    case 3: return QStringLiteral(".asm");
    default: return {};
    }
}

bool CBufferSaveDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in a field moves on to the next control instead of saving.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true ends the event here; otherwise Enter would travel on to the dialog
            // and press the default button.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // a message box or a menu taking the keyboard does not leave the field
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        // Nothing happens on leaving the start field; both addresses are looked at once the end
        // field is left.
        if (watched == m_file)
            OnFileNameLeft();
        else if (watched == m_end)
            OnEndLeft();
    }
    return QDialog::eventFilter(watched, event);
}

void CBufferSaveDlg::OnOptionClicked(const QString& extension)
{
    // Only the file name's own extension changes; a folder with a point stays whole.
    m_file->setText(
        QString::fromStdString(vimbrel::buffer::WithExtension(m_file->text().toStdString(), extension.toStdString())));
}

void CBufferSaveDlg::OnFileNameLeft()
{
    const QString name = m_file->text();
    // With the dump form chosen, "image" becomes "image.txt". An empty name stays empty, and with
    // no form chosen there is nothing to append.
    if (!name.isEmpty() && !HasExtension(name))
        m_file->setText(name + OptionExtension());
}

void CBufferSaveDlg::OnEndLeft()
{
    // The notices point at a text Save would refuse, as Save reads it: digits alone are
    // hexadecimal there, and "0x" in small letters or blanks around the text are taken too.
    if (!ReadableAddress(m_start->text()))
        platform::Prompts().Show("Attach front of 0X, Attach behind of..");
    // The two tests are independent, so both notices can appear, the start's first. They do not
    // hold the user in the field.
    if (!ReadableAddress(m_end->text()))
        platform::Prompts().Show("Attach 0X of front, Attach H of behind..");
}

void CBufferSaveDlg::OnBrowse()
{
    // In the order of the Option codes 1 to 3. Code 0 has no entry and must be handled before the
    // array is indexed with option - 1.
    static const char* const filters[] = {"*.BIN (*.bin *.BIN);;*.* (*)", "*.TXT (*.txt *.TXT);;*.* (*)",
                                          "*.ASM (*.asm *.ASM);;*.* (*)"};
    const int option = Option();
    const QString filter = option == 0 ? QStringLiteral("*.* (*)") : QString::fromLatin1(filters[option - 1]);
    QString path = QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    // An empty path means the file dialog was cancelled; the name already in the field is kept.
    if (path.isEmpty())
        return;
    if (!HasExtension(path))
        path += OptionExtension();
    m_file->setText(path);
}

void CBufferSaveDlg::OnSave()
{
    if (Option() == 0) {
        platform::Prompts().Show("Select 1 of Save Option", platform::PromptIcon::Error);
        return;
    }
    const std::optional<std::uint32_t> start = vimbrel::buffer::ParseHexAddress(m_start->text().toStdString());
    const std::optional<std::uint32_t> end = vimbrel::buffer::ParseHexAddress(m_end->text().toStdString());
    // The missing values are tested first, so neither optional is read while empty. The end is
    // inclusive: with a size of 0x1000, 0xFFF is the last one accepted, and a start equal to the
    // end is allowed. The start needs no limit of its own because it may not exceed the end. The
    // 64-bit cast lets an end as high as 0xFFFFFFFF compare correctly with the signed size.
    if (!start || !end || *start > *end || static_cast<std::int64_t>(*end) >= m_bufferSize) {
        platform::Prompts().Show("Invalid Address!!!", platform::PromptIcon::Error);
        return;
    }
    // The name is remembered only once every check has passed; a refused Save leaves the profile
    // as it was.
    m_profile.WriteString(kSection, kFileKey, m_file->text());
    // The code 2 differs from QDialog's own Accepted, which is 1, so callers must compare the
    // result with Save.
    done(Save);
}

// Cancel, Escape and the window's close button come through here, so the file name is remembered
// even when nothing is saved.
void CBufferSaveDlg::reject()
{
    m_profile.WriteString(kSection, kFileKey, m_file->text());
    QDialog::reject();
}

void CBufferSaveDlg::OnOpen()
{
    // The callback runs while the dialog is still open and gets the name just as typed.
    if (m_openDocument)
        m_openDocument(m_file->text());
    // The qualified call goes past this class's own reject, so Open does not store the file name
    // in the profile.
    QDialog::reject();
}
