/*
 * Turns a model's definition into its design columns and carries models to and from a QDataStream.
 * Defining a regression or mixed model stores the fields, then expands each term into levels
 * through the lookups of ModelDataAccess::Current(), so those must answer for the project's data
 * at that moment. Reading takes the levels from the stream instead and asks the project nothing.
 * Each Read mirrors its Write field by field, and a change to one needs the same change to the
 * other. The id counters and RestoreVersion::value are shared statics without locking, and the
 * version must be set before a record is read.
 */
#include "RegressionModels.h"

#include "ModelStream.h"
#include "PluginAPI.h"

int ModelIdCounters::regression = 0;
int ModelIdCounters::pca = 0;
int ModelIdCounters::discriminant = 0;
int RestoreVersion::value = 0;

namespace {

// The numeric kinds: decimal, integer and the numeric raster kinds.
constexpr int NumericTypeBits = 0x703;

// Zero is a valid id; a lookup that yields a negative id means the object is absent.
bool Exists(int id) { return id >= 0; }

void WriteInt(QDataStream& stream, int value) { stream << qint32(value); }

// A failed read gives 0, not an error: the failure shows in the stream's status alone.
int ReadInt(QDataStream& stream)
{
    qint32 value = 0;
    stream >> value;
    return value;
}

bool ReadBool(QDataStream& stream)
{
    bool value = false;
    stream >> value;
    return value;
}

// The count goes first as 32 bits, then the terms in list order, which the models' Read takes back
// through ModelStream::ReadList.
void WriteTerms(QDataStream& stream, const QList<RegressionTerm>& terms)
{
    stream << quint32(terms.size());
    for (const RegressionTerm& term : terms)
        ModelStream::WriteTerm(stream, term);
}

} // namespace

// Gives a strict order: {9} comes before {1, 2} because it is shorter, and {1, 2} before {2, 1},
// so the same interaction with its ids in another order is a different key. Two terms that differ
// just in references or coding are one key to a QMap.
bool RegressionTerm::operator<(const RegressionTerm& other) const
{
    if (datasetIds.size() != other.datasetIds.size())
        return datasetIds.size() < other.datasetIds.size();
    for (int i = 0; i < datasetIds.size(); ++i)
        if (datasetIds[i] != other.datasetIds[i])
            return datasetIds[i] < other.datasetIds[i];
    return false;
}

ModelDataAccess ModelDataAccess::FromProject()
{
    ModelDataAccess access;
    access.datasetExists = [](int id) { return Exists(VELT_GetDatasetProperties(id).id); };
    access.geographyExists = [](int id) { return Exists(VELT_GetGeographyProperties(id).id); };
    access.isCategorical = [](int id) { return (VELT_GetDatasetProperties(id).dataType & NumericTypeBits) == 0; };
    access.uniqueTexts = [](int id) {
        QList<datum> values;
        VELT_GetUniqueDataValues(id, values);
        QStringList texts;
        // qAsConst keeps the range loop from detaching the Qt list.
        for (const datum& value : qAsConst(values))
            texts.append(value.text);
        return texts;
    };
    access.datasetName = [](int id) { return VELT_GetDatasetProperties(id).name; };
    access.geographyName = [](int id) { return VELT_GetGeographyProperties(id).name; };
    return access;
}

// Built on the first call and returned by reference, so replacing one of its functions changes the
// answers for all later callers.
ModelDataAccess& ModelDataAccess::Current()
{
    static ModelDataAccess access = FromProject();
    return access;
}

