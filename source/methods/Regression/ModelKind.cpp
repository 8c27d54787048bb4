/*
 * Turns a model kind into the store's matching query for one geography, so callers such as
 * ModelListDlg need no switch of their own. Nothing is cached here, and a kind outside the four
 * enumerators gives an empty list.
 */
#include "ModelKind.h"

QStringList ModelNames(const RegressionModelManager& store, ModelKind kind, int geoId)
{
    switch (kind) {
    case ModelKind::Regression: return store.GetRegressionModelNames(geoId);
    case ModelKind::Mixed: return store.GetMixedRegressionModelNames(geoId);
    case ModelKind::PCA: return store.GetPCAModelNames(geoId);
    case ModelKind::Discriminant: return store.GetDiscrimModelNames(geoId);
    }
    return {};
}

QList<int> ModelIds(const RegressionModelManager& store, ModelKind kind, int geoId)
{
    switch (kind) {
    case ModelKind::Regression: return store.GetRegressionModelIds(geoId);
    case ModelKind::Mixed: return store.GetMixedRegressionModelIds(geoId);
    case ModelKind::PCA: return store.GetPCAModelIds(geoId);
    case ModelKind::Discriminant: return store.GetDiscrimModelIds(geoId);
    }
    return {};
}
