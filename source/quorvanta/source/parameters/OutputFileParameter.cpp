/*
 * Asks for a path to save to, which need not exist yet.
 */
#include "OutputFileParameter.h"

#include <QFileDialog>

QString OutputFileParameter::askForPath()
{
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Select an output file name"), QString(), filterString);
}
