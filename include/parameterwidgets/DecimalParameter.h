#pragma once
// A decimal number typed in a line editor (type code 1), in the C locale whatever the desktop
// language: a decimal comma is refused, never dropped. Every change of the editor to a non-empty
// text is announced.

#include "NumberParameter.h"
#include "parameter_widgets_export.h"
#include "RangeInterval.h"

class PARAMETER_WIDGETS_EXPORT DecimalParameter : public NumberParameter
{
    Q_OBJECT

public:
    explicit DecimalParameter(QWidget* parent);

    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    void applyPreset(const MethodParameter& preset) override;
    virtual void setValueText(const QString& text);
    // Format 'g' with precision 6: 3.0 shows "3".
    virtual void setValue(double value);

protected:
    DecimalParameter(QWidget* parent, int typeCode);

    bool readRange(const QString& text) override;
    double editorNumber() const override;
    bool inRange() const override;
    bool isSameKind(CustomMethodParameter* other) const override;
    QString notANumber(const QString& text) const override;

private:
    QList<RangeInterval<double>> mIntervals;
};
