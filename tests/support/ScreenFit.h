#pragma once
// The smallest screen the programs are used on is 800 by 600: a window must fit it whole.
#include <QString>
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

} // namespace testsupport
