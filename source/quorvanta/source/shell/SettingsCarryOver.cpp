/*
 * Fills in missing start-up settings, first from the former organisation's store and then from a
 * default. A key that is already present is never overwritten, so running this at each start
 * changes nothing once the keys exist.
 */
#include "shell/SettingsCarryOver.h"

#include "ApplicationNames.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString formerOrganisation = QStringLiteral("Glimmerax");

void CarryOver(const QString& key)
{
    QSettings own(QSettings::NativeFormat, QSettings::UserScope, applicationVendor, applicationName);
    if (own.contains(key))
        return;
    // The former organisation's settings are consulted only when it has a settings file here.
    QSettings former(QSettings::NativeFormat, QSettings::UserScope, formerOrganisation, applicationName);
    if (!QFileInfo::exists(former.fileName()))
        return;
    if (former.contains(key))
        own.setValue(key, former.value(key));
}

} // namespace

void SettingsCarryOver::Run(const QString& applicationFolder)
{
    for (const char* key : { "LastPath", "Recent projects", "NoWelcome" })
        CarryOver(QString::fromLatin1(key));
    QSettings own(QSettings::NativeFormat, QSettings::UserScope, applicationVendor, applicationName);
    // The default has to come after the carry-over: written first, it would make CarryOver find
    // the key present and skip the former path.
    if (!own.contains(QStringLiteral("LastPath")))
        own.setValue(QStringLiteral("LastPath"), applicationFolder + QStringLiteral("/Tutorials"));
}
