#pragma once
// A controller that logs, keeps the methods a plug-in asks to show, and fits the variogram models
// that methods ask for with the variogram library, as the program's controller does.

#include "ControllerBase.h"
#include "MethodParameter.h"

#include <QPair>
#include <QStringList>
#include <QVector>

class FittingController : public ControllerBase
{
public:
    void AddToLog(const QString& text, bool) override { log.append(QString(text.constData(), text.size())); }
    bool GenerateVariogramModel(VariogramModel& model, const DataId& datasetId, const Interval& interval,
                                VariogramModel::EstimatorTypes estimator, const DataId& secondDatasetId, int option,
                                bool fit, double fitValue, bool discretize) override;
    // The methods a plug-in asks to show, with their preset values.
    int ShowMethod(int methodId, const QString&, const QVector<MethodParameter>& parameters) override
    {
        shown.append({ methodId, parameters });
        return -1;
    }
    QStringList log;
    QVector<QPair<int, QVector<MethodParameter>>> shown;
};
