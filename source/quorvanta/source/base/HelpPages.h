#pragma once
// Help pages are local HTML files below the help folder, opened with the desktop's handler.

#include <QString>
#include <QUrl>

class QWidget;

class HelpPages
{
public:
    // The page's file: help folder + "/" + topic without its "#" anchor.
    static QString PageFile(const char* topic);
    // The page's address: a local-file URL of the page's file, with the topic's anchor as fragment.
    static QUrl PageUrl(const char* topic);
    // Shows the page; the user interface does not wait for the browser. A topic whose page is not
    // installed is reported in a message box over the parent (the active window when none).
    static void OpenHelpPage(const char* topic, QWidget* parent = nullptr);
};
