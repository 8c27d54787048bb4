/*
 * Builds groups of Qt controls into a dialog page, reads their state back as small integers and
 * summary text, and wraps an engine call in message boxes and log entries. The builders give
 * widgets fixed object names and the parameter ids their caller passes; TieSecondaryDatasets finds
 * its datasets again by name, while Acceptable, Line and DiscretizationLines go by id, so names
 * and ids have to agree on both sides. Widgets belong to their Qt parents, and the returned
 * structs merely point at them. For a run, CallEngine sends the engine through GuardedCall, which
 * turns exceptions into a plain false.
 */
#include "KrigingDialogFrame.h"

#include "ApplicationAPI.h"
#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DecimalParameter.h"
#include "OutputFileParameter.h"
#include "SearchRadiusView.h"
#include "CheckableComboBoxParameter.h"
#include "DatasetParameter.h"
#include "GeographyParameter.h"
#include "ParameterList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QStackedWidget>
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

// Centroids is the fallback: its button is not read, so 1 also comes back if no button is checked.
int DiscretizationSide::Kind() const
{
    if (geography->isChecked())
        return 2;
    return points->isChecked() ? 3 : 1;
}

// The range is tested before the value serves as an index, and a refused kind leaves the current
// choice as it was.
bool DiscretizationSide::SetKind(int kind)
{
    // The order has to match the numbers Kind returns: kind 3 picks buttons[2], the random points.
    QRadioButton* buttons[] = { centroids, geography, points };
    if (kind < 1 || kind > 3)
        return false;
    // Checking one button is enough, because radio buttons with the same parent exclude each other
    // in Qt.
    buttons[kind - 1]->setChecked(true);
    return true;
}

// Leaves the checked button alone, so Kind still reports the earlier choice while the side is
// closed. SetKind and BuildSide do not call this; it has to run after them, and after a change of
// kind or geography, for the visible controls to match.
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

// Trend is the fallback, so 2 also comes back while none of the page's buttons is checked.
// BuildKrigingTypes calls setChecked on none of these three, unlike on the local mean of the other
// page.
int KrigingTypeControls::TypeWithout() const
{
    if (simple->isChecked())
        return 0;
    return ordinary->isChecked() ? 1 : 2;
}

int KrigingTypeControls::TypeWith() const { return localMean->isChecked() ? 0 : 1; }

// Looks at the boxes alone: a pair ticked before the user went back to the local mean still
// counts. Combine it with TypeWith() == 1 to learn whether drifts are in use.
bool KrigingTypeControls::AnyPairChecked() const
{
    return pairBoxes[0]->isChecked() || pairBoxes[1]->isChecked() || pairBoxes[2]->isChecked();
}

