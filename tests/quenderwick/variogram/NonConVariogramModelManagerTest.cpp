/*
 * Drives NonConVariogramModelManager through adding, replacing, duplicating, removing, saving and
 * restoring models, while a ModelListener records the signals. The id checks rest on one rule: the
 * next id only grows, survives removals and a full clear, and travels in the stream so that a
 * restored list continues from it. Models are handed out as copies that carry their id, and a
 * replacement finds its entry by that id.
 */
#include "ModelListener.h"

#include "NonConVariogramModelManager.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The id stays at its default of -1. The power structure matters to the summary test, whose
// powerValue comes from it.
VariogramModel Named(const char* name)
{
    VariogramModel model;
    model.name = QString::fromLatin1(name);
    VariogramModelAtT nested;
    nested.basicModels = { VariogramBasicModel(VariogramBasicModel::Power, 1, 0, 1.2, 1.2) };
    model.deconvolutionModel.insert(TimeStamp(5), nested);
    return model;
}

// The names come in the manager's order, which the tests expect to follow ascending ids.
QStringList Names(const NonConVariogramModelManager& manager)
{
    return QStringList(manager.GetNonConVariogramModelNames());
}

} // namespace

TEST(NonConVariogramModelManager, IdsAreNeverReused)
{
    NonConVariogramModelManager manager;
    ModelListener listener;
    ASSERT_TRUE(manager.AddNonConVariogramModelListener(&listener));

    VariogramModel caller = Named("a");
    EXPECT_EQ(0, manager.AddNonConVariogramModel(caller));
    // The id is set on the stored copy; the caller's model is not changed.
    EXPECT_EQ(-1, caller.id);
    EXPECT_EQ(1, manager.AddNonConVariogramModel(Named("b")));
    EXPECT_EQ(2, manager.AddNonConVariogramModel(Named("c")));
    EXPECT_TRUE(manager.RemoveNonConVariogramModel(1));
    // A second removal fails without a signal, so "removed 1" is heard just once below.
    EXPECT_FALSE(manager.RemoveNonConVariogramModel(1));
    EXPECT_EQ(3, manager.AddNonConVariogramModel(Named("d")));
    EXPECT_EQ(QList<int>({ 0, 2, 3 }), manager.GetNonConVariogramModelIds());
    EXPECT_EQ(QStringList({ "a", "c", "d" }), Names(manager));
    EXPECT_EQ(QStringList({ "added 0", "added 1", "added 2", "removed 1", "added 3" }), listener.heard);

    // A model read back carries its id, so an edited copy replaces its own entry.
    VariogramModel stored;
    ASSERT_TRUE(manager.GetNonConVariogramModel(2, stored));
    EXPECT_EQ(2, stored.id);
    stored.name = QStringLiteral("c edited");
    EXPECT_TRUE(manager.ReplaceNonConVariogramModel(stored));
    EXPECT_EQ(QStringList({ "a", "c edited", "d" }), Names(manager));
    // Id 1 has been removed, so the replacement must fail instead of bringing the entry back.
    stored.id = 1;
    // Forgets the earlier signals, so the emptiness check below covers the failed calls alone.
    listener.heard.clear();
    EXPECT_FALSE(manager.ReplaceNonConVariogramModel(stored));
    VariogramModel untouched = Named("keep");
    EXPECT_FALSE(manager.GetNonConVariogramModel(1, untouched));
    EXPECT_EQ(QStringLiteral("keep"), untouched.name);
    EXPECT_TRUE(listener.heard.isEmpty());

    // The duplicate takes the next id, 4, and a name ending in " copy". The failed call for id 9
    // uses up no id, as "e" gets 5 further down.
    EXPECT_TRUE(manager.DuplicateNonConVariogramModel(0));
    EXPECT_FALSE(manager.DuplicateNonConVariogramModel(9));
    EXPECT_EQ(QStringList({ "added 4" }), listener.heard);
    EXPECT_EQ(QStringList({ "a", "c edited", "d", "a copy" }), Names(manager));

    listener.heard.clear();
    // Clearing announces no single removal, so a listener hears nothing of it, and the next id is
    // not reset.
    manager.RemoveAllNonConVariogramModels();
    EXPECT_TRUE(manager.GetNonConVariogramModelIds().isEmpty());
    EXPECT_TRUE(listener.heard.isEmpty());
    EXPECT_EQ(5, manager.AddNonConVariogramModel(Named("e")));
}

