#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The address and value fields show what is typed in capitals, the cursor kept
// where it was.
void KeepUpperCase(QLineEdit* edit);

// A new line edit named name that keeps its text in capitals.
QLineEdit* UpperCaseEdit(const QString& name, QWidget* parent, const QString& text = QString());
