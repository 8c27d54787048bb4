/*
 * Paints the whole preview in paintEvent, from the base frame up to the dashed box. The public
 * members are read at each paint and nothing here calls update(), so code that changes one must
 * ask for the repaint. IsHighlighted picks regions by their index in the sample map, so its number
 * ranges and the order of SampleSelectionMap::Polygons() must change together.
 */
#include "schemes/MDrawingWidget.h"

#include "schemes/PointSymbols.h"
#include "schemes/SampleSelectionMap.h"

#include <QPainter>

MDrawingWidget::MDrawingWidget(QWidget* parent) : MImageFrame(parent), mPolygons(SampleSelectionMap::Polygons())
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

// The rules nest, though not in number order: CentroidInBox takes 39 to 45, OverlapsBox adds 55 to
// 60, and BoundsMeetBox adds 47 to 50 to those. Region 57 is thus highlighted for rules 1 and 2
// but not for 0.
bool MDrawingWidget::IsHighlighted(int region, int rule)
{
    if (region >= 39 && region <= 45)
        return true;
    if (region >= 55 && region <= 60)
        return rule == BoundsMeetBox || rule == OverlapsBox;
    if (region >= 47 && region <= 50)
        return rule == BoundsMeetBox;
    return false;
}

void MDrawingWidget::paintEvent(QPaintEvent* event)
{
    MImageFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), Qt::white);

    const QPen plainPen(Qt::black, 1, Qt::SolidLine);
    const QBrush plainBrush(QColor(220, 220, 220));
    // Starts at 1 because polygon 0 is the selection box, drawn last so that no region covers it.
    for (int region = 1; region < mPolygons.size(); ++region) {
        if (mPolygonMode && IsHighlighted(region, mRule)) {
            painter.setPen(mOutlineColor.isValid()
                               ? QPen(mOutlineColor, mSize, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
                               : QPen(Qt::NoPen));
            painter.setBrush(mFillColor.isValid() ? QBrush(mFillColor) : QBrush(Qt::NoBrush));
        } else {
            painter.setPen(plainPen);
            painter.setBrush(plainBrush);
        }
        painter.drawPolygon(mPolygons[region], Qt::OddEvenFill);
    }

    if (!mPolygonMode) {
        const int w = width();
        PointSymbols::Draw(&painter, QPointF(int(w * 0.65), int(w * 0.07)), QString(), 0, 7, Qt::SolidLine,
                           Qt::SolidPattern, QColor(200, 200, 200), Qt::black);
        PointSymbols::Draw(&painter, QPointF(int(w * 0.55), int(w * 0.2)), QString(), 0, mSize, Qt::SolidLine,
                           Qt::SolidPattern, mFillColor.isValid() ? mFillColor : QColor(200, 200, 200),
                           mOutlineColor.isValid() ? mOutlineColor : QColor(Qt::black));
    }

    painter.setPen(QPen(Qt::black, 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(mPolygons.value(0));
}
