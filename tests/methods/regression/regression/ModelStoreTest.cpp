// The model store and its models: look-up, removal with its signals, following removed
// geographies and datasets, the datasets-in-use answer, the checks after a project is read, model
// ids, term levels in the order R's expand.grid gives the same combinations, and the settings texts.

#include "FakeProject.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>

namespace {

// Gives each test its own store and a geography 3 holding three continuous datasets and one
// categorical one. Tests build models over these ids, change the store or the project data, then
// compare names, ids and signal counts.
class ModelStore : public FakeProject
{
protected:
    void SetUp() override
    {
        FakeProject::SetUp();
        // Numbers 1 to 4 of geography 3 are taken here. Tests that need further datasets in it
        // start at 5, so a new shared dataset must not reuse a number that a test below picks.
        y = Dataset(3, 1, "Y");
        x1 = Dataset(3, 2, "X1");
        x2 = Dataset(3, 3, "X2");
        c = Categorical(3, 4, "C", { "a", "b", "c" });
    }
    // Makes one main-effect term for each independent variable, without references or
    // interactions, so the term list and the variable list agree. The id is taken from the shared
    // counter on construction, which lets a test choose it by setting the counter just before the
    // call.
    RegressionModel* Model(int geo, const char* name, int dependent, const QList<int>& independent)
    {
        QList<RegressionTerm> terms;
        for (int id : independent)
            terms.append(Term({ id }));
        return new RegressionModel(geo, QString::fromUtf8(name), dependent, independent, terms, false);
    }
    static QList<int> Removals(const QSignalSpy& spy)
    {
        QList<int> ids;
        for (const QList<QVariant>& call : spy)
            ids.append(call.at(1).toInt());
        return ids;
    }
    static QByteArray Saved(const RegressionModelManager& store)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        store.SaveToStream(out);
        return bytes;
    }

    RegressionModelManager store;
    int y = 0, x1 = 0, x2 = 0, c = 0;
};

// Each level's category values joined by "/", levels by " ".
QString LevelTexts(const QList<TermLevel>& levels)
{
    // Two categories over two variables read "x1/y1 x2/y1". A level with continuous variables
    // alone contributes an empty text, so a single such level looks the same as no level at all;
    // tests of those terms must check the size too.
    QStringList texts;
    for (const TermLevel& level : levels)
        texts.append(QStringList(level.categoryValues).join(QLatin1Char('/')));
    return texts.join(QLatin1Char(' '));
}

// The combinations R's expand.grid lists for the named case (tests/data/regression).
QString ExpandGrid(const char* name)
{
    QFile file(TestPaths::Data(QStringLiteral("regression/category-combinations.txt")));
    // An ASSERT would not compile in a function that returns a value. If the file does not open,
    // the loop finds nothing to read and the failure below is reported as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        // Simplifying drops the line end and folds runs of spaces, so the fields after the case
        // name join back into the single-spaced form LevelTexts produces. A blank line still
        // splits into one empty field, so taking the first field holds.
        const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.first() == QLatin1String(name))
            return fields.mid(1).join(QLatin1Char(' '));
    }
    // The empty text returned next would equal the text of a term without levels, so a misspelt
    // case name has to fail here instead of matching by accident.
    ADD_FAILURE() << "no case " << name;
    return {};
}

} // namespace

TEST_F(ModelStore, ListsNamesAndIdsInOrderAndRemovesByIdWithOneSignal)
{
    // Setting the counter before each model leaves gaps between the ids, 4, 7 and 9, so a look-up
    // that confused an id with a position in the list would show.
    ModelIdCounters::regression = 4;
    store.AddRegressionModel(3, Model(3, "A", y, { x1 }));
    ModelIdCounters::regression = 7;
    store.AddRegressionModel(3, Model(3, "B", y, { x1 }));
    ModelIdCounters::regression = 9;
    store.AddRegressionModel(3, Model(3, "C", y, { x1 }));
    EXPECT_EQ(store.GetRegressionModelNames(3), QStringList({ "A", "B", "C" }));
    EXPECT_EQ(store.GetRegressionModelIds(3), QList<int>({ 4, 7, 9 }));

    QSignalSpy removed(&store, &RegressionModelManager::ModelRemoved);
    // Only the first call matches a model. Id 8 does not exist in geography 3, and id 4 exists
    // there but not in geography 4, so both the geography and the id must match before anything is
    // removed or signalled.
    store.RemoveRegressionModel(3, 7);
    store.RemoveRegressionModel(3, 8);
    store.RemoveRegressionModel(4, 4);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first(), QList<QVariant>({ 3, 7 }));
    EXPECT_EQ(store.GetRegressionModelNames(3), QStringList({ "A", "C" }));
    EXPECT_EQ(store.GetRegressionModel(3, 7), nullptr);
    EXPECT_EQ(store.GetRegressionModel(3, 9)->GetName(), QStringLiteral("C"));
}

