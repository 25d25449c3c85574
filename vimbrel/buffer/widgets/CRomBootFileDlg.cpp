/*
 * Leads the user through three steps: choose a ROM boot type, load a Coff file through the
 * callback given by the caller, and name the output file. OK goes through only when a type is
 * checked, a load has succeeded and both paths are filled in. The results are then left in members
 * for the caller; no ROM file is written here. The two folders come from the profile at the start,
 * follow the browse dialogs, and go back to the profile only on OK.
 */
#include "vimbrel/buffer/widgets/CRomBootFileDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "qt/Profile.h"
#include "vimbrel/buffer/core/RomSplit.h"

namespace {

const QString kSection = QStringLiteral("Initial Setup");
const QString kCoffKey = QStringLiteral("InitialDirectory1");
const QString kOutputKey = QStringLiteral("InitialDirectory2");

// Gives the notices of this dialog one title and one style: no icon and a single OK button.
void Notify(const char* text)
{
    platform::Prompts().Show(text, platform::PromptIcon::None, platform::PromptButtons::Ok, "Notify");
}

// The four notices ask, in this order, to choose a ROM boot type, to choose the Coff file for the
// buffer, to load that file, and to choose where the ROM boot file goes.
constexpr const char* kChooseType = "원하는 ROM Boot Type을 설정하십시요.";
constexpr const char* kChooseCoff = "Buffer에 Load될 Coff File를\r\n선택 하십시요.";
constexpr const char* kLoadFirst = "선택한 Coff File를 Buffer에\r\nLoad하십시요.";
constexpr const char* kChooseOutput = "만들어질 ROM Boot File를 저장할\r\n위치를 선택 하십시요.";

} // namespace

CRomBootFileDlg::CRomBootFileDlg(platform::Profile& profile, LoadFn load, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_load(std::move(load))
{
    setObjectName(QStringLiteral("d196"));
    setWindowTitle(QStringLiteral("외부 ROM Boot용 파일 만들기"));
    m_coffFolder = m_profile.GetString(kSection, kCoffKey, QString());
    m_outputFolder = m_profile.GetString(kSection, kOutputKey, QString());

    // The object names do not run in choice order, so a button's place in the array decides its
    // number, not its name.
    struct Radio {
        const char* id;
        const char* text;
    };
    // In choice order 1 to 4.
    const Radio radios[4] = {{"c1207", "16Bit ROM 2개를 사용한 ROM Boot Type"},
                             {"c1209", "16Bit ROM 1개를 사용한 ROM Boot Type"},
                             {"c1208", "  8Bit ROM 4개를 사용한 ROM Boot Type"},
                             {"c1210", "  8Bit ROM 2개를 사용한 ROM Boot Type"}};
    auto* group = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Step1 : 원하는 ROM Boot Type을 선택하십시요."), this));
    // Index i stands for choice i + 1, which CheckedChoice relies on; reordering the array would
    // change the number handed to the load callback.
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(QString::fromUtf8(radios[i].text), this);
        m_radios[i]->setObjectName(QString::fromLatin1(radios[i].id));
        group->addButton(m_radios[i]);
        layout->addWidget(m_radios[i]);
    }

    layout->addWidget(
        new QLabel(QStringLiteral("Step2 : 원하는 Coff File(*.out)를 지정하시고, Load 버튼을 누르십시요. "), this));
    m_coff = new QLineEdit(this);
    m_coff->setObjectName(QStringLiteral("c1000"));
    auto* coffBrowse = new QPushButton(QStringLiteral("..."), this);
    coffBrowse->setObjectName(QStringLiteral("c1007"));
    auto* loadButton = new QPushButton(QStringLiteral("Load"), this);
    loadButton->setObjectName(QStringLiteral("c1221"));
    auto* coffRow = new QHBoxLayout;
    coffRow->addWidget(m_coff, 1);
    coffRow->addWidget(coffBrowse);
    coffRow->addWidget(loadButton);
    layout->addLayout(coffRow);

    layout->addWidget(
        new QLabel(QStringLiteral("Step3 : Directory && File Name을 지정하시고, OK 버튼을 누르십시요."), this));
    m_output = new QLineEdit(this);
    m_output->setObjectName(QStringLiteral("c1001"));
    auto* outputBrowse = new QPushButton(QStringLiteral("..."), this);
    outputBrowse->setObjectName(QStringLiteral("c1019"));
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(m_output, 1);
    outputRow->addWidget(outputBrowse);
    layout->addLayout(outputRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("c1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("c2"));
    layout->addWidget(buttons);
    // Without this, Enter on one of these buttons would press it, since push buttons in a dialog
    // are auto-default; now it goes to the default button of the box.
    for (QPushButton* button : {coffBrowse, loadButton, outputBrowse})
        button->setAutoDefault(false);

    connect(coffBrowse, &QPushButton::clicked, this, &CRomBootFileDlg::OnCoffBrowse);
    connect(loadButton, &QPushButton::clicked, this, &CRomBootFileDlg::OnLoad);
    connect(outputBrowse, &QPushButton::clicked, this, &CRomBootFileDlg::OnOutputBrowse);
    // OK is tied to this class's accept, which may refuse and leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CRomBootFileDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRomBootFileDlg::reject);
}

int CRomBootFileDlg::CheckedChoice() const
{
    // Counting from 1 leaves 0 free to mean that no type is checked yet.
    for (int i = 0; i < 4; ++i)
        if (m_radios[i]->isChecked())
            return i + 1;
    return 0;
}

QString CRomBootFileDlg::Folder(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The slash is kept: "/work/a.out" gives "/work/". A bare file name has no folder and gives an
    // empty string.
    return slash < 0 ? QString() : path.left(slash + 1);
}

void CRomBootFileDlg::OnCoffBrowse()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), m_coffFolder,
                                                      QStringLiteral("Coff Files (*.out *.OUT);;All  Files (*)"));
    if (path.isEmpty())
        return;
    m_coffPath = path;
    // The next browse opens in this folder, even if the dialog is cancelled and nothing reaches
    // the profile.
    m_coffFolder = Folder(path);
    m_coff->setText(path);
}

