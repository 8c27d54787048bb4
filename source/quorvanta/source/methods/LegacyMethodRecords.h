#pragma once
// The method records that project files older than version 1.07 carry in their plug-in section.
// The program no longer uses them: it reads them field by field to step over them.

class QDataStream;

class LegacyMethodRecords
{
public:
    // Reads the record list of a file of the given version and drops it. A count that the rest of
    // the stream cannot hold fails the stream instead of allocating.
    static void Skip(QDataStream& stream, int version);
};
