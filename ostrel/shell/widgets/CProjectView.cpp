/*
 * Lays out a fixed registration form and carries one registration between its fields and the
 * equipment tree. The tree's selection arrives in ShowRegisteredItem, which fills the fields and
 * remembers the item. Register and Modify read the fields back through CollectRegistration, change
 * the tree and show the result again. The remembered item is a plain pointer, so both commands
 * first look it up among the tree's registrations. They do nothing until AttachRegistry has
 * supplied a registry, while printing needs only the fields and the information source.
 */
#include "ostrel/shell/widgets/CProjectView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include <algorithm>

#include "core/PromptService.h"
#include "ostrel/shell/widgets/CCaptionLabel.h"
#include "ostrel/shell/widgets/CColorLabel.h"
#include "ostrel/shell/widgets/CDatePickerStatic.h"
#include "ostrel/shell/widgets/CHoverButton.h"
#include "ostrel/shell/widgets/CInformationReport.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/shell/widgets/CRegistrationDlgs.h"
#include "qt/QtClock.h"
#include "qt/ReportPrinter.h"

using namespace ostrel;
using platform::PromptIcon;

namespace {

// Dialog units of the form's layout in pixels.
QRect Dlu(int x, int y, int width, int height)
{
    // Scales by 7/4 across and 15/8 down; adding half the divisor rounds to the nearest pixel. The
    // title's Dlu(10, 5, 215, 29) becomes x 18, y 9, width 376, height 54.
    const auto px = [](int v) { return (v * 7 + 2) / 4; };
    const auto py = [](int v) { return (v * 15 + 4) / 8; };
    return QRect(px(x), py(y), px(width), py(height));
}

// Returns the widget in its own type, so it can be made, named, placed and stored in a member in
// one expression. A null id leaves the object name unset.
template <typename W>
W* Place(W* widget, const char* id, const QRect& geometry)
{
    if (id)
        widget->setObjectName(QString::fromLatin1(id));
    widget->setGeometry(geometry);
    return widget;
}

// "%Y,%m,%d" as the registrations store it; empty or impossible gives today.
QDate ParseCommaDate(const std::string& text)
{
    if (text.empty())
        return platform::CurrentDateTime().date();
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(','));
    // A missing or non-numeric part counts as 0, which no valid month or day can be: "2024,5"
    // gives day 0, an invalid date, and so today.
    const auto number = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    const QDate date(number(0), number(1), number(2));
    return date.isValid() ? date : platform::CurrentDateTime().date();
}

QString SlashDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// One look for the three buttons: white on mid grey for the inactive colours, dark red on light
// grey for the active ones.
void SetupButton(CHoverButton* button)
{
    button->SetFlat(false);
    button->SetInactiveBgColor(QColor(128, 128, 128), false);
    button->SetInactiveFgColor(Qt::white, false);
    button->SetActiveBgColor(QColor(192, 192, 192), false);
    button->SetActiveFgColor(QColor(128, 0, 0));
}

} // namespace

