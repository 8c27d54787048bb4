/*
 * Builds the frame names in two passes, since a repeated text is known only once all times are
 * formatted.
 */
#include "movie/FrameFileNames.h"

#include <QHash>

QStringList FrameFileNames::Names(const QVector<qint64>& times, TimeFormat format)
{
    QStringList texts;
    QHash<QString, int> uses;
    for (qint64 t : times) {
        QString text = TimeAPI::TimeToString(t, format, "d MMM yyyy", "hh:mm:ss");
        // A separator in a month name would put the frame into another folder.
        text.replace(QLatin1Char('/'), QLatin1Char('-'));
        texts << text;
        ++uses[text];
    }
    QStringList names;
    for (int i = 0; i < texts.size(); ++i) {
        // Texts A, B, A give A_0.bmp, B.bmp and A_2.bmp: the suffix is the position in the whole
        // list, not a count of repeats.
        if (uses.value(texts[i]) > 1)
            names << QStringLiteral("%1_%2.bmp").arg(texts[i]).arg(i);
        else
            names << texts[i] + QStringLiteral(".bmp");
    }
    return names;
}

QString FrameFileNames::FramePath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
