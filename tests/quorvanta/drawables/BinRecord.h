#pragma once
// A histogram cell's record written by hand, field by field: the frame, a polygon of the four
// corners (0, 0) to (4, 2), then the cell's own fields.

#include "RecordBytes.h"

inline QByteArray BinRecord()
{
    RecordBytes r;
    r.Hex("6e69626d");
    for (double v : { 0.0, 4.0, 0.0, 2.0, 5.0, 5.0 })
        r.LeDouble(v);
    r.Hex("ff000000").BeDouble(1).BeDouble(2).BeDouble(30).BeDouble(40);
    r.Hex("ff112233").Hex("ff000000").Hex("ffff9200").Be32(1).Be32(1).Be32(0).Be32(5).Be32(2).Be32(0);
    r.Hex("6c6f7074").Le32(1).Le32(4); // 'tpol', one ring of four corners
    for (double v : { 0.0, 0.0, 4.0, 0.0, 4.0, 2.0, 0.0, 2.0 })
        r.LeDouble(v);
    r.Hex("ff0000ff").Hex("80ff0000").Hex("01").Hex("ff00ff00").Be32(4).Be32(10).Be32(3);
    for (double v : { 1.5, 2.5, 11.0, 12.0, 13.0, 14.0 })
        r.BeDouble(v);
    for (double v : { 10, 60, 50, 60, 10, 20, 50, 20 }) // bottom-left, bottom-right, top-left, top-right
        r.BeDouble(v);
    r.BeDouble(0.25).BeDouble(0.75).Be32(3).Be32(7).Be32(-8).Be32(9);
    return r.bytes;
}
