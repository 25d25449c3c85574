/*
 * Puts Qt widgets behind the setting control interfaces, which exchange std::string and int
 * instead of Qt types. Combos, check boxes and radio buttons report a user's choice at once
 * through settingChanged. The float edit, digit edit and address hold typed text until the focus
 * leaves them within the window; LeaveTypedSetting then takes over, and AcceptTypedText either
 * refuses the text or emits settingChanged. Each of these three keeps the last accepted text,
 * which tells typed text from stored text and is what RestoreAcceptedText puts back.
 */
#include "ostrel/settings/widgets/CSettingControls.h"

#include "ostrel/settings/core/SettingValues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

// A leaving of the focus that the user made inside the window (not a switch of windows).
bool IsLeavingWithinWindow(const QFocusEvent* event)
{
    // A popup, such as the edit's own context menu, also takes the focus; without this test,
    // opening it to paste would already check the half-typed text.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

CDropWidthCombo::CDropWidthCombo(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes only from the user, so filling the list or calling SelectIndex reports no
    // change. It also comes when the user picks the current item again.
    connect(this, &QComboBox::activated, this, [this] { emit settingChanged(); });
}

int CDropWidthCombo::ComputeDropWidth() const
{
    if (count() == 0)
        return 0;
    const QFontMetrics metrics(font());
    // Each text gets one digit's width and a scroll bar on top: texts of 40 and 90 pixels, a
    // 7-pixel digit and a 16-pixel bar give 113. The combo's own width is not considered here;
    // showPopup applies it as the lower limit.
    const int extra = metrics.horizontalAdvance(QStringLiteral("0")) + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width = std::max(width, metrics.horizontalAdvance(itemText(i)) + extra);
    return width;
}

void CDropWidthCombo::showPopup()
{
    m_nDropWidth = ComputeDropWidth();
    view()->setMinimumWidth(std::max(m_nDropWidth, width()));
    QComboBox::showPopup();
}

CSettingCombo::CSettingCombo(QWidget* parent) : CDropWidthCombo(parent) {}

void CSettingCombo::ClearList() { clear(); }

void CSettingCombo::AddItem(const std::string& text, int data) { addItem(ToQ(text), data); }

int CSettingCombo::ItemCount() const { return count(); }

std::string CSettingCombo::ItemText(int index) const { return itemText(index).toStdString(); }

// An index without an item or data gives 0, the same as an item whose data is 0.
int CSettingCombo::ItemData(int index) const { return itemData(index).toInt(); }

int CSettingCombo::SelectedIndex() const { return currentIndex(); }

void CSettingCombo::SelectIndex(int index) { setCurrentIndex(index); }

CSettingFloatEdit::CSettingFloatEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CSettingFloatEdit::Bind(const ostrel::SettingDescriptor* row, const ostrel::SettingDescriptor* pairRow)
{
    SettingFloatEditControl::Bind(row, pairRow);
    setToolTip(ToQ(RangeText()));
}

std::string CSettingFloatEdit::Text() const { return text().toStdString(); }

void CSettingFloatEdit::SetText(const std::string& text) { setText(ToQ(text)); }

bool CSettingFloatEdit::IsControlEnabled() const { return isEnabled(); }

void CSettingFloatEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_pSpin && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        m_pSpin->StepBuddy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    // every typed character stays, as a pasted one does: the whole text is taken or refused when
    // left, never a text the user did not type
    QLineEdit::keyPressEvent(event);
}

void CSettingFloatEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // a page being hidden is left through its sheet, which checks it where the user sees it
    if (isVisible() && IsLeavingWithinWindow(event))
        LeaveTypedSetting(*this, event->reason());
}

// The comparison is by text, not by value: 1.50 typed over 1.5 counts as typed, while a text
// edited back to the old one does not. An unbound or disabled edit has nothing to accept.
bool CSettingFloatEdit::HasTypedText() const
{
    // the shown stored value, untouched, is not the user's to correct
    return m_pRow && isEnabled() && Text() != m_strLastValid;
}

