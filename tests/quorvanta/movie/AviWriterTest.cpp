// Movies written frame by frame, read back by ffprobe and ffmpeg: one video stream of the frame
// size at one frame per second, every frame counted and a key frame, each frame's colours at the
// pixels where they were painted (rows padded to 4 bytes at odd widths, stored bottom-up); and no
// file left behind when a movie is not finished.

#include "MovieProbe.h"

#include "movie/AviWriter.h"
#include "movie/FrameBitmaps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

const QColor kBase(10, 120, 250);

// The frame's own colour, different in every frame.
QColor FrameColor(int frame) { return QColor(200, 30 + 40 * frame, 60); }

// The base colour with the top-left quarter in the frame's colour: a flip in either direction
// or a swap of red and blue shows at the probed pixels.
QImage PaintedFrame(int width, int height, int frame)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBase);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, width / 2, height / 2), FrameColor(frame));
    return image;
}

bool WriteMovie(const QString& path, int width, int height, int frames)
{
    AviWriter writer;
    if (!writer.Open(path))
        return false;
    for (int i = 0; i < frames; ++i) {
        const QByteArray bitmap = CreateFrameBitmap(PaintedFrame(width, height, i));
        if (i == 0 && !writer.SetFormat(bitmap.left(40)))
            return false;
        if (!writer.WriteFrame(bitmap.constData() + 40, bitmap.size() - 40))
            return false;
    }
    return writer.Finish();
}

struct MovieCase
{
    int width;
    int height;
    int frames;
};

class AviMovie : public ::testing::TestWithParam<MovieCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(AviMovie, FfprobeSeesOneStreamOfTheSizeAtOneFramePerSecond)
{
    const MovieCase c = GetParam();
    const QString path = dir.filePath(QStringLiteral("movie.avi"));
    ASSERT_TRUE(WriteMovie(path, c.width, c.height, c.frames));

    const auto entries = MovieProbe::VideoStream(path);
    EXPECT_EQ(entries.value("nb_streams"), "1");
    EXPECT_EQ(entries.value("codec_type"), "video");
    EXPECT_EQ(entries.value("width").toInt(), c.width);
    EXPECT_EQ(entries.value("height").toInt(), c.height);
    EXPECT_EQ(entries.value("r_frame_rate"), "1/1");
    EXPECT_EQ(entries.value("nb_read_frames").toInt(), c.frames);

    const auto frames = MovieProbe::Entries(path, { "-show_entries", "frame=key_frame" });
    EXPECT_EQ(frames.values("key_frame"), QStringList(QVector<QString>(c.frames, "1").toList()));
}

TEST_P(AviMovie, FramesDecodeToTheirColoursAtTheirPixels)
{
    const MovieCase c = GetParam();
    const QString path = dir.filePath(QStringLiteral("movie.avi"));
    ASSERT_TRUE(WriteMovie(path, c.width, c.height, c.frames));

    const QByteArray rgb = MovieProbe::DecodeRgb(path);
    ASSERT_EQ(rgb.size(), qint64(c.frames) * c.width * c.height * 3);
    for (int i = 0; i < c.frames; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, 0, 0), FrameColor(i));
        EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, c.width / 2 - 1, c.height / 2 - 1), FrameColor(i));
        EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, c.width - 1, 0), kBase);
        EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, 0, c.height - 1), kBase);
        EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, c.width - 1, c.height - 1), kBase);
    }
}

// 500 × 375 rows fill whole 4-byte words; 333 × 3 = 999 bytes need one byte of padding per row.
INSTANTIATE_TEST_SUITE_P(Sizes, AviMovie,
                         ::testing::Values(MovieCase { 500, 375, 4 }, MovieCase { 333, 249, 3 },
                                           MovieCase { 10, 7, 1 }));

