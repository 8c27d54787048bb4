#pragma once
// What ffprobe and ffmpeg, as independent readers, make of the movies and frames the program
// writes: the stream entries ffprobe reports, and the frames decoded to top-down RGB bytes.

#include <QByteArray>
#include <QColor>
#include <QMultiMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace MovieProbe {

// "key=value" lines of ffprobe's default writer without section wrappers.
inline QMultiMap<QString, QString> Entries(const QString& path, const QStringList& request)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                QStringList { "-v", "error" } + request + QStringList { "-of", "default=noprint_wrappers=1", path });
    EXPECT_TRUE(probe.waitForFinished(60000)) << "ffprobe did not finish";
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    QMultiMap<QString, QString> entries;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            entries.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)).trimmed());
    }
    return entries;
}

// Streams of the file, and of its video stream the size, rate and the frames counted by decoding.
inline QMultiMap<QString, QString> VideoStream(const QString& path)
{
    QMultiMap<QString, QString> entries = Entries(path, { "-count_frames", "-show_entries",
                                                          "stream=codec_type,width,height,r_frame_rate,nb_read_frames:"
                                                          "format=nb_streams" });
    return entries;
}

// Every frame decoded to packed RGB, rows top-down.
inline QByteArray DecodeRgb(const QString& path)
{
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"), { "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    EXPECT_TRUE(decode.waitForFinished(60000)) << "ffmpeg did not finish";
    EXPECT_EQ(decode.exitCode(), 0) << decode.readAllStandardError().toStdString();
    return decode.readAllStandardOutput();
}

inline QColor RgbAt(const QByteArray& frames, int frame, int width, int height, int x, int y)
{
    const qint64 at = (qint64(frame) * width * height + qint64(y) * width + x) * 3;
    if (at + 3 > frames.size())
        return QColor();
    const auto* p = reinterpret_cast<const unsigned char*>(frames.constData() + at);
    return QColor(p[0], p[1], p[2]);
}

} // namespace MovieProbe
