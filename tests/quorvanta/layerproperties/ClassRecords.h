/*
 * Parses a space-separated text file into maps keyed by dataset name, which the class building
 * tests compare their results with. A line's first word picks the map and its second the key, and
 * the numbers after them are appended in file order.
 */
#pragma once
// The R records of tests/data/classes: columbus CRIME and NY8 POP8 with classInt's breaks, counts
// and class memberships.

#include "TestPaths.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// What classes.R printed: per dataset name and record kind, the numbers after the class count.
struct ClassRecords
{
    QMap<QString, std::vector<double>> values;
    QMap<QString, std::vector<double>> equal;
    QMap<QString, std::vector<int>> counts;
    QMap<QString, std::vector<int>> fisher;
    QMap<QString, std::vector<int>> quantile;
    QMap<QString, int> classes;

    static ClassRecords Read()
    {
        ClassRecords r;
        QFile file(TestPaths::Data(QStringLiteral("classes/classes.txt")));
        // Without the file the record stays empty, so a lookup of a class count gives 0.
        if (!file.open(QIODevice::ReadOnly))
            return r;
        while (!file.atEnd()) {
            const QStringList f = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
            if (f.size() < 3)
                continue;
            if (f[0] == QLatin1String("values")) {
                for (int i = 2; i < f.size(); ++i)
                    r.values[f[1]].push_back(f[i].toDouble());
                continue;
            }
            // The class count stands before the numbers here: "counts X 2 7 9" sets classes[X] to
            // 2 and appends 7 and 9 to counts[X], while a values line starts its numbers one field
            // earlier.
            r.classes[f[1]] = f[2].toInt();
            for (int i = 3; i < f.size(); ++i) {
                if (f[0] == QLatin1String("equal"))
                    r.equal[f[1]].push_back(f[i].toDouble());
                else if (f[0] == QLatin1String("counts"))
                    r.counts[f[1]].push_back(f[i].toInt());
                else if (f[0] == QLatin1String("fisher"))
                    r.fisher[f[1]].push_back(f[i].toInt());
                else if (f[0] == QLatin1String("quantile"))
                    r.quantile[f[1]].push_back(f[i].toInt());
            }
        }
        return r;
    }
};