bool CSettingFloatEdit::AcceptTypedText()
{
    if (!HasTypedText())
        return true;
    double value = 0.0;
    if (!Validate(&value))
        return false;
    // Where the row has a special text, an accepted 0 is shown as that text, and this happens
    // before the signal so that receivers find the final text.
    if (m_bSpecial && value == 0.0)
        SetText(m_strSpecial);
    emit settingChanged();
    return true;
}

void CSettingFloatEdit::RestoreAcceptedText() { SetText(m_strLastValid); }

bool CSettingFloatEdit::event(QEvent* event)
{
    // The range is read again just before the tip appears, as it may differ from the one at Bind.
    // setToolTip sends an event of another type, so this does not recurse.
    if (event->type() == QEvent::ToolTip)
        setToolTip(ToQ(RangeText()));
    return QLineEdit::event(event);
}

CSettingSpin::CSettingSpin(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pUp = new QToolButton(this);
    m_pDown = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_pUp, m_pDown}) {
        button->setAutoRepeat(true);
        // An arrow click must not take the focus from the edit, or its focusOutEvent would check
        // the typed text before the step.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        layout->addWidget(button);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { StepBuddy(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { StepBuddy(-1); });
    setFixedWidth(16);
}

// Stepping leaves the focus where it is, so no focusOutEvent follows and the new value has to be
// passed to LeaveTypedSetting here.
void CSettingSpin::StepBuddy(int delta)
{
    Step(delta);
    if (m_pBuddy)
        LeaveTypedSetting(*m_pBuddy);
}

void CSettingSpin::SetBuddy(CSettingFloatEdit* buddy)
{
    m_pBuddy = buddy;
    if (buddy)
        buddy->SetSpin(this);
}

CSettingEdit::CSettingEdit(QWidget* parent) : QLineEdit(parent)
{
    // no length limit: a second character typed stays in sight, and the box refuses the whole
    // text when it is left rather than keep only the first digit
    setAlignment(Qt::AlignCenter);
}

std::string CSettingEdit::Text() const { return text().toStdString(); }

void CSettingEdit::SetText(const std::string& text) { setText(ToQ(text)); }

bool CSettingEdit::IsControlEnabled() const { return isEnabled(); }

void CSettingEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isVisible() && IsLeavingWithinWindow(event))
        LeaveTypedSetting(*this, event->reason());
}

bool CSettingEdit::HasTypedText() const { return m_pRow && isEnabled() && Text() != m_strRestore; }

bool CSettingEdit::AcceptTypedText()
{
    if (!HasTypedText())
        return true;
    const std::optional<int> value = Value();
    if (!value)
        return false;
    // the digit shown, as the word will hold it
    SetText(std::to_string(*value));
    // Updated before the signal, so HasTypedText is already false for whoever handles it.
    m_strRestore = Text();
    emit settingChanged();
    return true;
}

void CSettingEdit::RestoreAcceptedText()
{
    // the digit the word holds: a refusal never changes the relays
    SetText(m_strRestore);
}

bool CSettingEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        setToolTip(ToQ(RangeText()));
    return QLineEdit::event(event);
}

CSettingStatic::CSettingStatic(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void CSettingStatic::SetText(const std::string& text) { setText(ToQ(text)); }

CSettingCheck::CSettingCheck(QWidget* parent) : QCheckBox(parent)
{
    // clicked is not emitted for changes made by the program; SetCheckState reports those itself,
    // so each change is reported once.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (m_pRow)
            emit settingChanged();
    });
}

int CSettingCheck::CheckState() const
{
    // These numbers differ from Qt's own, where partially checked is 1 and checked is 2; a plain
    // cast would swap the two.
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CSettingCheck::SetCheckState(int state)
{
    if (state == 2)
        setTristate(true);
    // Any value but 0 and 2 shows as checked, so a 5 reads back as 1.
    setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::PartiallyChecked : Qt::Checked);
    if (m_pRow)
        emit settingChanged();
}

