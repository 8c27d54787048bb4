/*
 * Runs a table importer's import by handing its field lists, and itself as the source of rows, to
 * a TableImport that lives for one call.
 */
#include "importers/TableFileImporter.h"

#include <QFileInfo>

QString TableFileImporter::ImportFileName() const { return QFileInfo(mFileName).fileName(); }

void TableFileImporter::ClearFields()
{
    mColumnIndices.clear();
    mFieldNames.clear();
    mFieldTypes.clear();
}

bool TableFileImporter::Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                               QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    resultGeography = nullptr;
    if (!IsValid()) {
        errorMessage = QStringLiteral("The file has not been opened");
        return false;
    }
    // Made anew for each call, because it gathers rows and ids in its members.
    TableImport import(*this, mColumnIndices, mFieldNames, mFieldTypes, ImportFileName(), ImportTexts());
    return import.Run(options, datasetGroups, errorMessage, newDatasets, resultGeography);
}
