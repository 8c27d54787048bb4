#pragma once
// Doubles that older records hold as the raw bytes of the machine that wrote them: little-endian
// IEEE 754, eight bytes each, whatever the stream's own byte order.

class QDataStream;

// False, with the stream marked as read past its end, when fewer than eight bytes are left.
bool ReadLittleEndianDouble(QDataStream& stream, double& value);
void WriteLittleEndianDouble(QDataStream& stream, double value);
