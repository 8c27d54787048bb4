#pragma once
// The geographically weighted regression tab: a regression model fitted at every point of a point
// geography over its neighbours (a distance range or a number of nearest neighbours), weighted by
// a kernel whose bandwidth is given or searched over a range, with optional weights and outputs.

#include "MethodDialog.h"

class ComboBoxParameter;
class DecimalParameter;
class QStackedWidget;

class GWRegressionDlg : public MethodDialog
{
    Q_OBJECT

public:
    explicit GWRegressionDlg(MethodEntryPoint entry);

    bool RestoreSettings(QDataStream& stream, int version) override;

protected:
    void PrepareInitialState(const GeoProps& geography) override;
    bool CheckBeforeRun(const QVector<MethodParameter>& values) override;

private:
    void SyncStacks();
    // Half the diagonal of the geography's bounding rectangle.
    static double HalfDiagonal(const GeoProps& geography);

    ComboBoxParameter* mNeighborMethodPar;
    ComboBoxParameter* mBandwidthMethodPar;
    DecimalParameter* mRangePar;
    QStackedWidget* rangeNeighborStack;
    QStackedWidget* bandwidthStack;
};
