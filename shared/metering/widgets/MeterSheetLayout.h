#pragma once
// How the dialogs that show the meter pages lay them out, the same in Ostrel and Meridot.
class QLayout;
class QTabWidget;
class QWidget;

namespace metering {

// Gives `dialog` its layout: the page sheet in a scroll area, so the pages keep their controls'
// sizes and scroll where the screen is small (800x600), and the side column beside it, which
// always shows. The dialog opens at the size the pages need, within the screen's available area.
void LayOutSheetAndSide(QWidget* dialog, QTabWidget* sheet, QLayout* side);

} // namespace metering