CSettingRadio::CSettingRadio(QWidget* parent) : QRadioButton(parent)
{
    // Auto-exclusive buttons under one parent form a single group, so several ON/OFF pairs on a
    // page would clear each other. With it off, a click on a checked button unchecks it, which is
    // why the click handler checks it again.
    setAutoExclusive(false);
    connect(this, &QRadioButton::clicked, this, [this] {
        setChecked(true);
        if (m_pRow)
            emit settingChanged();
    });
}

void CSettingRadio::SetPartner(QRadioButton* partner)
{
    m_pPartner = partner;
    if (!partner)
        return;
    // Each call with a partner adds another connection, so a pair is set up once.
    partner->setAutoExclusive(false);
    // a click on the partner clears the bound button, which stores 0
    connect(partner, &QRadioButton::clicked, this, [this] {
        m_pPartner->setChecked(true);
        SetCheckState(0);
    });
}

int CSettingRadio::CheckState() const { return isChecked() ? 1 : 0; }

void CSettingRadio::SetCheckState(int state)
{
    setChecked(state != 0);
    if (m_pRow)
        emit settingChanged();
}

CSettingIPAddress::CSettingIPAddress(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        // what is typed or pasted stays as it is; the address is taken whole or refused when left
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        field->installEventFilter(this);
        layout->addWidget(field);
        m_fields[i] = field;
    }
}

std::optional<std::uint8_t> CSettingIPAddress::FieldValue(std::size_t index) const
{
    const std::optional<double> value = platform::ReadNumber(m_fields[index]->text().toStdString(), Form());
    // The limit is tested on the double, because a number such as 256 does not fit the byte it is
    // cast to.
    if (!value || *value > 255.0)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// A field that cannot be read counts as 0, so 10.x.0.1 reads as 10.0.0.1. AcceptTypedText refuses
// such an address before it signals a change.
std::array<std::uint8_t, 4> CSettingIPAddress::Fields() const
{
    std::array<std::uint8_t, 4> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = FieldValue(i).value_or(0);
    return fields;
}

void CSettingIPAddress::SetFields(const std::array<std::uint8_t, 4>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        m_accepted[i] = QString::number(fields[i]);
        m_fields[i]->setText(m_accepted[i]);
    }
}

bool CSettingIPAddress::HasTypedText() const
{
    if (!m_pRow || !isEnabled())
        return false;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->text() != m_accepted[i])
            return true;
    return false;
}

bool CSettingIPAddress::AcceptTypedText()
{
    if (!HasTypedText())
        return true;
    // every field's whole text is a number 0-255; an empty one is no address
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (!FieldValue(i))
            return false;
    // Nothing is written until all four fields have passed, so a refused address leaves m_accepted
    // whole for RestoreAcceptedText. The first loop also makes it valid to dereference FieldValue
    // here.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_accepted[i] = QString::number(*FieldValue(i));
        m_fields[i]->setText(m_accepted[i]);
    }
    emit settingChanged();
    return true;
}

void CSettingIPAddress::RestoreAcceptedText()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(m_accepted[i]);
}

QWidget* CSettingIPAddress::EntryWidget()
{
    for (QLineEdit* field : m_fields)
        if (field->hasFocus())
            return field;
    return m_fields[0];
}

bool CSettingIPAddress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // Qt has already set the new focus widget when FocusOut arrives, so this is where the
        // focus is going, or null if it goes nowhere.
        QWidget* next = QApplication::focusWidget();
        // moving between the four fields stays inside the address
        const bool inside = next && isAncestorOf(next);
        auto* field = static_cast<QWidget*>(watched);
        if (!inside && field->isVisible() && IsLeavingWithinWindow(focus)) {
            // the field finishes its own leaving before the address is checked
            static_cast<QObject*>(watched)->event(event);
            // The field has received the event by the direct call above, which bypasses event
            // filters; returning true keeps Qt from delivering it a second time.
            LeaveTypedSetting(*this, focus->reason());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sets no validator or input mask, as either could turn characters away while they are typed.
CDigitEdit::CDigitEdit(QWidget* parent) : QLineEdit(parent) {}
