/*
 * Defines the values that the whole process shares, and the text form of a version number.
 */
#include "base/ProcessValues.h"

QString ProcessValues::serializationVersionText;
QString ProcessValues::productVersionText;
QString ProcessValues::lastFolder;
QString ProcessValues::helpFolder;
QColor ProcessValues::highlightColor;
int ProcessValues::taskTabCounter = 0;
bool ProcessValues::busy = false;

QString ProcessValues::VersionText(int versionNumber)
{
    // 202006 splits into 2, 202 % 100 = 2 and 6: "2.2.6".
    return QString::asprintf("%d.%d.%d", versionNumber / 100000, (versionNumber / 1000) % 100, versionNumber % 1000);
}
