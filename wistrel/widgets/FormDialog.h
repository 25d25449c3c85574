#pragma once

class QDialog;
class QFormLayout;

namespace wistrel {

// Lays the settings dialogs out alike: the form above OK (c1) and Cancel (c2),
// which reach the dialog's own accept() and reject().
void LayOutFormDialog(QDialog& dialog, QFormLayout* form);

} // namespace wistrel
