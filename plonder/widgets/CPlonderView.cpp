/*
 * Turns mouse input on the diagram into zooming, drawing and editing of one curve of points, and
 * paints the result. The commands set mode flags, the mouse handlers read them to decide what a
 * click means, and UpdateCommands and UpdateCursor show them. In edit mode each change of the
 * points is followed by Resample, which gives the document new samples, then by ChangedByEditing
 * and a repaint. Mouse positions become curve values in CurveAt, and times go into the curve
 * multiplied by 1000.
 */
#include "plonder/widgets/CPlonderView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/PromptService.h"
#include "plonder/widgets/CMainFrame.h"

namespace plonder {

CPlonderView::CPlonderView(CMainFrame* frame, CPlonderDoc* doc, QWidget* parent)
    : CZoomView(parent), m_frame(frame), m_doc(doc)
{
    setObjectName(QStringLiteral("CPlonderView"));
    // Without tracking, move events come only while a button is held; the position readout and the
    // search for the point under the mouse need them all the time.
    viewport()->setMouseTracking(true);
    m_zoomIn = MakeAction(QStringLiteral("Zoom In"), 32772, &CPlonderView::OnZoomIn);
    m_zoomOut = MakeAction(QStringLiteral("Zoom Out"), 32773, &CPlonderView::OnZoomOut);
    m_draw = MakeAction(QStringLiteral("Draw"), 32785, &CPlonderView::OnDraw);
    m_edit = MakeAction(QStringLiteral("Edit"), 32786, &CPlonderView::OnEdit);
    m_move = MakeAction(QStringLiteral("Move"), 32787, &CPlonderView::OnMove);
    m_insert = MakeAction(QStringLiteral("Insert"), 32788, &CPlonderView::OnInsert);
    m_delete = MakeAction(QStringLiteral("Delete"), 32789, &CPlonderView::OnDelete);
    SetTotalSizes(m_doc->GraphSize());
    UpdateCommands();
}

// A checkable action flips its own mark on each click before `triggered` is sent. The slots
// therefore end in UpdateCommands, which sets the mark from the flags again: a second click on
// Draw leaves it checked.
QAction* CPlonderView::MakeAction(const QString& text, int id, void (CPlonderView::*slot)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("c%1").arg(id));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    return action;
}

// Painting, mouse positions and samples all take their layout from here, so a click lands on what
// is drawn at that place.
DiagramLayout CPlonderView::ScreenLayout() const
{
    return LayoutForScreen(TotalLogicalSize().width(), TotalLogicalSize().height());
}

void CPlonderView::ApplyGraphSize() { SetTotalSizes(m_doc->GraphSize()); }

// floor rounds down on both sides of zero; a plain cast would turn -0.5 into 0 and shift positions
// left of or above the origin by one.
CurvePoint CPlonderView::CurveAt(QPoint device) const
{
    const QPointF logical = DeviceToLogical(device);
    return ScreenToCurveClamped(ScreenLayout(), static_cast<int>(std::floor(logical.x())),
                                static_cast<int>(std::floor(logical.y())));
}

// Derives every mark and enabled state from the flags and the zoom scale. Call it after changing
// any of them, and only when all seven actions exist.
void CPlonderView::UpdateCommands()
{
    m_zoomIn->setChecked(m_zoomTool == 1 && m_zooming);
    m_zoomOut->setEnabled(ZoomScale() > 1.0f);
    m_zoomOut->setChecked(m_zoomTool == 2 && m_zooming && ZoomScale() > 1.0f);
    m_draw->setEnabled(!m_editMode);
    m_draw->setChecked(m_drawMode);
    m_edit->setChecked(m_editMode);
    for (QAction* a : {m_move, m_insert, m_delete})
        a->setEnabled(m_editMode);
    m_move->setChecked(m_moveMode);
    m_insert->setChecked(m_insertMode);
    m_delete->setChecked(m_deleteMode);
}

void CPlonderView::UpdateCursor()
{
    if (m_zooming) {
        // This can change the tool, not only the cursor: zooming out ends by itself when the scale
        // is back at 1.
        if (m_zoomTool == 2 && ZoomScale() <= 1.0f) {
            m_zoomTool = 0;
            UpdateCommands();
        }
        if (m_capturing)
            viewport()->setCursor(Qt::CrossCursor);
        else if (m_zoomTool == 0)
            viewport()->setCursor(Qt::ArrowCursor);
        else if (!m_drawMode)
            viewport()->setCursor(m_zoomTool == 1 ? Qt::PointingHandCursor : Qt::OpenHandCursor);
        return;
    }
    if (m_drawMode)
        viewport()->setCursor(Qt::UpArrowCursor);
    else if ((m_moveMode || m_insertMode || m_deleteMode) && (m_dragging || m_pointUnderMouse))
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->setCursor(Qt::ArrowCursor);
}