// With values {a, b} and {x, y, z} and reference {a, x}, the result is bx, ay, by, az, bz; keepAll
// puts ax in front. The number of combinations is the product of the value counts, so it grows
// quickly with each further variable.
QList<QList<QString>> EnumerateCategoryCombinations(const QList<int>& categoricalIds,
                                                    const QList<QString>& referenceValues, bool keepAll)
{
    QList<QStringList> values;
    for (int id : categoricalIds) {
        values.append(ModelDataAccess::Current().uniqueTexts(id));
        // Besides giving no combination, this guards the loop below, which reads the value at
        // position 0 of every variable.
        if (values.last().isEmpty())
            return {};
    }
    QList<QList<QString>> combinations;
    // Without this exit the loop would run once with no variables and could add one empty
    // combination.
    if (values.isEmpty())
        return combinations;
    QVector<int> position(values.size(), 0);
    for (;;) {
        QList<QString> combination;
        for (int i = 0; i < values.size(); ++i)
            combination.append(values[i][position[i]]);
        // The comparison is by position and length, so the reference must list its categories in
        // the order of categoricalIds; one that matches no combination leaves nothing out.
        if (keepAll || combination != referenceValues)
            combinations.append(combination);
        // The odometer: the first variable turns fastest.
        int i = 0;
        // With sizes 2 and 3, position {1, 0} steps to 2 in the first place, wraps to 0 and
        // carries, giving {0, 1}. The bound on i is tested first, so a carry out of the last
        // variable does not index past the end.
        while (i < values.size() && ++position[i] == values[i].size())
            position[i++] = 0;
        // Every position has wrapped, so all combinations have been visited.
        if (i == values.size())
            return combinations;
    }
}

// --- Regression models -------------------------------------------------------------------------

RegressionModel::RegressionModel() : mId(ModelIdCounters::Take(ModelIdCounters::regression)) {}

RegressionModel::RegressionModel(int geographyId, const QString& name, int dependentId,
                                 const QList<int>& independentIds, const QList<RegressionTerm>& terms,
                                 bool zeroIntercept)
    : mId(-1)
{
    SetDefinition(geographyId, name, dependentId, independentIds, terms, zeroIntercept);
    mId = ModelIdCounters::Take(ModelIdCounters::regression);
}

// Keeps the id, so a redefined model stays the same one to whoever refers to it by id. Not
// virtual: on a mixed model reached through a RegressionModel pointer, this version would run and
// could leave out reference combinations.
void RegressionModel::SetDefinition(int geographyId, const QString& name, int dependentId,
                                    const QList<int>& independentIds, const QList<RegressionTerm>& terms,
                                    bool zeroIntercept)
{
    StoreDefinition(geographyId, name, dependentId, independentIds, terms, zeroIntercept);
    BuildTermLevels(false);
}

// Leaves mTermLevels as it was, so BuildTermLevels has to follow before the levels match the new
// terms.
void RegressionModel::StoreDefinition(int geographyId, const QString& name, int dependentId,
                                      const QList<int>& independentIds, const QList<RegressionTerm>& terms,
                                      bool zeroIntercept)
{
    mGeographyId = geographyId;
    mName = name;
    mDependentId = dependentId;
    mIndependentIds = independentIds;
    mTerms = terms;
    mZeroIntercept = zeroIntercept;
}

// The levels are a snapshot of the distinct values at this moment; later changes to the data do
// not reach them until the definition is set again.
void RegressionModel::BuildTermLevels(bool keepAllFromStart)
{
    mTermLevels.clear();
    // Once a term mixes categories with a continuous variable, every later term keeps its
    // reference combination too.
    bool keepAll = keepAllFromStart;
    const ModelDataAccess& data = ModelDataAccess::Current();
    for (const RegressionTerm& term : qAsConst(mTerms)) {
        QList<int> continuous;
        QList<int> categorical;
        // Both lists keep the order of the term's ids, which is what lets referenceValues line up
        // with the categorical ones.
        for (int id : term.datasetIds)
            (data.isCategorical(id) ? categorical : continuous).append(id);
        QList<TermLevel> levels;
        // A purely continuous term is a single column; a squared term keeps its id twice, as {7,
        // 7}.
        if (categorical.isEmpty()) {
            TermLevel level;
            level.continuousIds = continuous;
            levels.append(level);
        } else {
            // Set before the enumeration, so the mixing term keeps its reference too, and term
            // order matters. With three categories, A alone gives 2 levels, then A with continuous
            // x gives 3, and a two-category B after that gives 2 instead of 1.
            if (!continuous.isEmpty())
                keepAll = true;
            for (const QList<QString>& combination :
                 EnumerateCategoryCombinations(categorical, term.referenceValues, keepAll)) {
                TermLevel level;
                level.continuousIds = continuous;
                level.categoricalIds = categorical;
                level.categoryValues = combination;
                level.referenceValues = term.referenceValues;
                level.parameterization = term.parameterization;
                levels.append(level);
            }
        }
        // A term whose variable has no values is still entered, with an empty list. A later term
        // with the same ids replaces the earlier one's levels.
        mTermLevels.insert(term, levels);
    }
}

