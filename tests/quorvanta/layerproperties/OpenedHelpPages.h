#pragma once
// Receives the help pages that the dialogs ask the desktop to open, for as long as it lives.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

class OpenedHelpPages : public QObject
{
    Q_OBJECT
public:
    OpenedHelpPages() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenedHelpPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};