TEST_F(ModelStore, AMixedModelKeepsTheSecondOfItsTwoIdsAndTheOtherKindsCountAlone)
{
    // The expected ids need the counters to start at 0. The two plain models take 0 and 1, the
    // mixed model uses up 2 and keeps 3, and the PCA and discriminant counters are still at 0
    // because they are separate.
    const RegressionModel first, second;
    const MixedRegressionModel mixed;
    const PCAModel pca;
    const DiscrimModel discrim;
    EXPECT_EQ(first.GetId(), 0);
    EXPECT_EQ(second.GetId(), 1);
    EXPECT_EQ(mixed.GetId(), 3);
    EXPECT_EQ(pca.GetId(), 0);
    EXPECT_EQ(discrim.GetId(), 0);
}

TEST_F(ModelStore, RemovingAGeographyTakesItsModelsAndTheMixedModelsGroupedByIt)
{
    const int other = Dataset(8, 1, "O");
    // Several models in a row catch a removal that steps forward while the list shrinks under it,
    // which would pass over every second one.
    for (int i = 0; i < 5; ++i)
        store.AddRegressionModel(3, Model(3, "R", y, { x1 }));
    store.AddDiscrimModel(3, new DiscrimModel(3, "D", c, { x1 }));
    store.AddPCAModel(8, new PCAModel(8, "P", { other }));
    // Both mixed models live in geography 8 and name 3 as their upper geography, but only this one
    // is grouped by it. The other groups by subject, so its upper geography does not count and it
    // must outlive geography 3.
    auto* grouped = new MixedRegressionModel(8, "grouped", other, false, -1, 3, true, {}, {}, {}, false);
    auto* bySubject = new MixedRegressionModel(8, "subject", other, true, other, 3, true, {}, {}, {}, false);
    store.AddMixedRegressionModel(8, grouped);
    store.AddMixedRegressionModel(8, bySubject);
    // Read while the store still holds the model, because the signal is compared with it after the
    // removal.
    const int groupedId = grouped->GetId();

    QSignalSpy removed(&store, &RegressionModelManager::ModelRemoved);
    QSignalSpy mixedRemoved(&store, &RegressionModelManager::MixedModelRemoved);
    QSignalSpy discrimRemoved(&store, &RegressionModelManager::DiscrimModelRemoved);
    store.RemoveGeography(3);
    EXPECT_EQ(removed.count(), 5);
    // The geography's key itself must go, not only the models in its list.
    EXPECT_FALSE(store.RegressionModels().contains(3));
    ASSERT_EQ(mixedRemoved.count(), 1);
    EXPECT_EQ(mixedRemoved.first(), QList<QVariant>({ 8, groupedId }));
    EXPECT_EQ(store.GetMixedRegressionModelNames(8), QStringList({ "subject" }));
    EXPECT_EQ(discrimRemoved.count(), 1);
    EXPECT_EQ(store.GetPCAModelNames(8), QStringList({ "P" }));
}

TEST_F(ModelStore, DyingDatasetsTakeEveryModelThatUsesOneOfThem)
{
    store.AddRegressionModel(3, Model(3, "M1", y, { x1 }));
    store.AddRegressionModel(3, Model(3, "M2", x1, { x2 }));
    store.AddRegressionModel(3, Model(3, "M3", y, { c }));
    QSignalSpy removed(&store, &RegressionModelManager::ModelRemoved);
    // M2 uses both datasets, x1 as its dependent and x2 as an independent variable, yet it must be
    // removed and signalled once. With M1 that makes two signals.
    store.RemoveRegressionModelsUsingDatasets(3, { x1, x2 });
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(store.GetRegressionModelNames(3), QStringList({ "M3" }));
    // M3 still uses y, but in geography 3. The call covers only the geography it is given, so the
    // count stays at 2.
    store.RemoveRegressionModelsUsingDatasets(5, { y });
    EXPECT_EQ(removed.count(), 2);
}