// The form keeps a current widget and layout that decide where Radio, Field and Dataset put their
// controls. Both are saved at the start, pointed at each stacked page in turn and put back at the
// end, so the caller goes on adding below the stack.
KrigingTypeControls BuildKrigingTypes(ParameterForm& form, const KrigingTypeIds& ids, const char* simpleText,
                                      const std::function<void()>& afterSimple, const std::function<void()>& afterTrend,
                                      bool numericDrifts)
{
    KrigingTypeControls k;
    QWidget* page = form.CurrentWidget();
    QVBoxLayout* pageLayout = form.CurrentLayout();
    k.stackedWidget = new QStackedWidget(page);
    k.stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    pageLayout->addWidget(k.stackedWidget);

    // Created without a parent; adding it to the stack further down makes the stack its owner.
    auto* without = new QWidget;
    form.Into(without, new QVBoxLayout(without));
    k.simple = form.Radio("mSimpleKrigingWithNoSecInfoRadioButton", simpleText);
    // The callback runs while the form points at this page, so what it adds lands directly under
    // the simple kriging button. An empty function is skipped because calling one would throw
    // std::bad_function_call.
    if (afterSimple)
        afterSimple();
    k.ordinary = form.Radio("mOrdinaryKrigingWithNoSecInfoRadioButton", "Ordinary kriging");
    k.trend = form.Radio("mTrendKrigingWithNoSecInfoRadioButton", "Kriging with a trend");
    auto* trends = form.Field<CheckableComboBoxParameter>("mTrendKrigingWithNoSecInfoTrendsParameter", ids.trend,
                                                          "Trend components");
    // Terms alternate with their initial state: the linear X and Y start on, the three
    // second-order terms off.
    trends->setValuesList(QStringLiteral("X,on,Y,on,X-X,off,X-Y,off,Y-Y,off"));
    if (afterTrend)
        afterTrend();
    form.CurrentLayout()->addStretch(1);
    k.stackedWidget->addWidget(without);

    auto* with = new QWidget;
    form.Into(with, new QVBoxLayout(with));
    k.localMean = form.Radio("mSimpleKrigingWithSecInfoRadioButton",
                             "Simple kriging with local mean (variogram model must use residuals estimator)");
    // Makes TypeWith return 0 from the start, which agrees with the default of CommonSettings.
    k.localMean->setChecked(true);
    form.Dataset("mSimpleKrigingWithSecInfoLocalMeanParameter", ids.localMean, "Local mean dataset", 0, false, false);
    form.Dataset("mSimpleKrigingWithSecInfoVarianceParameter", ids.variance, "Variance dataset", 0, false, true);
    k.drifts = form.Radio("mDriftKrigingWithSecInfoRadioButton", "Kriging with external drifts");
    k.driftLabel = new QLabel(QStringLiteral("Specify up to three drift dataset pairs:"), with);
    k.driftLabel->setObjectName(QStringLiteral("mDriftKrigingLabel"));
    form.CurrentLayout()->addWidget(k.driftLabel);
    // Object names count the pairs from 1, ids from 0. With firstDriftPair = 40, the second pair
    // (pair == 1) is named mDriftKrigingPair2a and 2b and gets ids 42 for the source and 43 for
    // the destination. TieSecondaryDatasets looks the datasets up by these names.
    for (int pair = 0; pair < 3; ++pair) {
        const QByteArray n = QByteArray::number(pair + 1);
        k.pairBoxes[pair] = new QCheckBox(QStringLiteral("Pair %1").arg(pair + 1), with);
        k.pairBoxes[pair]->setObjectName(QStringLiteral("mSpecifyDriftDataset%1CheckBox").arg(pair + 1));
        form.CurrentLayout()->addWidget(k.pairBoxes[pair]);
        form.Dataset(("mDriftKrigingPair" + n + "aDatasetParameter").constData(), ids.firstDriftPair + 2 * pair,
                     "Source dataset", 0, false, false, numericDrifts);
        form.Dataset(("mDriftKrigingPair" + n + "bDatasetParameter").constData(), ids.firstDriftPair + 2 * pair + 1,
                     "Destination dataset", 0, false, false, numericDrifts);
    }
    form.CurrentLayout()->addStretch(1);
    k.stackedWidget->addWidget(with);
    // Without this the caller's next controls would end up on the second stacked page.
    form.Into(page, pageLayout);
    return k;
}

namespace KrigingDialogFrame {

// Brings its own line break, so text that ends with this mark needs none added. The extern
// declaration in the header gives the constant external linkage, which a namespace-scope const
// would otherwise lack.
const QString unspecified = QStringLiteral("<font color=\"red\">[unspecified]</font>\n");

// Digits after the sixth are rounded away: 1234567 becomes "1.23457e+06", while 0.1 stays "0.1".
QString Number(double value) { return QString::number(value, 'g', 6); }

namespace {

// Puts the side into an object name: "m", true and "GridPointsLabel" give mSourceGridPointsLabel.
QString Named(const char* prefix, bool source, const char* rest)
{
    return QString::fromLatin1(prefix) + QLatin1String(source ? "Source" : "Destination") + QLatin1String(rest);
}

// Zero is the minimum, and a spin box shows its special text at the minimum. Its text() therefore
// returns zeroText instead of "0" there, which DiscretizationLines relies on; test value() to
// recognize zero.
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

// The three buttons share the group box as parent, which makes them exclusive, and centroids is
// checked so that Kind starts at 1. Visibility is not settled here; that is left to Refresh. The
// group's own object name says Input or Output, whereas its controls say Source or Destination.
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
    side.maxPoints =
        Counter(side.group, Named("m", source, "DiscretizationMaxPointCountSpinBox"), 1, QStringLiteral("none (0)"));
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
    // Binds the weight to the geography parameter above by id, as the weight's own geography combo
    // is turned off. No weight at all is an accepted choice.
    side.weightParameter->setSameGeoParsList(QString::number(geographyId));
    column->addWidget(side.weightParameter);

