/*
 * Turns the update file into the two texts of the dialog. Its six lines are the version, the
 * update's link and note, then an upgrade marker that is only tested for being empty, and the
 * upgrade's link and note. Lines missing at the end read as empty. The texts are written only
 * after every check has passed.
 */
#include "shell/UpdateFile.h"

#include <QStringList>
#include <QTextStream>
#include <QUrl>

namespace {
// A link in the form of the update dialog, with an optional note on a new line.
QString LinkText(const QString& address, const QString& text, const QString& note)
{
    // The text goes in as it is, so a caller must escape whatever part of it comes from the file,
    // as Read does with the version. The three values are substituted in one pass, so a percent
    // sequence inside an address is left alone.
    return QStringLiteral("<html><head/><body><p><a href=\"%1\"><span style=\" text-decoration: underline; "
                          "color:#0000ff;\">%2</span></a>%3</p></body></html>")
        .arg(address.toHtmlEscaped(), text, note.isEmpty() ? QString() : QStringLiteral("<br>") + note.toHtmlEscaped());
}
}

bool UpdateFile::IsSafeLink(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

qint64 UpdateFile::VersionNumber(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    const int limits[] = { 20000, 999, 999 };
    qint64 parsed[3] = { 0, 0, 0 };
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool number = false;
        const qint64 value = parts[i].toLongLong(&number, 10);
        // A part that is not a number stays 0, as a missing one does: 1.4.2 gives 104002, while
        // 1.x.2 gives 100002.
        if (!number)
            continue;
        // A part that would spill into the next place would fake a higher version.
        if (value < 0 || value > limits[i])
            return 0;
        parsed[i] = value;
    }
    return parsed[0] * 100000 + parsed[1] * 1000 + parsed[2];
}

bool UpdateFile::Read(const QByteArray& file, int runningVersion, Texts& texts)
{
    QTextStream stream(file);
    stream.setCodec("UTF-8");
    QString lines[6];
    for (QString& line : lines)
        line = stream.readLine();
    if (lines[0].isEmpty() || lines[1].isEmpty() || !IsSafeLink(lines[1]))
        return false;
    // A version that VersionNumber refuses counts as 0, so it leads to the message that there are
    // no updates and not to a failed read.
    const bool updateAvailable = runningVersion < VersionNumber(lines[0]);
    const bool upgradeOffered = !lines[3].isEmpty() && !lines[4].isEmpty();
    // An upgrade needs both its marker and its link; a link that fails the test rejects the whole
    // file, the update included.
    if (upgradeOffered && !IsSafeLink(lines[4]))
        return false;
    texts.update =
        updateAvailable
            ? LinkText(lines[1], QStringLiteral("Version %1 is now available.").arg(lines[0].toHtmlEscaped()), lines[2])
            : QStringLiteral("No updates to Quorvanta are currently available.");
    texts.upgrade = upgradeOffered ? LinkText(lines[4],
                                              QStringLiteral("An upgrade is %1available for purchase from Pendlecott.")
                                                  .arg(updateAvailable ? QStringLiteral("also ") : QString()),
                                              lines[5])
                                   : QString();
    return true;
}
