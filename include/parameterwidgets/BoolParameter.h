#pragma once
// A yes/no choice (type code 0): "Yes" and "No" in a combo box; the value text is the item's.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QComboBox;

class PARAMETER_WIDGETS_EXPORT BoolParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(QString defaultValue READ getDefaultValue WRITE setDefaultValue)

public:
    explicit BoolParameter(QWidget* parent);

    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override { return true; }
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;

    QString getDefaultValue() const { return defaultValue; }
    // Selects "Yes" when the text is "Yes", "No" otherwise.
    void setDefaultValue(const QString& text);
    QComboBox* combo() const { return mCombo; }

signals:
    void currentIndexChanged(int index);

protected slots:
    virtual void comboChanged(int index);

private:
    QComboBox* mCombo;
    QString defaultValue = QStringLiteral("Yes");
};
