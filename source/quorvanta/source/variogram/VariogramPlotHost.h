#pragma once
// What a variogram plot asks of the dialog it lives in: the data and model time stamps, the object
// places and a raster's offset tables, and the progress bar, whose use count makes the plot defer
// its work and whose end it hears through ProgressBarFinished.

#include "TimeStamp.h"
#include "VariogramModelAtT.h"
#include "EmpiricalVariogram.h"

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

    // The stamps of the dialog's deconvolution page and those of them with a model; none without
    // the page.
    virtual QVector<TimeStamp> GetDeconvolutionTimeStamps() const { return {}; }
    virtual QVector<TimeStamp> GetDeconvolutionModelTimeStamps() const { return {}; }
    // The model stamp at the time slider; an empty stamp when the dataset has none.
    virtual TimeStamp GetCurrentTimeStamp() const { return TimeStamp(); }
    // Keeps the fitted model of the stamp; the dialog also shows it when the stamp is on display.
    virtual void SetModelAtTime(const VariogramModelAtT& model, const TimeStamp& stamp)
    {
        Q_UNUSED(model);
        Q_UNUSED(stamp);
    }

    // The dialog keeps the pairs the Cloud page leaves out, per dataset; the page hands back the
    // whole record after each change.
    virtual void SetExcludedPairs(const ExcludedPairs& pairs) { Q_UNUSED(pairs); }
    // The Plot page's skip factor, which also thins the egos of a raster's cloud and the pixels of
    // a raster's variogram map.
    virtual int GetSkipFactor() const { return 1; }

    virtual void SetProgressText(const QString& text) = 0;
    virtual void BeginProgress() = 0;
    // False when the user cancelled.
    virtual bool UpdateProgress(int percent) = 0;
    // The same with a new text for the progress label.
    virtual bool UpdateProgress(int percent, const QString& text)
    {
        SetProgressText(text);
        return UpdateProgress(percent);
    }
    virtual void EndProgress() = 0;

    // Above 0 while a progress bar is up: the plot only notes its work then.
    int mProgressBarUsage = 0;

signals:
    void ProgressBarFinished();
};