// One question to the regression models: the dataset ids asked about and the expected answer. The
// other three kinds are checked separately after the loop.
struct InUseCase
{
    const char* what;
    QList<int> ids;
    bool inUse;
};

TEST_F(ModelStore, DatasetsInUsePassesOverGeographiesWithoutModels)
{
    // Geography 6 has a dataset but no models, and geography 40 is not set up at all. Placing
    // their ids first catches a search that gives up at the first geography without models instead
    // of going on to the next id.
    const int elsewhere = Dataset(6, 1, "E");
    store.AddRegressionModel(3, Model(3, "R", y, { x1 }));
    // Here c is only the subject variable, and in the discriminant model below only the group
    // variable. The checks after the loop therefore show that these roles count as use, not just
    // the variable lists.
    store.AddMixedRegressionModel(3, new MixedRegressionModel(3, "M", x2, true, c, -1, false, {}, {}, {}, false));
    store.AddPCAModel(3, new PCAModel(3, "P", { x1, x2 }));
    store.AddDiscrimModel(3, new DiscrimModel(3, "D", c, { x2 }));
    const InUseCase cases[] = {
        { "nothing", {}, false },
        { "an unused dataset", { Packed(3, 9) }, false },
        { "another geography's dataset first", { elsewhere, x1 }, true },
        { "an unknown geography first", { Packed(40, 1), y }, true },
        { "only other geographies", { elsewhere, Packed(40, 1) }, false },
    };
    for (const InUseCase& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(store.RegressionModelsUseDatasets(k.ids), k.inUse);
    }
    EXPECT_TRUE(store.MixedRegressionModelsUseDatasets({ elsewhere, c }));
    EXPECT_TRUE(store.PCAModelsUseDatasets({ elsewhere, x2 }));
    EXPECT_TRUE(store.DiscrimModelsUseDatasets({ Packed(40, 1), c }));
    // The regression model uses y, but the PCA model does not: each kind answers for its own
    // models alone.
    EXPECT_FALSE(store.PCAModelsUseDatasets({ y }));
}

TEST_F(ModelStore, ReadingDropsModelsWhoseDataIsGoneWithTheirSignals)
{
    const int z = Dataset(3, 5, "Z");
    const int upper = 11;
    // The upper geography has to exist while the models are made and saved; it is taken away only
    // before reading.
    geographies.insert(upper);
    RegressionModelManager saved;
    saved.AddRegressionModel(3, Model(3, "whole", y, { x1, x2 }));
    saved.AddRegressionModel(3, Model(3, "second gone", y, { x1, z }));
    saved.AddMixedRegressionModel(
        3, new MixedRegressionModel(3, "upper gone", y, false, -1, upper, true, {}, {}, {}, false));
    // Names the same vanished upper geography as the model above but groups by subject, so it must
    // survive the reading.
    saved.AddMixedRegressionModel(
        3, new MixedRegressionModel(3, "by subject", y, true, x1, upper, true, {}, {}, {}, false));
    saved.AddPCAModel(3, new PCAModel(3, "pca gone", { x1, z }));
    saved.AddDiscrimModel(3, new DiscrimModel(3, "group gone", z, { x1 }));
    saved.AddDiscrimModel(3, new DiscrimModel(3, "da whole", c, { x1 }));
    const QByteArray bytes = Saved(saved);

    // The bytes are already written, so the project now lacks data that the stream still refers
    // to. Removing it earlier would test saving rather than the check after reading.
    datasets.remove(z);
    geographies.remove(upper);
    // The spies must be attached before the restore, since the removals are signalled during it.
    // Each kind loses exactly one model here.
    QSignalSpy removed(&store, &RegressionModelManager::ModelRemoved);
    QSignalSpy mixedRemoved(&store, &RegressionModelManager::MixedModelRemoved);
    QSignalSpy pcaRemoved(&store, &RegressionModelManager::PCAModelRemoved);
    QSignalSpy discrimRemoved(&store, &RegressionModelManager::DiscrimModelRemoved);
    QDataStream in(bytes);
    store.RestoreFromStream(in, 202006);
    EXPECT_EQ(store.GetRegressionModelNames(3), QStringList({ "whole" }));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(store.GetMixedRegressionModelNames(3), QStringList({ "by subject" }));
    EXPECT_EQ(mixedRemoved.count(), 1);
    EXPECT_EQ(pcaRemoved.count(), 1);
    EXPECT_EQ(store.GetDiscrimModelNames(3), QStringList({ "da whole" }));
    EXPECT_EQ(discrimRemoved.count(), 1);
}

