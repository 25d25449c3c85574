#include "shared/metering/widgets/MeterSheetLayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>

namespace metering {

void LayOutSheetAndSide(QWidget* dialog, QTabWidget* sheet, QLayout* side)
{
    auto* layout = new QHBoxLayout(dialog);
    auto* scroller = new QScrollArea(dialog);
    scroller->setObjectName(QStringLiteral("sheetScroller"));
    scroller->setWidget(sheet);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setMinimumWidth(std::min(sheet->sizeHint().width(), 480));
    scroller->setMaximumSize(sheet->sizeHint() + QSize(2, 2));
    layout->addWidget(scroller, 1);
    layout->addLayout(side);
}

} // namespace metering
