#pragma once
// The point symbols of the catalogue painted once per look into small images and copied into a
// graph's image at each point: a painter call per point would be too slow for a million points.

#include <QImage>
#include <QPoint>

#include <map>
#include <tuple>

class SymbolSprites
{
public:
    // Draws the symbol centred on the pixel (x, y) of the image, over what is there, cut to the image.
    void Draw(QImage& image, int x, int y, int symbol, int size, QRgb fill, QRgb outline);

private:
    struct Sprite
    {
        QImage image;
        // Of the sprite's top-left pixel from the symbol's centre.
        QPoint offset;
    };
    using Look = std::tuple<int, int, QRgb, QRgb>;

    const Sprite& SpriteOf(const Look& look);

    std::map<Look, Sprite> mSprites;
};
