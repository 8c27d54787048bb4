#pragma once
// The four kinds of named model the Regression plug-in keeps per geography: regression models
// (a dependent variable and terms), mixed regression models (a regression model with its grouping
// and fixed or random terms), PCA models and discriminant models. Models refer to datasets and
// geographies by id only; the one exception is a regression model's term levels, computed from
// the distinct values of its categorical variables when its definition is set and kept with it.
// Each model writes and reads its own record of the project's plug-in state.

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>

// One term of a regression or mixed model. One id is a main effect, the same id twice a squared
// term, several ids an interaction.
struct RegressionTerm
{
    QList<int> datasetIds;
    // The reference categories of the term's categorical variables, in their order.
    QList<QString> referenceValues;
    // -1 effect cell coding, anything else reference cell coding.
    int parameterization = 0;

    // As map key: fewer variables first, then the ids in order; references and coding take no part.
    bool operator<(const RegressionTerm& other) const;
};

// One design column of a term.
struct TermLevel
{
    QList<int> continuousIds;
    QList<int> categoricalIds;
    // One category per categorical variable.
    QList<QString> categoryValues;
    QList<QString> referenceValues;
    int parameterization = 0;
};

// What the models ask of the project; the data library's answers unless a test replaces them.
struct ModelDataAccess
{
    std::function<bool(int datasetId)> datasetExists;
    std::function<bool(int geographyId)> geographyExists;
    // A dataset is categorical when its type has none of the numeric bits.
    std::function<bool(int datasetId)> isCategorical;
    // The distinct values as texts, in the data library's order.
    std::function<QStringList(int datasetId)> uniqueTexts;
    std::function<QString(int datasetId)> datasetName;
    std::function<QString(int geographyId)> geographyName;

    static ModelDataAccess& Current();
    static ModelDataAccess FromProject();
};

// The model id counters: one shared by regression and mixed models, one for PCA and one for
// discriminant models. Restoring a project moves each past the largest id it read, so that a
// model made afterwards never takes the id of a stored one.
struct ModelIdCounters
{
    static int regression;
    static int pca;
    static int discriminant;
    // Ids are taken one by one from 0, so a stored id from here on comes only from a damaged file.
    // The counter does not move past it, so that taking ids after it cannot run past the largest
    // int, and it lies far beyond any id the counter will give.
    static constexpr int kFirstDamagedId = 1 << 30;
    static int Take(int& counter) { return counter++; }
    static void MovePast(int& counter, int id)
    {
        if (id >= counter && id < kFirstDamagedId)
            counter = id + 1;
    }
};

// The data version of the project being read; the records' readers consult it.
struct RestoreVersion
{
    static int value;
    // Regression and PCA records carry their id only in files newer than this.
    static constexpr int IdsStoredAbove = 201045;
};

// The names of the categorical variables' values, every combination with the first variable
// turning fastest; the reference combination is left out unless keepAll is set. A variable
// without values gives no combination.
QList<QList<QString>> EnumerateCategoryCombinations(const QList<int>& categoricalIds,
                                                    const QList<QString>& referenceValues, bool keepAll);

class RegressionModel
{
public:
    RegressionModel();
    RegressionModel(int geographyId, const QString& name, int dependentId, const QList<int>& independentIds,
                    const QList<RegressionTerm>& terms, bool zeroIntercept);
    RegressionModel(const RegressionModel&) = delete;
    RegressionModel& operator=(const RegressionModel&) = delete;
    virtual ~RegressionModel() = default;

    virtual bool Write(QDataStream& stream) const;
    virtual bool Read(QDataStream& stream);
    virtual bool UsesDataset(int datasetId) const;

    void SetDefinition(int geographyId, const QString& name, int dependentId, const QList<int>& independentIds,
                       const QList<RegressionTerm>& terms, bool zeroIntercept);
    QString GetDescription() const;

    int GetId() const { return mId; }
    const QString& GetName() const { return mName; }
    int GetGeographyId() const { return mGeographyId; }
    int GetDependentId() const { return mDependentId; }
    const QList<int>& GetIndependentIds() const { return mIndependentIds; }
    const QList<RegressionTerm>& GetTerms() const { return mTerms; }
    bool GetZeroIntercept() const { return mZeroIntercept; }
    const QMap<RegressionTerm, QList<TermLevel>>& GetTermLevels() const { return mTermLevels; }

protected:
    void StoreDefinition(int geographyId, const QString& name, int dependentId, const QList<int>& independentIds,
                         const QList<RegressionTerm>& terms, bool zeroIntercept);
    // Rebuilds the levels; keepAll from the start keeps every combination of every term.
    void BuildTermLevels(bool keepAllFromStart);
    QString CategoricalLines() const;
    QString TermText(const RegressionTerm& term) const;