TEST(NonConVariogramModelManager, ListenerWithoutEverySlotIsRefused)
{
    NonConVariogramModelManager manager;
    PartialListener partial;
    try {
        manager.AddNonConVariogramModelListener(&partial);
        // Reached only if nothing was thrown; without this line the test would pass in that case.
        ADD_FAILURE() << "no velt_error";
    } catch (const velt_error& error) {
        EXPECT_NE(std::string(error.what()).find("Can't connect signals"), std::string::npos);
    }
}

TEST(NonConVariogramModelManager, SummariesHaveNoGeography)
{
    NonConVariogramModelManager manager;
    manager.AddNonConVariogramModel(Named("a"));
    const QMap<int, VariogramModelProps> props = manager.GetNonConVariogramModelProps();
    ASSERT_EQ(1, props.size());
    // As props is const, this is QMap's const lookup, which returns a copy and inserts nothing.
    EXPECT_EQ(0, props[0].id);
    // A power structure is valued at the diagonal of a geography; with none given, the value is
    // infinite.
    EXPECT_EQ(HUGE_VAL, props[0].models.first().powerValue);
}

TEST(NonConVariogramModelManager, SaveAndRestoreKeepIdsAndNextId)
{
    // The fields read for a model depend on the loaded version, so it is set before any streaming.
    SetQuenderwickVersionLoading(QStringLiteral("4.00.021"));
    NonConVariogramModelManager manager;
    for (const char* name : { "a", "b", "c", "d" })
        manager.AddNonConVariogramModel(Named(name));
    manager.RemoveNonConVariogramModel(1);
    // Removing the highest id separates the saved next id, 4, from the highest stored id plus one,
    // 3.
    manager.RemoveNonConVariogramModel(3);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        manager.SaveNonconditionalVariogramModelsToStream(out);
    }
    // Count 2, then the highest id first; the next id 4 closes the record.
    EXPECT_EQ(QByteArray::fromHex("0000000200000002"), bytes.left(8));
    EXPECT_EQ(QByteArray::fromHex("00000004"), bytes.right(4));

    NonConVariogramModelManager restored;
    ModelListener listener;
    restored.AddNonConVariogramModelListener(&listener);
    // Restoring must replace this entry, not add to it. Its "added 0" remains the only signal
    // heard, so the restore itself is silent.
    restored.AddNonConVariogramModel(Named("old"));
    QDataStream in(bytes);
    ASSERT_TRUE(restored.RestoreNonconditionalVariogramModelsFromStream(in));
    EXPECT_EQ(QList<int>({ 0, 2 }), restored.GetNonConVariogramModelIds());
    EXPECT_EQ(QStringList({ "a", "c" }), Names(restored));
    EXPECT_EQ(QStringList({ "added 0" }), listener.heard);
    EXPECT_EQ(4, restored.AddNonConVariogramModel(Named("e")));

    // A record cut inside the list leaves the list empty; one cut before the next id keeps the list.
    NonConVariogramModelManager noNextId;
    QDataStream shortIn(bytes.left(bytes.size() - 4));
    // The result is false although both models are kept. The next id then falls back to the
    // highest stored id plus one, 2 + 1 = 3.
    EXPECT_FALSE(noNextId.RestoreNonconditionalVariogramModelsFromStream(shortIn));
    EXPECT_EQ(QList<int>({ 0, 2 }), noNextId.GetNonConVariogramModelIds());
    EXPECT_EQ(3, noNextId.AddNonConVariogramModel(Named("g")));
    // Lengths 0 and 3 lack a whole count, 8 ends after the first id, and size - 5 loses the next
    // id plus the last byte of the list.
    for (int length : { 0, 3, 8, 40, bytes.size() - 5 }) {
        NonConVariogramModelManager cut;
        cut.AddNonConVariogramModel(Named("x"));
        QDataStream cutIn(bytes.left(length));
        EXPECT_FALSE(cut.RestoreNonconditionalVariogramModelsFromStream(cutIn)) << length;
        EXPECT_TRUE(cut.GetNonConVariogramModelIds().isEmpty()) << length;
    }

    // A damaged next id at or below a stored id would overwrite that model on the next addition.
    QByteArray lowNext = bytes;
    lowNext.replace(lowNext.size() - 4, 4, QByteArray::fromHex("00000001"));
    NonConVariogramModelManager guarded;
    QDataStream lowIn(lowNext);
    ASSERT_TRUE(guarded.RestoreNonconditionalVariogramModelsFromStream(lowIn));
    // The stored ids are 0 and 2, so the restore raises the next id from 1 to 3.
    EXPECT_EQ(3, guarded.AddNonConVariogramModel(Named("f")));
    EXPECT_EQ(QStringList({ "a", "c", "f" }), Names(guarded));
}