TEST_F(ModelStore, AddingAGeographyGivesEmptyEntriesButNoDiscriminantOne)
{
    store.AddGeography(12);
    EXPECT_TRUE(store.RegressionModels().contains(12));
    EXPECT_TRUE(store.PCAModels().contains(12));
    // The discriminant map gets no key, yet asking it for names must still give an empty list, so
    // callers need not check for the geography first.
    EXPECT_FALSE(store.DiscrimModels().contains(12));
    EXPECT_TRUE(store.GetDiscrimModelNames(12).isEmpty());
}

TEST_F(ModelStore, TermLevelsCombineCategoriesFirstVariableFastestAsExpandGrid)
{
    const int p = Categorical(3, 10, "P", { "x1", "x2" });
    const int q = Categorical(3, 11, "Q", { "y1", "y2", "y3" });
    const int r1 = Categorical(3, 12, "P1", { "p1", "p2" });
    const int r2 = Categorical(3, 13, "Q1", { "q1", "q2" });
    const int r3 = Categorical(3, 14, "R1", { "r1", "r2" });
    // One reference per variable, in the order of the term's ids: x2 belongs to P and y3 to Q.
    const RegressionTerm pq = Term({ p, q }, { "x2", "y3" });
    // A mixed model keeps the reference combination, so two values by three give all six: x1/y1,
    // x2/y1, x1/y2, x2/y2, x1/y3, x2/y3.
    const MixedRegressionModel all(3, "all", y, true, x1, -1, false, {}, { pq }, {}, false);
    EXPECT_EQ(LevelTexts(all.GetTermLevels().value(pq)), ExpandGrid("x2_y3"));

    // Without the reference combination, the rest in the same order.
    const RegressionModel plain(3, "plain", y, {}, { pq }, false);
    // The plain model drops only the combination in which every variable is at its reference.
    // x2/y1 and x1/y3 stay, which leaves five levels.
    QStringList expected = ExpandGrid("x2_y3").split(QLatin1Char(' '));
    expected.removeAll(QStringLiteral("x2/y3"));
    EXPECT_EQ(LevelTexts(plain.GetTermLevels().value(pq)), expected.join(QLatin1Char(' ')));

    const RegressionTerm three = Term({ r1, r2, r3 }, { "p2", "q2", "r2" });
    const MixedRegressionModel threeWay(3, "three", y, true, x1, -1, false, {}, { three }, {}, false);
    EXPECT_EQ(LevelTexts(threeWay.GetTermLevels().value(three)), ExpandGrid("p2_q2_r2"));
}

TEST_F(ModelStore, ATermWithAContinuousVariableKeepsEveryLaterReference)
{
    const RegressionTerm tc = Term({ c }, { "a" }), tx = Term({ x1 }), tcx = Term({ c, x1 }, { "a" });
    // The order of the terms decides. The term of C alone comes before the interaction and loses
    // its reference "a"; the interaction holds the continuous X1 and keeps a, b and c.
    const RegressionModel ordered(3, "m", y, { c, x1 }, { tc, tx, tcx }, false);
    EXPECT_EQ(LevelTexts(ordered.GetTermLevels().value(tc)), QStringLiteral("b c"));
    // The size is checked because the text of a level without categories is empty.
    EXPECT_EQ(ordered.GetTermLevels().value(tx).size(), 1);
    EXPECT_EQ(ordered.GetTermLevels().value(tx).first().continuousIds, QList<int>({ x1 }));
    EXPECT_EQ(LevelTexts(ordered.GetTermLevels().value(tcx)), ExpandGrid("a3"));

    // With the interaction first, the later term of C alone keeps "a" as well, so the same term
    // has two levels or three depending on its place in the list.
    const RegressionModel interactionFirst(3, "m", y, { c, x1 }, { tcx, tc }, false);
    EXPECT_EQ(LevelTexts(interactionFirst.GetTermLevels().value(tc)), ExpandGrid("a3"));

    const MixedRegressionModel mixed(3, "m", y, true, x1, -1, false, { c }, { tc }, {}, false);
    EXPECT_EQ(LevelTexts(mixed.GetTermLevels().value(tc)), ExpandGrid("a3"));

    // A categorical variable without values gives its term no level.
    const int empty = Categorical(3, 20, "E", {});
    // Zero values by three make zero combinations, even though C has values of its own.
    const RegressionTerm te = Term({ empty, c });
    const RegressionModel none(3, "m", y, {}, { te }, false);
    EXPECT_TRUE(none.GetTermLevels().value(te).isEmpty());
}

