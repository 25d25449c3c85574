/*
 * Builds the buffer editor window and keeps its place while it is hidden or minimised. The three
 * lists start from the settings and pass the user's choices on to the view. The view reports its
 * top and caret through a callback to SaveViewState, and showEvent puts them back. An event filter
 * on the surrounding MDI window turns closing into minimising.
 */
#include "vimbrel/buffer/widgets/CBufEditFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "qt/Profile.h"
#include "vimbrel/buffer/widgets/CBufEditDoc.h"
#include "vimbrel/buffer/widgets/CBufEditView.h"
#include "vimbrel/shell/core/MainFrameState.h"
#include "vimbrel/shell/widgets/FlowLayout.h"
#include "vimbrel/shell/widgets/WindowPlacement.h"

namespace {
const QString kSection = QStringLiteral("Configuration");

QComboBox* List(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    return list;
}
} // namespace

CBufEditFrame::CBufEditFrame(vimbrel::MainFrameState& state, platform::Profile& profile, CBufEditDoc* document,
                             QWidget* parent)
    : QWidget(parent), m_state(state), m_profile(profile), m_document(document)
{
    setObjectName(QStringLiteral("CBufEditFrame"));
    setWindowTitle(document->Title());
    // The stored placement must be loaded before it can be offered to the window.
    m_placement.Load(m_profile, QStringLiteral("Buf"));
    m_placement.Offer(*this);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("b103"));
    m_bar->setWindowTitle(QStringLiteral("도구 모음"));
    // An item's position is the mode number itself: ShowSettings selects by the stored number and
    // the view receives the index. Reordering the items would change what stored settings mean.
    m_viewMode = List(QStringLiteral("c1012"),
                      {QStringLiteral("  8BIT"), QStringLiteral("16BIT"), QStringLiteral("32BIT")}, m_bar);
    m_addrMode = List(QStringLiteral("c1013"),
                      {QStringLiteral("1 BYTE"), QStringLiteral("2 BYTE"), QStringLiteral("4 BYTE")}, m_bar);
    m_dataType = List(QStringLiteral("c1014"), {QStringLiteral("0123 : Moto"), QStringLiteral("3210 : Intel")}, m_bar);
    // Each label with its list; the pairs wrap into rows in a narrow window, texts whole.
    auto* barLayout = new FlowLayout(m_bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    const std::pair<const char*, QComboBox*> pairs[] = {
        {"Dispaly Mode :", m_viewMode}, {"Addr Inc :", m_addrMode}, {"Data Type :", m_dataType}};
    for (const auto& [text, list] : pairs) {
        auto* pair = new QWidget(m_bar);
        auto* pairLayout = new QHBoxLayout(pair);
        pairLayout->setContentsMargins(0, 0, 0, 0);
        pairLayout->setSpacing(4);
        pairLayout->addWidget(new QLabel(QString::fromLatin1(text), pair));
        // The list was made as a child of the bar; it moves under the pair so that the pair's
        // layout can place it beside its label.
        list->setParent(pair);
        pairLayout->addWidget(list);
        barLayout->addWidget(pair);
    }

    m_view = new CBufEditView(state, this);
    m_document->SetBuffer(state.Buffer());
    // The callbacks capture this frame, and the view is its child, so they refer to a frame that
    // owns their caller.
    m_view->onViewState = [this](std::int64_t top, int column, int row) { SaveViewState(top, column, row); };
    m_view->isBarVisible = [this] { return m_bar->isVisible(); };
    m_view->toggleBar = [this] { m_bar->setVisible(!m_bar->isVisible()); };
    setFocusProxy(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);

    ShowSettings();
    // The activated signal comes only from a user's choice, so setCurrentIndex in ShowSettings
    // does not call back into the view.
    connect(m_viewMode, &QComboBox::activated, m_view, &CBufEditView::SetViewMode);
    connect(m_addrMode, &QComboBox::activated, this, [this](int index) {
        m_addrInc = index;
        m_view->SetAddrMode(index);
    });
    connect(m_dataType, &QComboBox::activated, m_view, &CBufEditView::SetDataType);
}

CBufEditFrame::~CBufEditFrame() { m_placement.Save(*this); }

// Null while the frame does not sit directly in an MDI window, so callers must test it.
QMdiSubWindow* CBufEditFrame::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void CBufEditFrame::SaveViewState(std::int64_t top, int caretColumn, int caretRow)
{
    m_top = top;
    m_caretColumn = caretColumn;
    m_caretRow = caretRow;
}

void CBufEditFrame::ShowSettings()
{
    const vimbrel::Settings& settings = m_state.GetSettings();
    m_addrInc = settings.addrMode;
    m_addrMode->setCurrentIndex(settings.addrMode);
    m_viewMode->setCurrentIndex(settings.viewMode);
    m_dataType->setCurrentIndex(settings.dataType);
}

void CBufEditFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The settings may have changed while the window was hidden, so the lists are read afresh.
    ShowSettings();
    // The MDI parent is looked up here because the constructor may run before there is one.
    // m_placed keeps later shows from installing the filter again.
    if (QMdiSubWindow* window = SubWindow(); window && !m_placed) {
        m_placed = true;
        window->installEventFilter(this);
    }
    // Back where the user left it: the stored top on a line start, inside the buffer.
    std::int64_t top = m_top & 0xFFFFF0;
    // The mask clears the low four bits, so 0x1237 becomes 0x1230. With a buffer of 0x1000 bytes
    // that lies past the end, and the view starts at 0.
    if (top == 0 || top >= static_cast<std::int64_t>(m_state.Buffer().size()))
        top = 0;
    m_view->SetTopOffset(top);
    m_view->SetCaret(m_caretColumn, m_caretRow);
}

void CBufEditFrame::hideEvent(QHideEvent* event)
{
    m_placement.Remember(*this);
    QWidget::hideEvent(event);
}

bool CBufEditFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Closing only minimises: the window and its place live as long as the program.
    if (watched == SubWindow() && event->type() == QEvent::Close && SubWindow()->isVisible() &&
        !SubWindow()->isMinimized()) {
        // The placement is taken before minimising, while the window still has its normal size.
        m_placement.Remember(*this);
        // Ignoring the event refuses the close, and returning true keeps it from reaching the
        // window.
        event->ignore();
        SubWindow()->showMinimized();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
