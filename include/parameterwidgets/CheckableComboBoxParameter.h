#pragma once
// Any number of entries of a fixed list (type code 15), chosen by check marks; the value is the
// checked labels in entry order joined by ",".

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class CheckableComboBox;

class PARAMETER_WIDGETS_EXPORT CheckableComboBoxParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(QString valuesList READ getValuesList WRITE setValuesList)
    Q_PROPERTY(bool allowAllUnchecked MEMBER allowAllUnchecked)

public:
    explicit CheckableComboBoxParameter(QWidget* parent);

    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;
    // Checks the entries named in the comma-separated text, leaving the others as they are.
    virtual void setValue(const QString& text);

    QString getValuesList() const { return valuesList; }
    // Pairs of label and state ("on" checks it): "a,on,b,off"; an odd count ends in "off".
    void setValuesList(const QString& text);
    CheckableComboBox* combo() const { return mCombo; }

protected slots:
    void checkStateChanged(int index, bool state);

private:
    QString checkedText() const;

    CheckableComboBox* mCombo;
    QString valuesList;
    bool allowAllUnchecked = true;
};
