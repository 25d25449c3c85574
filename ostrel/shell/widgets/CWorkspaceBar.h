#pragma once
#include <QDockWidget>
#include <QSize>
#include <QWidget>

// The main frame still finds the registration form through this header.
#include "ostrel/shell/widgets/CProjectView.h"

// The docking bar on the left that hosts the RDB File Manager. Its close control hides it;
// a double-click on its caption or inside it floats it or docks it again.
class CWorkspaceBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMinSize = 32;
    static constexpr int kDefaultSize = 200;

    CWorkspaceBar(const QString& title, QWidget* parent);

    // The size the host asks for before the bar is shown ("List_CX", "List_CY"): the docked
    // width and the floating size. A size the user drags is not kept.
    void SetInitialSize(int cx, int cy);
    QSize InitialSize() const { return m_sizeInitial; }
    QSize sizeHint() const override;

signals:
    // The bar's own close control hid it.
    void hiddenByUser(QWidget* bar);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QSize m_sizeInitial{kDefaultSize, kDefaultSize};
};
