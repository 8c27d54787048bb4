#pragma once
// A line of text (type code 3). Its default may be a template that composes the text from the
// values of the associated parameters: %1 for the first, %2 for the second, %% for a percent sign.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QLineEdit;

class PARAMETER_WIDGETS_EXPORT StringParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(QString defaultValueStr READ getDefaultValueStr WRITE setDefaultValue)

public:
    explicit StringParameter(QWidget* parent);

    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    // Recomposes the text from the template when an associated parameter changed.
    void otherParameterChanged(CustomMethodParameter* other) override;
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;
    // Puts the text into the editor while the editor is enabled; announces nothing.
    virtual void setValue(const QString& text);

    QString getDefaultValueStr() const { return defaultValueStr; }
    void setDefaultValue(const QString& text);
    QLineEdit* editor() const { return mEditor; }

    // The template with every %n not preceded by "%" replaced by the n-th text, then %% as %.
    static QString Compose(const QString& pattern, const QStringList& texts);

protected slots:
    virtual void editingFinished();

private:
    QLineEdit* mEditor;
    QString defaultValueStr;
};
