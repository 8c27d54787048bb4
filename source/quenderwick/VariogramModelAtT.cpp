/*
 * Treats a variogram model at one time as the sum of its basic structures, and derives value,
 * sill, range and validity from that list. Power structures are the special case throughout: they
 * have no finite sill or range, so the methods report them by a marker or a false result.
 */
#include "VariogramModelAtT.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>

VariogramModelAtT::VariogramModelAtT()
{
    // The starting pair is not yet valid: the spherical structure needs a positive contribution
    // and positive ranges to pass isValid.
    basicModels.append(VariogramBasicModel(VariogramBasicModel::Nugget, 0.0, 0.0, 0.0, 0.0));
    basicModels.append(VariogramBasicModel(VariogramBasicModel::Spherical, 0.0, 0.0, 0.0, 0.0));
}

bool VariogramModelAtT::isValid() const
{
    for (const VariogramBasicModel& structure : basicModels)
        if (structure.type != VariogramBasicModel::Nugget && !structure.isValid())
            return false;
    return true;
}

void VariogramModelAtT::rescale(double factor)
{
    // Only contributions are divided, ranges stay: a factor of 4 turns 2 into 0.5. The factor must
    // not be zero.
    for (VariogramBasicModel& structure : basicModels)
        structure.contribution /= factor;
}

double VariogramModelAtT::GetSill() const
{
    double sill = 0.0;
    for (const VariogramBasicModel& structure : basicModels) {
        // One power structure makes the total unbounded, reported as -1 whatever the others add.
        if (structure.type == VariogramBasicModel::Power)
            return -1.0;
        sill += structure.contribution;
    }
    return sill;
}

double VariogramModelAtT::GetModelValue(double h, double direction) const
{
    double value = 0.0;
    for (const VariogramBasicModel& structure : basicModels)
        value += structure.GetBasicModelValue(h, direction);
    return value;
}

bool VariogramModelAtT::GetEpsilonRange(double epsilon, double& range) const
{
    range = 0.0;
    // Each structure gets an equal part of the tolerance: 0.01 over two structures asks each for
    // 0.005. An empty list never uses the share and gives range 0.
    const double share = epsilon / basicModels.size();
    for (const VariogramBasicModel& structure : basicModels) {
        if (structure.type == VariogramBasicModel::Power) {
            range = HUGE_VAL;
            return false;
        }
        range = std::max(range, structure.GetEpsilonRange(share));
    }
    return true;
}

QDataStream& operator<<(QDataStream& stream, const VariogramModelAtT& model)
{
    stream << static_cast<qint32>(model.basicModels.size());
    for (const VariogramBasicModel& structure : model.basicModels)
        stream << structure;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, VariogramModelAtT& model)
{
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (count < 0) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // Appended one by one, so a count larger than the data cannot make a large allocation.
    QVector<VariogramBasicModel> structures;
    for (qint32 i = 0; i < count; ++i) {
        VariogramBasicModel structure;
        stream >> structure;
        if (stream.status() != QDataStream::Ok)
            return stream;
        structures.append(structure);
    }
    // Replaces the list, default pair included, only after all structures were read; a failure
    // keeps the old one.
    model.basicModels = structures;
    return stream;
}
