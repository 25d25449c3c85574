#pragma once
// The one rule of every setting the user types (a numeric edit, a paired value, a relay digit
// box, an address field): the typed text reaches the settings image only when it is accepted on
// leaving the control. Every way out of the control, its page or its dialog (another control,
// another tab, another bank, Apply, Close, Escape, the close box) leaves it first; a text the
// control refuses gets "Wrong value, retry again!!" over the dialog that owns the control, the
// last accepted text comes back (the image never left it) and the way out is not taken.
#include <Qt>
#include <functional>

class QTabWidget;
class QWidget;

// A setting control the user types into.
class CTypedSetting {
public:
    virtual ~CTypedSetting() = default;
    // The shown text differs from the one last accepted (or shown from the image).
    virtual bool HasTypedText() const = 0;
    // Checks the typed text; an accepted one becomes the accepted text and is stored.
    virtual bool AcceptTypedText() = 0;
    // Shows the accepted text again.
    virtual void RestoreAcceptedText() = 0;
    // Where the focus goes back to after a refusal.
    virtual QWidget* EntryWidget() = 0;
};

// Leaves one control. False when its text was refused: the message is shown, the accepted text
// is back and the control has the focus again. When the focus left it for a mouse press
// (`reason`), that press does nothing, so the click that tried to leave is not carried out.
bool LeaveTypedSetting(CTypedSetting& entry, Qt::FocusReason reason = Qt::OtherFocusReason);

// Leaves every typed setting under `root`, the focused one first; false at the first refusal.
// Every path away from a page or a dialog calls it before it goes.
bool LeaveTypedSettings(QWidget* root);

// Whether any setting under `root` holds a typed text not yet accepted.
bool HasTypedSettings(const QWidget* root);

// The typed setting that `widget` belongs to (itself or an ancestor), or null.
CTypedSetting* TypedSettingOf(QWidget* widget);

// Keeps `tabs` on its page while a text typed there is refused: before another page is taken,
// the page left behind is shown again and left as its controls would be. `activate` runs for
// every page that becomes the current one.
void GuardPageChanges(QTabWidget* tabs, std::function<void()> activate);
