#include "KrigingDialogFrame.h"

#include "ApplicationAPI.h"
#include "DatasetParameter.h"
#include "GeographyParameter.h"
#include "ParameterList.h"

#include <QDataStream>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

int DiscretizationSide::Kind() const
{
    if (geography->isChecked())
        return 2;
    return points->isChecked() ? 3 : 1;
}

bool DiscretizationSide::SetKind(int kind)
{
    QRadioButton* buttons[] = { centroids, geography, points };
    if (kind < 1 || kind > 3)
        return false;
    buttons[kind - 1]->setChecked(true);
    return true;
}

void DiscretizationSide::Refresh(bool open)
{
    for (QRadioButton* button : { centroids, geography, points })
        button->setEnabled(open);
    const bool byGeography = open && geography->isChecked();
    geographyParameter->setParameterEnabled(byGeography);
    weightParameter->setParameterEnabled(byGeography);
    maxPointsLabel->setVisible(byGeography);
    maxPoints->setVisible(byGeography);
    const bool byPoints = open && points->isChecked();
    countLabel->setVisible(byPoints);
    count->setVisible(byPoints);
    gridLabel->setVisible(byPoints);
}

namespace KrigingDialogFrame {

namespace {

QString Named(const char* prefix, bool source, const char* rest)
{
    return QString::fromLatin1(prefix) + QLatin1String(source ? "Source" : "Destination") + QLatin1String(rest);
}

QSpinBox* Counter(QWidget* page, const QString& name, int step, const QString& zeroText)
{
    auto* box = new QSpinBox(page);
    box->setObjectName(name);
    box->setRange(0, 1000);
    box->setSingleStep(step);
    box->setSpecialValueText(zeroText);
    return box;
}

} // namespace

DiscretizationSide BuildSide(QWidget* page, QVBoxLayout* layout, bool source, int geographyId, int weightId)
{
    DiscretizationSide side;
    side.group = new QGroupBox(source ? QStringLiteral("Source geography discretization options")
                                      : QStringLiteral("Destination geography discretization options"),
                               page);
    side.group->setObjectName(source ? QStringLiteral("mInputGeoDiscretizationGroupBox")
                                     : QStringLiteral("mOutputGeoDiscretizationGroupBox"));
    auto* column = new QVBoxLayout(side.group);
    side.centroids = new QRadioButton(QStringLiteral("Centroids"), side.group);
    side.centroids->setObjectName(Named("m", source, "DiscretizationByCentroidsRadioButton"));
    side.centroids->setChecked(true);
    side.geography = new QRadioButton(QStringLiteral("Discretization geography"), side.group);
    side.geography->setObjectName(Named("m", source, "DiscretizationByGeographyRadioButton"));
    side.points = new QRadioButton(QStringLiteral("Random points"), side.group);
    side.points->setObjectName(Named("m", source, "DiscretizationByPointsRadioButton"));
    column->addWidget(side.centroids);
    column->addWidget(side.geography);

    side.geographyParameter = new GeographyParameter(side.group);
    side.geographyParameter->setObjectName(Named("m", source, "DiscretizationGeographyParameter"));
    side.geographyParameter->parId = geographyId;
    side.geographyParameter->setGeoType(GeoProps::Polygons | GeoProps::Points | GeoProps::Raster);
    column->addWidget(side.geographyParameter);
    auto* limitRow = new QHBoxLayout;
    side.maxPointsLabel = new QLabel(QStringLiteral("Maximum point count:"), side.group);
    side.maxPointsLabel->setObjectName(Named("m", source, "MaxPointsLabel"));
    side.maxPoints = Counter(side.group, Named("m", source, "DiscretizationMaxPointCountSpinBox"), 1,
                             QStringLiteral("none (0)"));
    limitRow->addWidget(side.maxPointsLabel);
    limitRow->addWidget(side.maxPoints);
    column->addLayout(limitRow);
    side.weightParameter = new DatasetParameter(side.group);
    side.weightParameter->setObjectName(Named("m", source, "DiscretizationWeightDatasetParameter"));
    side.weightParameter->parId = weightId;
    side.weightParameter->setParName(QStringLiteral("Weight dataset"));
    side.weightParameter->setGeoType(GeoProps::Polygons | GeoProps::Points | GeoProps::Raster);
    side.weightParameter->setDataType(DatasetParameter::DataType_Numeric);
    side.weightParameter->setShowGeoCombo(false);
    side.weightParameter->setAllowChoiceOfNone(true);
    side.weightParameter->setSameGeoParsList(QString::number(geographyId));
    column->addWidget(side.weightParameter);

    column->addWidget(side.points);
    auto* countRow = new QHBoxLayout;
    side.countLabel = new QLabel(QStringLiteral("Point count per object:"), side.group);
    side.countLabel->setObjectName(QLatin1String(source ? "source" : "destination")
                                   + QStringLiteral("PointCountPerObjectLabel"));
    side.count = Counter(side.group, Named("m", source, "DiscretizationRandomPointCountSpinBox"), 10,
                         QStringLiteral("specify"));
    side.gridLabel = new QLabel(QStringLiteral("(m by n grid)"), side.group);
    side.gridLabel->setObjectName(Named("m", source, "GridPointsLabel"));
    countRow->addWidget(side.countLabel);
    countRow->addWidget(side.count);
    countRow->addWidget(side.gridLabel);
    column->addLayout(countRow);
    layout->addWidget(side.group);
    return side;
}

QString GridLabel(bool raster, int count, double aspect)
{
    if (!raster)
        return QString();
    // The maximum is taken before the cut to an integer.
    const int m = int(std::max(1.0, std::sqrt(count * aspect) + 1e-15));
    const int k = int(std::max(1.0, std::sqrt(count / aspect) + 1e-15));
    return QStringLiteral("(%1 by %2 grid)").arg(m).arg(k);
}

namespace {

CustomMethodParameter* Parameter(const ParameterList& list, int id)
{
    CustomMethodParameter* parameter = list.findParameter(id);
    if (!parameter)
        throw std::logic_error("par");
    return parameter;
}

} // namespace

bool Acceptable(const ParameterList& list, int id)
{
    CustomMethodParameter* parameter = Parameter(list, id);
    return !parameter->isActive() || parameter->isValid();
}

QString Line(const ParameterList& list, int id)
{
    CustomMethodParameter* parameter = Parameter(list, id);
    if (!parameter->isActive())
        return QString();
    return QLatin1Char(' ') + parameter->getParName() + QStringLiteral(" = ") + parameter->getValueString()
        + QLatin1Char('\n');
}

QString DiscretizationLines(const ParameterList& list, const DiscretizationSide& side, bool source,
                            int geographyId, int weightId, const QString& countMark)
{
    const QString name = QLatin1String(source ? " Source" : " Destination");
    switch (side.Kind()) {
    case 2:
        return name + QStringLiteral(" discretization scheme: Geography\n") + name
            + QStringLiteral(" discretization geography") + Line(list, geographyId)
            + QStringLiteral(" Discretization point limit = ") + side.maxPoints->text() + QLatin1Char('\n')
            + Line(list, weightId);
    case 3:
        return name + QStringLiteral(" discretization scheme: Random points\n") + QStringLiteral(" Random point count = ")
            + (side.count->value() == 0 && !countMark.isEmpty() ? countMark : side.count->text() + QLatin1Char('\n'));
    default:
        return name + QStringLiteral(" discretization scheme: Centroids\n");
    }
}

void WriteCommon(QDataStream& stream, const CommonSettings& s)
{
    for (int value : { s.sourceKind, s.sourceLimit, s.sourceCount, s.destinationKind, s.destinationLimit,
                       s.destinationCount, s.typeWithout, s.typeWith })
        stream << qint32(value);
}

CommonSettings ReadCommon(QDataStream& stream)
{
    qint32 values[8] = {};
    for (qint32& value : values)
        stream >> value;
    CommonSettings s;
    s.sourceKind = values[0];
    s.sourceLimit = values[1];
    s.sourceCount = values[2];
    s.destinationKind = values[3];
    s.destinationLimit = values[4];
    s.destinationCount = values[5];
    s.typeWithout = values[6];
    s.typeWith = values[7];
    // A truncated record is the caller's to refuse.
    if (stream.status() != QDataStream::Ok)
        return s;
    if (s.sourceKind < 1 || s.sourceKind > 3 || s.destinationKind < 1 || s.destinationKind > 3)
        throw std::logic_error("Invalid discretization type");
    if (s.typeWithout < 0 || s.typeWithout > 2)
        throw std::logic_error("Invalid estimation type");
    return s;
}

bool GuardedCall(const RunTexts& texts, const std::function<bool()>& engine)
{
    try {
        return engine();
    } catch (const std::bad_alloc& error) {
        const QString what = QString::fromLocal8Bit(error.what());
        const QString text = what.isEmpty() ? texts.memory : texts.memory + QStringLiteral(" (") + what + QLatin1Char(')');
        VELT_ShowWarningDialog(QStringLiteral("Insufficient memory"), text);
        VELT_AddToLog(text);
    } catch (const std::logic_error& error) {
        // The plug-in's internal conditions.
        const QString text = QString::fromStdString(error.what());
        VELT_ShowExceptionDialog(texts.internalError, text, text + QStringLiteral("\n\nCall stack:\n"));
        VELT_AddToLog(texts.internalErrorLog);
    } catch (const char* thrown) {
        const QString text = QString(texts.thrownText).replace(QStringLiteral("%s"), QString::fromUtf8(thrown));
        VELT_ShowWarningDialog(QStringLiteral("Internal error"), text);
        VELT_AddToLog(text);
    } catch (...) {
        VELT_ShowWarningDialog(QStringLiteral("Internal error"), texts.thrownOther);
        VELT_AddToLog(texts.thrownOther);
    }
    return false;
}

} // namespace KrigingDialogFrame
