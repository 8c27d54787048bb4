#pragma once
// Field names made unique in file order: a name already taken gets "_" and the smallest number from
// 2 up that gives a free name (POP, POP_2, POP_3).

#include <QHash>
#include <QSet>
#include <QString>

class UniqueFieldNames
{
public:
    QString Take(const QString& name);

private:
    QSet<QString> mTaken;
    QHash<QString, int> mNextNumber; // where the search for a name's next free number starts
};
