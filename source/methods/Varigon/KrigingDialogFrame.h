#pragma once
// What the kriging and simulation tabs share: the discretization controls of a source or a
// destination side, the grid label of a raster side, the acceptability test and summary lines of
// their parameters, the first eight integers of their settings, and the guarded engine call of
// Run with what each kind of failure shows and logs.

#include "CustomMethodParameter.h"
#include "GeoProps.h"
#include "ParameterForm.h"

#include <QString>
#include <QVBoxLayout>
#include <QtGlobal>

#include <functional>

class DatasetParameter;
class QCheckBox;
class QStackedWidget;
class SearchRadiusView;
class GeographyParameter;
class ParameterList;
class QDataStream;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

// The discretization controls of one side; kinds 1 "Centroids", 2 "Discretization geography",
// 3 "Random points".
struct DiscretizationSide
{
    QGroupBox* group = nullptr;
    QRadioButton* centroids = nullptr;
    QRadioButton* geography = nullptr;
    QRadioButton* points = nullptr;
    GeographyParameter* geographyParameter = nullptr;
    QLabel* maxPointsLabel = nullptr;
    QSpinBox* maxPoints = nullptr;
    DatasetParameter* weightParameter = nullptr;
    QLabel* countLabel = nullptr;
    QSpinBox* count = nullptr;
    QLabel* gridLabel = nullptr;

    int Kind() const;
    // False for a kind outside 1 to 3.
    bool SetKind(int kind);
    // Enables and shows the controls of the checked kind; `open` is false for a point geography,
    // whose side has nothing to discretize.
    void Refresh(bool open);
};

// The kinds of kriging on two stacked pages: without secondary information (simple, ordinary,
// with a trend) and with it (a local mean, or up to three pairs of drift datasets).
struct KrigingTypeControls
{
    QStackedWidget* stackedWidget = nullptr;
    QRadioButton* simple = nullptr;
    QRadioButton* ordinary = nullptr;
    QRadioButton* trend = nullptr;
    QRadioButton* localMean = nullptr;
    QRadioButton* drifts = nullptr;
    QLabel* driftLabel = nullptr;
    QCheckBox* pairBoxes[3] = {};

    // 0 simple, 1 ordinary, 2 trend on the first page; 0 local mean, 1 drifts on the second.
    int TypeWithout() const;
    int TypeWith() const;
    bool AnyPairChecked() const;
};

struct KrigingTypeIds
{
    int trend, localMean, variance, firstDriftPair; // the pairs follow: source, destination
};

// `afterSimple` and `afterTrend` add what a dialog has under those buttons.
KrigingTypeControls BuildKrigingTypes(ParameterForm& form, const KrigingTypeIds& ids, const char* simpleText,
                                      const std::function<void()>& afterSimple, const std::function<void()>& afterTrend,
                                      bool numericDrifts);

namespace KrigingDialogFrame {

constexpr int AnyArea = GeoProps::Polygons | GeoProps::Points | GeoProps::Raster;
// The summary's mark of a choice still to make.
extern const QString unspecified;
// Numbers the tabs put into decimal fields: six significant digits, general format.
QString Number(double value);

// Builds the group of a side ("Source" or "Destination") with its parameters' ids.
DiscretizationSide BuildSide(QWidget* page, QVBoxLayout* layout, bool source, int geographyId, int weightId);

// Width over height of one cell of a raster, as the engine lays its random points out; 1 for
// anything else.
double PixelAspect(const GeoProps& geography);
// "(m by n grid)" for n random points of a raster side of pixel aspect a; empty otherwise.
QString GridLabel(bool raster, int count, double aspect);

// True unless the parameter is shown and its own test fails; an unknown id is an internal error.
bool Acceptable(const ParameterList& list, int id);
// " <name> = <value>\n" for a shown parameter, empty otherwise.
QString Line(const ParameterList& list, int id);
// The discretization block of the summary; `countMark` replaces a count of 0 when not empty.
QString DiscretizationLines(const ParameterList& list, const DiscretizationSide& side, bool source, int geographyId,
                            int weightId, const QString& countMark);

// The search group: the radius fields, the azimuth and the picture of the search over the data.
struct RadiusField
{
    int id;
    const char* label;
};
SearchRadiusView* BuildSearchGroup(ParameterForm& form, const char* title, const RadiusField& major,
                                   const RadiusField& minor, int azimuthId);
// The back transform's reference and weight datasets, value limits and tail models, with ids from
// `referenceId` on, each shown while `shownWhen` holds.
void BuildBackTransformFields(ParameterForm& form, int referenceId, const char* shownWhen, const char* minimumLabel,
                              const char* maximumLabel, bool referenceChooser, bool numericWeight);
// The matrix file choice, its location and the output folder name, with ids from `matrixId` on.
void BuildOutputFields(ParameterForm& form, int matrixId, const char* folderName);
// The local mean and variance take the destination's geography, the drift pairs the source's and
// the destination's.
void TieSecondaryDatasets(QWidget& box, int geoType, const char* sourceId, const char* destinationId);

// The first eight integers of the settings.
struct CommonSettings
{
    int sourceKind = 1, sourceLimit = 0, sourceCount = 0;
    int destinationKind = 1, destinationLimit = 0, destinationCount = 0;
    int typeWithout = 1, typeWith = 0;
};
void WriteCommon(QDataStream& stream, const CommonSettings& settings);
CommonSettings ReadCommon(QDataStream& stream);

// The texts of one method's run.
struct RunTexts
{
    QString internalError; // exception dialog
    QString internalErrorLog;
    QString memory;     // with " (%s)" when the exception says something
    QString thrownText; // "%s": the thrown string
    QString thrownOther;
};

// Calls the engine, showing and logging any failure; the engine's result, false after a failure.
bool GuardedCall(const RunTexts& texts, const std::function<bool()>& engine);

// False, after the box, when the start lies after the end.
bool TimesInOrder(qint64 start, qint64 end);
// Whether the run may replace the matrix file: asked only when a file is to be written where one
// already is (a project from elsewhere may name any file); false when the user says No.
bool ReplaceMatrixFile(bool write, const QString& path);
// "<method> method invoked on <now>.\n" and the summary.
void LogInvocation(const QString& method, const QString& summary);
// The engine called with Run disabled around it, its completion box when it completed, and the
// closing line of the run's log; the engine's result.
bool CallEngine(ParameterList& list, const RunTexts& texts, const QString& completion,
                const std::function<bool()>& engine);

} // namespace KrigingDialogFrame
