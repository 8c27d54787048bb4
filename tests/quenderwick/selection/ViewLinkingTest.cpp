/*
 * Checks how views built on MLinker share the selection held in one MAttributes object, and how
 * updates, clears and primary status travel between them. A small recording view counts the
 * callbacks it receives, so the tests can tell which views were told and how often. Except in the
 * last test, the layers are declared before the views and therefore outlive them.
 */
#include "MAttributes.h"
#include "MLinker.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class View : public MLinker
{
public:
    View() = default;
    explicit View(MAttributes* attributes) : MLinker(attributes) {}

    bool UpdateView() override
    {
        ++updates;
        return answer;
    }
    void ClearViewSelection() override { ++clears; }
    void PrimarySelectorStatusChanged(bool isPrimary) override
    {
        // The base must still receive the status, since the tests read it back through
        // IsPrimarySelector; the other overrides only record their call.
        MLinker::PrimarySelectorStatusChanged(isPrimary);
        ++statusCalls;
        // Calls back into the operation that is sending this notification, so statusCalls would
        // pass 1 if re-entry were not stopped.
        if (reenter)
            MakePrimarySelector();
    }
    void AttributeChanged(const changedAttributes& change) override
    {
        seen.append(change.ids.values());
        ++changes;
    }
    // Links from this side alone: the other view joins this view's linked set, but this view does
    // not join the other's. LinkViews connects both sides.
    void LinkOneWay(MLinker* other) { Link(other); }

    int updates = 0;
    int clears = 0;
    int statusCalls = 0;
    int changes = 0;
    bool answer = true;
    bool reenter = false;
    QList<uint> seen;
};

// Converts each View pointer to its MLinker base, so the result compares directly with
// GetLinkedViews and GetOwners; order plays no part.
QSet<MLinker*> Set(std::initializer_list<View*> views) { return QSet<MLinker*>(views.begin(), views.end()); }

} // namespace

TEST(ViewLinking, LinkedViewsShareOneSelection)
{
    MAttributes layers(4);
    layers.AddAttribute();
    layers.AddAttribute();
    View table(&layers);
    View map(&layers);
    MLinker::LinkViews(&table, &map);
    EXPECT_EQ(Set({ &table, &map }), layers.GetOwners());

    // The table selects object 2: both views hear it and see the same layer.
    layers.SetAttribute(1, 2, true);
    EXPECT_EQ(1, table.changes);
    EXPECT_EQ(1, map.changes);
    EXPECT_EQ(QList<uint> { 2 }, map.seen);
    EXPECT_TRUE(map.GetAttributes()->GetAttribute(1, 2));
    EXPECT_TRUE(table.UpdateLinkedViews());
    EXPECT_EQ(1, table.updates);
    EXPECT_EQ(1, map.updates);

    // Clearing also triggers another round of updates, which is why map.updates goes from 1 to 2.
    table.ClearSelectionState();
    EXPECT_EQ(1, table.clears);
    EXPECT_EQ(1, map.clears);
    EXPECT_EQ(2, map.updates);
}

TEST(ViewLinking, AttachingToLayers)
{
    MAttributes layers(3);
    MAttributes other(3);
    View detached;
    // A view enters its own linked set when it gets attributes, not when it is constructed.
    EXPECT_TRUE(detached.GetLinkedViews().isEmpty());
    EXPECT_EQ(nullptr, detached.GetAttributes());
    View attached(&layers);
    EXPECT_EQ(Set({ &attached }), attached.GetLinkedViews());

    // Not in its own set: the others are updated, the result is false.
    detached.LinkOneWay(&attached);
    // With the answer set to true, the false result below can only come from the view's absence
    // from its own set.
    detached.answer = true;
    EXPECT_FALSE(detached.UpdateLinkedViews());
    EXPECT_EQ(1, attached.updates);
    EXPECT_EQ(0, detached.updates);

    detached.SetAttributes(&layers);
    EXPECT_TRUE(detached.GetLinkedViews().contains(&detached));
    // Setting the same layers again is accepted. Different layers are refused, and the refusal
    // must leave the old pointer in place and the other layers without an owner.
    EXPECT_NO_THROW(detached.SetAttributes(&layers));
    try {
        detached.SetAttributes(&other);
        FAIL() << "no assertion";
    } catch (const velt_error& e) {
        EXPECT_EQ(0u, std::string(e.what()).find("\"Attributes already exist\""));
    }
    EXPECT_EQ(&layers, detached.GetAttributes());
    EXPECT_TRUE(other.GetOwners().isEmpty());
    detached.AttributesDying();
    EXPECT_EQ(nullptr, detached.GetAttributes());
}

