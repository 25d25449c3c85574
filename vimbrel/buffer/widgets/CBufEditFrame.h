/*
 * Declares the window that joins the display lists, the view and the document, and that remembers
 * the view's top and caret between a hide and the next show.
 */
#pragma once
#include <QRect>

#include "vimbrel/shell/widgets/WindowPlacement.h"
#include <QWidget>
#include <cstdint>
#include <utility>

class CBufEditDoc;
class CBufEditView;
class QComboBox;
class QMdiSubWindow;
namespace platform {
class Profile;
}
namespace vimbrel {
class MainFrameState;
}

// The buffer editor window: the dialog bar with the three display lists over the
// view. It keeps the view's place while hidden; closing it only minimises it.
class CBufEditFrame : public QWidget {
    Q_OBJECT
public:
    // The document must not be null, since the constructor reads its title and binds it to the
    // state's buffer.
    CBufEditFrame(vimbrel::MainFrameState& state, platform::Profile& profile, CBufEditDoc* document,
                  QWidget* parent = nullptr);
    ~CBufEditFrame() override;

    CBufEditView* View() const { return m_view; }
    CBufEditDoc* Document() const { return m_document; }
    QWidget* DialogBar() const { return m_bar; }

    void SaveViewState(std::int64_t top, int caretColumn, int caretRow);
    std::pair<int, int> GetCaretState() const { return {m_caretColumn, m_caretRow}; }
    // The top as the view last reported it; rounding to a line start happens only in showEvent.
    std::int64_t StoredTop() const { return m_top; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiSubWindow* SubWindow() const;
    void ShowSettings();

    // State and profile are held by reference and must outlive the window.
    vimbrel::MainFrameState& m_state;
    platform::Profile& m_profile;
    CBufEditDoc* m_document;
    CBufEditView* m_view;
    QWidget* m_bar;
    QComboBox* m_viewMode;
    QComboBox* m_addrMode;
    QComboBox* m_dataType;
    std::int64_t m_top = 0;
    int m_caretColumn = 0;
    int m_caretRow = 0;
    // The index of the chosen address list item, 0 to 2, not a number of bytes.
    int m_addrInc = 0;
    WindowPlacement m_placement;
    // Set at the first show inside an MDI window, once the event filter is installed.
    bool m_placed = false;
};
