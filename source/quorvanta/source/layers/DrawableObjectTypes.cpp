#include "DrawableObjectTypes.h"

#include "MBinPolygon.h"
#include "MLine.h"
#include "MPoint.h"
#include "MPolygon.h"

void DrawableObjectTypes::Register()
{
    TreeObject::RegisterObjectType(MPoint::objectId, &MPoint::sCreate);
    TreeObject::RegisterObjectType(MLine::objectId, &MLine::sCreate);
    TreeObject::RegisterObjectType(MPolygon::objectId, &MPolygon::sCreate);
    TreeObject::RegisterObjectType(MBinPolygon::objectId, &MBinPolygon::sCreate);
}
