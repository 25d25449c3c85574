#pragma once
#include <QDockWidget>
#include <QWidget>

// The docking bar on the left that hosts the RDB File Manager.
class CWorkspaceBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMinSize = 32;
    CWorkspaceBar(const QString& title, QWidget* parent);

signals:
    // The bar's own close control hid it.
    void hiddenByUser(QWidget* bar);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The main view: the registration form.
class CProjectView : public QWidget {
    Q_OBJECT
public:
    explicit CProjectView(QWidget* parent = nullptr);
};
