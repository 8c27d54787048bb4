#pragma once
// Reads a tree entry's data in the form QTreeWidgetItem::write gives it (per column its roles and
// values, then the display texts), with every count checked against the bytes left, so that a
// damaged project file cannot make the reader reserve memory it does not hold, and every value read
// by StreamVariant (icons only as small pictures, never as files to open).

class QDataStream;
class QTreeWidgetItem;

class TreeItemRecord
{
public:
    // False, with nothing applied, when the record is damaged.
    static bool Read(QDataStream& stream, QTreeWidgetItem& item);
};
