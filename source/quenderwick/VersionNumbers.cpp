/*
 * Holds the program's version and turns a dotted version text into the number that loading code
 * compares against.
 */
#include "VersionNumbers.h"

#include <QStringList>

const int serializationVersionNumber = 400021;
const int productVersionNumber = 400021;
const QString productVersionText = QStringLiteral("4.00.021");
int loadingVersionNumber = 0;
QString loadingVersionText;

void SetQuenderwickVersionLoading(const QString& version)
{
    loadingVersionText = version;
    const QStringList sections = version.split(QLatin1Char('.'));
    // "4.00.021" gives 4 * 100000 + 0 * 1000 + 21 = 400021; a section that is not a number adds
    // nothing.
    const int weights[3] = { 100000, 1000, 1 };
    int number = 0;
    for (int i = 0; i < 3 && i < sections.size(); ++i) {
        bool ok = false;
        const int value = sections[i].toInt(&ok);
        if (ok)
            number += value * weights[i];
    }
    loadingVersionNumber = number;
}
