#pragma once
// How the importers warn and ask: boxes without parent whose texts, which carry file contents, are
// shown as plain text. Tests and other hosts put their own answers here.

#include <QString>

#include <functional>

class ImportPrompts
{
public:
    // (title, text): a warning box.
    static std::function<void(const QString&, const QString&)> warning;
    // (title, text) -> true to go on: a warning box with OK and Cancel.
    static std::function<bool(const QString&, const QString&)> question;
};
