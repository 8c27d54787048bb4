#pragma once
// The two forms of a rendered movie frame: the 32-bit top-down image grabbed from the frame's
// pixmap, and the packed 24-bit bottom-up device-independent bitmap (a 40-byte header followed by
// rows padded to 4 bytes) that movies store. Map and graph windows share them.

#include <QByteArray>
#include <QImage>

class QPixmap;

// The pixmap as a 32-bit image; a null image when it cannot be made.
QImage GrabFrameImage(const QPixmap& pixmap);
// The packed DIB of the image; empty when the image is null or the memory cannot be had.
QByteArray CreateFrameBitmap(const QImage& image);
