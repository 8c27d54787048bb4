/*
 * Ties the type tag of each drawable class to its static sCreate function; a new drawable class
 * needs its own line here before its records can be rebuilt.
 */
#include "layers/DrawableObjectTypes.h"

#include "layers/MBinPolygon.h"
#include "layers/MLine.h"
#include "layers/MPoint.h"
#include "layers/MPolygon.h"
#include "layers/MTimePlotLine.h"

void DrawableObjectTypes::Register()
{
    TreeObject::RegisterObjectType(MPoint::objectId, &MPoint::sCreate);
    TreeObject::RegisterObjectType(MLine::objectId, &MLine::sCreate);
    TreeObject::RegisterObjectType(MPolygon::objectId, &MPolygon::sCreate);
    TreeObject::RegisterObjectType(MBinPolygon::objectId, &MBinPolygon::sCreate);
    TreeObject::RegisterObjectType(MTimePlotLine::objectId, &MTimePlotLine::sCreate);
}
