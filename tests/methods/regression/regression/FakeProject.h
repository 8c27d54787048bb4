#pragma once
// What the model tests let the models find in a project: the datasets and geographies that exist,
// which datasets are categorical with which values, and their names. Installed for one test and
// taken back afterwards; the model id counters start at 0 for every test.

#include "RegressionModelManager.h"
#include "RegressionModels.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

class FakeProject : public ::testing::Test
{
public:
    // A packed dataset id: the geography in the upper 16 bits.
    static int Packed(int geography, int number) { return (geography << 16) | number; }

protected:
    void SetUp() override
    {
        saved = ModelDataAccess::Current();
        ModelDataAccess& access = ModelDataAccess::Current();
        access.datasetExists = [this](int id) { return datasets.contains(id); };
        access.geographyExists = [this](int id) { return geographies.contains(id); };
        access.isCategorical = [this](int id) { return categories.contains(id); };
        access.uniqueTexts = [this](int id) { return categories.value(id); };
        access.datasetName = [this](int id) { return names.value(id); };
        access.geographyName = [this](int id) { return names.value(-1000 - id); };
        ModelIdCounters::regression = 0;
        ModelIdCounters::pca = 0;
        ModelIdCounters::discriminant = 0;
    }
    void TearDown() override { ModelDataAccess::Current() = saved; }

    int Dataset(int geography, int number, const char* name = "")
    {
        const int id = Packed(geography, number);
        datasets.insert(id);
        geographies.insert(geography);
        names.insert(id, QString::fromUtf8(name));
        return id;
    }
    int Categorical(int geography, int number, const char* name, const QStringList& values)
    {
        const int id = Dataset(geography, number, name);
        categories.insert(id, values);
        return id;
    }

    static RegressionTerm Term(const QList<int>& ids, const QList<QString>& references = {}, int coding = 0)
    {
        RegressionTerm term;
        term.datasetIds = ids;
        term.referenceValues = references;
        term.parameterization = coding;
        return term;
    }

    QSet<int> datasets;
    QSet<int> geographies;
    QMap<int, QStringList> categories;
    QMap<int, QString> names;

private:
    ModelDataAccess saved;
};
