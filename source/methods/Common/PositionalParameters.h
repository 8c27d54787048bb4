#pragma once
// The parameter values of a method call, read by position as the host passes them (one value per
// descriptor, in descriptor order): one count check with one message for every method, and typed
// reads of the member that a value of each kind fills.

#include "PluginAPI.h"

#include <QString>
#include <QVector>

class PositionalParameters
{
public:
    enum class CountRule {
        // A longer list belongs to another method.
        Exactly,
        // Values past the count are left unread.
        AtLeast
    };
    // Where a failed count check is told: the log, or also a "Method warning" box.
    enum class Refusal { Log, WarnAndLog };

    explicit PositionalParameters(const QVector<MethodParameter>& values);

    int Size() const { return mValues.size(); }
    // The count check without a message.
    bool Fits(int count, CountRule rule) const;
    // Fits, or false with CountMessage told as the refusal asks.
    bool CheckCount(int count, CountRule rule, const QString& method, Refusal refusal = Refusal::Log) const;
    // "<b>method:</b> incorrect number of input parameters (given instead of count)", the method
    // named as its log lines name it.
    QString CountMessage(const QString& method, int count) const;

    // Reads past the end give the member's default, so that a description of a short list is
    // empty rather than undefined. Each read takes its member whatever the value's kind.
    // Ids, times and counts: the 64-bit integer.
    qint64 Integer(int position) const;
    // The integer cut to an int, as ids and small counts are kept.
    int Int(int position) const { return int(Integer(position)); }
    // A switch passed as a non-zero integer.
    bool Flag(int position) const { return Integer(position) != 0; }
    double Decimal(int position) const;
    // The member that the value's kind names: a number the caller may pass either way.
    double Number(int position) const;
    QString Text(int position) const;
    // A choice among texts: true when the value's text is this one.
    bool TextIs(int position, QLatin1String choice) const;
    // A yes/no parameter is on exactly when its text is "Yes".
    bool IsYes(int position) const { return TextIs(position, QLatin1String("Yes")); }

private:
    // Null past the end.
    const MethodParameter* At(int position) const;

    // Held by value (Qt shares the data), so that a reader may outlive the caller's list.
    const QVector<MethodParameter> mValues;
};
