#pragma once
// What a variogram plot asks of the dialog it lives in: the data and model time stamps, the object
// places and a raster's offset tables, and the progress bar, whose use count makes the plot defer
// its work and whose end it hears through ProgressBarFinished.

#include "TimeStamp.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QVector>

class VariogramPlotHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QVector<TimeStamp> GetTimeStamps() const = 0;
    virtual QVector<TimeStamp> GetModelTimeStamps() const = 0;
    virtual QMap<TimeStamp, QVector<QPointF>> GetCentroidMap() const = 0;
    virtual bool UsesCustomCentroids() const = 0;
    virtual QVector<float> GetPixelOffsetAngles() const = 0;
    virtual QVector<float> GetPixelOffsetDistances() const = 0;

    virtual void SetProgressText(const QString& text) = 0;
    virtual void BeginProgress() = 0;
    // False when the user cancelled.
    virtual bool UpdateProgress(int percent) = 0;
    virtual void EndProgress() = 0;

    // Above 0 while a progress bar is up: the plot only notes its work then.
    int mProgressBarUsage = 0;

signals:
    void ProgressBarFinished();
};
