#pragma once
// The export command of animated windows: asks for the settings in the animation-export dialog,
// then shows the window at each frame time, renders its canvas into an image of the chosen width
// and writes the frames as one AVI movie or as one BMP file per frame, under the shared progress
// dialog. The window's own time is restored at the end, whatever the outcome.

#include "movie/AnimationFrameSource.h"

#include <QString>
#include <QVector>

class AviWriter;
class QPixmap;

class MovieExport
{
public:
    struct Settings
    {
        QString output;  // the movie file or the frames folder
        bool avi = true; // else BMP frames
        int width = 0;   // image width in pixels
        bool timeStamp = false;
        int corner = 0; // 0 top left, 1 top right, 2 bottom left, 3 bottom right
        qint64 startTime = 0;
        qint64 endTime = 0;
        TimeStep step;
    };

    explicit MovieExport(AnimationFrameSource& source);

    // The whole command: the dialog, the remembered folder, then the frames.
    void Run();
    // The frames for settings already chosen. True when the movie or every frame was written.
    bool Export(const Settings& settings);

    // The image height for a width: width × canvas height ÷ canvas width, truncated.
    static int FrameHeight(int width, const QSize& canvas);
    // The movie's file name: ".avi" appended unless the name ends with it (in lower case).
    static QString MovieFileName(const QString& output);

private:
    QPixmap RenderFrame(qint64 t, const QSize& size);
    bool WriteMovie(const Settings& settings, const QVector<qint64>& times, const QSize& size);
    bool WriteFrames(const Settings& settings, const QVector<qint64>& times, const QSize& size);
    void Warn(const QString& text);

    AnimationFrameSource& mSource;
};
