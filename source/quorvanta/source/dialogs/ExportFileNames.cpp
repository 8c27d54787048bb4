#include "dialogs/ExportFileNames.h"

#include <QRegularExpression>

QString ExportFileNames::FromGeographyName(const QString& name)
{
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\\\x00-\\x1f\\x7f]"));
    QString part = name;
    return part.remove(unsafe);
}
