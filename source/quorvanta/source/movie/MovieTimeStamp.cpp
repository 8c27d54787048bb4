/*
 * Sizes the stamp from the measured text, places it in a corner, then paints the white box before
 * the text so that the text stays readable on any picture.
 */
#include "movie/MovieTimeStamp.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

QRect MovieTimeStamp::StampRect(int corner, const QSize& imageSize, const QSize& textSize)
{
    const int pw = imageSize.width();
    const int ph = imageSize.height();
    const int w = textSize.width();
    const int h = textSize.height();
    switch (corner) {
    // QRect corners are inclusive, hence the extra 1. For a 640 by 480 image and a 100 by 15 text,
    // x runs from 530 to 629, leaving 10 columns free; the bottom corners use y from 463 to 477,
    // leaving 2 rows.
    case TopRight: return QRect(QPoint(pw - w - 10, 0), QPoint(pw - 11, h - 1));
    case BottomLeft: return QRect(QPoint(0, ph - h - 2), QPoint(w - 1, ph - 3));
    case BottomRight: return QRect(QPoint(pw - w - 10, ph - h - 2), QPoint(pw - 11, ph - 3));
    default: return QRect(QPoint(0, 0), QPoint(w - 1, h - 1));
    }
}

QPoint MovieTimeStamp::TextOrigin(const QRect& stampRect) { return QPoint(stampRect.left(), stampRect.bottom() - 2); }

void MovieTimeStamp::Draw(QPainter& painter, const QSize& imageSize, const QString& text, int corner)
{
    const QFont font(QStringLiteral("Helvetica"), 12);
    painter.setFont(font);
    const QSize textSize = QFontMetrics(font, painter.device()).boundingRect(text).size();
    const QRect rect = StampRect(corner, imageSize, textSize);
    painter.fillRect(rect, QColor(255, 255, 255, 255));
    painter.setPen(QColor(0, 0, 0, 255));
    painter.drawText(TextOrigin(rect), text);
}
