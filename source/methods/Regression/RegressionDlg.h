#pragma once
// The aspatial regression tab: linear, logistic or Poisson regression of a regression model, as
// the full model, by best subset or by forward or backward stepwise selection, optionally weighted
// by a dataset, over a time span.

#include "MethodDialog.h"

class ComboBoxParameter;
class DecimalParameter;
class QStackedWidget;

class RegressionDlg : public MethodDialog
{
    Q_OBJECT

public:
    explicit RegressionDlg(MethodEntryPoint entry);

protected:
    // Stepwise selection needs P to stay at least P to enter; best subset offers the criterion of
    // the chosen regression type.
    bool CheckSettings() override;
    void PrepareInitialState(const GeoProps&) override;

private:
    ComboBoxParameter* mRegressionTypePar;
    ComboBoxParameter* mSelectionType;
    ComboBoxParameter* mSubsetLinear;
    ComboBoxParameter* mSubsetLogistic;
    ComboBoxParameter* mSubsetPoisson;
    DecimalParameter* mPtoEnter;
    DecimalParameter* mPtoStay;
    QStackedWidget* linOrNonlinselectionstack;
};
