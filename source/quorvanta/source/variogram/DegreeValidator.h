#pragma once
// The validator of the variogram pages' angle fields: decimal degrees from 0 to the top, in the C
// locale without group separators, owned by the field it checks.

#include <QDoubleValidator>
#include <QLocale>

inline QDoubleValidator* DegreeValidator(double top, QObject* parent)
{
    auto* validator = new QDoubleValidator(0.0, top, 15, parent);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    validator->setLocale(c);
    return validator;
}
