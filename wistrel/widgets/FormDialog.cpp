#include "wistrel/widgets/FormDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <QVBoxLayout>

namespace wistrel {

void LayOutFormDialog(QDialog& dialog, QFormLayout* form)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("c1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("c2"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // the row of buttons holds the width the caption needs; the dialog keeps its contents' size
    const QMargins margins = layout->contentsMargins();
    buttons->setMinimumWidth(CaptionWidth(dialog, dialog.windowTitle()) - margins.left() - margins.right());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int CaptionWidth(const QWidget& window, const QString& caption)
{
    // The window system draws the caption, often in bold, beside an icon and three buttons; give
    // each of those four a title bar's height (at least 24 pixels) and the frame some room.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int button = std::max({24, metrics.height() + 12, window.style()->pixelMetric(QStyle::PM_TitleBarHeight)});
    return metrics.horizontalAdvance(caption) + 4 * button + 32;
}

} // namespace wistrel
