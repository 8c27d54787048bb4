#pragma once
// Whether a grabbed picture shows dark pixels, as of written text, inside a box.

#include <QImage>
#include <QRect>

inline bool InkedBox(const QImage& image, const QRect& box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 110)
                return true;
    return false;
}
