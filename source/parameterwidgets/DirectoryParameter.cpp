/*
 * Asks for an existing directory and returns an empty string when the user cancels.
 */
#include "DirectoryParameter.h"

#include <QApplication>
#include <QFileDialog>

QString DirectoryParameter::askForPath()
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString(), QString(),
                                             QFileDialog::ShowDirsOnly);
}
