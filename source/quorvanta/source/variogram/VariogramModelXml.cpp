/*
 * Turns a model into XML text in two passes: the first parts the nugget from the structures, so
 * that their number is known for the root element, and the second writes one numbered element per
 * structure. The text is put together line by line and returned as Latin-1 bytes.
 */
#include "variogram/VariogramModelXml.h"

#include <QStringList>

namespace {

// Null for a type without a name here, the nugget included; Document then leaves the type
// attribute out.
const char* TypeName(int type)
{
    switch (type) {
    case VariogramBasicModel::Spherical: return "Spherical";
    case VariogramBasicModel::Exponential: return "Exponential";
    case VariogramBasicModel::Gaussian: return "Gaussian";
    case VariogramBasicModel::Power: return "Power";
    case VariogramBasicModel::Cubic: return "Cubic";
    default: return nullptr;
    }
}

// Brings its own leading space, so that attributes can be strung together. The value goes in
// unescaped, so it must hold no quotes or markup characters.
QString Attribute(const char* name, const QString& value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
}

} // namespace

QString VariogramModelXml::Number(double value) { return QString::number(value, 'G', 15); }

QByteArray VariogramModelXml::Document(const VariogramModelAtT& model)
{
    double nugget = 0.0;
    QVector<VariogramBasicModel> structures;
    bool nuggetSeen = false;
    for (const VariogramBasicModel& basic : model.basicModels) {
        if (basic.type != VariogramBasicModel::Nugget)
            structures.append(basic);
        else if (!nuggetSeen) {
            // The first nugget counts and later ones are dropped: nugget 0.2, spherical, nugget
            // 0.1 give nugget 0.2 and a structures_count of 1.
            nugget = basic.contribution;
            nuggetSeen = true;
        }
    }
    const QString indent(4, QLatin1Char(' '));
    QStringList lines;
    const QString root = QStringLiteral("<variogram_model") + Attribute("nugget", Number(nugget))
                         + Attribute("structures_count", QString::number(structures.size()));
    // A root without structures has no children and closes in place.
    if (structures.isEmpty())
        return (root + QStringLiteral("/>")).toLatin1();
    lines << root + QLatin1Char('>');
    for (int n = 0; n < structures.size(); ++n) {
        const VariogramBasicModel& structure = structures.at(n);
        const QString name = QStringLiteral("structure_%1").arg(n + 1);
        QString open = indent + QLatin1Char('<') + name + Attribute("contribution", Number(structure.contribution));
        if (const char* type = TypeName(structure.type))
            open += Attribute("type", QLatin1String(type));
        lines << open + QLatin1Char('>');
        // minimumRange goes out as medium; min is a fixed 0.
        lines << indent + indent + QStringLiteral("<ranges") + Attribute("max", Number(structure.maximumRange))
                     + Attribute("medium", Number(structure.minimumRange)) + Attribute("min", QStringLiteral("0"))
                     + QStringLiteral("/>");
        // The azimuth is written in radians, as the tab's GetBasicModel stores it.
        lines << indent + indent + QStringLiteral("<angles") + Attribute("x", Number(structure.azimuth))
                     + Attribute("y", QStringLiteral("0")) + Attribute("z", QStringLiteral("0")) + QStringLiteral("/>");
        lines << indent + QStringLiteral("</") + name + QLatin1Char('>');
    }
    lines << QStringLiteral("</variogram_model>");
    return lines.join(QLatin1Char('\n')).toLatin1();
}
