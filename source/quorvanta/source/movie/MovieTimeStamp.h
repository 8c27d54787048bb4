#pragma once
// The time stamp of a movie frame: the frame's time in 12-point Helvetica, black on a white
// rectangle in the chosen corner of the image.

#include <QRect>
#include <QSize>
#include <QString>

class QPaintDevice;
class QPainter;

class MovieTimeStamp
{
public:
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    // The white rectangle for a text of textSize in the corner of an image of imageSize.
    static QRect StampRect(int corner, const QSize& imageSize, const QSize& textSize);
    // Where the text's baseline starts: the rectangle's left edge, two pixels above its bottom.
    static QPoint TextOrigin(const QRect& stampRect);
    // Draws the stamp onto the painter's device of imageSize.
    static void Draw(QPainter& painter, const QSize& imageSize, const QString& text, int corner);
};
