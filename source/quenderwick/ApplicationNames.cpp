/*
 * Defines the application and vendor names as constant wide-character strings.
 */
#include "ApplicationNames.h"

const QString applicationName = QStringLiteral("Quorvanta");
const QString applicationVendor = QStringLiteral("Pendlecott");
