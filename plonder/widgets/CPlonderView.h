#pragma once
#include <QAction>
#include <QMenu>
#include <QString>
#include <vector>

#include "plonder/core/DrawnCurve.h"
#include "plonder/widgets/CZoomView.h"
#include "plonder/widgets/DiagramRenderer.h"

namespace plonder {

class CMainFrame;

// The document: the graph size the frame hands down and the drawn curve's sampling data.
class CPlonderDoc {
public:
    QSize GraphSize() const { return m_current; }
    void SetGraphSize(int width, int height) { m_requested = m_current = QSize(width, height); }
    const std::vector<CurveSample>& Samples() const { return m_samples; }
    // Resamples the drawn points for the layout they are shown in.
    void SetDrawnPoints(const std::vector<CurveSample>& points, const DiagramLayout& layout)
    {
        m_samples = ResampleDrawnCurve(points, layout);
    }

private:
    QSize m_requested{600, 480};
    QSize m_current{600, 480};
    std::vector<CurveSample> m_samples;
};

// The diagram view: grid, labels, listed curves with legends, the drawn curve, zoom and the
// point-editing commands.
class CPlonderView : public CZoomView {
    Q_OBJECT
public:
    CPlonderView(CMainFrame* frame, CPlonderDoc* doc, QWidget* parent = nullptr);

    // The commands (32772, 32773, 32785 to 32789) for the menus, toolbar and pop-up menu.
    QAction* ZoomInAction() const { return m_zoomIn; }
    QAction* ZoomOutAction() const { return m_zoomOut; }
    QAction* DrawAction() const { return m_draw; }
    QAction* EditAction() const { return m_edit; }
    QAction* MoveAction() const { return m_move; }
    QAction* InsertAction() const { return m_insert; }
    QAction* DeleteAction() const { return m_delete; }
    // The pop-up menu with its enabled and checked states as it opens.
    QMenu* ContextMenu();

    void OnZoomIn();
    void OnZoomOut();
    void OnDraw();
    void OnEdit();
    void OnMove();
    void OnInsert();
    void OnDelete();

    // Clears the drawn curve and every mode.
    void ResetDrawnCurve();
    // Points read from a file: set, Edit mode on, resampled.
    void LoadPoints(std::vector<CurveSample> points, const QString& path);

    DiagramLayout ScreenLayout() const;
    const DrawnCurve& Curve() const { return m_curve; }
    bool InDrawMode() const { return m_drawMode; }
    bool InEditMode() const { return m_editMode; }
    bool Zooming() const { return m_zooming; }
    int ZoomTool() const { return m_zoomTool; }
    int SelectedPoint() const { return m_selectedPoint; }
    bool LoadedFromFile() const { return m_loadedFromFile; }
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    const QString& LoadedPath() const { return m_loadedPath; }
    const DiagramRenderer& Renderer() const { return m_renderer; }

    // The graph size from the document, at every resize of the frame.
    void ApplyGraphSize();
    // Logical position of a device point, for the mouse read-out and editing.
    CurvePoint CurveAt(QPoint device) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QAction* MakeAction(const QString& text, int id, void (CPlonderView::*slot)());
    void UpdateCommands();
    void UpdateCursor();
    void Resample();
    void ZoomRateToStatus();
    void ChangedByEditing();

    CMainFrame* m_frame;
    CPlonderDoc* m_doc;
    DiagramRenderer m_renderer;
    DrawnCurve m_curve;

    bool m_drawMode = false, m_editMode = false;
    bool m_moveMode = false, m_insertMode = false, m_deleteMode = false;
    bool m_pointUnderMouse = false, m_dragging = false;
    int m_selectedPoint = -1;
    bool m_loadedFromFile = false, m_modified = false;
    QString m_loadedPath;

    int m_zoomTool = 0;
    bool m_zooming = false, m_capturing = false;
    QRect m_dragRect;

    QAction *m_zoomIn, *m_zoomOut, *m_draw, *m_edit, *m_move, *m_insert, *m_delete;
    QMenu* m_menu = nullptr;
};

} // namespace plonder
