/*
 * Creates an empty file under a random hidden name, so that the name is taken before the caller
 * writes to it; an empty string means that none could be made.
 */
#include "ExportFileReservation.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString ExportFileReservation::Reserve(const QString& folder, const QString& suffix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QString name = QStringLiteral(".export-");
        // The - 1 leaves out the terminating zero and bounded() excludes its limit, so the index
        // runs from 0 to 61.
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QString path = QDir(folder).filePath(name + suffix);
        // 0666 leaves the permissions to the umask, as for any file the user makes.
        const int descriptor =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
            return path;
        }
        // O_EXCL refuses a name that exists, and only then is another name worth trying.
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}
