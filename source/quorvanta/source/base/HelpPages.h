#pragma once
// Help pages are local HTML files below the help folder, opened with the desktop's handler.

#include <QUrl>

class HelpPages
{
public:
    // The page's address: a local-file URL of help folder + "/" + topic.
    static QUrl PageUrl(const char* topic);
    // Shows the page; the user interface does not wait for the browser.
    static void OpenHelpPage(const char* topic);
};
