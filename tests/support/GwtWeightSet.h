#pragma once
// A spatial weight set read from GWT text (a header line, then "origin neighbour weight" lines with
// objects numbered from 1, up to the first empty line) and added to a vector geography under its
// name, replacing a set of that name, so that tests of the method plug-ins make their weights with
// the data library alone.

#include "AdjacencySet.h"
#include "MGeoData.h"
#include "TimeStamp.h"
#include "neighborDatum.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <limits>
#include <memory>

// The new set's id; -1, with the reason, for an unreadable file, an object number outside the
// geography or a weight that no float holds, and nothing is added then.
inline int AddGwtWeightSet(MGeoData& geography, const QString& path, const QString& name, const TimeStamp& stamp,
                           QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open ") + path;
        return -1;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    const unsigned objectCount = geography.GetObjectCount();
    const auto object = [&](const QString& token, int& index) {
        bool isNumber = false;
        const int number = token.toInt(&isNumber, 10);
        index = number - 1;
        if (isNumber && number > 0 && unsigned(index) < objectCount)
            return true;
        error = QStringLiteral("no object %1").arg(token);
        return false;
    };
    QMap<int, QVector<neighborDatum>> rows;
    bool includesEgo = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).simplified();
        if (line.isEmpty())
            break;
        const QStringList tokens = line.split(QLatin1Char(' '));
        neighborDatum entry;
        int origin = -1;
        if (!object(tokens.value(0), origin) || !object(tokens.value(1), entry.id))
            return -1;
        bool isNumber = false;
        const double value = tokens.value(2).toDouble(&isNumber);
        if (isNumber && (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())) {
            error = QStringLiteral("the weight on line %1 is not a finite number").arg(i + 1);
            return -1;
        }
        entry.weight = isNumber ? float(value) : 0.0f;
        includesEgo = includesEgo || entry.id == origin;
        rows[origin].append(entry);
    }
    auto set = std::make_unique<AdjacencySet>(name, &geography, false, false);
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        row.value().squeeze();
        if (!set->AddToSpatialWeights(row.key(), row.value(), stamp, true)) {
            error = QStringLiteral("the set refuses the row of object %1").arg(row.key() + 1);
            return -1;
        }
    }
    set->SetIncludeEgo(includesEgo);
    for (int id : geography.GetSpatialWeightsIds())
        if (geography.GetSpatialWeightSet(id)->GetName() == name)
            geography.RemoveSpatialWeightSet(id);
    const int id = set->GetId();
    return geography.AddSpatialWeightSet(set.release()) ? id : -1;
}
