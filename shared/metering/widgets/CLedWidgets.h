#pragma once
#include <QColor>
#include <QWidget>

namespace metering {

// A round lamp: state on or off, drawn in Qt.
class CLampWidget : public QWidget {
    Q_OBJECT
public:
    explicit CLampWidget(const QString& caption = {}, QWidget* parent = nullptr);

    bool IsOn() const { return m_on; }
    void SetOn(bool on);
    QString Caption() const { return m_caption; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    bool m_on = false;
};

// A switch with its lamp: state on or off. A left click raises the command event, a right
// click or a double click the invert event; the switch never changes its own state.
class CSwitchWidget : public QWidget {
    Q_OBJECT
public:
    enum class LampPlacement { Right, Above };

    explicit CSwitchWidget(const QString& caption, LampPlacement placement = LampPlacement::Right,
                           QWidget* parent = nullptr);

    bool IsOn() const { return m_on; }
    void SetOn(bool on);
    void Invert() { SetOn(!m_on); }
    QString Caption() const { return m_caption; }

    QSize sizeHint() const override;
    // Its caption and lamp whole: a layout never squeezes a switch.
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void commandRequested(); // the switch's click
    void invertRequested();  // right click or double click

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_caption;
    LampPlacement m_placement;
    bool m_on = false;
    bool m_pressed = false;
};

} // namespace metering
