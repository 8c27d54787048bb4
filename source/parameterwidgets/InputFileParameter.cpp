/*
 * Asks for an existing file matching filterString; cancelling returns an empty string.
 */
#include "InputFileParameter.h"

#include <QApplication>
#include <QFileDialog>

QString InputFileParameter::askForPath()
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Select an input file name"),
                                        QString(), filterString);
}
