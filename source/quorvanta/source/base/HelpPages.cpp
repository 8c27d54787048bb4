#include "base/HelpPages.h"

#include "base/ProcessValues.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QString TopicPath(const QString& topic)
{
    const int anchor = topic.indexOf(QLatin1Char('#'));
    return anchor < 0 ? topic : topic.left(anchor);
}

QString TopicAnchor(const QString& topic)
{
    const int anchor = topic.indexOf(QLatin1Char('#'));
    return anchor < 0 ? QString() : topic.mid(anchor + 1);
}

} // namespace

QString HelpPages::PageFile(const char* topic)
{
    return ProcessValues::helpFolder + QLatin1Char('/') + TopicPath(QString::fromLocal8Bit(topic));
}

QUrl HelpPages::PageUrl(const char* topic)
{
    QUrl url = QUrl::fromLocalFile(PageFile(topic));
    const QString anchor = TopicAnchor(QString::fromLocal8Bit(topic));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

void HelpPages::OpenHelpPage(const char* topic, QWidget* parent)
{
    const QString path = TopicPath(QString::fromLocal8Bit(topic));
    if (path.isEmpty() || !QFileInfo(PageFile(topic)).isFile()) {
        // The desktop's opener says nothing about a file that is not there, so the user is told here.
        const QString text =
            path.isEmpty()
                ? QApplication::translate("HelpPages", "There is no help page for this window.")
                : QApplication::translate("HelpPages", "The help page \"%1\" is not installed in the help folder %2.")
                      .arg(path, QDir::toNativeSeparators(ProcessValues::helpFolder));
        QMessageBox::warning(parent ? parent : QApplication::activeWindow(),
                             QApplication::translate("HelpPages", "Help page missing"), text);
        return;
    }
    // The address travels as one argument to the desktop's opener, never through a command line
    // of our own making.
    QDesktopServices::openUrl(PageUrl(topic));
}