// Built at the first use and kept; the actions are refreshed each time it is asked for.
QMenu* CPlonderView::ContextMenu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("menu144"));
        m_menu->addAction(m_zoomIn);
        m_menu->addAction(m_zoomOut);
        m_menu->addSeparator();
        for (QAction* a : {m_draw, m_edit, m_move, m_insert, m_delete})
            m_menu->addAction(a);
    }
    UpdateCommands();
    return m_menu;
}

void CPlonderView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup, not exec: the menu must not hold the event loop
    ContextMenu()->popup(event->globalPos());
}

// A second click switches the tool off. Switching it on ends drawing and the point tools but
// leaves m_editMode alone, so Move, Insert and Delete can be chosen again after the zoom.
void CPlonderView::OnZoomIn()
{
    if (m_zoomTool == 1) {
        m_zoomTool = 0;
        m_zooming = false;
    } else {
        m_zoomTool = 1;
        m_zooming = true;
        m_drawMode = m_moveMode = m_insertMode = m_deleteMode = false;
    }
    UpdateCommands();
    UpdateCursor();
}

void CPlonderView::OnZoomOut()
{
    if (m_zoomTool == 2) {
        m_zoomTool = 0;
        m_zooming = false;
    } else if (ZoomScale() > 1.0f) {
        m_zoomTool = 2;
        m_zooming = true;
        m_drawMode = m_moveMode = m_insertMode = m_deleteMode = false;
    }
    UpdateCommands();
    UpdateCursor();
}

void CPlonderView::OnDraw()
{
    if (!m_editMode) {
        m_drawMode = true;
        m_zooming = false;
        m_zoomTool = 0;
    }
    UpdateCommands();
    UpdateCursor();
}

// Starts with the Move tool. Points set with Draw are not sampled as they are added, so the
// samples are made here. Draw stays disabled until ResetDrawnCurve ends edit mode.
void CPlonderView::OnEdit()
{
    if (!m_editMode) {
        m_editMode = true;
        m_drawMode = false;
        m_zooming = false;
        m_zoomTool = 0;
        m_moveMode = true;
        Resample();
        viewport()->update();
    }
    UpdateCommands();
    UpdateCursor();
}

// Move, Insert and Delete exclude one another: each sets its own flag, clears the other two and
// ends zooming. Outside edit mode they only refresh the marks.
void CPlonderView::OnMove()
{
    if (m_editMode) {
        m_moveMode = true;
        m_insertMode = m_deleteMode = false;
        m_zooming = false;
        m_zoomTool = 0;
    }
    UpdateCommands();
}

void CPlonderView::OnInsert()
{
    if (m_editMode) {
        m_insertMode = true;
        m_moveMode = m_deleteMode = false;
        m_zooming = false;
        m_zoomTool = 0;
    }
    UpdateCommands();
}

void CPlonderView::OnDelete()
{
    if (m_editMode) {
        m_deleteMode = true;
        m_moveMode = m_insertMode = false;
        m_zooming = false;
        m_zoomTool = 0;
    }
    UpdateCommands();
}

void CPlonderView::ResetDrawnCurve()
{
    m_curve.Clear();
    m_zooming = m_capturing = false;
    m_zoomTool = 0;
    m_drawMode = m_editMode = m_moveMode = m_insertMode = m_deleteMode = false;
    m_pointUnderMouse = m_dragging = false;
    // The old index must not outlive the points it referred to.
    m_selectedPoint = -1;
    m_loadedFromFile = m_modified = false;
    m_loadedPath.clear();
    UpdateCommands();
    UpdateCursor();
    viewport()->update();
}

// Expects edit mode to be off, as NewDiagram leaves it: OnEdit samples the points only when it
// enters that mode. Assign comes first so that the new points are the ones sampled.
void CPlonderView::LoadPoints(std::vector<CurveSample> points, const QString& path)
{
    m_curve.Assign(std::move(points));
    OnEdit();
    m_loadedFromFile = true;
    m_modified = false;
    m_loadedPath = path;
}

void CPlonderView::Resample() { m_doc->SetDrawnPoints(m_curve.Points(), ScreenLayout()); }

// Marks only a curve that came from a file. The question about unsaved work does not use this
// flag; it compares bytes in CMainFrame.
void CPlonderView::ChangedByEditing()
{
    if (m_loadedFromFile)
        m_modified = true;
}

void CPlonderView::ZoomRateToStatus() { m_frame->SetPaneText(2, QString::fromStdString(ZoomRateText(ZoomScale()))); }

