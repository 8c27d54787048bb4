#pragma once
// The output datasets of one method run. The run creates them through this list; when the list goes
// out of scope (return, cancel, failure or an exception passing through) it either announces and
// reports them (keep set) or removes them from the project again.

#include "PluginAPI.h"

#include <QString>
#include <QVector>

class NewDatasetList
{
public:
    NewDatasetList() = default;
    ~NewDatasetList();
    NewDatasetList(const NewDatasetList&) = delete;
    NewDatasetList& operator=(const NewDatasetList&) = delete;

    // A decimal dataset: a raster dataset of 64-bit decimals on a raster geography, a vector
    // dataset otherwise. Named uniquely within the geography, described by the method's invocation
    // text, its "Origin" the method's name. The id, or -1 when the data library refuses.
    int AddNewOutputDataset(int methodId, const QVector<MethodParameter>& values, int geographyId,
                            const QString& baseName, int storage, int realizationCount, const QString& folderPath);
    // A text dataset, always asked for as a vector dataset: -1 on a raster geography, and only a
    // dataset that was made is described and listed.
    int AddNewTextOutputDataset(int methodId, const QVector<MethodParameter>& values, int geographyId,
                                const QString& baseName, int storage, int realizationCount, const QString& folderPath);
    // An integer dataset: on a raster geography a raster dataset of signed integers of the given
    // bits per value, a vector dataset otherwise. Named, described and listed as the decimal form.
    int AddNewIntegerOutputDataset(int methodId, const QVector<MethodParameter>& values, int geographyId,
                                   const QString& baseName, int storage, int realizationCount, int bitsPerValue,
                                   const QString& folderPath);
    // Takes a dataset of this list out of the project again (its first entry); an id the list did
    // not create is left alone.
    void RemoveOutputDataset(int datasetId);
    // The decimal form for a method found by its identifier text (such as ":NormalScoreTransform").
    int AddNewOutputDataset(const QString& methodIdentifier, const QVector<MethodParameter>& values, int geographyId,
                            const QString& baseName, int storage, int realizationCount, const QString& folderPath);

    // The integer form for a method found by its identifier text (such as ":TolvernQ").
    int AddNewIntegerOutputDataset(const QString& methodIdentifier, const QVector<MethodParameter>& values,
                                   int geographyId, const QString& baseName, int storage, int realizationCount,
                                   int bitsPerValue, const QString& folderPath);

    // A dataset that could not take its base name, because the geography has one of that name.
    struct Renamed
    {
        int id;
        QString baseName;
    };

    QVector<int> ids;
    QVector<Renamed> renamed;
    bool keep = false;
    bool report = true;

private:
    int AddDecimal(int methodId, const QString& methodIdentifier, const QVector<MethodParameter>& values,
                   int geographyId, const QString& baseName, int storage, int realizationCount,
                   const QString& folderPath);
    // Describes and lists a dataset that was made; the id either way.
    int Listed(int datasetId, int methodId, const QVector<MethodParameter>& values, const QString& name,
               const QString& baseName);
    int IntegerDataset(int methodId, const QString& methodIdentifier, const QVector<MethodParameter>& values,
                       int geographyId, const QString& baseName, int storage, int realizationCount, int bitsPerValue,
                       const QString& folderPath);
    // Notes the dataset when its unique name is not the one the method asked for.
    void NoteName(int datasetId, const QString& name, const QString& baseName);
    void Describe(int datasetId, int methodId, const QString& methodIdentifier, const QVector<MethodParameter>& values);
};
