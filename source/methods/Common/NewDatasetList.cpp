/*
 * Creates output datasets under unique names, describes them and remembers their ids until the run
 * ends. The public calls lead to one creation path per data type, and each path notes the datasets
 * whose name had to change. The destructor settles the outcome from keep, which starts false, so a
 * run has to set it before returning or its datasets are removed. ids and renamed are the state
 * that these steps share.
 */
#include "NewDatasetList.h"

#include "PluginAPI.h"
#include "ReportNewDatasets.h"

// This runs on every way out of the scope that owns the list, so an early return or an exception
// needs no cleanup of its own.
NewDatasetList::~NewDatasetList()
{
    if (keep) {
        ReportNewDatasets(*this);
        return;
    }
    // ids can hold -1 from a refused decimal dataset, and it is public, so entries may repeat.
    // Filtering both out means each dataset is removed once: {4, -1, 4, 7} becomes {4, 7}.
    QVector<int> created;
    for (int id : ids)
        if (id >= 0 && !created.contains(id))
            created.append(id);
    if (!created.isEmpty())
        VELT_RemoveDatasets(created);
}

int NewDatasetList::AddNewOutputDataset(int methodId, const QVector<MethodParameter>& values, int geographyId,
                                        const QString& baseName, int storage, int realizationCount,
                                        const QString& folderPath)
{
    return AddDecimal(methodId, QString(), values, geographyId, baseName, storage, realizationCount, folderPath);
}

// DisabledMethodId fills the place of the numeric id, and the identifier text travels with it to
// the calls that look up the method's name and invocation text.
int NewDatasetList::AddNewOutputDataset(const QString& methodIdentifier, const QVector<MethodParameter>& values,
                                        int geographyId, const QString& baseName, int storage, int realizationCount,
                                        const QString& folderPath)
{
    return AddDecimal(MethodInfo::DisabledMethodId, methodIdentifier, values, geographyId, baseName, storage,
                      realizationCount, folderPath);
}

int NewDatasetList::AddNewTextOutputDataset(int methodId, const QVector<MethodParameter>& values, int geographyId,
                                            const QString& baseName, int storage, int realizationCount,
                                            const QString& folderPath)
{
    // The name is kept in a variable because it is needed twice: to create the dataset, and to be
    // compared with baseName afterwards.
    const QString name = VELT_SuggestUniqueDatasetName(geographyId, baseName);
    return Listed(VELT_NewVectorDataset(geographyId, name, VectorStorage::StorageType(storage), DataTypeCode::Text,
                                        realizationCount, folderPath),
                  methodId, values, name, baseName);
}

int NewDatasetList::AddNewIntegerOutputDataset(int methodId, const QVector<MethodParameter>& values, int geographyId,
                                               const QString& baseName, int storage, int realizationCount,
                                               int bitsPerValue, const QString& folderPath)
{
    return IntegerDataset(methodId, QString(), values, geographyId, baseName, storage, realizationCount, bitsPerValue,
                          folderPath);
}

int NewDatasetList::AddNewIntegerOutputDataset(const QString& methodIdentifier, const QVector<MethodParameter>& values,
                                               int geographyId, const QString& baseName, int storage,
                                               int realizationCount, int bitsPerValue, const QString& folderPath)
{
    return IntegerDataset(MethodInfo::DisabledMethodId, methodIdentifier, values, geographyId, baseName, storage,
                          realizationCount, bitsPerValue, folderPath);
}

// The geography's type decides which arguments count: storage is used for vector datasets only,
// bitsPerValue for raster datasets only.
int NewDatasetList::IntegerDataset(int methodId, const QString& methodIdentifier,
                                   const QVector<MethodParameter>& values, int geographyId, const QString& baseName,
                                   int storage, int realizationCount, int bitsPerValue, const QString& folderPath)
{
    const QString name = VELT_SuggestUniqueDatasetName(geographyId, baseName);
    const int id = VELT_GetGeographyProperties(geographyId).geoType == GeoProps::Raster
                       ? VELT_NewRasterDataset(geographyId, name, DataTypeCode::RasterSigned, bitsPerValue,
                                               realizationCount, folderPath)
                       : VELT_NewVectorDataset(geographyId, name, VectorStorage::StorageType(storage),
                                               DataTypeCode::Integer, realizationCount, folderPath);
    // A refused dataset leaves no trace in ids or renamed; the caller learns of it from the
    // negative id returned.
    if (id >= 0) {
        Describe(id, methodId, methodIdentifier, values);
        NoteName(id, name, baseName);
        ids.append(id);
    }
    return id;
}

int NewDatasetList::Listed(int datasetId, int methodId, const QVector<MethodParameter>& values, const QString& name,
                           const QString& baseName)
{
    if (datasetId >= 0) {
        Describe(datasetId, methodId, QString(), values);
        NoteName(datasetId, name, baseName);
        ids.append(datasetId);
    }
    return datasetId;
}

// The id leaves the list before the dataset is removed, so the destructor does not ask for its
// removal again. An entry in renamed stays.
void NewDatasetList::RemoveOutputDataset(int datasetId)
{
    const int index = ids.indexOf(datasetId);
    // The test for a negative id is needed besides the lookup, because -1 can be an entry of ids.
    if (datasetId < 0 || index < 0)
        return;
    ids.remove(index);
    VELT_RemoveDataset(datasetId);
}

int NewDatasetList::AddDecimal(int methodId, const QString& methodIdentifier, const QVector<MethodParameter>& values,
                               int geographyId, const QString& baseName, int storage, int realizationCount,
                               const QString& folderPath)
{
    const QString name = VELT_SuggestUniqueDatasetName(geographyId, baseName);
    const int id =
        VELT_GetGeographyProperties(geographyId).geoType == GeoProps::Raster
            ? VELT_NewRasterDataset(geographyId, name, DataTypeCode::RasterDecimal, 64, realizationCount, folderPath)
            : VELT_NewVectorDataset(geographyId, name, VectorStorage::StorageType(storage), DataTypeCode::Decimal,
                                    realizationCount, folderPath);
    if (id >= 0) {
        Describe(id, methodId, methodIdentifier, values);
        NoteName(id, name, baseName);
    }
    // Appended outside the test, so a refused decimal dataset takes a place in ids as well, unlike
    // the integer and text forms. Code that walks ids has to expect negative entries.
    ids.append(id);
    return id;
}

// baseName is stored and not the name given, which the dataset itself carries. An unchanged name
// adds nothing, so renamed stays empty when every base name was free.
void NewDatasetList::NoteName(int datasetId, const QString& name, const QString& baseName)
{
    if (name != baseName)
        renamed.append({ datasetId, baseName });
}

// Needs the id of a dataset that exists, so the callers test for a negative id first. Both texts
// are looked up from the same pair of method id and identifier, so the description and the
// "Origin" entry refer to the same method.
void NewDatasetList::Describe(int datasetId, int methodId, const QString& methodIdentifier,
                              const QVector<MethodParameter>& values)
{
    VELT_SetLongDescription(datasetId, VELT_GetInvocationString(methodId, methodIdentifier, values));
    VELT_SetDatasetMetaData(datasetId, QStringLiteral("Origin"), VELT_GetMethodName(methodId, methodIdentifier));
}