// The children sit at absolute positions without a layout, so Recentre can shift them as one
// block. Each has the form as its parent, which deletes it.
CProjectView::CProjectView(QWidget* parent) : CColorFormView(parent)
{
    setObjectName(QStringLiteral("CProjectView"));
    // These labels are kept in no member; Recentre reaches them through the form's list of
    // children.
    const auto label = [this](const char* text, const QRect& at) {
        auto* made = new QLabel(QString::fromLatin1(text), this);
        made->setTextFormat(Qt::PlainText);
        made->setGeometry(at);
        return made;
    };

    m_lblTitle = Place(new CCaptionLabel(QStringLiteral("Recloser Registration"), this), "c1062", Dlu(10, 5, 215, 29));
    label("Mfg. Serial No.", Dlu(14, 44, 51, 8));
    m_editSerial = Place(new QLineEdit(this), "c1000", Dlu(70, 42, 145, 14));
    label("Date of\nManufacture", Dlu(14, 67, 51, 20));
    m_dateMade = Place(new CDatePickerStatic(this), "c1886", Dlu(70, 69, 124, 12));
    label("Date of\nEquipment", Dlu(14, 92, 51, 18));
    m_dateSetup = Place(new CDatePickerStatic(this), "c1887", Dlu(70, 93, 124, 12));
    label("Area of\nEquipment", Dlu(14, 122, 51, 17));
    m_editArea = Place(new QLineEdit(this), "c1003", Dlu(70, 122, 145, 13));
    m_lblNotRegistered = Place(new CColorLabel(this), "c1884", Dlu(70, 135, 145, 8));
    label("Specification", Dlu(16, 151, 51, 8));
    m_editSpec = Place(new QPlainTextEdit(this), "c1024", Dlu(70, 151, 145, 30));
    m_editSpec->setTabChangesFocus(true); // Tab leaves the edit; Enter starts a new line
    m_btnModify = Place(new CHoverButton(QStringLiteral("Modify"), this), "c1054", Dlu(70, 191, 42, 14));
    m_btnRegister = Place(new CHoverButton(QStringLiteral("Register"), this), "c1006", Dlu(122, 191, 42, 14));
    m_btnPrint = Place(new CHoverButton(QStringLiteral("Print"), this), "c1685", Dlu(173, 191, 42, 14));
    m_lblFooter =
        Place(new CCaptionLabel(QStringLiteral("MOLT4K Interface Software"), this), "c1097", Dlu(0, 215, 235, 11));

    m_editSpec->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editSpec->setTabChangesFocus(true);

    QFont titleFont(QStringLiteral("Ariel"));
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    m_lblTitle->SetGradient(true);
    m_lblTitle->SetFont(titleFont);
    m_lblTitle->FixSize(true);
    m_lblTitle->SetBkColor(QColor(0, 128, 128));
    m_lblTitle->SetTextColor(Qt::white);

    QFont footerFont(QStringLiteral("Courier"));
    footerFont.setPixelSize(15);
    footerFont.setWeight(QFont::Medium);
    m_lblFooter->SetFont(footerFont);
    m_lblFooter->FixSize(true);
    m_lblFooter->Set3DText(true);
    m_lblFooter->SetBkColor(palette().color(QPalette::Window));

    for (CHoverButton* button : {m_btnRegister, m_btnModify, m_btnPrint})
        SetupButton(button);

    // the end picker first, then the start picker chained to it
    m_dateSetup->Create(true);
    m_dateMade->SetNext(m_dateSetup);
    m_dateMade->Create(true);

    m_lblNotRegistered->SetTextColor(QColor(255, 0, 0));
    m_lblNotRegistered->update();

    connect(m_btnRegister, &QPushButton::clicked, this, &CProjectView::OnRegister);
    connect(m_btnModify, &QPushButton::clicked, this, &CProjectView::OnModify);
    connect(m_btnPrint, &QPushButton::clicked, this, &CProjectView::OnPrint);
    // textEdited comes only from the user's typing, so an area that ShowRegisteredItem puts in is
    // not cut or complained about.
    connect(m_editArea, &QLineEdit::textEdited, this, [this](const QString& text) { LimitAreaEdit(m_editArea, text); });
    Recentre();
}

// Null only detaches: the fields keep their text, but LiveCurrentItem then finds nothing to work
// on.
void CProjectView::AttachRegistry(CRdbFileManagerDlg* registry)
{
    // Without this the former registry would go on filling the form, and attaching the same one
    // twice would show each selection twice.
    if (m_registry)
        disconnect(m_registry, nullptr, this, nullptr);
    m_registry = registry;
    if (!registry)
        return;
    connect(registry, &CRdbFileManagerDlg::registrationSelected, this, &CProjectView::ShowRegisteredItem);
    // the tree selects its first registration while loading, before anyone could show it
    ShowRegisteredItem(registry->Tree().SelectedRegisteredItem());
}

void CProjectView::resizeEvent(QResizeEvent* event)
{
    CColorFormView::resizeEvent(event);
    Recentre();
}

// Shifts all children by one offset so that the block from title to footer sits in the middle. If
// the form is too small, the block goes to the left or top edge instead, so its beginning stays
// visible. With a footer 411 wide at left 0 in a form 611 wide, dx is 100; a second call finds
// left at 100 and moves nothing.
void CProjectView::Recentre()
{
    const QRect footer = m_lblFooter->geometry();
    const QRect title = m_lblTitle->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a title at y 9 and a
    // footer whose bottom is 423 make a block 415 high.
    const int blockHeight = footer.bottom() + 1 - title.top();
    const int dx = footer.width() < width() ? (width() - footer.width()) / 2 - footer.left() : -footer.left();
    const int dy = blockHeight < height() ? (height() - blockHeight) / 2 - title.top() : -title.top();
    if (dx == 0 && dy == 0)
        return;
    for (QObject* child : children()) {
        // A dialog opened with the form as parent is also a child, but its position is on the
        // screen, so windows are left out.
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->move(widget->pos() + QPoint(dx, dy));
    }
    update();
}

// The tree may have dropped the registration since it was shown. Only pointer values are compared
// here, so a stale pointer is never followed; null means there is no current registration to act
// on.
RegisteredItem* CProjectView::LiveCurrentItem() const
{
    if (!m_pCurrentItem || !m_registry)
        return nullptr;
    const std::vector<RegisteredItem*> items = m_registry->Tree().Registrations();
    return std::find(items.begin(), items.end(), m_pCurrentItem) != items.end() ? m_pCurrentItem : nullptr;
}

