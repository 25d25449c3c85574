#include "shared/metering/widgets/MeterSheetLayout.h"

#include <QHBoxLayout>
#include <QTabWidget>

#include "qt/WindowFit.h"

namespace metering {

void LayOutSheetAndSide(QWidget* dialog, QTabWidget* sheet, QLayout* side)
{
    auto* layout = new QHBoxLayout(dialog);
    auto* scroller = new platform::FitScrollArea(sheet, dialog);
    scroller->setObjectName(QStringLiteral("sheetScroller"));
    layout->addWidget(scroller, 1);
    layout->addLayout(side);
    // opens showing the pages whole where the screen has room for them
    platform::FitToScreenWhenShown(dialog);
}

} // namespace metering
