/*
 * Formats the local clock time with English month names.
 */
#include "base/LogTime.h"

#include <QDateTime>
#include <QLocale>

QString LogTimeNow()
{
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy hh:mm:ss"));
}
