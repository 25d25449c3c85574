#include "shared/metering/widgets/MeterSheetLayout.h"

#include <QHBoxLayout>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "qt/WindowFit.h"

namespace metering {
namespace {

// Tabs as a property sheet draws them, a caption with a little room either side: with the wider
// tabs of the desktop's style the six captions and the side column do not fit an 800x600 screen.
class SheetTabStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? std::min(value, 12) : value;
    }
};

} // namespace

void LayOutSheetAndSide(QWidget* dialog, QTabWidget* sheet, QLayout* side)
{
    // every tab in sight with its whole caption: the sheet is never narrower than its tabs, and a
    // page with less room than it needs scrolls inside itself
    auto* tabStyle = new SheetTabStyle;
    tabStyle->setParent(sheet);
    sheet->tabBar()->setStyle(tabStyle);
    sheet->setUsesScrollButtons(false);
    sheet->setElideMode(Qt::ElideNone);
    auto* layout = new QHBoxLayout(dialog);
    layout->addWidget(sheet, 1);
    layout->addLayout(side);
    // opens showing the pages whole where the screen has room for them
    platform::FitToScreenWhenShown(dialog);
}

} // namespace metering
