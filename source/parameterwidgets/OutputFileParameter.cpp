/*
 * Asks for an output path with a save dialog; cancelling gives an empty string.
 */
#include "OutputFileParameter.h"

#include <QApplication>
#include <QFileDialog>

QString OutputFileParameter::askForPath()
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Select an output file name"),
                                        QString(), filterString);
}
