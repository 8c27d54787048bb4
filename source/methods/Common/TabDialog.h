#pragma once
// What the tab entry points call on the dialog of one task tab, whichever plug-in made it. The
// dialogs keep their own methods; those under other names or types answer here through them.

#include "DatasetProps.h"
#include "GeoProps.h"
#include "MethodParameter.h"
#include "VariogramModelProps.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVector>

class QWidget;

class TabDialog
{
public:
    virtual ~TabDialog() = default;

    virtual void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                            const QMap<int, VariogramModelProps>& variogramModels,
                            const QVector<MethodParameter>& presets) = 0;
    virtual void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) = 0;
    virtual void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) = 0;
    virtual void OnWeightSetChanged(const GeoProps& geography) = 0;
    // Only the geostatistics dialogs hear of variogram models.
    virtual void OnVariogramModelChanged(const DatasetProps&) {}

    // The panel the dialog lends to the host's tab.
    virtual QWidget* TabPanel() = 0;
    // Runs the tab's method; false when the dialog reports that it did not succeed.
    virtual bool RunTab() = 0;
    virtual void SaveTab(QDataStream& stream) = 0;
    // False when the stream holds no settings the dialog can take.
    virtual bool RestoreTab(QDataStream& stream, int version) = 0;
};
