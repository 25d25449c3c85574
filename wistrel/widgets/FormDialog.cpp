/*
 * Puts a finished form and an OK/Cancel row into a dialog, wires the buttons to it and fixes its
 * size.
 */
#include "wistrel/widgets/FormDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/WindowCaption.h"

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
    // The layout adds its side margins around the row, so they come off here: a caption needing
    // 300 with margins of 9 each side gives the row 282.
    buttons->setMinimumWidth(platform::CaptionWidth(dialog, dialog.windowTitle()) - margins.left() - margins.right());
    // The dialog follows its layout's size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace wistrel
