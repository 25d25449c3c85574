#pragma once
#include <QRect>

#include "vimbrel/shell/widgets/WindowPlacement.h"
#include <QWidget>

#include "vimbrel/monitor/core/DisassemblyPager.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;
namespace platform {
class Profile;
}
namespace vimbrel {
class MainFrameState;
}

// The disassembly window: the buffer as C3x or C2xx code, with its scroll bar and Jump.
// The listing is rebuilt on scrolling, resizing, Jump and when the buffer or the CPU
// type changes; painting never rebuilds it.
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnScrollAction(int action);
    void CheckForChanges();

    vimbrel::MainFrameState& m_state;
    platform::Profile& m_profile;
    vimbrel::monitor::DisassemblyPager m_pager;
    QLabel* m_header;
    QPlainTextEdit* m_listing;
    QScrollBar* m_scroll;
    QPushButton* m_jump;
    QTimer* m_watch;
    WindowPlacement m_placement;
    int m_seenLoads = -1;
    QByteArray m_seenPage;
};
