#pragma once
// The choices an import is run with, as the import dialog gathers them: where the rows go, how
// their time stamps are made, which columns hold ids and coordinates, and how values are merged.

#include "DataId.h"
#include "TimeStamp.h"

#include <QString>

class MVectorData;

struct ImportOptions
{
    QString geographyName;                             // name of a new geography
    MVectorData* existingGeo = nullptr;                // geography to merge into; null to create one
    bool useDatasetGroups = true;                      // false builds or merges the geometry only
    TimeStamp geographyTimeStamp = TimeStamp::Invalid; // stamp of every object when rows carry none
    DataId existingIdDs;                               // id dataset of existingGeo
    bool newObjectsTakePrecedence = true;
    bool mergeByName = false;
    bool newDataTakesPrecedence = true;
    bool useMissingValueCode = false;
    QString missingValueCode = QStringLiteral("-9999");
    int timeFormat = 0; // TimeFormat of the time columns and of a new geography
    bool timeStampsFromFields = false;
    int idColumn = -1;
    int xColumn = -1;
    int yColumn = -1;
    int startDateColumn = -1;
    int startTimeColumn = -1;
    int endDateColumn = -1;
    int endTimeColumn = -1;
    bool inclusiveStart = true;
    bool inclusiveEnd = true;
    bool writeReport = true;
    bool createDefaultWeightSet = false;
};
