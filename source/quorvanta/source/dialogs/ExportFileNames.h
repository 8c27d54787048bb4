#pragma once
// The default names of exported files, made from a geography's name: without folder separators
// and control characters, which would put the file elsewhere or make a name no folder takes.

#include <QString>

namespace ExportFileNames {

QString FromGeographyName(const QString& name);

} // namespace ExportFileNames
