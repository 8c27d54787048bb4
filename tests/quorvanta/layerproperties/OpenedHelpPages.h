#pragma once
// Receives the help pages that the dialogs ask the desktop to open, for as long as it lives. The
// program looks for its pages in the help folder the build installs, so that a help button finds
// its page instead of reporting it missing.

#include "TestPaths.h"
#include "base/ProcessValues.h"

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

class OpenedHelpPages : public QObject
{
    Q_OBJECT
public:
    OpenedHelpPages()
    {
        ProcessValues::helpFolder = TestPaths::ExecutableFolder() + QStringLiteral("/Help");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
    }
    ~OpenedHelpPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};
