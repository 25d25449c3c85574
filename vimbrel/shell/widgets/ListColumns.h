#pragma once
#include <QList>

class QTableWidget;

// Gives a list's columns their widths in pixels, each at least as wide as its heading needs,
// so that no heading is cut whatever the font.
void SetColumnWidths(QTableWidget& list, const QList<int>& widths);
