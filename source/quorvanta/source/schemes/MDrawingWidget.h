#pragma once
// Previews how a layer's selection will look: a small sample map with a dashed selection box, the
// regions that the chosen polygon selection rule would select drawn in the selection fill and
// outline, or, for points, a selected point beside an unselected one.

#include "schemes/MImageFrame.h"

#include <QColor>
#include <QPolygon>
#include <QVector>

class MDrawingWidget : public MImageFrame
{
    Q_OBJECT

public:
    enum Rule { CentroidInBox = 0, BoundsMeetBox = 1, OverlapsBox = 2 };

    explicit MDrawingWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(200, 200); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

    // Whether the rule highlights the sample region (numbered from 1).
    static bool IsHighlighted(int region, int rule);

    int mRule = CentroidInBox;
    QColor mFillColor;    // invalid: no fill
    QColor mOutlineColor; // invalid: no outline
    int mSize = 1;
    bool mPolygonMode = true;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The selection box, then the sample regions.
    QVector<QPolygon> mPolygons;
};
