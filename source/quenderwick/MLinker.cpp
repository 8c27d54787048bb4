/*
 * Links views into groups that share selection attributes and are updated together. Each link is
 * stored twice, in mLinkedViews of the view that sends and in mLinkingViews of the one that
 * receives, so a dying view can find and erase both ends. A view with attributes is also in its
 * own mLinkedViews, which lets the group loops reach it like any other. Those loops run over
 * copies of the set, so links may change while views are being called.
 */
#include "MLinker.h"

#include "MAttributes.h"
#include "velt_error.h"

MLinker::MLinker() { qRegisterMetaType<MLinker*>("MLinker*"); }

MLinker::MLinker(MAttributes* attributes) : MLinker()
{
    mAttributes = attributes;
    mLinkedViews.insert(this);
    if (attributes)
        attributes->AddOwner(this);
}

MLinker::~MLinker()
{
    const QSet<MLinker*> sources = mLinkingViews;
    for (MLinker* source : sources)
        source->mLinkedViews.remove(this);
    const QSet<MLinker*> destinations = mLinkedViews;
    for (MLinker* destination : destinations)
        destination->mLinkingViews.remove(this);
    if (mAttributes)
        mAttributes->OwnerDying(this);
    // Derived parts are already destroyed by now, so receivers may use the pointer as a key but
    // must not call view methods through it.
    emit ObjectManagerDying(this);
}

// For a view built without attributes. Passing the same object again meets the check; a different
// one does not.
void MLinker::SetAttributes(MAttributes* attributes)
{
    VELT_ASSERT_MSG(!mAttributes || mAttributes == attributes, "Attributes already exist");
    mAttributes = attributes;
    mLinkedViews.insert(this);
    if (attributes)
        attributes->AddOwner(this);
}

// Updates the whole group but returns only this view's own result, or false when the view is not
// in its own set.
bool MLinker::UpdateLinkedViews()
{
    bool own = false;
    const QSet<MLinker*> views = mLinkedViews;
    for (MLinker* view : views) {
        const bool result = view->UpdateView();
        if (view == this)
            own = result;
    }
    return own;
}

void MLinker::ClearSelectionState()
{
    const QSet<MLinker*> views = mLinkedViews;
    // All selections are cleared before any view is updated, so none redraws while another still
    // holds the old selection.
    for (MLinker* view : views)
        view->ClearViewSelection();
    UpdateLinkedViews();
}

void MLinker::MakePrimarySelector()
{
    if (mChangingPrimary)
        return;
    // While the flag is up, a status handler that calls back into this method on the same view
    // returns at once instead of recursing.
    mChangingPrimary = true;
    PrimarySelectorStatusChanged(true);
    const QSet<MLinker*> views = mLinkedViews;
    for (MLinker* view : views) {
        if (view != this)
            view->PrimarySelectorStatusChanged(false);
    }
    mChangingPrimary = false;
}

// Joins a to all of b's group, then b to all of a's group as it stands after the first loop. With
// groups {a, c} and {b, d}, a is joined to b and d, then b to a, c and d.
void MLinker::LinkViews(MLinker* a, MLinker* b)
{
    auto joinBothWays = [](MLinker* x, MLinker* y) {
        x->mLinkedViews.insert(y);
        y->mLinkingViews.insert(x);
        y->mLinkedViews.insert(x);
        x->mLinkingViews.insert(y);
    };
    const QSet<MLinker*> groupOfB = b->mLinkedViews;
    for (MLinker* v : groupOfB)
        joinBothWays(a, v);
    const QSet<MLinker*> groupOfA = a->mLinkedViews;
    for (MLinker* w : groupOfA)
        joinBothWays(b, w);
}

void MLinker::AttributeChanged(const changedAttributes&) {}

void MLinker::PrimarySelectorStatusChanged(bool isPrimary) { mPrimarySelector = isPrimary; }

void MLinker::Link(MLinker* other)
{
    mLinkedViews.insert(other);
    other->mLinkingViews.insert(this);
}

void MLinker::AddLinkingView(MLinker* other) { mLinkingViews.insert(other); }

void MLinker::Unlink(MLinker* other)
{
    mLinkedViews.remove(other);
    other->mLinkingViews.remove(this);
}

// Removes one half of a link only; the other view's set still names this one until it is changed
// too. Unlink does both halves.
void MLinker::UnlinkSource(MLinker* other) { mLinkingViews.remove(other); }

void MLinker::UnlinkDestination(MLinker* other) { mLinkedViews.remove(other); }