    int mDependentId = -1;
    QList<int> mIndependentIds;
    QList<RegressionTerm> mTerms;
    bool mZeroIntercept = false;
    QMap<RegressionTerm, QList<TermLevel>> mTermLevels;
    int mId;
    QString mName;
    int mGeographyId = -1;
    // Written and read with the record; nothing sets it.
    QString mReservedText;
};

class MixedRegressionModel : public RegressionModel
{
public:
    MixedRegressionModel();
    MixedRegressionModel(int geographyId, const QString& name, int dependentId, bool useSubjectField,
                         int subjectFieldId, int upperGeographyId, bool randomIntercept,
                         const QList<int>& independentIds, const QList<RegressionTerm>& terms,
                         const QMap<RegressionTerm, bool>& termFixed, bool zeroIntercept);

    bool Write(QDataStream& stream) const override;
    bool Read(QDataStream& stream) override;
    bool UsesDataset(int datasetId) const override;

    // Every combination, the reference one included, becomes a level.
    void SetDefinition(int geographyId, const QString& name, int dependentId, const QList<int>& independentIds,
                       const QList<RegressionTerm>& terms, bool zeroIntercept);
    void SetGrouping(bool useSubjectField, int subjectFieldId, int upperGeographyId, bool randomIntercept,
                     const QMap<RegressionTerm, bool>& termFixed);
    QString DescribeSettings() const;

    bool GetUseSubjectField() const { return mUseSubjectField; }
    int GetSubjectFieldId() const { return mSubjectFieldId; }
    int GetUpperGeographyId() const { return mUpperGeographyId; }
    bool GetRandomIntercept() const { return mRandomIntercept; }
    const QMap<RegressionTerm, bool>& GetTermFixed() const { return mTermFixed; }

private:
    bool mUseSubjectField = false;
    int mSubjectFieldId = -1;
    int mUpperGeographyId = -1;
    bool mRandomIntercept = false;
    QMap<RegressionTerm, bool> mTermFixed;
};

class PCAModel
{
public:
    PCAModel();
    PCAModel(int geographyId, const QString& name, const QList<int>& variableIds);
    PCAModel(const PCAModel&) = delete;
    PCAModel& operator=(const PCAModel&) = delete;
    virtual ~PCAModel() = default;

    virtual bool Write(QDataStream& stream) const;
    virtual bool Read(QDataStream& stream);
    virtual bool UsesDataset(int datasetId) const;

    void SetDefinition(int geographyId, const QString& name, const QList<int>& variableIds);
    QString DescribeSettings() const;

    int GetId() const { return mId; }
    const QString& GetName() const { return mName; }
    int GetGeographyId() const { return mGeographyId; }
    const QList<int>& GetVariableIds() const { return mVariableIds; }

private:
    QList<int> mVariableIds;
    int mId;
    QString mName;
    int mGeographyId = -1;
};

class DiscrimModel
{
public:
    DiscrimModel();
    DiscrimModel(int geographyId, const QString& name, int groupVariableId, const QList<int>& variableIds);
    DiscrimModel(const DiscrimModel&) = delete;
    DiscrimModel& operator=(const DiscrimModel&) = delete;
    virtual ~DiscrimModel() = default;

    virtual bool Write(QDataStream& stream) const;
    virtual bool Read(QDataStream& stream);
    virtual bool UsesDataset(int datasetId) const;

    void SetDefinition(int geographyId, const QString& name, int groupVariableId, const QList<int>& variableIds);
    QString DescribeSettings() const;

    int GetId() const { return mId; }
    const QString& GetName() const { return mName; }
    int GetGeographyId() const { return mGeographyId; }
    int GetGroupVariableId() const { return mGroupVariableId; }
    const QList<int>& GetVariableIds() const { return mVariableIds; }

private:
    int mGroupVariableId = -1;
    QList<int> mVariableIds;
    int mId;
    QString mName;
    int mGeographyId = -1;
};
