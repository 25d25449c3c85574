/*
 * Rewrites a line edit's text in capitals after each edit by the user.
 */
#include "vimbrel/shell/widgets/UpperCaseEdit.h"

#include <QLineEdit>

void KeepUpperCase(QLineEdit* edit)
{
    // textEdited is not emitted by setText, so the handler does not call itself.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // Read first, because setText moves the cursor to the end.
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
}

QLineEdit* UpperCaseEdit(const QString& name, QWidget* parent, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    KeepUpperCase(edit);
    return edit;
}