TEST(ViewLinking, LinkingGroups)
{
    MAttributes layers(1);
    auto a = std::make_unique<View>(&layers);
    auto b = std::make_unique<View>(&layers);
    auto c = std::make_unique<View>(&layers);
    auto d = std::make_unique<View>(&layers);
    MLinker::LinkViews(a.get(), c.get());
    MLinker::LinkViews(b.get(), d.get());
    // Joins {a, c} and {b, d}. The two arguments end up with all four views, but c gains only b
    // and d gains only a, so c and d stay unlinked.
    MLinker::LinkViews(a.get(), b.get());
    EXPECT_EQ(Set({ a.get(), b.get(), c.get(), d.get() }), a->GetLinkedViews());
    EXPECT_EQ(Set({ a.get(), b.get(), c.get(), d.get() }), b->GetLinkedViews());
    EXPECT_EQ(Set({ a.get(), b.get(), c.get() }), c->GetLinkedViews());
    EXPECT_EQ(Set({ a.get(), b.get(), d.get() }), d->GetLinkedViews());

    // Primary selector: a's linked views are told; a view only linking to a is not.
    View outsider(&layers);
    outsider.LinkOneWay(a.get());
    outsider.PrimarySelectorStatusChanged(true);
    // Makes b primary beforehand, so that a taking over has a status to withdraw.
    b->PrimarySelectorStatusChanged(true);
    a->reenter = true;
    a->MakePrimarySelector();
    EXPECT_TRUE(a->IsPrimarySelector());
    EXPECT_EQ(1, a->statusCalls); // the re-entry did nothing
    EXPECT_FALSE(b->IsPrimarySelector());
    EXPECT_FALSE(c->IsPrimarySelector());
    EXPECT_FALSE(d->IsPrimarySelector());
    EXPECT_TRUE(outsider.IsPrimarySelector());

    // Destroying b unlinks it everywhere, leaves the owners and announces its end.
    MLinker* dying = nullptr;
    QObject::connect(b.get(), &MLinker::ObjectManagerDying, [&dying](MLinker* v) { dying = v; });
    // Kept because b.get() is null after the reset; from then on the address is only compared,
    // never followed.
    MLinker* bAddress = b.get();
    b.reset();
    EXPECT_EQ(bAddress, dying);
    for (View* v : { a.get(), c.get(), d.get() }) {
        EXPECT_FALSE(v->GetLinkedViews().contains(bAddress));
        EXPECT_FALSE(v->GetLinkingViews().contains(bAddress));
    }
    EXPECT_FALSE(layers.GetOwners().contains(bAddress));
    EXPECT_EQ(Set({ a.get(), c.get(), d.get(), &outsider }), layers.GetOwners());

    // Linking a view with itself only adds it to its own sources.
    const QSet<MLinker*> before = c->GetLinkedViews();
    MLinker::LinkViews(c.get(), c.get());
    EXPECT_EQ(before, c->GetLinkedViews());
    EXPECT_TRUE(c->GetLinkingViews().contains(c.get()));
}

TEST(ViewLinking, LayersDeletedBeforeTheView)
{
    auto layers = std::make_unique<MAttributes>(2);
    View view(layers.get());
    layers.reset();
    EXPECT_EQ(nullptr, view.GetAttributes()); // no dangling pointer for the destructor to follow
}