void CRomBootFileDlg::OnOutputBrowse()
{
    const QString path = QFileDialog::getSaveFileName(this, QString(), m_outputFolder,
                                                      QStringLiteral("Binary Files (*.bin *.BIN);;All Files (*)"));
    if (path.isEmpty())
        return;
    m_outputPath = path;
    m_outputFolder = Folder(path);
    m_baseName = QString::fromStdString(vimbrel::buffer::RomBaseName(path.toStdString()));
    m_output->setText(path);
}

void CRomBootFileDlg::OnLoad()
{
    const int choice = CheckedChoice();
    if (choice == 0) {
        Notify(kChooseType);
        return;
    }
    // The field is tested rather than m_coffPath because the path may have been typed without
    // browsing.
    if (m_coff->text().isEmpty()) {
        Notify(kChooseCoff);
        return;
    }
    m_coffPath = m_coff->text();
    m_coffFolder = Folder(m_coffPath);
    m_choice = choice;
    // Only a callback that exists and returns true opens the way for OK.
    if (m_load && m_load(m_coffPath, choice))
        m_loaded = true;
}

void CRomBootFileDlg::accept()
{
    // The checks follow the order of the steps on screen, so the user is told of the first one
    // missing. Each failure returns before anything is stored.
    if (CheckedChoice() == 0) {
        Notify(kChooseType);
        return;
    }
    if (m_coff->text().isEmpty()) {
        Notify(kChooseCoff);
        return;
    }
    if (!m_loaded) {
        Notify(kLoadFirst);
        return;
    }
    if (m_output->text().isEmpty()) {
        Notify(kChooseOutput);
        return;
    }
    // Both paths are read again from the fields, since the user may have edited them after
    // browsing or loading.
    m_coffPath = m_coff->text();
    m_outputPath = m_output->text();
    m_coffFolder = Folder(m_coffPath);
    m_outputFolder = Folder(m_outputPath);
    // Only the file name's extension goes: a folder with a point keeps its name.
    m_baseName = QString::fromStdString(vimbrel::buffer::RomBaseName(m_outputPath.toStdString()));
    m_profile.WriteString(kSection, kCoffKey, m_coffFolder);
    m_profile.WriteString(kSection, kOutputKey, m_outputFolder);
    // The result carries the type checked at the moment of OK.
    m_choice = CheckedChoice();
    // If the same dialog object is shown again, a new Load is needed before OK is accepted.
    m_loaded = false;
    QDialog::accept();
}
