/*
 * Checks the shape of a version text before the shared loading version is touched; "10.0.1" fails
 * because its second character is a digit.
 */
#include "project/ProjectVersion.h"

#include "HeadlessProjectHeader.h"
#include "VersionNumbers.h"

int ProjectVersion::Announce(const QString& text)
{
    if (text.size() > 8 || text.size() < 2 || text.at(1) != QLatin1Char('.'))
        return -1;
    SetQuenderwickVersionLoading(text);
    return loadingVersionNumber;
}

int ProjectVersion::StreamVersionFor(int fileVersion) { return HeadlessProjectHeader::StreamVersionFor(fileVersion); }
