#pragma once
// The temporary geometry file a derived geography is written to before the program reads it in;
// removed when the scope ends, on every way out.

#include "ControllerBase.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class TemporaryGeographyFile
{
public:
    TemporaryGeographyFile() : mPath(ControllerBase::GetVELTTempFile("TMP")) {}
    ~TemporaryGeographyFile()
    {
        if (!mPath.isEmpty())
            QFile::remove(mPath);
    }
    TemporaryGeographyFile(const TemporaryGeographyFile&) = delete;
    TemporaryGeographyFile& operator=(const TemporaryGeographyFile&) = delete;
    const QString& Path() const { return mPath; }
    QByteArray Name() const { return mPath.toUtf8(); }

private:
    QString mPath;
};
