/*
 * Describes the Q and Qf forms as data and runs either method from one dialog class. QDescription
 * lists the parameters by id, QfDescription rewrites that list with new ids, and the QBaseDlg
 * constructor builds the panel from the result. A change in the panel goes through
 * processChangedParameter, which renews the review text and the Run button's state. Run hands over
 * the values in id order, so the ids and the layout passed to the method have to agree.
 */
#include "QBaseDlg.h"

#include "ComboBoxParameter.h"
#include "ParameterList.h"
#include "QParameterLayout.h"
#include "TolvernQRun.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTextEdit>

namespace {
const char* const RandomizationsInfo =
    "The significance of the statistic is determined by repeatedly<br>randomizing the data values associated with "
    "the objects.  The number of randomizations determines the minimum p-value you can resolve.  It must be >= 9.";
const char* const MethodInfoText =
    "Method used for determining the significance of the test statistic.<br>Id shuffling scrambles the objects' "
    "case/control status for each randomization trial;<br>A case-weight dataset specifies sampling weights for each "
    "person being a case.  Id shuffling is equivalent to all the weights being equal";
const char* const DiagnosisInfo =
    "Dataset specifying the date of diagnosis.<br> Integer format: YYYY, YYYYMM, YYYYMMDD, HHMMSS, YYYYMMDDHHMMSS";
const char* const ExposureInfo = "The duration of exposure to the disease or causative agent<br>Units: years (date "
                                 "and date-time format) or hours (time format)";
const char* const LatencyInfo = "The time between the disease exposure and the diagnosis date<br>Units: years (date "
                                "and date-time format) or hours (time format)";

// Sets up a 'D' parameter with an empty default and range. The same and other arguments are comma
// lists of parameter ids, so they have to change whenever the ids do.
FormParameter Dataset(const char* object, int id, const char* name, const char* dependency, const char* info, int place,
                      const char* same, const char* other, bool integerData, bool showGeography)
{
    FormParameter p { 'D', object, id, name, "", "", dependency, info, place };
    p.sameGeography = same;
    p.otherGeography = other;
    p.integerData = integerData;
    p.showGeography = showGeography;
    return p;
}

// Builds a 'T' parameter. Below and above hold the id of the partner time, or -1 for none: start
// time 8 passes below 9 and end time 9 passes above 8, so each half of the pair names the other.
FormParameter Time(const char* object, int id, const char* name, const char* dependency, const char* info, int place,
                   int usage, int below, int above, const char* associated)
{
    FormParameter p { 'T', object, id, name, "", "", dependency, info, place };
    p.usage = usage;
    p.below = below;
    p.above = above;
    p.associated = associated;
    return p;
}

FormParameter Bounded(FormParameter p, int below, int above)
{
    p.below = below;
    p.above = above;
    return p;
}

FormParameter Associated(FormParameter p, const char* associated)
{
    p.associated = associated;
    return p;
}

// The Q dialog's parameters; the focus dialog's are made from them.
QDialogDescription QDescription()
{
    QDialogDescription d;
    d.objectName = "QDlgBase";
    d.exposureSubPages = { "page_5", "page_6", "page_7", "page_8" };
    // Ids run from 0 to 23 in list order. Dependencies are pairs of an id and the text chosen
    // there, so "12,Retrospective,13,No" asks for both choices. Renumbering a parameter or
    // rewording a choice means changing these strings, the exposure lines and QfDescription too.
    d.parameters = {
        Dataset("ccDatasetParameter", 0, "Case/control dataset", "",
                "Integer-valued dataset indicating the case or control status of each person (zeros are considered "
                "controls)",
                -1, "2,14,18", "", true, true),
        { 'C', "randMethodParameter", 1, "Randomization method", "Id shuffling", "Id shuffling,Use case-weight dataset",
          "", MethodInfoText, -1 },
        Dataset("caseProbDatasetParameter", 2, "Case weight dataset", "1,Use case-weight dataset",
                "A dataset defining the case weight for each person during randomization", -1, "0,14,18", "", false,
                false),
        { 'I', "integerParameter", 3, "Number of randomizations", "99", "[9,inf)", "", RandomizationsInfo, -1 },
        { 'R', "decimalParameter", 4, "Alpha level", "0.05", "(0,1.0)", "",
          "The significance level of the statistic.  It must be between 0.0 and 1.0", -1 },
        { 'C', "comboBoxParameter", 5, "Neighbor determination", "k nearest neighbors", "k nearest neighbors,Distance",
          "", "Method used to determine neighbors", -1 },
        { 'I', "integerParameter_2", 6, "Number of neighbors (k)", "5", "[2,inf)", "5,k nearest neighbors", "", -1 },
        { 'R', "distanceParameter", 7, "Neighbor range", "1000", "[0,inf)", "5,Distance", "", -1 },
        Time("startTimeParameter", 8, "Start time", "", "The start time for the Q statistic", -1, 0, 9, -1, "0"),
        Time("endTimeParameter", 9, "End time", "", "The end time for the Q statistic", -1, 1, -1, 8, "0"),
        { 'B', "boolParameter", 10, "Test for number of significant statistics", "Yes", "", "",
          "Select \"yes\" to have the method test for the significance of the observed number of significant Qi, "
          "Qit, and Qt statistics",
          -1 },
        { 'I', "integerParameter_3", 11, "Number of randomizations for num(Q*) distributions", "99", "[9,inf)",
          "10,Yes",
          "The number of randomizations used to construct the distributions of num(Qit*), num(Qi*) and num(Qt*)", -1 },
        { 'C', "exposureTypeParameter", 12, "Exposure period type", "Continuous",
          "Continuous,Retrospective,By age,By cohort", "", "Defines the temporal nature of exposure", -2 },
        { 'B', "boolParameter_3", 13, "Calculate dates of diagnosis from last observations", "Yes", "", "",
          "Choose \"Yes\" if the last observation date for each person should be considered the date of their "
          "diagnosis",
          1 },
        Dataset("datasetParameter", 14, "Date-of-diagnosis dataset", "12,Retrospective,13,No", DiagnosisInfo, 1,
                "0,2,18", "", true, false),
        { 'R', "decimalParameter_2", 15, "Exposure duration (years)", "10", "(0,inf)", "12,Retrospective", ExposureInfo,
          1 },
        { 'R', "decimalParameter_3", 16, "Latency duration (years)", "10", "[0,inf)", "12,Retrospective", LatencyInfo,
          1 },
        { 'B', "boolParameter_2", 17, "Calculate birth dates from first observations", "Yes", "", "",
          "Choose \"Yes\" if the first observation of an individual is their date of birth", 2 },
        Dataset("datasetParameter_2", 18, "Date-of-birth dataset", "12,By age,17,No",
                "Dataset specifying the date of birth.<br>Integer format: YYYY, YYYYMM, YYYYMMDD, HHMMSS, "
                "YYYYMMDDHHMMSS",
                2, "0,2,14", "", true, false),
        Bounded({ 'I', "integerParameter_4", 19, "Start age (years)", "10", "(0,inf)", "12,By age",
                  "The initial age at which an individual is vulnerable to exposure (years)", 2 },
                20, -1),
        Bounded({ 'I', "integerParameter_5", 20, "End age (years)", "20", "(0,inf)", "12,By age",
                  "The age after which the individual is no longer vulnerable to exposure (years)", 2 },
                -1, 19),
        Time("timeParameter", 21, "Start date", "12,By cohort",
             "The initial date at which an individual is vulnerable to exposure", 3, 0, 22, -1, "0"),
        Time("timeParameter_2", 22, "End date", "12,By cohort",
             "The date after which the individual is no longer vulnerable to exposure", 3, 1, -1, 21, "0"),
        Associated({ 'S', "stringParameter", 23, "Output folder name", "Q(%1)", "", "",
                     "The folder name containing datasets the method creates", -3 },
                   "12"),
    };
    // Ids 0 to 12 are common to all exposure types; 13 to 22 reach the review only through
    // exposureLines, and the folder, 23, is printed last.
    d.lastInputId = 12;
    // The keys are choices of parameter 12 word for word. GetInputSummary tests the second id of a
    // list for being active, which is why the dataset stands there.
    d.exposureLines = { { QStringLiteral("Retrospective"), { 13, 14, 15, 16 } },
                        { QStringLiteral("By age"), { 17, 18, 19, 20 } },
                        { QStringLiteral("By cohort"), { 21, 22 } } };
    d.folderId = 23;
    d.method = "Q";
    d.run = [](const QVector<MethodParameter>& values, MethodReport* report) {
        return RunQStatistics(values, report, QLayout);
    };
    return d;
}

// The focus dialog: the focus geography at 1, every later id one higher, no exposure by age.
QDialogDescription QfDescription()
{
    const QDialogDescription q = QDescription();
    QDialogDescription d;
    d.objectName = "QfDlgBase";
    d.exposureSubPages = { "page_5", "page_6", "page_8" };
    // Ids 1 to 16 move up by one to make room for the focus geography, and those after the four
    // birth and age ids move down by three: 16 becomes 17, 21 becomes 18 and 23 becomes 20.
    const auto shifted = [](int id) { return id >= 17 ? id - 3 : id + 1; };
    for (FormParameter p : q.parameters) {
        // These four have to be dropped before the shift, since 17 to 20 would come out as 14 to
        // 17 and collide with the shifted 13 to 16.
        if (p.id >= 17 && p.id <= 20)
            continue;
        // The case/control dataset keeps id 0, so references to "0" survive the renumbering.
        if (p.id > 0)
            p.id = shifted(p.id);
        // A positive place is the index of the exposure sub-page; without the by-age page the
        // cohort page moves from 3 to 2.
        if (p.place == 3)
            p.place = 2;
        d.parameters.append(p);
    }
    FormParameter focus {
        'G', "focusGeographyParameter",
        1,   "Focus geography",
        "",  "",
        "",  "The point geography whose locations are tracked through time to determine case clustering",
        -1
    };
    // Parameters 0, 3 and 15 are this form's three datasets: case/control, case weight and
    // diagnosis.
    focus.otherGeography = "0,3,15";
    // Inserting at index 1 makes list order equal id order again: 24 parameters less 4 plus this
    // one give 21.
    d.parameters.insert(1, focus);
    // Shifting p.id leaves the ids inside dependencies, geography lists, below, above and
    // associated as they were in Q, so each parameter that names a moved one is corrected here by
    // its object name. A new reference of that kind in QDescription needs a branch here as well.
    for (FormParameter& p : d.parameters) {
        const QString name = QString::fromUtf8(p.object);
        if (name == QLatin1String("ccDatasetParameter")) {
            p.sameGeography = "3,15";
            p.otherGeography = "1";
        } else if (name == QLatin1String("randMethodParameter")) {
        } else if (name == QLatin1String("caseProbDatasetParameter")) {
            p.dependency = "2,Use case-weight dataset";
            p.sameGeography = "0,15";
            p.otherGeography = "1";
        } else if (name == QLatin1String("integerParameter")) {
            p.info = "The significance of the statistic is determined by repeatedly\nrandomizing the data values "
                     "associated with the objects.  The number of\nrandomizations determines the minimum p-value you "
                     "can resolve.\nIt must be >= 9.";
        } else if (name == QLatin1String("integerParameter_2")) {
            p.dependency = "6,k nearest neighbors";
        } else if (name == QLatin1String("distanceParameter")) {
            p.dependency = "6,Distance";
        } else if (name == QLatin1String("startTimeParameter")) {
            // The start time is now 9 and the end time 10, so each partner id is one higher than
            // in Q.
            p.below = 10;
        } else if (name == QLatin1String("endTimeParameter")) {
            p.above = 9;
        } else if (name == QLatin1String("boolParameter")) {
            p.info = "Select \"yes\" to have the method test for the significance of the observed number of "
                     "significant Qfi, Qfit, and Qft statistics";
        } else if (name == QLatin1String("integerParameter_3")) {
            p.name = "Number of randomizations for num(Qf*) distributions";
            p.dependency = "11,Yes";
            p.info = "The number of randomizations used to construct the distributions of num(Qfit*), num(Qfi*) and "
                     "num(Qft*)";
        } else if (name == QLatin1String("exposureTypeParameter")) {
            // The choices keep the order of exposureSubPages, so By cohort at index 2 goes with
            // page_8.
            p.range = "Continuous,Retrospective,By cohort";
        } else if (name == QLatin1String("datasetParameter")) {
            p.dependency = "13,Retrospective,14,No";
            p.sameGeography = "0,3";
            p.otherGeography = "1";
        } else if (name == QLatin1String("decimalParameter_2") || name == QLatin1String("decimalParameter_3")) {
            p.dependency = "13,Retrospective";
        } else if (name == QLatin1String("timeParameter")) {
            p.dependency = "13,By cohort";
            p.below = 19;
        } else if (name == QLatin1String("timeParameter_2")) {
            p.dependency = "13,By cohort";
            p.above = 18;
        } else if (name == QLatin1String("stringParameter")) {
            p.defaultValue = "Qf(%1)";
            p.associated = "13";
        }
    }
    d.lastInputId = 13;
    d.exposureLines = { { QStringLiteral("Retrospective"), { 14, 15, 16, 17 } },
                        { QStringLiteral("By cohort"), { 18, 19 } } };
    d.folderId = 20;
    d.method = "Qf";
    d.run = [](const QVector<MethodParameter>& values, MethodReport* report) {
        return RunQStatistics(values, report, QfLayout);
    };
    return d;
}

// Blocks until the user closes the box, so callers finish first whatever must not wait. The parent
// is the active window because the dialog itself is never on screen.
void Warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
} // namespace

