/*
 * Asks for one existing file matching filterString; cancelling gives an empty path.
 */
#include "InputFileParameter.h"

#include <QFileDialog>

QString InputFileParameter::askForPath()
{
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Select an input file name"), QString(), filterString);
}
