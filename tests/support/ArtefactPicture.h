#pragma once
// Keeps a picture a test looked at under the build's artefacts, in a folder of its area and named
// after the platform it was drawn on; returns its path, empty when it could not be saved.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

inline QString KeepArtefactPicture(const QImage& image, const QString& area, const QString& name)
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/") + area);
    QDir().mkpath(folder.path());
    const QString path =
        folder.filePath(QGuiApplication::platformName() + QLatin1Char('-') + name + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}
