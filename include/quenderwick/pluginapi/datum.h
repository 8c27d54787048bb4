#pragma once
// One typed value handed to the method plug-ins: a decimal, an integer or a text, with a type code
// that says which field holds it.

#include "quenderwick_export.h"

#include <QString>
#include <QtGlobal>

struct QUENDERWICK_EXPORT datum
{
    enum Types : int { Decimal = 0, Integer = 1, Text = 2 };

    int type = Decimal;
    double decimal = 0.0;
    qint64 integer = 0;
    QString text;

    datum() = default;
    datum(double value) : type(Decimal), decimal(value) {}
    datum(int value) : type(Integer), integer(value) {}
    datum(qint64 value) : type(Integer), integer(value) {}
    datum(const QString& value) : type(Text), text(value) {}
    datum(const char* value) : type(Text), text(QString::fromUtf8(value)) {}
};
