#pragma once
// One entry of a fixed list (type code 9); the value is the entry's text.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QComboBox;

class PARAMETER_WIDGETS_EXPORT ComboBoxParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(QString valuesList READ getValuesList WRITE setValuesList)
    Q_PROPERTY(QString defaultValue READ getDefaultValue WRITE setDefaultValue)

public:
    explicit ComboBoxParameter(QWidget* parent);

    void saveValue(QDomElement& element) override;
    // False for an index outside the list.
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;

    QString getValuesList() const { return valuesList; }
    // The entries, split at "," without empty parts; an entry equal to the default is selected
    // as it is added, so the last such entry stays current.
    void setValuesList(const QString& text);
    QString getDefaultValue() const { return defaultValue; }
    // Selects the first entry with exactly this text, when there is one.
    void setDefaultValue(const QString& text);
    void setCurrentIndex(int index);
    // The combo's current index; -1 without a current entry.
    int getCurrentIndex() const;
    QComboBox* combo() const { return mCombo; }

signals:
    void currentIndexChanged(int index);

protected slots:
    virtual void comboChanged(int index);

private:
    QComboBox* mCombo;
    QString valuesList;
    QString defaultValue;
};
