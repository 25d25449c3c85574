#pragma once
#include <QLayout>
#include <QList>

// Lays its items out left to right and starts a new row where the width ends, so that
// a window's bar shows every text whole however narrow the window is.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The widget takes what is left of its row (never less than its size hint).
    void SetStretching(QWidget* widget) { m_stretching = widget; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items inside rect (or only measures them); returns the height used.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    QWidget* m_stretching = nullptr;
};
