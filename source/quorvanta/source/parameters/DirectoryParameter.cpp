/*
 * Asks for an existing folder in a parentless dialog; cancelling gives an empty path.
 */
#include "DirectoryParameter.h"

#include <QFileDialog>

QString DirectoryParameter::askForPath()
{
    return QFileDialog::getExistingDirectory(nullptr, QString(), QString(), QFileDialog::ShowDirsOnly);
}
