#pragma once
// A table cell that shows what a category or class gives: a colour in a fill pattern, a colour
// along a line style, or a point symbol. It keeps the colour as given (an invalid one means no
// colour and is painted white) and is never edited in place.

#include <QColor>
#include <QTableWidgetItem>

class SwatchTableItem : public QTableWidgetItem
{
public:
    SwatchTableItem() { setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled); }

    void SetBrush(const QColor& color, int pattern);
    void SetPen(const QColor& color, int style);
    void SetSymbol(int symbol);

    QColor color;
    int brushPattern = 1;
    int lineStyle = 1;
    int symbol = 0;
};
