#include "base/HelpPages.h"

#include "base/ProcessValues.h"

#include <QDesktopServices>

QUrl HelpPages::PageUrl(const char* topic)
{
    return QUrl::fromLocalFile(ProcessValues::helpFolder + QLatin1Char('/') + QString::fromLocal8Bit(topic));
}

void HelpPages::OpenHelpPage(const char* topic)
{
    // The address travels as one argument to the desktop's opener, never through a command line
    // of our own making.
    QDesktopServices::openUrl(PageUrl(topic));
}
