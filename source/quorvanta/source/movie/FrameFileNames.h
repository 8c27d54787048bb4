#pragma once
// File names of the frames saved as images: each frame's time as the views show it
// ("d MMM yyyy", "hh:mm:ss") and ".bmp". Frames whose times read alike get their frame index too,
// so that no frame overwrites another.

#include "TimeAPI.h"

#include <QString>
#include <QStringList>
#include <QVector>

class FrameFileNames
{
public:
    static QStringList Names(const QVector<qint64>& times, TimeFormat format);
    // The folder and the name joined with "/".
    static QString FramePath(const QString& folder, const QString& name);
};
