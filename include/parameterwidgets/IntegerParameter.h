#pragma once
// A whole number typed in a line editor (type code 2). Values are checked on their full 64-bit
// reading and must fit a 32-bit int, so that no text passes a range by its low bits alone. What the
// user types is announced as it is typed.

#include "NumberParameter.h"
#include "parameter_widgets_export.h"
#include "RangeInterval.h"

class PARAMETER_WIDGETS_EXPORT IntegerParameter : public NumberParameter
{
    Q_OBJECT

public:
    explicit IntegerParameter(QWidget* parent);

    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    void applyPreset(const MethodParameter& preset) override;
    // Puts the number into the editor while the editor is enabled.
    virtual void setValue(int value);

protected:
    bool readRange(const QString& text) override;
    double editorNumber() const override;
    bool inRange() const override;
    bool isSameKind(CustomMethodParameter* other) const override;
    QString notANumber(const QString& text) const override;

private:
    // The editor's text as a 64-bit number; false when it is none.
    bool read(qint64* value) const;

    QList<RangeInterval<qint64>> mIntervals;
};