TEST_F(ModelStore, SettingsTextsReadAsTheUserSeesThem)
{
    // The listed variables come from the terms, so X1*X2 appears although only X1 and X2 are given
    // as independent variables.
    const RegressionModel zero(3, "M", y, { x1, x2 }, { Term({ x1 }), Term({ x2 }), Term({ x1, x2 }) }, true);
    EXPECT_EQ(zero.GetDescription(),
              QStringLiteral("\n<u>Settings for regression model \"M\"</u>\nDependent variable: Y\n"
                             "Independent variables: X1\nX2\nX1*X2\n\nUsing zero intercept\n\n"));
    // When the intercept is kept, its sentence is empty but the line breaks around it remain,
    // hence four in a row.
    const RegressionModel withIntercept(3, "M", y, { x1 }, { Term({ x1 }) }, false);
    EXPECT_TRUE(withIntercept.GetDescription().endsWith(QStringLiteral("X1\n\n\n\n")));

    // The coding picks the wording: -1 reads as effect cell and 1, in the next model, as reference
    // cell.
    const RegressionModel effect(3, "E", y, { c }, { Term({ c }, { "a" }, -1) }, false);
    EXPECT_TRUE(effect.GetDescription().endsWith(QStringLiteral(
        "\n\nLinear categorical variable C has Reference value = a with Parameterization type = Effect cell\n\n")));
    const RegressionModel reference(3, "E", y, { c }, { Term({ c }, { "a" }, 1) }, false);
    EXPECT_TRUE(reference.GetDescription().contains(QStringLiteral("Parameterization type = Reference cell\n")));

    // The fake project looks up a geography's name under -1000 minus its id, here -1011, apart
    // from the dataset names.
    names.insert(-1000 - 11, QStringLiteral("Counties"));
    // Only X1 is in the map of fixed terms. X2 is missing from it and must read as random, the
    // same as the intercept with its flag set.
    const MixedRegressionModel mixed(3, "MM", y, false, -1, 11, true, { x1, x2 }, { Term({ x1 }), Term({ x2 }) },
                                     { { Term({ x1 }), true } }, false);
    EXPECT_EQ(
        mixed.DescribeSettings(),
        QStringLiteral("\n<u>Settings for regression model \"MM\"</u>\nDependent variable: Y\nUpper level geography: "
                       "Counties\nIndependent variables: Intercept(random)\nX1(fixed)\nX2(random)\n\n"));

    // Six names are enough to pass the break after the fourth, where the comma and space stay at
    // the end of the first line.
    QList<int> six;
    for (int i = 0; i < 6; ++i)
        six.append(Dataset(3, 30 + i, QByteArray(1, char('A' + i)).constData()));
    const PCAModel pca(3, "P", six);
    EXPECT_EQ(pca.DescribeSettings(),
              QStringLiteral("<u>Settings for PCA model \"P\"</u>\nPCA variables: A, B, C, D, \nE, F\n\n"));
    EXPECT_TRUE(PCAModel(3, "none", {}).DescribeSettings().endsWith(QStringLiteral("PCA variables: \n\n")));
    const DiscrimModel da(3, "D", c, { x1 });
    EXPECT_EQ(da.DescribeSettings(),
              QStringLiteral("<u>Settings for Discriminant analysis model \"D\"</u>\nGroup variable: "
                             "C\n\nDiscriminant analysis variables: X1\n\n"));
}
