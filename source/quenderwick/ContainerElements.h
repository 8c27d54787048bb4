#pragma once
// The element arrays behind the container data type codes, shared by the owned and the read-only
// containers.

#include "HalfFloat.h"
#include "VELT_DataContainer.h"

namespace ContainerElements {

// The element array a code uses; colour pixels use the unsigned array of their width.
enum class Family { None, Double, Float, Half, Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Text };

inline Family familyOf(VELT_DataContainer::DataType code)
{
    switch (code) {
    case VELT_DataContainer::VectorDouble:
    case VELT_DataContainer::RasterDouble: return Family::Double;
    case VELT_DataContainer::VectorFloat:
    case VELT_DataContainer::RasterFloat: return Family::Float;
    case VELT_DataContainer::VectorHalf:
    case VELT_DataContainer::RasterHalf: return Family::Half;
    case VELT_DataContainer::VectorInt8:
    case VELT_DataContainer::RasterInt8: return Family::Int8;
    case VELT_DataContainer::VectorInt16:
    case VELT_DataContainer::RasterInt16: return Family::Int16;
    case VELT_DataContainer::VectorInt32:
    case VELT_DataContainer::RasterInt32: return Family::Int32;
    case VELT_DataContainer::VectorInt64:
    case VELT_DataContainer::RasterInt64: return Family::Int64;
    case VELT_DataContainer::RasterUInt8:
    case VELT_DataContainer::RasterColor8: return Family::UInt8;
    case VELT_DataContainer::RasterUInt16:
    case VELT_DataContainer::RasterColor16: return Family::UInt16;
    case VELT_DataContainer::RasterUInt32:
    case VELT_DataContainer::RasterColor32: return Family::UInt32;
    case VELT_DataContainer::RasterUInt64:
    case VELT_DataContainer::RasterColor64: return Family::UInt64;
    case VELT_DataContainer::VectorString: return Family::Text;
    default: return Family::None;
    }
}

// Half-precision words read as the numbers they encode; every other element as itself.
struct Plain
{
};
struct Half
{
};

template <typename T>
double readAs(const T& v, Plain)
{
    return static_cast<double>(v);
}

inline double readAs(quint16 v, Half)
{
    double d = 0.0;
    ConvertHalfToDouble(&v, &d);
    return d;
}

} // namespace ContainerElements
