#pragma once
// Opens local files (the help pages) with the desktop's opener, xdg-open, and tells the user in a
// box when it cannot: no opener installed, or one that finds no program for the file. The opener
// runs apart from the program's event loop; a browser it starts outlives the program.

#include <QObject>
#include <QString>
#include <QUrl>

class DesktopOpener : public QObject
{
    Q_OBJECT

public:
    // Makes the opener the handler of "file" addresses for QDesktopServices::openUrl.
    static void Install();

    // The box's text for a page that could not be opened.
    static QString FailureText(const QString& path);

public slots:
    void Open(const QUrl& url);

private:
    explicit DesktopOpener(QObject* parent);
};
