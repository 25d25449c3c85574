#pragma once
#include <QRect>

#include "vimbrel/shell/widgets/WindowPlacement.h"
#include <QWidget>

#include "vimbrel/monitor/core/DisassemblyPager.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
namespace platform {
class Profile;
}
namespace vimbrel {
class MainFrameState;
}

// The disassembly window: the buffer as C3x or C2xx code, with its scroll bar and Jump.
// The listing is rebuilt on scrolling, resizing, Jump and when the buffer or the CPU
// type changes (OnBufferChanged); painting never rebuilds it, and nothing looks at the
// buffer on a clock. It opens wide enough for its widest line where the area allows.
class CDisassemView : public QWidget {
    Q_OBJECT
public:
    CDisassemView(vimbrel::MainFrameState& state, platform::Profile& profile, QWidget* parent = nullptr);
    ~CDisassemView() override;

    vimbrel::monitor::DisassemblyPager& Pager() { return m_pager; }
    QPlainTextEdit* Listing() const { return m_listing; }
    QScrollBar* ScrollBar() const { return m_scroll; }
    // Rebuilds the listing from the first line with the CPU type in force.
    void Refresh();
    void OnJump();
    // The buffer's bytes, or the CPU type that reads them, changed.
    void OnBufferChanged();
    // The view's width at which the widest line shows whole.
    int WidthForListing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnScrollAction(int action);
    void OpenWideEnough();

    vimbrel::MainFrameState& m_state;
    platform::Profile& m_profile;
    vimbrel::monitor::DisassemblyPager m_pager;
    QLabel* m_header;
    QPlainTextEdit* m_listing;
    QScrollBar* m_scroll;
    QPushButton* m_jump;
    WindowPlacement m_placement;
    bool m_firstShow = true;
};
