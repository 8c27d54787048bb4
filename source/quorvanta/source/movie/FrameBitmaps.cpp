/*
 * Turns a rendered pixmap into the bytes of one movie frame in two steps, first the image and then
 * the packed bitmap. Failure travels as null or empty values: a null pixmap gives a null image,
 * and a null image gives an empty array, so a caller can chain both calls and test just the final
 * result.
 */
#include "movie/FrameBitmaps.h"

#include <QPixmap>
#include <QtEndian>

#include <limits>
#include <new>

namespace {

const int kHeaderSize = 40;

void Put32(char* at, quint32 value) { qToLittleEndian(value, at); }
void Put16(char* at, quint16 value) { qToLittleEndian(value, at); }

} // namespace

QImage GrabFrameImage(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return QImage();
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    // A failed conversion gives a null image, as a failed allocation does.
    return image;
}

QByteArray CreateFrameBitmap(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    const qint64 width = image.width();
    const qint64 height = image.height();
    // Rounds each row up to whole 32-bit words: a width of 5 needs 120 bits, (120 + 31) >> 5 is 4
    // words, so 16 bytes hold 15 bytes of pixels.
    const qint64 stride = ((width * 24 + 31) >> 5) * 4;
    const qint64 imageSize = stride * height;
    if (imageSize + kHeaderSize > std::numeric_limits<int>::max())
        return QByteArray();
    QByteArray bitmap;
    try {
        // The zero fill also sets the row padding and the header bytes from 24 on, which nothing
        // below writes.
        bitmap = QByteArray(int(imageSize + kHeaderSize), '\0');
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
    char* header = bitmap.data();
    Put32(header, kHeaderSize);
    Put32(header + 4, quint32(width));
    Put32(header + 8, quint32(height));
    Put16(header + 12, 1);
    Put16(header + 14, 24);
    Put32(header + 16, 0);
    Put32(header + 20, quint32(imageSize));

    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return QByteArray();
    // Bottom-up rows of blue, green, red.
    for (qint64 y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(rgb.constScanLine(int(height - 1 - y)));
        auto* target = reinterpret_cast<unsigned char*>(header + kHeaderSize + y * stride);
        for (qint64 x = 0; x < width; ++x) {
            target[3 * x] = uchar(qBlue(source[x]));
            target[3 * x + 1] = uchar(qGreen(source[x]));
            target[3 * x + 2] = uchar(qRed(source[x]));
        }
    }
    return bitmap;
}
