#pragma once
// The import of a first-generation problem file: the dialog checks the file and asks for the
// geography and time stamp, then the problems go to the Regression plug-in's problem import.

#include "DataId.h"

#include <QList>
#include <QString>

class Controller;
class MGeoVectorData;

class ProblemFileImport
{
public:
    // Runs the dialog (Shift held offers a provisional geography) and, once it is accepted, the
    // import; a failure is reported to the user and keeps what was imported before it, while a
    // cancelled import leaves the project as it was.
    static void Run(Controller& controller);
    // The first of the datasets whose display name in the geography is the name; -1 when none.
    static int FindDatasetIdByName(const QList<DataId>& datasets, MGeoVectorData& geography, const QString& name);
};
