/*
 * Keeps one list of kinds in step with the record reader's creators: registering or unregistering
 * changes both together, so no tag belongs to two listed kinds.
 */
#include "frames/ViewKindRegistry.h"

#include "velt_error.h"

namespace {
QList<ViewKindRegistry::Kind>& Registered()
{
    static QList<ViewKindRegistry::Kind> kinds;
    return kinds;
}

QList<int> TagsOf(const ViewKindRegistry::Kind& kind) { return QList<int> { kind.tag } + kind.olderTags; }

// Takes the kind at the index out of the list and its tags out of the reader.
void Remove(int index)
{
    for (int tag : TagsOf(Registered().at(index)))
        serialCreators().remove(tag);
    Registered().removeAt(index);
}
} // namespace

void ViewKindRegistry::Register(const Kind& kind)
{
    VELT_ASSERT_MSG(kind.create, "kind.create");
    // Clears old holders before the append, backwards because Remove shifts later indexes down. A
    // displaced kind loses all its tags, even unshared ones.
    for (int tag : TagsOf(kind))
        for (int i = Registered().size() - 1; i >= 0; --i)
            if (TagsOf(Registered().at(i)).contains(tag))
                Remove(i);
    Registered().append(kind);
    for (int tag : TagsOf(kind))
        serialCreators().insert(tag, kind.create);
}

void ViewKindRegistry::Unregister(int tag)
{
    // Matches the current tag only, not older ones.
    for (int i = 0; i < Registered().size(); ++i)
        if (Registered().at(i).tag == tag) {
            Remove(i);
            return;
        }
}

// The pointer goes into the list, so use it before the next Register or Unregister.
const ViewKindRegistry::Kind* ViewKindRegistry::KindOf(int tag)
{
    for (const Kind& kind : Registered())
        if (TagsOf(kind).contains(tag))
            return &kind;
    return nullptr;
}

QList<ViewKindRegistry::Kind> ViewKindRegistry::Kinds() { return Registered(); }
