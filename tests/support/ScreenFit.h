#pragma once
// The smallest screen the programs are used on is 800 by 600: a window must fit it whole.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Fails the running test when the widget's size hint or minimum size hint is larger than
// 800 by 600; the failure names the widget and the size.
inline void VerifyFitsEightHundredBySixHundred(const QWidget& widget)
{
    const QSize hint = widget.sizeHint();
    const QSize minimum = widget.minimumSizeHint();
    QVERIFY2(hint.width() <= 800 && hint.height() <= 600,
             qPrintable(QString("%1 size hint %2x%3").arg(widget.objectName()).arg(hint.width()).arg(hint.height())));
    QVERIFY2(minimum.width() <= 800 && minimum.height() <= 600,
             qPrintable(QString("%1 minimum %2x%3").arg(widget.objectName()).arg(minimum.width()).arg(minimum.height())));
}

// The texts of the shown labels, buttons, check boxes, lists and edits under root, each with
// the width it lacks to show whole; empty when every text shows whole at root's size.
inline QStringList CutTexts(const QWidget& root)
{
    QStringList cut;
    const auto report = [&cut](const QWidget* widget, const QString& text, int lacking) {
        if (lacking > 0)
            cut << QString("%1 \"%2\" lacks %3 px").arg(widget->objectName(), text).arg(lacking);
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->wordWrap() && !label->text().isEmpty())
                report(label, label->text(), label->sizeHint().width() - label->width());
        } else if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget) ||
                   qobject_cast<const QPushButton*>(widget)) {
            const auto* button = static_cast<const QAbstractButton*>(widget);
            if (!button->text().isEmpty())
                report(button, button->text(), button->sizeHint().width() - button->width());
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            report(list, list->currentText(), list->sizeHint().width() - list->width());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            // The edits inside spin boxes and lists belong to those.
            if (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) ||
                qobject_cast<const QComboBox*>(edit->parentWidget()) || edit->text().isEmpty())
                continue;
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.rect = edit->rect();
            option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
            const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            const QMargins margins = edit->textMargins();
            // The edit keeps two pixels clear on either side of its text.
            const int room = contents.width() - margins.left() - margins.right() - 4;
            report(edit, edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()) - room);
        }
    }
    return cut;
}

// Fails the running test when a text under root does not show whole; the failure names them.
inline void VerifyTextsShowWhole(const QWidget& root)
{
    const QStringList cut = CutTexts(root);
    QVERIFY2(cut.isEmpty(), qPrintable(QString("%1 at %2x%3: %4")
                                           .arg(root.objectName())
                                           .arg(root.width())
                                           .arg(root.height())
                                           .arg(cut.join("; "))));
}

} // namespace testsupport
