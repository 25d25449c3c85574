#pragma once
#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {
class Profile;
}

// Dialog units of the chart dialogs' templates (Arial 9) in pixels.
QRect DluRect(int x, int y, int width, int height);
QSize DluSize(int width, int height);

// A resizable dialog: registered controls follow the bottom-right corner, the dialog never gets
// smaller than its template (or the screen's available area, where that is smaller), a size grip
// sits in the corner, and the size the user left it at is kept in the profile (section: the
// template id in lower-case hex, keys "CX" and "CY").
// Controls are found by their objectName "c<id>".
class CAnchorDlg : public QDialog {
    Q_OBJECT
public:
    enum AnchorFlags : unsigned { ANCHOR_MOVE_X = 0x1, ANCHOR_MOVE_Y = 0x2, ANCHOR_SIZE_X = 0x4, ANCHOR_SIZE_Y = 0x8 };

    // `profile` may be null: then no size is remembered.
    CAnchorDlg(unsigned templateId, QSize templateSize, platform::Profile* profile, QWidget* parent = nullptr);

    // Flags 0 register nothing; ids that name no child are skipped at each resize.
    void AddAnchor(unsigned id, unsigned flags);
    virtual QString GetProfileSection() const;
    static QString ControlName(unsigned id);

    QSize MinTrackSize() const { return m_minTrack; }
    bool WasResized() const { return m_bResized; }

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    // Runs once, before the dialog is first shown: applies the remembered size. Derived dialogs call
    // it first and then build their size-dependent content.
    virtual void OnInitDialog();
    // After the anchored controls were moved for a new client size.
    virtual void OnSize(QSize size);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool m_bRememberSize = true;
    bool m_bSizeGrip = true;

private:
    // `kept`: a size the profile keeps when the dialog closes (not the fit to a small screen).
    void HandleResize(QSize size, bool kept = true);

    unsigned m_nTemplateId;
    platform::Profile* m_profile;
    std::vector<std::uint32_t> m_anchors;
    QSize m_minTrack;
    QSize m_sizeLast;
    bool m_bResized = false;
    bool m_initDone = false;
    bool m_bFitted = false;
    bool m_bFitting = false; // the size the screen imposes is no size the user chose
};
