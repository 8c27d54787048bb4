#pragma once
// The help pages as the build installs them beside the program, and the help topics that the
// program's and the plug-ins' sources hold: every string literal (adjacent literals joined, as the
// compiler joins them) that names an ".htm" page, with its optional "#" anchor.

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace InstalledHelp {

inline QString Folder() { return TestPaths::ExecutableFolder() + QStringLiteral("/Help"); }

// The string literals of a C++ source, adjacent ones joined; comments, character literals and raw
// strings are stepped over so that a quote inside them does not pair the wrong quotes.
inline QStringList StringLiterals(const QString& text)
{
    QStringList literals;
    QString joined;
    bool pending = false;
    const int n = text.size();
    for (int i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')) {
            const int open = text.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int at = open < 0 ? -1 : text.indexOf(close, open);
            i = at < 0 ? n : at + close.size();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            int j = i + 1;
            while (j < n && text[j] != c && text[j] != QLatin1Char('\n')) {
                if (text[j] == QLatin1Char('\\') && j + 1 < n)
                    value += text[++j];
                else
                    value += text[j];
                ++j;
            }
            i = j + 1;
            if (c == QLatin1Char('"')) {
                joined += value;
                pending = true;
            }
            continue;
        } else if (c.isSpace()) {
            ++i;
            continue;
        } else {
            ++i;
        }
        if (pending)
            literals << joined;
        joined.clear();
        pending = false;
    }
    if (pending)
        literals << joined;
    return literals;
}

// Topic -> the first source file (relative to the checkout) that names it.
inline QMap<QString, QString> TopicsInSources()
{
    static const QRegularExpression topic(QStringLiteral(R"re(^[^\s"<>]+\.htm(#[^\s"]*)?$)re"));
    QMap<QString, QString> topics;
    const QDir source(TestPaths::SourceFolder());
    for (const char* top : { "source", "include" }) {
        QDirIterator files(source.filePath(QString::fromLatin1(top)),
                           { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString& literal : StringLiterals(QString::fromUtf8(file.readAll())))
                if (topic.match(literal).hasMatch() && !topics.contains(literal))
                    topics.insert(literal, source.relativeFilePath(path));
        }
    }
    return topics;
}

// What one installed page holds: its element ids, its links and embedded resources, its title, and
// the parser's complaint when it is not well formed.
struct Page
{
    QSet<QString> ids;
    QStringList references;
    QString title;
    QString error;
};

inline Page ReadPage(const QString& path)
{
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = QStringLiteral("cannot be opened");
        return page;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QStringLiteral("id")))
            page.ids.insert(attributes.value(QStringLiteral("id")).toString());
        for (const char* name : { "href", "src" })
            if (attributes.hasAttribute(QLatin1String(name)))
                page.references << attributes.value(QLatin1String(name)).toString();
        if (reader.name() == QLatin1String("title"))
            page.title = reader.readElementText().trimmed();
    }
    if (reader.hasError())
        page.error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return page;
}

// Empty when the topic (a path below the help folder, optionally with "#anchor") is an installed
// page holding that anchor; otherwise what is wrong.
inline QString Unresolved(const QString& folder, const QString& topic)
{
    const QString path = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    const QString file = QDir(folder).filePath(path);
    if (path.isEmpty() || !QFileInfo(file).isFile())
        return QStringLiteral("no page %1").arg(file);
    if (!anchor.isEmpty() && !ReadPage(file).ids.contains(anchor))
        return QStringLiteral("no anchor \"%1\" in %2").arg(anchor, file);
    return {};
}

} // namespace InstalledHelp