// Keeps a copy of the description, since QDlg and QfDlg pass a temporary while Run and
// GetInputSummary read it for as long as the dialog lives.
QBaseDlg::QBaseDlg(const QDialogDescription& description) : mDescription(description)
{
    setupUi(this, description.objectName, description.parameters, description.exposureSubPages);
}

QDlg::QDlg() : QBaseDlg(QDescription()) {}

QfDlg::QfDlg() : QBaseDlg(QfDescription()) {}

void QBaseDlg::Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                          const QMap<int, VariogramModelProps>& variogramModels,
                          const QVector<MethodParameter>& presets)
{
    // Connected before initialize so that a change signalled during it already reaches the slot.
    // Each call adds a connection, so one call per dialog is assumed.
    connect(mToolBox, &ParameterList::parameterChanged, this, &QBaseDlg::processChangedParameter);
    mToolBox->initialize(geographies, datasets, variogramModels, presets);
    UpdateSummary();
}

void QBaseDlg::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change)
{
    mToolBox->geographiesChanged(geography, datasets, change);
}

void QBaseDlg::OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    mToolBox->datasetsChanged(geographyId, datasets, change);
}

void QBaseDlg::OnWeightSetChanged(const GeoProps& geography) { mToolBox->weightSetsChanged(geography); }

