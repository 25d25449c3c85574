#pragma once
#include <QToolBar>

class QToolButton;

// The main toolbar with its drop arrow (id 117), which opens the C240 reset options.
class CMainToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CMainToolBar(QWidget* parent = nullptr);
    // Puts the arrow in the slot before `before` (null: at the end).
    void AddDropArrow(QAction* before, int id, int width, int height);
    QToolButton* DropArrow() const { return m_dropArrow; }
    QAction* DropArrowAction() const { return m_dropArrowAction; }

private:
    QToolButton* m_dropArrow = nullptr;
    QAction* m_dropArrowAction = nullptr;
};