    column->addWidget(side.points);
    auto* countRow = new QHBoxLayout;
    side.countLabel = new QLabel(QStringLiteral("Point count per object:"), side.group);
    side.countLabel->setObjectName(QLatin1String(source ? "source" : "destination")
                                   + QStringLiteral("PointCountPerObjectLabel"));
    side.count =
        Counter(side.group, Named("m", source, "DiscretizationRandomPointCountSpinBox"), 10, QStringLiteral("specify"));
    side.gridLabel = new QLabel(QStringLiteral("(m by n grid)"), side.group);
    side.gridLabel->setObjectName(Named("m", source, "GridPointsLabel"));
    countRow->addWidget(side.countLabel);
    countRow->addWidget(side.count);
    countRow->addWidget(side.gridLabel);
    column->addLayout(countRow);
    layout->addWidget(side.group);
    return side;
}

// The tests before the division rule out a zero divisor, and the last line turns a zero, negative
// or undefined ratio into 1. The result is thus positive, as GridLabel needs for its own division.
// Bounds of 200 by 100 with 50 columns and 50 rows have cells of 4 by 2, an aspect of 2.
double PixelAspect(const GeoProps& g)
{
    if (g.columns <= 0 || g.rows <= 0 || g.bounds.height() <= 0)
        return 1.0;
    const double aspect = (g.bounds.width() / g.columns) / (g.bounds.height() / g.rows);
    return aspect > 0 ? aspect : 1.0;
}

// Splits the count into sides whose ratio follows the aspect: 50 points at aspect 2 give sqrt(100)
// = 10 by sqrt(25) = 5. Both sides are cut down, so the grid can hold fewer points than asked for:
// 10 points at aspect 1 give 3 by 3. A count of 0 gives 1 by 1.
QString GridLabel(bool raster, int count, double aspect)
{
    if (!raster)
        return QString();
    // The maximum is taken before the cut to an integer.
    const int m = int(std::max(1.0, std::sqrt(count * aspect) + 1e-15));
    // The tiny addend keeps a root that rounding left just under a whole number, such as 3, from
    // being cut to the number below. The division needs an aspect other than 0.
    const int k = int(std::max(1.0, std::sqrt(count / aspect) + 1e-15));
    return QStringLiteral("(%1 by %2 grid)").arg(m).arg(k);
}

namespace {

// Throws for an unknown id instead of returning null, so the callers use the result untested.
// Inside a guarded engine call the std::logic_error would show up as an internal error.
CustomMethodParameter* Parameter(const ParameterList& list, int id)
{
    CustomMethodParameter* parameter = list.findParameter(id);
    if (!parameter)
        throw std::logic_error("par");
    return parameter;
}

} // namespace

// Activity is tested first, so that a bad entry in a field that does not apply cannot block a run.
bool Acceptable(const ParameterList& list, int id)
{
    CustomMethodParameter* parameter = Parameter(list, id);
    return !parameter->isActive() || parameter->isValid();
}

// Supplies both the leading space and the line break: a parameter named Azimuth with the value 45
// gives " Azimuth = 45\n". Callers that join lines add neither.
QString Line(const ParameterList& list, int id)
{
    CustomMethodParameter* parameter = Parameter(list, id);
    if (!parameter->isActive())
        return QString();
    return QLatin1Char(' ') + parameter->getParName() + QStringLiteral(" = ") + parameter->getValueString()
           + QLatin1Char('\n');
}

// Returns whole lines, each opening with a space and closed by a line break, so the caller can
// append the block to a summary as it is.
QString DiscretizationLines(const ParameterList& list, const DiscretizationSide& side, bool source, int geographyId,
                            int weightId, const QString& countMark)
{
    const QString name = QLatin1String(source ? " Source" : " Destination");
    switch (side.Kind()) {
    case 2:
        // Line completes the sentence begun by "discretization geography" and ends it, so the
        // geography parameter has to be active here. A limit of 0 reads "none (0)", the special
        // text of the spin box. An inactive weight adds nothing.
        return name + QStringLiteral(" discretization scheme: Geography\n") + name
               + QStringLiteral(" discretization geography") + Line(list, geographyId)
               + QStringLiteral(" Discretization point limit = ") + side.maxPoints->text() + QLatin1Char('\n')
               + Line(list, weightId);
    case 3:
        // The mark is inserted as it is and must end its own line, as the constant unspecified
        // does. Without a mark, a count of 0 reads "specify", the special text of the spin box.
        return name + QStringLiteral(" discretization scheme: Random points\n")
               + QStringLiteral(" Random point count = ")
               + (side.count->value() == 0 && !countMark.isEmpty() ? countMark
                                                                   : side.count->text() + QLatin1Char('\n'));
    default: return name + QStringLiteral(" discretization scheme: Centroids\n");
    }
}

// Points the form at the group while the fields are added and back at the caller's page at the
// end. The object names are fixed, so a second group in the same dialog could not be told apart by
// name. The returned view belongs to its frame.
SearchRadiusView* BuildSearchGroup(ParameterForm& form, const char* title, const RadiusField& major,
                                   const RadiusField& minor, int azimuthId)
{
    QWidget* page = form.CurrentWidget();
    QVBoxLayout* pageLayout = form.CurrentLayout();
    auto* group = new QGroupBox(QString::fromLatin1(title), page);
    group->setObjectName(QStringLiteral("searchEllipseGroupBox"));
    form.Into(group, new QVBoxLayout(group));
    form.Decimal("mMaximumEllipseRadiusParameter", major.id, major.label, "", "");
    form.Decimal("mMinimumEllipseRadiusParameter", minor.id, minor.label, "", "");
    form.Decimal("mEllipseAzimuthParameter", azimuthId, "Azimuth", "", "")->setInfo(QStringLiteral("degrees"));
    auto* frame = new QFrame(group);
    frame->setObjectName(QStringLiteral("mSearchEllipseFrame"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setLineWidth(2);
    auto* inFrame = new QVBoxLayout(frame);
    auto* view = new SearchRadiusView(frame);
    view->setObjectName(QStringLiteral("mSearchEllipseView"));
    view->setMinimumSize(200, 150);
    inFrame->addWidget(view);
    form.CurrentLayout()->addWidget(frame);
    pageLayout->addWidget(group);
    form.Into(page, pageLayout);
    return view;
}

// Takes the nine consecutive ids from referenceId to referenceId + 8, which the caller has to keep
// free. The switches sit at + 4 for the lower tail and + 6 for the upper one, and the conditions
// below are built from those numbers.
void BuildBackTransformFields(ParameterForm& form, int referenceId, const char* shownWhen, const char* minimumLabel,
                              const char* maximumLabel, bool referenceChooser, bool numericWeight)
{
    const QString when = QString::fromLatin1(shownWhen);
    // Adds a tail's switch to the common condition, so a field depends on both. With shownWhen
    // "12,Yes" and referenceId 60, the lower exponent gets "12,Yes,64,Yes".
    auto tail = [&](int switchId) { return when + QStringLiteral(",%1,Yes").arg(switchId); };
    auto* reference = form.Dataset("mBackTransformRefDatasetParameter", referenceId,
                                   "Reference dataset for back transform", 0, referenceChooser, false);
    // Reference and weight name each other's ids, so that the tie to a common geography holds
    // whichever of the two is changed.
    reference->setSameGeoParsList(QString::number(referenceId + 1));
    reference->setDepParValuesList(when);
    auto* weight = form.Dataset("mBackTransformWeightDatasetParameter", referenceId + 1,
                                "Weight dataset for back transform", 0, false, true, numericWeight);
    weight->setSameGeoParsList(QString::number(referenceId));
    weight->setDepParValuesList(when);
    form.Decimal("mBackTransformMinSimulatedValueParameter", referenceId + 2, minimumLabel, "", "")
        ->setDepParValuesList(when);
    form.Decimal("mBackTransformMaxSimulatedValueParameter", referenceId + 3, maximumLabel, "", "")
        ->setDepParValuesList(when);
    form.YesNo("mBackTransformUseLowerModelParameter", referenceId + 4,
               "Use lower-tail extrapolation model (power model)")
        ->setDepParValuesList(when);
    // The lower exponent is bounded from below by 1 and the upper one from above by 1; the default
    // of 1 lies on the included end of both ranges.
    form.Decimal("mLowerOmegaParameter", referenceId + 5, "Power model exponent", "1", "[1, inf)")
        ->setDepParValuesList(tail(referenceId + 4));
    form.YesNo("mBackTransformUseUpperModelParameter", referenceId + 6, "Use upper-tail extrapolation model")
        ->setDepParValuesList(when);
    form.Choice("mBackTransformUpperModelTypeParameter", referenceId + 7, "Upper-tail extrapolation model type",
                "Power model,Hyperbolic model", "Power model")
        ->setDepParValuesList(tail(referenceId + 6));
    form.Decimal("mUpperOmegaParameter", referenceId + 8, "Power model exponent", "1", "(-inf, 1]")
        ->setDepParValuesList(tail(referenceId + 6));
}

// Uses matrixId for the switch, + 1 for the file and + 2 for the folder. The file location depends
// on the switch through "<matrixId>,Yes", while the folder has no such condition.
void BuildOutputFields(ParameterForm& form, int matrixId, const char* folderName)
{
    form.YesNo("mGenerateMatrixFileParameter", matrixId, "Generate kriging matrix file");
    auto* file = form.Field<OutputFileParameter>("outputFileParameter", matrixId + 1, "Matrix file location");
    file->setFilterString(QStringLiteral("Text files (*.txt)"));
    file->setDepParValuesList(QStringLiteral("%1,Yes").arg(matrixId));
    form.Folder("mOutputNameParameter", matrixId + 2, folderName);
}

// Call it after BuildKrigingTypes has put its controls under the box: the eight datasets are
// looked up by object name and the results used without a null test. A geoType of 0 keeps the
// types the local mean and variance already have; the drift pairs keep theirs in either case.
void TieSecondaryDatasets(QWidget& box, int geoType, const char* sourceId, const char* destinationId)
{
    for (const char* name :
         { "mSimpleKrigingWithSecInfoLocalMeanParameter", "mSimpleKrigingWithSecInfoVarianceParameter" }) {
        auto* p = box.findChild<DatasetParameter*>(QString::fromLatin1(name));
        if (geoType)
            p->setGeoType(geoType);
        p->setSameGeoParsList(QString::fromLatin1(destinationId));
    }
    for (int pair = 1; pair <= 3; ++pair) {
        box.findChild<DatasetParameter*>(QStringLiteral("mDriftKrigingPair%1aDatasetParameter").arg(pair))
            ->setSameGeoParsList(QString::fromLatin1(sourceId));
        box.findChild<DatasetParameter*>(QStringLiteral("mDriftKrigingPair%1bDatasetParameter").arg(pair))
            ->setSameGeoParsList(QString::fromLatin1(destinationId));
    }
}

// The order is the stored format and has to match the indices in ReadCommon. The cast fixes the
// width at 32 bits, so the record takes 32 bytes; adding or moving a value would shift whatever is
// read after it.
void WriteCommon(QDataStream& stream, const CommonSettings& s)
{
    for (int value : { s.sourceKind, s.sourceLimit, s.sourceCount, s.destinationKind, s.destinationLimit,
                       s.destinationCount, s.typeWithout, s.typeWith })
        stream << qint32(value);
}

// Takes the eight integers in WriteCommon's order and leaves the stream right behind them for the
// caller's own settings. Kinds or a first-page type out of range throw std::logic_error, so the
// caller needs a handler for that.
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
    // Kinds start at 1, so the zeros that a stream cut short leaves would be refused here as a
    // wrong type. That is why the stream's status is tested before the values.
    if (s.sourceKind < 1 || s.sourceKind > 3 || s.destinationKind < 1 || s.destinationKind > 3)
        throw std::logic_error("Invalid discretization type");
    if (s.typeWithout < 0 || s.typeWithout > 2)
        throw std::logic_error("Invalid estimation type");
    return s;
}

// Runs the callback and lets none of its exceptions through; the value returned is the callback's
// own or false. False therefore covers both a failure already shown and an engine that returned
// false by itself, without a box from here.
bool GuardedCall(const RunTexts& texts, const std::function<bool()>& engine)
{
    try {
        return engine();
    } catch (const std::bad_alloc& error) {
        // The exception's own words go in parentheses after the memory text, and are left out with
        // their parentheses when empty.
        const QString what = QString::fromLocal8Bit(error.what());
        const QString text =
            what.isEmpty() ? texts.memory : texts.memory + QStringLiteral(" (") + what + QLatin1Char(')');
        VELT_ShowWarningDialog(QStringLiteral("Insufficient memory"), text);
        VELT_AddToLog(text);
    } catch (const std::logic_error& error) {
        // The plug-in's internal conditions.
        const QString text = QString::fromStdString(error.what());
        VELT_ShowExceptionDialog(texts.internalError, text, text + QStringLiteral("\n\nCall stack:\n"));
        VELT_AddToLog(texts.internalErrorLog);
    } catch (const char* thrown) {
        // Works on a copy because replace changes the string in place and the texts are const.
        const QString text = QString(texts.thrownText).replace(QStringLiteral("%s"), QString::fromUtf8(thrown));
        VELT_ShowWarningDialog(QStringLiteral("Internal error"), text);
        VELT_AddToLog(text);
    } catch (...) {
        // Takes whatever the handlers above do not, std::runtime_error among them, and so shows a
        // fixed text without the exception's message.
        VELT_ShowWarningDialog(QStringLiteral("Internal error"), texts.thrownOther);
        VELT_AddToLog(texts.thrownOther);
    }
    return false;
}

// Equal times pass, so an interval of a single moment is allowed.
bool TimesInOrder(qint64 start, qint64 end)
{
    if (start <= end)
        return true;
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Invalid parameters"),
                         QStringLiteral("The start time can't be greater than the end time"));
    return false;
}

// False also comes back when no file is to be written or none exists yet, so by itself it does not
// mean that the user refused. No is the default button: pressing Enter keeps the old file.
bool ReplaceMatrixFile(bool write, const QString& path)
{
    if (!write || !QFileInfo::exists(path))
        return false;
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Kriging matrix file"),
                                 QStringLiteral("The kriging matrix file %1 already exists.  Replace it?")
                                     .arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void LogInvocation(const QString& method, const QString& summary)
{
    // Both arguments go into one arg call, so a "%2" inside the method name is not taken for the
    // date's place. The summary is appended afterwards, which leaves percent signs in it alone.
    VELT_AddToLog(QStringLiteral("%1 method invoked on %2.\n")
                      .arg(method, QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss")))
                  + summary);
}

// Since GuardedCall returns even after an exception, the steps below it run on success, failure
// and cancellation alike: the button comes back and the log entry gets its closing line.
bool CallEngine(ParameterList& list, const RunTexts& texts, const QString& completion,
                const std::function<bool()>& engine)
{
    emit list.updateRunButtonState(false);
    const bool completed = GuardedCall(texts, [&] {
        // An engine that returns false skips the completion box but still reaches the clean-up
        // below.
        if (!engine())
            return false;
        // Shown inside the guarded call and before the button is enabled again, so Run stays
        // disabled until the user has closed the box.
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Method completed"), completion);
        return true;
    });
    emit list.updateRunButtonState(true);
    VELT_AddToLog(QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
    return completed;
}

} // namespace KrigingDialogFrame
