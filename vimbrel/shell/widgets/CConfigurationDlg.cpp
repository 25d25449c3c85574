/*
 * Builds the main configuration dialog by hand from the current settings and writes the edited
 * values back on OK. The constructor only reads the settings, so Cancel leaves them untouched.
 * accept first parses the three strobe texts, and only when all of them are valid does it pass the
 * values to the frame and its settings, then refreshes what depends on them. Widget positions
 * double as stored values: the boot button ids and the flash list index are saved as they are.
 */
#include "vimbrel/shell/widgets/CConfigurationDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "core/PromptService.h"
#include "vimbrel/shell/core/ConfigurationRules.h"
#include "vimbrel/shell/widgets/CMainFrame.h"

using vimbrel::CpuType;

CConfigurationDlg::CConfigurationDlg(CMainFrame& frame, QWidget* parent) : QDialog(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("d146"));
    setWindowTitle(QStringLiteral("Main Configuration"));
    const vimbrel::Settings& settings = frame.State().GetSettings();

    auto* portBox = new QGroupBox(QStringLiteral("Printer Port"), this);
    auto* portLayout = new QVBoxLayout(portBox);
    portLayout->addWidget(new QLabel(QStringLiteral("Printer Port Access Speed"), portBox));
    m_speed = new QSlider(Qt::Horizontal, portBox);
    m_speed->setObjectName(QStringLiteral("c1057"));
    m_speed->setRange(0, 9);
    m_speed->setTickPosition(QSlider::TicksBelow);
    m_speed->setTickInterval(1);
    // A stored speed above the slider's range is shown as 9, and OK then stores 9.
    m_speed->setValue(std::min<int>(settings.portSpeed, 9));
    portLayout->addWidget(m_speed);
    auto* scale = new QLabel(QStringLiteral("0   High<--------------->Low   10"), portBox);
    scale->setAlignment(Qt::AlignCenter);
    portLayout->addWidget(scale);

    auto* bootBox = new QGroupBox(QStringLiteral("ROM(Flash) Boot Type"), this);
    auto* bootLayout = new QVBoxLayout(bootBox);
    m_boot = new QButtonGroup(this);
    // The processor type changes only the labels, namely the addresses of Boot2 and Boot3; the
    // stored boot type stays 0 to 2 for both.
    const bool c31 = settings.cpuType == CpuType::C31C33;
    const QStringList labels =
        c31 ? QStringList{QStringLiteral("Boot1(INT0 : 0x1000)"), QStringLiteral("Boot2(INT1 : 0x400000)"),
                          QStringLiteral("Boot3(INT2 : 0xFFF000)")}
            : QStringList{QStringLiteral("Boot1 (INT0 : 0x1000)"), QStringLiteral("Boot2 (INT1 : 0x810000)"),
                          QStringLiteral("Boot3 (INT2 : 0x900000)")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(labels[i], bootBox);
        radio->setObjectName(QStringLiteral("c%1").arg(1058 + i));
        // The id equals the bootType value, so accept can store checkedId directly. A stored type
        // outside 0 to 2 checks no button; checkedId is then -1 and accept keeps the old value.
        m_boot->addButton(radio, i);
        bootLayout->addWidget(radio);
        radio->setChecked(settings.bootType == i);
    }

    auto* flashBox = new QGroupBox(QStringLiteral("Flash Type"), this);
    auto* flashLayout = new QVBoxLayout(flashBox);
    m_flash = new QComboBox(flashBox);
    m_flash->setObjectName(QStringLiteral("c1222"));
    m_flash->addItems({QStringLiteral("AM29F010"), QStringLiteral("AM29F040")});
    const int flash = static_cast<int>(settings.flashType);
    // A type beyond the two listed ones selects nothing instead of appearing as a wrong chip. The
    // index must match the FlashType value, so new entries have to follow the order of that enum.
    m_flash->setCurrentIndex(flash <= 1 ? flash : -1);
    flashLayout->addWidget(m_flash);

    // Pads to eight upper-case hex digits, a full 32-bit register: 0x1F7018 is shown as
    // "001F7018".
    const auto hexEdit = [this](const char* id, std::uint32_t value) {
        auto* edit = new QLineEdit(QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(), this);
        edit->setObjectName(QString::fromLatin1(id));
        return edit;
    };
    m_iostrb = hexEdit("c1070", settings.iostrb);
    m_strb0 = hexEdit("c1069", settings.strb0);
    m_strb1 = hexEdit("c1003", settings.strb1);
    auto* strobes = new QFormLayout;
    strobes->addRow(QStringLiteral("IOSTRB     Register  (Hex) :"), m_iostrb);
    strobes->addRow(QStringLiteral("STRB0       Register  (Hex) :"), m_strb0);
    strobes->addRow(QStringLiteral("STRB1       Register  (Hex) :"), m_strb1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    // Without this, Cancel would take over the Enter key from OK whenever it has the focus.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(portBox, 0, 0);
    grid->addWidget(bootBox, 0, 1);
    // The strobe fields span two rows, which leaves the right column for the flash box with the
    // buttons below it.
    grid->addLayout(strobes, 1, 0, 2, 1);
    grid->addWidget(flashBox, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 1);
}

void CConfigurationDlg::accept()
{
    // Nothing is applied while a strobe text is not one number.
    std::uint32_t strobes[3] = {};
    const std::pair<QLineEdit*, const char*> edits[3] = {{m_iostrb, "IOSTRB"}, {m_strb0, "STRB0"}, {m_strb1, "STRB1"}};
    // The texts are checked in the order IOSTRB, STRB0, STRB1. The first bad one is reported and
    // gets the focus, and the dialog stays open because QDialog::accept is not reached.
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::uint32_t> value = vimbrel::ParseStrobeHex(edits[i].first->text().toStdString());
        if (!value) {
            platform::Prompts().Show(vimbrel::StrobeRule(edits[i].second));
            edits[i].first->setFocus();
            return;
        }
        strobes[i] = *value;
    }
    // The dialog offers no choice of port, so OK selects port 0 each time.
    m_frame.SetPort(0);
    m_frame.SetPortSpeed(static_cast<std::uint8_t>(m_speed->value()));
    // No selection (a stored type the list does not offer) keeps the current type.
    if (m_flash->currentIndex() >= 0 && m_flash->currentText() == m_flash->itemText(m_flash->currentIndex()))
        m_frame.State().GetSettings().flashType = static_cast<vimbrel::FlashType>(m_flash->currentIndex());
    // Called after the type has been stored, so that the pane can show the new one.
    m_frame.ShowFlashTypePane();
    if (m_boot->checkedId() >= 0)
        m_frame.State().GetSettings().bootType = m_boot->checkedId();
    vimbrel::Settings& settings = m_frame.State().GetSettings();
    // The indices follow the order of edits above: 0 is IOSTRB, 1 is STRB0, 2 is STRB1.
    settings.iostrb = strobes[0];
    settings.strb0 = strobes[1];
    settings.strb1 = strobes[2];
    // The size is requested only if neither the present buffer nor the pending next size already
    // equals the configured one, so a repeated OK does not ask again.
    if (m_frame.State().GetBufferSize() != vimbrel::kConfiguredBufferSize &&
        settings.nextBufferSize != vimbrel::kConfiguredBufferSize)
        m_frame.SetBufferSize(vimbrel::kConfiguredBufferSize);
    // Comes after the settings and the buffer size are updated, so the monitor is retargeted with
    // the new values in place.
    m_frame.RetargetDataMonitor();
    QDialog::accept();
}
