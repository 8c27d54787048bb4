#pragma once
// The sequential Gaussian simulation behind the plug-in's SGS export: realizations of a Gaussian
// field of normal scores at the destinations, conditioned on source data or not, one time
// interval after another, stored as the realizations of one new dataset.

#include "PluginAPI.h"
#include "varigon/SimulationArguments.h"

#include <QString>
#include <QVector>

#include <functional>

// False after a refusal, a warning, a cancel or an internal condition, each logged; the dataset is
// then removed. The id of a dataset that stays is appended to createdIds.
bool RunSequentialGaussianSimulation(const SimulationArguments& arguments, const VariogramModelProps* vmProps,
                                     QVector<int>& createdIds);

// Called with the path once the matrix file has been made empty and closed, before it is opened
// for writing: a test takes the path there as another program could.
void SetMatrixFileOpenHook(std::function<void(const QString& path)> hook);
