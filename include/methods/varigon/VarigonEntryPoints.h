#pragma once
// The geostatistics plug-in's exports that the program and the plug-in's dialogs call directly,
// beside the method contract: the kriging run, the sequential Gaussian simulation and the P-field
// simulation, each with an argument list of its own. The plug-in checks its exports against these
// types, so nothing can call one through a type the plug-in does not define.

#include <QString>
#include <QVector>

#include <type_traits>

struct MethodReport;
struct KrigingArguments;
struct SimulationArguments;
struct VariogramModelProps;

namespace VarigonEntryPoint {
// The kriging run with its arguments read.
using UniKriging = bool (*)(const KrigingArguments& arguments, const VariogramModelProps* vmProps,
                            MethodReport* report);
// A sequential Gaussian simulation; the id of the dataset it keeps is appended to createdIds.
using SGS = bool (*)(const SimulationArguments& arguments, const VariogramModelProps* vmProps,
                     QVector<int>& createdIds);
// P-field realizations of a kriging estimate and variance, packed dataset ids on one geography.
using PField = bool (*)(int estimateDataset, int varianceDataset, int probabilityField, qint64 startTime,
                        qint64 endTime, const QString& outputName, MethodReport* report);
} // namespace VarigonEntryPoint

// In the plug-in, after the export's declaration: stops the build when its type is not the alias's.
#define QV_CHECK_VARIGON_ENTRY_POINT(name)                                    \
    static_assert(std::is_same_v<decltype(&::name), VarigonEntryPoint::name>, \
                  "The export " #name " does not have the type the program calls it through")
