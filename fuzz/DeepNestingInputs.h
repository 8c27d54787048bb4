#pragma once
// Project files whose nested sections go far deeper than the program writes them: a project the
// window saves, with what each section needs (a dataset keeping a colour scheme, a task tab, a map
// window with a layer), rewritten byte by byte so that one section nests as deep as asked. The
// regression replays and the tests of the open command make them at run time, since deep inputs
// are large.

#include <QByteArray>
#include <QList>
#include <QString>

class Controller;

class DeepNestingInputs
{
public:
    enum Section {
        VariogramTree,  // the variogram-model tree: entries within entries below the geography's
        TaskTabXml,     // a task tab's parameter XML: elements within the list element
        ColorSchemeXml, // the colour scheme a dataset keeps: elements within the scheme element
        MapInMap,       // a map window whose layer record is a map window, and so on
        LogTables,      // the log's HTML: tables within the cells of tables
        LogDivs         // the log's HTML: divisions within divisions
    };

    // The method whose tab the project holds, a panel the program builds of one text; a window
    // must know it to restore the tab.
    static const char* const methodName;
    static void RegisterMethod(Controller& controller);
    // Registers the method when the window does not know it yet and opens a tab of it.
    static void OpenMethodTab(Controller& controller);

    // Makes a project in the window (three squares whose dataset keeps a colour scheme, with the
    // tab of the method, a map window of the squares), saves it, keeps the saved bytes and starts a
    // new project. False when it could not be saved.
    bool SaveBase(Controller& controller);
    const QByteArray& Base() const { return mBase; }

    // The base with the section nested levels deep (the section's outermost element or entry is
    // level 1); empty when the base does not hold the section as the rewriting expects.
    QByteArray Nested(Section section, int levels) const;
    // The base with the given HTML as its log.
    QByteArray WithLog(const QString& html) const;

    // Logs whose nesting or size hides in character references or in single quotes, which Qt's
    // parser reads (tables, spans of 20,480 places, a style sheet): at the measure's limits, then
    // as large as the logs that kept the view half a minute or took gigabytes, the least costly to
    // show first. The file name of each, without its extension, and its HTML.
    struct Log
    {
        const char* name;
        QString html;
    };
    static QList<Log> HiddenLogs();
    // Logs the view shows at once but writes back past the measure's limits: 3,000 cells in a
    // table's cell, each written back with a paragraph and a line of its own, and lists 31 deep,
    // written back within html and body with a span of its own for the link at their end.
    static QList<Log> LogsWrittenBackPastTheLimits();

private:
    QByteArray NestedVariogramTree(int levels) const;
    QByteArray NestedTabXml(int levels) const;
    QByteArray NestedScheme(int levels) const;
    QByteArray NestedMap(int levels) const;
    QByteArray NestedLog(Section section, int levels) const;

    QByteArray mBase;
    QString mGeographyName;
    int mGeographyId = -1;
    QString mTabXml;
    QString mScheme;
    QString mLog;
};
