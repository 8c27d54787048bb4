#pragma once
// A point in time (type code 7) in the time format of the associated geography or dataset: a
// date, a time of day, a date and time, or a plain number, each with its own editor. It presets
// itself to the start or end of that data's time span, is hidden for timeless data, and may be
// required to lie before or after another time parameter.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"
#include "TimeAPI.h"

class QFrame;
class QSpinBox;
class QStackedLayout;
class RolloverDateTimeEdit;

class PARAMETER_WIDGETS_EXPORT TimeParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(Usage mUsage MEMBER mUsage)
    Q_PROPERTY(int LTParameter READ getLTParameter WRITE setLTParameter)
    Q_PROPERTY(int GTParameter READ getGTParameter WRITE setGTParameter)

public:
    enum Usage { StartTime = 0, EndTime = 1, General = 2 };
    Q_ENUM(Usage)

    explicit TimeParameter(QWidget* parent);

    // A time as "d MMM yyyy", "hh:mm:ss", both, or the number, by time format; empty for others.
    static QString TimeValueToText(qint64 time, int format);
    // A step as "[1y,0m,0d]", "[1h,0m,0s]", both, or the number, with " (exact)" for exact steps.
    static QString TimeStepToText(const TimeStep& step, int format);

    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    // Takes over the time format and span of the associated geography or dataset.
    void otherParameterChanged(CustomMethodParameter* other) override;
    void setParameterVisible(bool visible) override;
    // Timeless data hides the parameter.
    void checkDependencies() override;
    void applyPreset(const MethodParameter& preset) override;

    // The time in the editor of the time format.
    qint64 getTime() const;
    // Puts the time into the editor of the time format; its editor announces the change.
    void setTime(qint64 time);
    int timeFormat() const { return mFormat; }
    Usage usage() const { return mUsage; }
    void setUsage(Usage usage) { mUsage = usage; }
    // An end time preset to the span's own end even when the span leaves it out, for methods whose
    // window is closed at its end and sums durations: one step less would drop the data's last step.
    void setPresetsWholeSpan(bool whole) { mPresetsWholeSpan = whole; }
    int getLTParameter() const { return LTParameter; }
    int getGTParameter() const { return GTParameter; }
    RolloverDateTimeEdit* dateEditor() const { return mDateEdit; }
    RolloverDateTimeEdit* timeEditor() const { return mTimeEdit; }
    RolloverDateTimeEdit* dateTimeEditor() const { return mDateTimeEdit; }
    QSpinBox* numberEditor() const { return mUnitEdit; }
    // The editor page shown: the time format, or 4 (empty) while hidden.
    int shownPage() const;

public slots:
    void setLTParameter(int id) { LTParameter = id; }
    void setGTParameter(int id) { GTParameter = id; }
    virtual void timeChanged(const QTime& time);
    virtual void dateChanged(const QDate& date);
    virtual void dateTimeChanged(const QDateTime& dateTime);
    virtual void unitlessTimeChanged(int value);

private:
    // The partner of a relation when it counts: a time parameter, enabled and shown.
    TimeParameter* partner(int id) const;
    // The message of a broken relation; empty when none is.
    QString brokenRelation() const;

    Usage mUsage = General;
    bool mPresetsWholeSpan = false;
    int mFormat = DateAndTime;
    QStackedLayout* mStack;
    RolloverDateTimeEdit* mDateEdit;
    RolloverDateTimeEdit* mTimeEdit;
    RolloverDateTimeEdit* mDateTimeEdit;
    QSpinBox* mUnitEdit;
    QFrame* mEmptyPage;
    int LTParameter = -1;
    int GTParameter = -1;
};
