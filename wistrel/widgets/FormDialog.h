#pragma once

class QDialog;
class QFormLayout;

namespace wistrel {

// Lays the settings dialogs out alike: the form above OK (c1) and Cancel (c2), which reach the
// dialog's own accept() and reject(). The dialog keeps the size of its contents, and is at least
// as wide as its caption needs (call after setting the caption).
void LayOutFormDialog(QDialog& dialog, QFormLayout* form);

} // namespace wistrel
