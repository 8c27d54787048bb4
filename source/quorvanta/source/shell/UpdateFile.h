#pragma once
// The small text file on the maker's server that names the newest update and upgrade: line 1 the
// newest version ("major.minor.patch"), line 2 the update's address, line 3 a note on it, line 4
// an upgrade marker, line 5 the upgrade's address, line 6 a note on it. The file comes from
// outside, so its texts are shown as plain text and only https addresses become links.

#include <QByteArray>
#include <QString>

class UpdateFile
{
public:
    // The texts of the update dialog; the upgrade text is empty when no upgrade is offered.
    struct Texts
    {
        QString update;
        QString upgrade;
    };

    // False when line 1 or 2 is empty, or an address that would become a link is not https.
    static bool Read(const QByteArray& file, int runningVersion, Texts& texts);
    // major * 100000 + minor * 1000 + patch of a "major.minor.patch" text; missing or
    // non-numeric parts count 0, parts outside 0-999 (major 0-20000) make the version 0.
    static qint64 VersionNumber(const QString& text);
    // An https address with a host: the only kind of address the update dialog links to.
    static bool IsSafeLink(const QString& address);
};
