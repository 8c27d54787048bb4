#pragma once
// The choice of a randomization scheme (type code 17): a dataset parameter for datasets of
// several realizations, with a "Define" button that asks the application for a new scheme for
// the dataset chosen in the associated dataset parameter.

#include "DatasetParameter.h"
#include "parameter_widgets_export.h"

class QPushButton;

class PARAMETER_WIDGETS_EXPORT NeutralModelParameter : public DatasetParameter
{
    Q_OBJECT

public:
    explicit NeutralModelParameter(QWidget* parent);

    void setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                          const QMap<int, QMap<int, DatasetProps>>& datasets,
                          const QMap<int, VariogramModelProps>& variogramModels) override;
    void setParameterVisible(bool visible) override;
    QPushButton* defineButton() const { return mDefineButton; }

signals:
    void defineNewNeutralModel(int dsId);

public slots:
    void showNeutralModelView();

private:
    QPushButton* mDefineButton;
};