void QBaseDlg::UpdateSummary() { settingsBrowser->setHtml(GetInputSummary()); }

// Uses the index of the choice as the page index, which holds only while the exposure choices and
// exposureSubPages are in the same order: By cohort is 3 in Q and 2 in Qf.
void QBaseDlg::SyncPage() { exposureStack->setCurrentIndex(exposureTypeParameter->getCurrentIndex()); }

// Gives one line such as " Alpha level = 0.05" with its newline, or an empty string for an id the
// panel lacks, so callers can append the result unchecked.
QString QBaseDlg::Line(int id) const
{
    CustomMethodParameter* parameter = mToolBox->findParameter(id);
    if (!parameter)
        return QString();
    return QLatin1Char(' ') + parameter->getParName() + QStringLiteral(" = ") + parameter->getValueString()
           + QLatin1Char('\n');
}

QString QBaseDlg::GetInputSummary()
{
    QString text = QStringLiteral("Input parameters:\n");
    const auto applies = [this](int id) {
        CustomMethodParameter* parameter = mToolBox->findParameter(id);
        return parameter && parameter->isActive();
    };
    // Inactive parameters are left out: with k nearest neighbors chosen, Q lists id 6 and passes
    // over 7.
    for (int id = 0; id <= mDescription.lastInputId; ++id)
        if (applies(id))
            text += Line(id);
    // Continuous has no entry, so value() returns an empty vector and the loop adds nothing.
    const QVector<int> lines = mDescription.exposureLines.value(exposureTypeParameter->getValueString());
    for (int i = 0; i < lines.size(); ++i) {
        // The dataset of a type's lines is listed only when it is asked for.
        if (i == 1 && !applies(lines[i]))
            continue;
        // For Retrospective in Q this adds 13, 15 and 16 without testing them, and 14 only when it
        // is active.
        text += Line(lines[i]);
    }
    text += Line(mDescription.folderId);
    // The review is shown as HTML, where a plain newline would count as a space.
    return text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Ignores which parameter changed, because one choice can switch others on or off; the whole
// review and the validity of the full set are worked out again.
void QBaseDlg::processChangedParameter(CustomMethodParameter*)
{
    UpdateSummary();
    emit mToolBox->updateRunButtonState(mToolBox->allParametersValid());
}

void QBaseDlg::Run()
{
    // A QMultiMap iterates in ascending key order, so the values end up in id order, the
    // positional order that the layout relies on.
    const QMultiMap<int, MethodParameter> byId = mToolBox->getParameterValues();
    QVector<MethodParameter> values;
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        values.append(it.value());
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("d MMM yyyy hh:mm:ss"));
    // Logged before the run starts, so the inputs are on record even when the method throws or
    // returns false.
    VELT_AddToLog(QStringLiteral("%1 method invoked on %2.\n").arg(QString::fromUtf8(mDescription.method), when)
                  + GetInputSummary());
    // Keeps the button from starting a second run while this one is working.
    emit mToolBox->updateRunButtonState(false);
    bool completed = false;
    bool failed = false;
    // Whatever the method throws is stopped here, since exceptions must not pass through Qt's
    // event loop; the flag carries the failure past the button update below.
    try {
        MethodReport report;
        completed = mDescription.run(values, &report);
    } catch (...) {
        failed = true;
    }
    // Comes before either message box, as Warn would otherwise hold the button disabled until the
    // user closed it.
    emit mToolBox->updateRunButtonState(true);
    if (failed) {
        const QString text = QStringLiteral("<b>Method error:</b> Q terminated unexpectedly");
        VELT_AddToLog(text);
        Warn(QStringLiteral("Method error"), text);
    } else if (completed) {
        Warn(QStringLiteral("Method completed"), QStringLiteral("The %1 method completed.  See the Log view for more "
                                                                "information")
                                                     .arg(QString::fromUtf8(mDescription.method)));
    }
    // Written on all outcomes, completed, failed or neither, so the log entries of successive runs
    // stay apart.
    VELT_AddToLog(QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
}
