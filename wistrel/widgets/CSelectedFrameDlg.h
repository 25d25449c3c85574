#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace wistrel {

// "Selected Frame": one earlier frame's text again, modeless; closed from its caption or with Esc.
class CSelectedFrameDlg : public QDialog {
    Q_OBJECT
public:
    CSelectedFrameDlg(const QString& frameText, const QString& title, QWidget* owner);

    void SetFrame(const QString& frameText, const QString& title);
    void Refresh();
    // The monitor view's face, so the columns of the dump line up.
    void SetTextFont(const QFont& font);
    QString FrameText() const { return m_frameText; }

protected:
    void reject() override;

private:
    QString m_frameText;
    QString m_title;
    QPlainTextEdit* m_edit;
};

} // namespace wistrel
