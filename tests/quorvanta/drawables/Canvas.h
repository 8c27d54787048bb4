#pragma once
// A white image to paint drawable objects on, and the colours the tests paint with.

#include <QColor>
#include <QImage>
#include <QPainter>

#include <functional>

const QColor kFill(255, 0, 0);
const QColor kLine(0, 0, 255);
const QColor kWhite(255, 255, 255);

// 100 x 100 white pixels painted by the body without antialiasing, so that a pixel is painted when
// its centre lies inside a shape.
inline QImage Paint(const std::function<void(QPainter&)>& body, int width = 100, int height = 100)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    body(painter);
    return image;
}

inline QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Some pixel within two of (x, y) has the colour.
inline bool Near(const QImage& image, int x, int y, const QColor& colour)
{
    for (int j = y - 2; j <= y + 2; ++j)
        for (int i = x - 2; i <= x + 2; ++i)
            if (image.valid(i, j) && image.pixelColor(i, j) == colour)
                return true;
    return false;
}

// Some pixel within two of (x, y) is tinted by the line colour, as an antialiased line leaves it
// over white or over the fill colour.
inline bool NearLineTint(const QImage& image, int x, int y)
{
    for (int j = y - 2; j <= y + 2; ++j)
        for (int i = x - 2; i <= x + 2; ++i)
            if (image.valid(i, j) && image.pixelColor(i, j).blue() > 100
                && image.pixelColor(i, j).blue() > image.pixelColor(i, j).green())
                return true;
    return false;
}

inline bool Anywhere(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}