void CPlonderView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPointF origin = ViewportOrigin();
    DiagramMapping mapping;
    mapping.originX = origin.x();
    mapping.originY = origin.y();
    mapping.scaleX = ScaleX();
    mapping.scaleY = ScaleY();
    // The text height follows the vertical scale, so letters grow with the diagram when zooming.
    mapping.fontPixels = kCharHeight * ScaleY();
    painter.fillRect(QRectF(origin, QSizeF(TotalDeviceSize())), Qt::white);
    DiagramScene scene;
    scene.lists = &m_frame->Lists();
    scene.points = &m_curve.Points();
    scene.samples = &m_doc->Samples();
    scene.editMode = m_editMode;
    m_renderer.Draw(painter, mapping, ScreenLayout(), false, scene);
}

void CPlonderView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A right click takes back one thing at a time: first the rectangle being pulled, with the
    // zoom tool kept, then the zoom tool, and otherwise drawing.
    if (event->button() == Qt::RightButton) {
        if (m_capturing)
            m_capturing = false;
        else if (m_zooming)
            m_zoomTool = 0;
        else
            m_drawMode = false;
        UpdateCommands();
        UpdateCursor();
        return;
    }
    if (event->buttons() != Qt::LeftButton)
        return;
    if (m_zooming) {
        if (m_zoomTool == 1) {
            m_capturing = true;
            const QPoint logical = DeviceToLogical(at).toPoint();
            // Kept in logical units, which is what ZoomToRect is given on release.
            m_dragRect = QRect(logical, logical);
            UpdateCursor();
        }
        return;
    }
    const CurvePoint p = CurveAt(at);
    // The comparisons are strict, so a position held at the edge of the range, where the value
    // equals the limit, sets no point.
    const bool inside =
        p.multiple > kMinMultiple && p.multiple < kMaxMultiple && p.seconds > kMinSeconds && p.seconds < kMaxSeconds;
    if (m_drawMode) {
        if (m_curve.Full()) {
            platform::Prompts().Show("You can select number 100 in maximum.", platform::PromptIcon::Error);
            return;
        }
        if (inside) {
            // A click at 2.5 seconds is stored as 2500. HitTest, in contrast, is given plain
            // seconds.
            m_curve.Append(p.multiple, p.seconds * 1000);
            viewport()->update();
        }
        return;
    }
    if (!m_editMode)
        return;
    // Deletes the point that the last mouse move found. The index is dropped afterwards because it
    // no longer fits the shorter curve, so another click deletes nothing until the mouse moves
    // onto a point again.
    if (m_deleteMode && m_pointUnderMouse) {
        m_curve.Remove(m_selectedPoint);
        m_pointUnderMouse = false;
        m_selectedPoint = -1;
        Resample();
        ChangedByEditing();
        viewport()->update();
    } else if (m_insertMode && inside) {
        if (m_curve.Full()) {
            platform::Prompts().Show("You can select number 100 in maximum.", platform::PromptIcon::Error);
            return;
        }
        // The curve can refuse a point; then nothing is sampled or marked as changed.
        if (m_curve.Insert(p.multiple, p.seconds * 1000)) {
            Resample();
            ChangedByEditing();
            viewport()->update();
        }
    }
}

void CPlonderView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const CurvePoint p = CurveAt(at);
    m_frame->SetPaneText(1, QString::fromStdString(MouseReadout(p)));
    if (m_capturing && m_zoomTool == 1) {
        m_dragRect.setBottomRight(DeviceToLogical(at).toPoint());
        return;
    }
    if (!m_moveMode && !m_insertMode && !m_deleteMode)
        return;
    const bool leftOnly = event->buttons() == Qt::LeftButton;
    // While dragging, the search below is skipped, so the chosen point stays the same when it
    // passes near others. The point still follows this event even if the button is already up, and
    // only then does the drag end.
    if (m_moveMode && m_dragging) {
        m_curve.Move(m_selectedPoint, p.multiple, p.seconds * 1000);
        Resample();
        ChangedByEditing();
        viewport()->update();
        if (!leftOnly)
            m_dragging = false;
        UpdateCursor();
        return;
    }
    const auto hit = m_curve.HitTest(p.multiple, p.seconds);
    m_pointUnderMouse = hit.has_value();
    m_selectedPoint = hit.value_or(-1);
    // A drag begins with the first move over a point with the left button held, not with the press
    // itself.
    if (hit && m_moveMode && leftOnly)
        m_dragging = true;
    UpdateCursor();
}

void CPlonderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A right click during the pull has cleared m_capturing, so releasing the left button then
    // zooms nothing.
    if (m_zooming && m_zoomTool == 1 && m_capturing) {
        m_capturing = false;
        ZoomToRect(m_dragRect);
        ZoomRateToStatus();
    } else if (m_zooming && m_zoomTool == 2 && ZoomScale() > 1.0f) {
        ZoomOutAt(DeviceToLogical(event->position().toPoint()), 1.25f);
        ZoomRateToStatus();
    }
    if (m_moveMode)
        m_dragging = false;
    // The scale may have changed, and with it whether Zoom Out is available.
    UpdateCommands();
    UpdateCursor();
}

} // namespace plonder
