#pragma once
// What the weight-set and variogram-model parameters share: a list of things defined for the data
// chosen in the associated parameter, and a "Create new" button that asks the application to
// define one more. Without an associated parameter there is no value.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QComboBox;
class QPushButton;

class PARAMETER_WIDGETS_EXPORT DefinedChoiceParameter : public CustomMethodParameter
{
    Q_OBJECT

public:
    QString getValueString() override;
    bool isValid() override;
    void setParameterVisible(bool visible) override;

    QComboBox* choiceCombo() const { return mCombo; }
    QPushButton* defineButton() const { return mDefineButton; }

protected:
    // The row: name label, a gap of 30 pixels, the list, 10 pixels, the button.
    DefinedChoiceParameter(QWidget* parent, int typeCode, const QString& name, const QString& invalidText);

    // Selects the entry at index (when there is one); false when an enabled parameter has none.
    bool restoreChoice(int index);
    // The number stored with the current entry; the fallback when there is none.
    qint64 currentChoice(qint64 fallback) const;
    // After the define request: the entry added meanwhile becomes the choice; true when one was.
    bool chooseAddedEntry(int countBefore);

    QComboBox* mCombo;
    QPushButton* mDefineButton;

private:
    QString mInvalidText;
};