TEST(FrameBitmap, HeaderAndPaddedBottomUpRows)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(1, 2, 3));
    image.setPixelColor(1, 0, QColor(4, 5, 6));
    image.setPixelColor(2, 0, QColor(7, 8, 9));
    image.setPixelColor(0, 1, QColor(11, 12, 13));
    image.setPixelColor(1, 1, QColor(14, 15, 16));
    image.setPixelColor(2, 1, QColor(17, 18, 19));
    const QByteArray bitmap = CreateFrameBitmap(image);
    // 40-byte header, then two rows of 9 bytes padded to 12: ((3 × 24 + 31) >> 5) × 4 = 12.
    ASSERT_EQ(bitmap.size(), 40 + 24);
    const QByteArray header = QByteArray::fromHex("28000000"
                                                  "03000000"
                                                  "02000000"
                                                  "0100"
                                                  "1800"
                                                  "00000000"
                                                  "18000000"
                                                  "00000000"
                                                  "00000000"
                                                  "00000000"
                                                  "00000000");
    EXPECT_EQ(bitmap.left(40).toHex(), header.toHex());
    // The bottom row first, each pixel blue, green, red.
    EXPECT_EQ(bitmap.mid(40).toHex(), QByteArray("0d0c0b100f0e131211000000030201060504090807000000"));
}

TEST(FrameBitmap, NullImageGivesNoBitmap)
{
    EXPECT_TRUE(CreateFrameBitmap(QImage()).isEmpty());
    EXPECT_TRUE(GrabFrameImage(QPixmap()).isNull());
}

class AviRefusals : public ::testing::Test
{
protected:
    QString Path() const { return dir.filePath(QStringLiteral("movie.avi")); }
    QTemporaryDir dir;
    QByteArray bitmap = CreateFrameBitmap(PaintedFrame(20, 10, 0));
};

TEST_F(AviRefusals, DiscardedMovieLeavesNoFile)
{
    {
        AviWriter writer;
        ASSERT_TRUE(writer.Open(Path()));
        ASSERT_TRUE(writer.SetFormat(bitmap.left(40)));
        ASSERT_TRUE(writer.WriteFrame(bitmap.constData() + 40, bitmap.size() - 40));
        EXPECT_TRUE(QFile::exists(Path()));
        writer.Discard();
    }
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(AviRefusals, UnfinishedMovieIsDeletedWithItsWriter)
{
    {
        AviWriter writer;
        ASSERT_TRUE(writer.Open(Path()));
        ASSERT_TRUE(writer.SetFormat(bitmap.left(40)));
        ASSERT_TRUE(writer.WriteFrame(bitmap.constData() + 40, bitmap.size() - 40));
    }
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(AviRefusals, MovieWithoutFramesIsNotKept)
{
    AviWriter writer;
    ASSERT_TRUE(writer.Open(Path()));
    ASSERT_TRUE(writer.SetFormat(bitmap.left(40)));
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(AviRefusals, FramesOfAnotherSizeAndBadFormatsAreRefused)
{
    AviWriter writer;
    ASSERT_TRUE(writer.Open(Path()));
    EXPECT_FALSE(writer.WriteFrame(bitmap.constData() + 40, bitmap.size() - 40)) << "no format yet";
    QByteArray wrongDepth = bitmap.left(40);
    wrongDepth[14] = 32;
    EXPECT_FALSE(writer.SetFormat(wrongDepth));
    QByteArray wrongImageSize = bitmap.left(40);
    wrongImageSize[20] = 1;
    EXPECT_FALSE(writer.SetFormat(wrongImageSize));
    EXPECT_FALSE(writer.SetFormat(bitmap.left(39)));
    ASSERT_TRUE(writer.SetFormat(bitmap.left(40)));
    EXPECT_FALSE(writer.SetFormat(bitmap.left(40))) << "one format per stream";
    EXPECT_FALSE(writer.WriteFrame(bitmap.constData() + 40, bitmap.size() - 41));
    EXPECT_TRUE(writer.WriteFrame(bitmap.constData() + 40, bitmap.size() - 40));
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(writer.GetFrameCount(), 1);
}

TEST_F(AviRefusals, UnopenableFileLeavesAnExistingOneAlone)
{
    EXPECT_FALSE(AviWriter().Open(dir.filePath(QStringLiteral("missing/movie.avi"))));
    // A folder of that name cannot be opened as a file; the writer must not remove it either.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.avi")));
    {
        AviWriter writer;
        EXPECT_FALSE(writer.Open(dir.filePath(QStringLiteral("taken.avi"))));
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.avi"))).isDir());
}

} // namespace
