#pragma once
// The default names of exported files, made from a geography's name: without folder separators
// and control characters, which would put the file elsewhere or make a name no folder takes.

#include <QString>
#include <QStringList>

namespace ExportFileNames {

QString FromGeographyName(const QString& name);

// The name, or the first of name_2, name_3 and on, of which the folder holds no file or folder
// with any of the suffixes, so that a proposed name replaces nothing there (the very files a
// geography was imported from among them).
QString Unused(const QString& folder, const QString& name, const QStringList& suffixes);

} // namespace ExportFileNames
