#pragma once
// What the drawable points, lines, polygons and histogram bins share as tree objects of the geometry
// library: the record that starts with their type tag and frame, goes on with the geometry part's own
// record and ends with the object's extra fields; the creator the library calls with a record; and
// the attribute update under the object's lock. Object is the concrete class (its objectId, its
// condition text kTagCondition, SaveExtraFields and RestoreExtraFields), Geometry its geometry part.

#include "MAttributes.h"
#include "layers/AttributeUpdate.h"
#include "layers/MObject.h"

#include <QMutexLocker>

#include <memory>
#include <utility>

template <class Object, class Geometry>
class MVectorObject : public MObject, public Geometry
{
public:
    // The registry's creator: an object read from the record at the stream's position.
    static TreeObject* sCreate(QDataStream& stream, int version)
    {
        std::unique_ptr<Object> object(new Object());
        object->RestoreFromStream(stream, version);
        return object.release();
    }

    // The frame, the geometry's record, the extra fields; clears the dirty flag.
    bool SaveToStream(QDataStream& stream) override
    {
        {
            QMutexLocker locker(&this->Lock());
            WriteFrame(stream, Object::objectId);
            Geometry::SaveToStream(stream);
            static_cast<Object*>(this)->SaveExtraFields(stream);
        }
        this->SetDirty(false);
        return true;
    }

    // False when the stream ended early or failed; a record of another class is the internal error
    // named by the class's condition text.
    bool RestoreFromStream(QDataStream& stream, int version) override
    {
        if (!ReadTag(stream, Object::objectId, Object::kTagCondition))
            return false;
        ReadFrameFields(stream);
        if (stream.status() != QDataStream::Ok || !Geometry::RestoreFromStream(stream, version))
            return false;
        static_cast<Object*>(this)->RestoreExtraFields(stream);
        return stream.status() == QDataStream::Ok;
    }

    bool Restore(QDataStream& stream, int version) override { return RestoreFromStream(stream, version); }

    // Recomputes the pixel rectangle; marks the object dirty when it moved.
    virtual void UpdateRect() = 0;

protected:
    MVectorObject() = default;

    template <class... GeometryArguments>
    explicit MVectorObject(const TimeStamp& stamp, GeometryArguments&&... geometry)
        : MObject(stamp), Geometry(std::forward<GeometryArguments>(geometry)...)
    {
    }

    void SetRect(const QRectF& rect)
    {
        if (ReplaceRect(rect))
            this->SetDirty(true);
    }

    // The shared procedure for the groups of the kind; dirty when the attributes changed.
    bool UpdateFromLook(const LayerLook& look, MAttributes* attributes, int objectId, bool onlyIfShown,
                        AttributeUpdate::Kind kind)
    {
        QMutexLocker locker(&this->Lock());
        const MObjectAttributes before = mAttributes;
        const QList<bool> states = attributes ? attributes->GetObjectAttributes(unsigned(objectId)) : QList<bool>();
        if (!AttributeUpdate::Apply(look, states, objectId, onlyIfShown, kind, mAttributes))
            return true;
        UpdateRect();
        if (mAttributes != before)
            this->SetDirty(true);
        return true;
    }
};
