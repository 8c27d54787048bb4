#pragma once
// The kinds of view a project file stores, and of the records nested in them: each kind's name,
// the tag its records carry, the tags earlier versions wrote for the same kind and the creator
// that makes an empty one for the record reader. The program's kinds are registered at start-up
// (ViewRecordTypes), the plots of its kinds of graph with those kinds (GraphKindRegistry); a new
// view is one class and one registration.

#include "base/MSerial.h"

#include <QList>
#include <QString>

#include <functional>

class ViewKindRegistry
{
public:
    struct Kind
    {
        Kind() = default;
        Kind(const QString& name, int tag, const QList<int>& olderTags, MSerialCreator create)
            : name(name), tag(tag), olderTags(olderTags), create(create)
        {
        }

        QString name;
        // The tag the kind's records are written under.
        int tag = 0;
        // Tags that earlier versions wrote for the kind; records under them are read as the kind's.
        QList<int> olderTags;
        MSerialCreator create = nullptr;
    };

    // Hands the record reader the kind's creator under its tags; a kind registered before under
    // one of them gives way to it.
    static void Register(const Kind& kind);
    // Takes the kind registered under the tag, and its older tags, from the reader.
    static void Unregister(int tag);

    // The kind whose records carry the tag, now or in an earlier version; null when none.
    static const Kind* KindOf(int tag);
    // The kinds in the order of registration.
    static QList<Kind> Kinds();
};