// The result is true whatever happens; write errors have to be taken from the stream's status.
bool RegressionModel::Write(QDataStream& stream) const
{
    WriteInt(stream, mId);
    WriteInt(stream, mGeographyId);
    stream << mName << mReservedText;
    WriteInt(stream, mDependentId);
    stream << mIndependentIds;
    WriteTerms(stream, mTerms);
    stream << mZeroIntercept;
    ModelStream::WriteMap(stream, mTermLevels, ModelStream::WriteTerm,
                          [](QDataStream& s, const QList<TermLevel>& levels) {
        s << quint32(levels.size());
        for (const TermLevel& level : levels)
            ModelStream::WriteLevel(s, level);
    });
    return true;
}

// Does not move the id counter; whoever restores must call ModelIdCounters::MovePast with the ids
// read. The version test is strict: a file of version 201045 has no id in the record, one of
// 201046 has.
bool RegressionModel::Read(QDataStream& stream)
{
    // Older files carry no id: the model keeps the one it was made with.
    if (RestoreVersion::value > RestoreVersion::IdsStoredAbove)
        mId = ReadInt(stream);
    mGeographyId = ReadInt(stream);
    stream >> mName >> mReservedText;
    mDependentId = ReadInt(stream);
    ModelStream::ReadInts(stream, mIndependentIds);
    ModelStream::ReadList(stream, mTerms, ModelStream::ReadTerm);
    mZeroIntercept = ReadBool(stream);
    ModelStream::ReadMap(stream, mTermLevels, ModelStream::ReadTerm, [](QDataStream& s, QList<TermLevel>& levels) {
        ModelStream::ReadList(s, levels, ModelStream::ReadLevel);
    });
    return true;
}

// Terms are not searched, so a dataset used in a term is found only if it is also among the
// independent ids.
bool RegressionModel::UsesDataset(int datasetId) const
{
    return datasetId == mDependentId || mIndependentIds.contains(datasetId);
}

// --- Mixed regression models -------------------------------------------------------------------

MixedRegressionModel::MixedRegressionModel() { mId = ModelIdCounters::Take(ModelIdCounters::regression); }

MixedRegressionModel::MixedRegressionModel(int geographyId, const QString& name, int dependentId, bool useSubjectField,
                                           int subjectFieldId, int upperGeographyId, bool randomIntercept,
                                           const QList<int>& independentIds, const QList<RegressionTerm>& terms,
                                           const QMap<RegressionTerm, bool>& termFixed, bool zeroIntercept)
{
    SetDefinition(geographyId, name, dependentId, independentIds, terms, zeroIntercept);
    // The base constructor has already taken an id from this same counter, so a mixed model uses
    // up two: with the counter at 5 it ends with id 6 and leaves the counter at 7.
    mId = ModelIdCounters::Take(ModelIdCounters::regression);
    SetGrouping(useSubjectField, subjectFieldId, upperGeographyId, randomIntercept, termFixed);
}

// Hides the base version to build with every combination kept. The grouping is untouched, so
// mTermFixed still has the old terms as keys until SetGrouping is called.
void MixedRegressionModel::SetDefinition(int geographyId, const QString& name, int dependentId,
                                         const QList<int>& independentIds, const QList<RegressionTerm>& terms,
                                         bool zeroIntercept)
{
    StoreDefinition(geographyId, name, dependentId, independentIds, terms, zeroIntercept);
    BuildTermLevels(true);
}

void MixedRegressionModel::SetGrouping(bool useSubjectField, int subjectFieldId, int upperGeographyId,
                                       bool randomIntercept, const QMap<RegressionTerm, bool>& termFixed)
{
    mUseSubjectField = useSubjectField;
    mSubjectFieldId = subjectFieldId;
    mUpperGeographyId = upperGeographyId;
    mRandomIntercept = randomIntercept;
    mTermFixed = termFixed;
}

