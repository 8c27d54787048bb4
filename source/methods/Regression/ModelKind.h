#pragma once
// The four kinds of model, and what a method dialog needs of the store for its kind: the names and
// ids of a geography's models and the three signals that keep its list current.

#include "RegressionModelManager.h"

#include <QObject>

enum class ModelKind { Regression, Mixed, PCA, Discriminant };

QStringList ModelNames(const RegressionModelManager& store, ModelKind kind, int geoId);
QList<int> ModelIds(const RegressionModelManager& store, ModelKind kind, int geoId);

// Connects the store's Added, Removed and Renamed signals of the kind, in that order, to the
// receiver's slots ModelAdded, ModelRemoved and ModelRenamed.
template <class Receiver>
void ConnectModelSignals(RegressionModelManager* store, ModelKind kind, Receiver* receiver)
{
    using M = RegressionModelManager;
    struct Signals
    {
        void (M::*added)(int, const QString&, int);
        void (M::*removed)(int, int);
        void (M::*renamed)(int, int, const QString&);
    };
    static const Signals table[] = {
        { &M::ModelAdded, &M::ModelRemoved, &M::ModelRenamed },
        { &M::MixedModelAdded, &M::MixedModelRemoved, &M::MixedModelRenamed },
        { &M::PCAModelAdded, &M::PCAModelRemoved, &M::PCAModelRenamed },
        { &M::DiscrimModelAdded, &M::DiscrimModelRemoved, &M::DiscrimModelRenamed },
    };
    const Signals& chosen = table[int(kind)];
    QObject::connect(store, chosen.added, receiver, &Receiver::ModelAdded);
    QObject::connect(store, chosen.removed, receiver, &Receiver::ModelRemoved);
    QObject::connect(store, chosen.renamed, receiver, &Receiver::ModelRenamed);
}
