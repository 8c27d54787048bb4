#pragma once
// What the kriging and simulation tabs share: the discretization controls of a source or a
// destination side, the grid label of a raster side, the acceptability test and summary lines of
// their parameters, the first eight integers of their settings, and the guarded engine call of
// Run with what each kind of failure shows and logs.

#include <QString>

#include <functional>

class CustomMethodParameter;
class DatasetParameter;
class GeographyParameter;
class ParameterList;
class QDataStream;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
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

namespace KrigingDialogFrame {

// Builds the group of a side ("Source" or "Destination") with its parameters' ids.
DiscretizationSide BuildSide(QWidget* page, QVBoxLayout* layout, bool source, int geographyId, int weightId);

// "(m by n grid)" for n random points of a raster side of pixel aspect a; empty otherwise.
QString GridLabel(bool raster, int count, double aspect);

// True unless the parameter is shown and its own test fails; an unknown id is an internal error.
bool Acceptable(const ParameterList& list, int id);
// " <name> = <value>\n" for a shown parameter, empty otherwise.
QString Line(const ParameterList& list, int id);
// The discretization block of the summary; `countMark` replaces a count of 0 when not empty.
QString DiscretizationLines(const ParameterList& list, const DiscretizationSide& side, bool source,
                            int geographyId, int weightId, const QString& countMark);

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
    QString internalError;  // exception dialog
    QString internalErrorLog;
    QString memory;         // with " (%s)" when the exception says something
    QString thrownText;     // "%s": the thrown string
    QString thrownOther;
};

// Calls the engine, showing and logging any failure; the engine's result, false after a failure.
bool GuardedCall(const RunTexts& texts, const std::function<bool()>& engine);

} // namespace KrigingDialogFrame