void CProjectView::ShowRegisteredItem(RegisteredItem* item)
{
    if (!item) {
        ClearForm();
        return;
    }
    m_editSerial->setText(QString::fromStdString(item->Serial));
    m_dateMade->SetDate(ParseCommaDate(item->MadeTime));
    m_dateSetup->SetDate(ParseCommaDate(item->SetupTime));
    m_editArea->setText(QString::fromStdString(item->SetupPosition));
    QString record = QString::fromStdString(item->Record);
    // Registrations store line ends as CR LF and the edit works with LF; CollectRegistration turns
    // them back.
    record.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_editSpec->setPlainText(record);
    // A placeholder has nothing to modify yet: its button is hidden and the label says so, while
    // Register stays available to make it a real registration.
    if (item->bRegistered) {
        m_lblNotRegistered->clear();
        m_btnModify->show();
    } else {
        m_lblNotRegistered->setText(QStringLiteral("(*Not registered*)"));
        m_btnModify->hide();
    }
    m_lblNotRegistered->update();
    m_pCurrentItem = item;
}

// The Modify button keeps the visibility it last had; pressed on a cleared form it does nothing,
// as no item is current.
void CProjectView::ClearForm()
{
    m_editSerial->clear();
    m_editArea->clear();
    m_editSpec->clear();
    m_lblNotRegistered->clear();
    m_lblNotRegistered->update();
    m_pCurrentItem = nullptr;
}

void CProjectView::OnRegister()
{
    if (!m_registry)
        return;
    const std::optional<RegistrationFields> fields = CollectRegistration(
        m_editSerial->text(), m_dateMade->Date(), m_dateSetup->Date(), m_editArea->text(), m_editSpec->toPlainText());
    if (!fields)
        return;
    // May be null, which is fine here: RegisterArea then has no starting item and goes by the area
    // alone.
    RegisteredItem* current = LiveCurrentItem();
    RegisteredItem* item = RegisterArea(m_registry->Tree(), current, *fields);
    if (!item)
        return;
    m_registry->Tree().Select(item->hItem);
    m_registry->Rebuild();
    // Filled directly, so the form shows the result without depending on a selection signal.
    ShowRegisteredItem(item);
}

void CProjectView::OnModify()
{
    RegisteredItem* current = LiveCurrentItem();
    if (!current)
        return;
    // The button is hidden for placeholders, but this method is public and can be called without
    // it.
    if (!current->bRegistered) {
        platform::Prompts().Show("This area is not registered");
        return;
    }
    const std::optional<RegistrationFields> fields = CollectRegistration(
        m_editSerial->text(), m_dateMade->Date(), m_dateSetup->Date(), m_editArea->text(), m_editSpec->toPlainText());
    if (!fields)
        return;
    // FindArea takes the pointer by reference and may redirect it, so it gets a copy; current must
    // go on naming the registration being modified.
    RegisteredItem* other = current;
    if (m_registry->FindArea(fields->SetupPosition, other, false) == 2) {
        platform::Prompts().Show("Already registered, \r\nRegister new one.", PromptIcon::Error);
        return;
    }
    // Paths that come back are files whose area could not be written. The registration is still
    // selected and shown, and the warning then lists those files one per line.
    const std::vector<std::string> failed = m_registry->UpdateRegisteredItem(current, *fields);
    // the form keeps the registration just modified, even when a placeholder of its new area was taken in
    m_registry->Tree().Select(current->hItem);
    ShowRegisteredItem(current);
    if (!failed.empty()) {
        std::string text = "The area could not be written into:";
        for (const std::string& path : failed)
            text += "\n" + path;
        platform::Prompts().Show(text, PromptIcon::Warning);
    }
}

void CProjectView::OnPrint()
{
    // With no source set, both flags are false and the command ends in the message below.
    const InformationContext context = m_informationSource ? m_informationSource() : InformationContext{};
    const QString serial = m_editSerial->text();
    const QString area = m_editArea->text();
    const QString specification = m_editSpec->toPlainText();
    // The dates do not count as content, because ClearForm leaves them standing.
    if ((serial.isEmpty() && area.isEmpty() && specification.isEmpty()) || (!context.rdbOpen && !context.online)) {
        platform::Prompts().Show("Select item what you want to print.");
        return;
    }
    CInformationReport report;
    report.controllerType = context.controllerType;
    report.area = area;
    report.setupDate = SlashDate(m_dateSetup->Date());
    report.serial = serial;
    report.madeDate = SlashDate(m_dateMade->Date());
    report.specification = specification;
    report.printed = platform::CurrentDateTime();
    // The lambda holds report by reference, so it must not be kept beyond this call.
    const auto outcome = platform::ReportPrinter::Print(
        this, QString::fromLatin1(CInformationReport::kDocumentName),
        [&report](QPainter& painter, QPrinter& printer) { report.Draw(painter, printer); });
    if (outcome == platform::ReportPrinter::Outcome::Failed)
        platform::Prompts().Show("Fail to get Print DC.", PromptIcon::Error);
}