bool MixedRegressionModel::Write(QDataStream& stream) const
{
    // The base record comes first and whole, so any field added to it shifts the mixed record as
    // well.
    RegressionModel::Write(stream);
    stream << mUseSubjectField;
    WriteInt(stream, mSubjectFieldId);
    WriteInt(stream, mUpperGeographyId);
    stream << mRandomIntercept;
    ModelStream::WriteMap(stream, mTermFixed, ModelStream::WriteTerm, [](QDataStream& s, bool fixed) { s << fixed; });
    return true;
}

bool MixedRegressionModel::Read(QDataStream& stream)
{
    RegressionModel::Read(stream);
    mUseSubjectField = ReadBool(stream);
    mSubjectFieldId = ReadInt(stream);
    mUpperGeographyId = ReadInt(stream);
    mRandomIntercept = ReadBool(stream);
    ModelStream::ReadMap(stream, mTermFixed, ModelStream::ReadTerm,
                         [](QDataStream& s, bool& fixed) { fixed = ReadBool(s); });
    return true;
}

bool MixedRegressionModel::UsesDataset(int datasetId) const
{
    // The subject field counts as used even when mUseSubjectField is false.
    return RegressionModel::UsesDataset(datasetId) || datasetId == mSubjectFieldId;
}

// --- PCA models --------------------------------------------------------------------------------

PCAModel::PCAModel() : mId(ModelIdCounters::Take(ModelIdCounters::pca)) {}

PCAModel::PCAModel(int geographyId, const QString& name, const QList<int>& variableIds)
    : mVariableIds(variableIds), mId(ModelIdCounters::Take(ModelIdCounters::pca)), mName(name),
      mGeographyId(geographyId)
{
}

void PCAModel::SetDefinition(int geographyId, const QString& name, const QList<int>& variableIds)
{
    mGeographyId = geographyId;
    mName = name;
    mVariableIds = variableIds;
}

bool PCAModel::Write(QDataStream& stream) const
{
    WriteInt(stream, mId);
    WriteInt(stream, mGeographyId);
    stream << mName << mVariableIds;
    return true;
}

bool PCAModel::Read(QDataStream& stream)
{
    // Same version limit as for regression models; below it the id taken in the constructor stays.
    if (RestoreVersion::value > RestoreVersion::IdsStoredAbove)
        mId = ReadInt(stream);
    mGeographyId = ReadInt(stream);
    stream >> mName;
    ModelStream::ReadInts(stream, mVariableIds);
    return true;
}

bool PCAModel::UsesDataset(int datasetId) const { return mVariableIds.contains(datasetId); }

// --- Discriminant models -----------------------------------------------------------------------

DiscrimModel::DiscrimModel() : mId(ModelIdCounters::Take(ModelIdCounters::discriminant)) {}

DiscrimModel::DiscrimModel(int geographyId, const QString& name, int groupVariableId, const QList<int>& variableIds)
    : mGroupVariableId(groupVariableId), mVariableIds(variableIds),
      mId(ModelIdCounters::Take(ModelIdCounters::discriminant)), mName(name), mGeographyId(geographyId)
{
}

void DiscrimModel::SetDefinition(int geographyId, const QString& name, int groupVariableId,
                                 const QList<int>& variableIds)
{
    mGeographyId = geographyId;
    mName = name;
    mGroupVariableId = groupVariableId;
    mVariableIds = variableIds;
}

bool DiscrimModel::Write(QDataStream& stream) const
{
    WriteInt(stream, mId);
    WriteInt(stream, mGeographyId);
    stream << mName;
    WriteInt(stream, mGroupVariableId);
    stream << mVariableIds;
    return true;
}

bool DiscrimModel::Read(QDataStream& stream)
{
    // Read without a version test, unlike the other kinds: a discriminant record has its id in
    // every file version.
    mId = ReadInt(stream);
    mGeographyId = ReadInt(stream);
    stream >> mName;
    mGroupVariableId = ReadInt(stream);
    ModelStream::ReadInts(stream, mVariableIds);
    return true;
}

bool DiscrimModel::UsesDataset(int datasetId) const
{
    // The group variable is held apart from mVariableIds, so it needs its own test.
    return datasetId == mGroupVariableId || mVariableIds.contains(datasetId);
}
