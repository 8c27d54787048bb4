/*
 * Learns a discriminant rule from the training geography and writes the most likely class, its
 * probability and the entropy for the objects of a target geography. Run checks the input, pairs
 * the variables, creates the outputs and derives the time intervals; then, for each training
 * interval, ReadGroups and Learn produce a rule that Classify or ClassifySmoothed applies to each
 * target interval before Write and Report use the result. Class numbers come in two kinds:
 * positions in rule.classes, which Assigned holds, and label indices into Groups, reached through
 * classIndex. Work over objects is spread over threads, and a cancel travels up as false.
 */
#include "DiscriminantMethod.h"

#include "AllDatasetsEmpty.h"
#include "ClassRaster.h"
#include "DiscriminantRule.h"
#include "GridSmoothing.h"
#include "NewDatasetList.h"
#include "OutputValues.h"
#include "PluginAPI.h"
#include "PositionalParameters.h"
#include "RegressionModelManager.h"
#include "ReportCells.h"
#include "VELT_Progress.h"
#include "VariableColumns.h"
#include "VectorStorage.h"

#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr int MethodId = 760;
// ReadSettings reads positions 0 to 9, so fewer values than this cannot be run.
constexpr int ParameterCount = 10;
const QString Canceled = QStringLiteral("Discriminant analysis canceled");
const char* const RunningText = "Running discriminant analysis...";

struct Settings
{
    int training = -1;
    int modelId = -1;
    int target = -1;
    bool pooled = false;
    bool equalPriors = false;
    bool smooth = false;
    bool matchIntervals = false;
    qint64 start = 0;
    qint64 end = 0;
    QString folder;
};

// The positions match the parameter ids of the dialog. Any text other than "Equal" at position 4
// selects priors in proportion to the class sizes.
Settings ReadSettings(const QVector<MethodParameter>& values)
{
    const PositionalParameters p(values);
    Settings s;
    s.training = p.Int(0);
    s.modelId = p.Int(1);
    s.target = p.Int(2);
    s.pooled = p.IsYes(3);
    s.equalPriors = p.TextIs(4, QLatin1String("Equal"));
    s.smooth = p.IsYes(5);
    s.matchIntervals = p.IsYes(6);
    s.start = p.Integer(7);
    s.end = p.Integer(8);
    s.folder = p.Text(9);
    return s;
}

// Picks a time that belongs to the interval, for reading the group variable. From 10 to 20 this
// gives 10 if the start is included, 20 if only the end is, and 15 if neither is.
qint64 RepresentativeTime(const Interval& interval)
{
    if (interval.inclusiveStart)
        return interval.startTime;
    if (interval.inclusiveEnd)
        return interval.endTime;
    return (interval.startTime + interval.endTime) / 2;
}

// The analysis variables are read at this time, in training and in classification alike, whichever
// ends the interval includes.
qint64 Midpoint(const Interval& interval) { return (interval.startTime + interval.endTime) / 2; }

QVector<Interval> Times(int datasetId)
{
    QVector<Interval> times;
    VELT_GetAllDatasetTimes(datasetId, 0, times);
    return times;
}

// A bar that reaches its end resets itself and forgets a cancel, so the cancel is read first.
bool Progress(int percent, const char* text)
{
    // Without a progress bar the cancel test is skipped and the result is that of UpdateProgress.
    return !(VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled())
           && VELT_Progress::UpdateProgress(percent, text);
}

// The group variable at one time: every object's value and, per label, the objects that carry it.
struct Groups
{
    // Decides which vectors are in use: texts and textLabels, or integers and integerLabels. The
    // other pair stays empty, so labels should be read according to this flag.
    bool text = false;
    QVector<QString> texts;
    QVector<int> integers;
    QVector<char> present;
    QVector<QString> textLabels;
    QVector<int> integerLabels;
    // Element k lists the objects that carry label k, in ascending object order, because
    // ReadGroups visits the objects in that order.
    QVector<QVector<int>> classes;
    // Each object's label, -1 where the value is missing.
    QVector<int> labelOf;

    int LabelCount() const { return text ? textLabels.size() : integerLabels.size(); }
    QString LabelText(int label) const { return text ? textLabels[label] : QString::number(integerLabels[label]); }
};

// Integer labels are taken in ascending order, so that the classes, the report's columns and the
// winner of a tie do not depend on a hash order.
Groups ReadGroups(int datasetId, bool text, qint64 time)
{
    Groups g;
    g.text = text;
    const VELT_ConstDataContainer data(datasetId, time, 0, false);
    // Unreadable data count as zero objects, which leaves labelOf empty and every class without
    // members.
    const int n = data.isValid() ? data.count() : 0;
    g.present = QVector<char>(n, 0);
    if (text)
        g.texts = QVector<QString>(n);
    else
        g.integers = QVector<int>(n, 0);
    std::set<int> distinct;
    for (int i = 0; i < n; ++i) {
        if (data.isMissing(i))
            continue;
        if (text) {
            g.texts[i] = data.strvalue(i);
        } else {
            // Unsigned data are read through their own accessor, then both kinds are cut to 32
            // bits. ClassRasterBitsOfGroup makes the same cut, so the raster width is chosen for
            // the labels stored here.
            const qint64 value = data.isSignedIntegerData() ? data.intvalue(i) : qint64(data.uintvalue(i));
            g.integers[i] = int(value);
            distinct.insert(int(value));
        }
        g.present[i] = 1;
    }
    // Text labels come from the whole dataset, so a label may have no objects at this time and its
    // class is then empty. Integer labels come only from the objects present at this time.
    if (text) {
        QList<datum> values;
        VELT_GetUniqueDataValues(datasetId, values);
        for (const datum& value : values)
            g.textLabels << value.text;
    } else {
        g.integerLabels = QVector<int>(distinct.begin(), distinct.end());
    }
    // These maps turn a value into its label index, so sorting the objects into classes takes one
    // lookup per object and no search through the labels.
    QHash<QString, int> textIndex;
    QHash<int, int> integerIndex;
    for (int k = 0; k < g.textLabels.size(); ++k)
        textIndex.insert(g.textLabels[k], k);
    for (int k = 0; k < g.integerLabels.size(); ++k)
        integerIndex.insert(g.integerLabels[k], k);
    g.classes = QVector<QVector<int>>(g.LabelCount());
    g.labelOf = QVector<int>(n, -1);
    for (int i = 0; i < n; ++i) {
        if (!g.present[i])
            continue;
        const int k = text ? textIndex.value(g.texts[i], -1) : integerIndex.value(g.integers[i], -1);
        g.labelOf[i] = k;
        if (k >= 0)
            g.classes[k] << i;
    }
    return g;
}

// The classes of one target interval, object by object; -1 where an object is not classified.
struct Assigned
{
    // This is a position in rule.classes, not a label index; go through classIndex to reach the
    // label. The three vectors are indexed by object and have the same length.
    QVector<int> best;
    QVector<double> probability;
    QVector<double> entropy;
};

// Runs work(first, last) over the objects 0 .. count - 1 in slices of about 1% each shared out over
// the thread pool, reporting progress between slices; false when the user cancels.
template <class Work>
bool OverObjects(int count, const Work& work)
{
    // With 1050 objects a slice has 10; below 200 objects it has 1, since it must not be 0 or the
    // loop would not advance.
    const int slice = std::max(1, count / 100);
    const int threads = std::max(1, QThread::idealThreadCount());
    for (int first = 0, step = 0; first < count; first += slice, ++step) {
        const int last = std::min(count, first + slice);
        // Rounded up so that a slice yields no more blocks than threads: 10 objects on 4 threads
        // give blocks of 3 starting at 0, 3, 6 and 9, the last with one object. The blocks do not
        // overlap, so work may write to its own objects without a lock.
        const int block = std::max(1, (last - first + threads - 1) / threads);
        QVector<int> starts;
        for (int s = first; s < last; s += block)
            starts << s;
        // The call waits for its blocks, so progress and the cancel are handled by the calling
        // thread while no worker is running.
        QtConcurrent::blockingMap(starts, [&](int s) { work(s, std::min(last, s + block)); });
        // Widened to 64 bits because first * 100 overflows an int beyond about 21 million objects.
        // The percentage is that of the slice's start, so it stays below 100 and does not bring
        // the bar to its end.
        if (!Progress(int(qint64(first) * 100 / count), RunningText))
            return false;
    }
    return true;
}

// The rule's scores of object o; false when it lacks a value.
bool ScoreObject(const VariableColumns& columns, const DiscriminantRule& rule, int o, QVector<double>& x,
                 QVector<double>& scores)
{
    // x must hold rule.variables values and scores one per class. Both are the caller's buffers,
    // reused from object to object; on false they keep what an earlier object left.
    if (!columns.complete(o))
        return false;
    // Column j must hold the same variable as column j in training, which is why mTargetVariables
    // is built in step with mRuleVariables.
    for (int j = 0; j < rule.variables; ++j)
        x[j] = columns.value(j, o);
    ClassScores(rule, x.constData(), scores.data());
    return true;
}

// One run of the method. Run fills the fields in order and the other methods rely on them: the
// geographies, the group and the variables must be set before CreateOutputs, Learn and the
// classification.
class DiscriminantRun
{
public:
    DiscriminantRun(const QVector<MethodParameter>& values, MethodReport* report)
        : mValues(values), mSettings(ReadSettings(values)), mReport(report)
    {
    }

    bool Run();

private:
    // Returns false in every case, so Run can report and leave in one statement.
    bool Fail(const QString& title, const QString& text, bool canceled)
    {
        VELT_ShowWarningDialog(title, text);
        VELT_AddToLog(text);
        if (canceled)
            VELT_AddToLog(Canceled);
        return false;
    }
    bool MatchTargetDatasets(QVector<int>& matched) const;
    bool CreateOutputs();
    QString IntervalText(const Interval& interval) const
    {
        QString text;
        VELT_GetIntervalString(mTrainingGeography.timeFormat, interval, text);
        return text;
    }
    // Learns the rule of one training interval; false on a cancel.
    bool Learn(const Interval& interval, const Groups& groups, DiscriminantRule& rule);
    // Classifies one target interval directly or from smoothed probabilities; false on a cancel.
    bool Classify(const Interval& interval, const DiscriminantRule& rule, Assigned& assigned);
    bool ClassifySmoothed(const Interval& interval, const DiscriminantRule& rule, Assigned& assigned);
    void Write(const Interval& interval, const DiscriminantRule& rule, const Groups& groups, const Assigned& assigned);
    void Report(const Interval& interval, const DiscriminantRule& rule, const Groups& groups, const Assigned& assigned,
                bool smoothed);
    // The rule may lack some labels, so a position must be mapped: with labels 3, 5 and 9 and no
    // class for 5, position 1 has classIndex 2 and the label is 9.
    QString KeptLabel(const DiscriminantRule& rule, const Groups& groups, int position) const
    {
        return groups.LabelText(rule.classes[position].classIndex);
    }
    void LabelCell(QString& table, const DiscriminantRule& rule, const Groups& groups, int position) const
    {
        const int label = rule.classes[position].classIndex;
        // A text label may contain characters with a meaning in HTML and is converted for the
        // table; an integer goes in as a number.
        if (groups.text)
            AddTableCell(table, HtmlText(groups.textLabels[label]), true, nullptr);
        else
            AddTableCell(table, groups.integerLabels[label], true, nullptr);
    }

    // Held by reference, so the vector given to the constructor must outlive the run.
    const QVector<MethodParameter>& mValues;
    Settings mSettings;
    MethodReport* mReport;
    GeoProps mTrainingGeography;
    GeoProps mTargetGeography;
    bool mSameGeography = false;
    bool mRaster = false;
    // The user's wish combined with a raster target; the rest of the run reads this and not
    // mSettings.smooth.
    bool mSmooth = false;
    bool mTextGroup = false;
    int mGroupId = -1;
    // The numeric analysis variables of the model, and those of them with more than one value
    // (the rule's variables) with the target datasets that stand for them.
    QVector<int> mVariables;
    QVector<int> mRuleVariables;
    QVector<int> mTargetVariables;
    NewDatasetList mList;
    int mClass = -1;
    // The width of a class raster, fixed by the group's labels.
    int mClassBits = 32;
    int mProbability = -1;
    int mEntropy = -1;
};

// Pairs each model variable with the target dataset of the same name, by position, non-numeric
// variables included. Either every variable finds a partner or matched comes back empty with
// false. The model is used without a null test, so Run must have found it first.
bool DiscriminantRun::MatchTargetDatasets(QVector<int>& matched) const
{
    matched.clear();
    QVector<int> ids;
    for (const DataId& id : mTargetGeography.datasetIds)
        ids << int(id);
    // names is built in the order of ids, so one index serves both. When several datasets share a
    // name, the first hit is the one with the lowest id.
    std::sort(ids.begin(), ids.end());
    QStringList names;
    for (int id : ids)
        names << VELT_GetDatasetProperties(id).name;
    const DiscrimModel* model =
        RegressionModelManager::instance->GetDiscrimModel(mSettings.training, mSettings.modelId);
    for (int variable : model->GetVariableIds()) {
        const int at = names.indexOf(VELT_GetDatasetProperties(variable).name);
        if (at < 0) {
            matched.clear();
            return false;
        }
        matched << ids[at];
    }
    return true;
}

bool DiscriminantRun::CreateOutputs()
{
    const QString description = GetDiscrimDescription(mValues);
    if (mTextGroup) {
        mClass = mList.AddNewTextOutputDataset(MethodId, mValues, mSettings.target, QStringLiteral("Most likely class"),
                                               VectorStorage::TimeSlice, 1, mSettings.folder);
    } else {
        // One raster takes the images of every interval, so its width must suit the labels of all
        // times and not just those of one training interval.
        mClassBits = ClassRasterBitsOfGroup(mGroupId);
        mClass =
            mList.AddNewIntegerOutputDataset(MethodId, mValues, mSettings.target, QStringLiteral("Most likely class"),
                                             VectorStorage::TimeSlice, 1, mClassBits, mSettings.folder);
        // Only the integer branch gives up here. A negative id for a text output lets the run
        // continue, and the steps that use mClass test for it.
        if (mClass < 0)
            return false;
    }
    mProbability = mList.AddNewOutputDataset(MethodId, mValues, mSettings.target, QStringLiteral("Maximum probability"),
                                             VectorStorage::TimeSlice, 1, mSettings.folder);
    mEntropy = mList.AddNewOutputDataset(MethodId, mValues, mSettings.target, QStringLiteral("Entropy"),
                                         VectorStorage::TimeSlice, 1, mSettings.folder);
    if (mProbability < 0 || mEntropy < 0)
        return false;
    const struct
    {
        int id;
        const char* text;
    } outputs[] = { { mClass, "Most likely class values obtained from discriminant analysis" },
                    { mProbability, "Maximum probability from discriminant analysis" },
                    { mEntropy, "Estimated entropy from discriminant analysis" } };
    for (const auto& output : outputs) {
        if (output.id < 0)
            continue;
        VELT_SetDatasetMetaData(output.id, QStringLiteral("Origin"), QStringLiteral("Discriminant analysis"));
        VELT_SetShortDescription(output.id, QString::fromLatin1(output.text));
        VELT_SetLongDescription(output.id, description);
        // The report is optional; a null pointer simply means that the new ids are not handed
        // back.
        if (mReport)
            mReport->datasetIds << output.id;
    }
    if (mClass >= 0)
        for (const QString& tag : { QStringLiteral("Color scheme"), QStringLiteral("Value labels") }) {
            // Passing on the group's colors and value labels makes the predicted classes display
            // like the observed ones. An empty entry is not copied.
            const QString value = VELT_GetDatasetMetaData(mGroupId, tag);
            if (!value.isEmpty())
                VELT_SetDatasetMetaData(mClass, tag, value);
        }
    return true;
}

bool DiscriminantRun::Learn(const Interval& interval, const Groups& groups, DiscriminantRule& rule)
{
    // The columns follow mRuleVariables, so the rule's variable j is mRuleVariables[j]; Report
    // relies on this for the row names.
    const VariableColumns columns(mRuleVariables, Midpoint(interval), int(mTrainingGeography.objectCount));
    QVector<ClassSample> samples;
    for (int k = 0; k < groups.classes.size(); ++k) {
        ClassSample sample;
        // The size counts every member of the class, while the rows contain only members with a
        // value for each variable. With 10 members of which 2 lack a value, size is 10 and 8
        // members supply rows.
        sample.size = groups.classes[k].size();
        sample.rows = columns.Rows(columns.CompleteAmong(groups.classes[k]));
        // A sample is added even for an empty class, so that a sample's index equals its label
        // index; the skipped list below is read that way.
        samples << sample;
        if (!Progress(k * 100 / std::max(1, int(groups.classes.size())), "Evaluating covariances..."))
            return false;
    }
    QVector<int> skipped;
    rule = FitDiscriminantRule(samples, mSettings.equalPriors, mSettings.pooled, skipped);
    // A class that could not be fitted is logged and does not end the run. Run stops only when no
    // class is left.
    for (int k : skipped)
        VELT_AddToLog(QStringLiteral("Discriminant analysis: Could not obtain covariance information for group with "
                                     "label %1 for time interval %2\n")
                          .arg(HtmlText(groups.LabelText(k)), IntervalText(interval)));
    return true;
}

bool DiscriminantRun::Classify(const Interval& interval, const DiscriminantRule& rule, Assigned& assigned)
{
    const int n = int(mTargetGeography.objectCount);
    const VariableColumns columns(mTargetVariables, Midpoint(interval), n);
    // The starting values stand for "not classified": objects that ScoreObject turns down keep -1,
    // and Write makes them missing.
    assigned.best = QVector<int>(n, -1);
    assigned.probability = QVector<double>(n, 0.0);
    assigned.entropy = QVector<double>(n, 0.0);
    // The workers write through plain pointers into storage of its own, never through a shared
    // container that would detach.
    int* best = assigned.best.data();
    double* probability = assigned.probability.data();
    double* entropy = assigned.entropy.data();
    const int G = rule.classes.size();
    return OverObjects(n, [&](int first, int last) {
        // The buffers are created inside the work function, so each block has its own and threads
        // do not overwrite each other's scores.
        QVector<double> x(rule.variables), scores(G);
        for (int o = first; o < last; ++o) {
            if (!ScoreObject(columns, rule, o, x, scores))
                continue;
            const ClassAssignment a = AssignClass(scores.constData(), G);
            best[o] = a.best;
            probability[o] = a.probability;
            entropy[o] = a.entropy;
        }
    });
}

// Every class's posterior probability raster of the interval is smoothed by the 3 by 3 mean over
// its present pixels, then each pixel that had its own probabilities takes the class of the
// largest smoothed probability, its share of the smoothed total and the entropy of the shares.
bool DiscriminantRun::ClassifySmoothed(const Interval& interval, const DiscriminantRule& rule, Assigned& assigned)
{
    const int n = int(mTargetGeography.objectCount);
    const VariableColumns columns(mTargetVariables, Midpoint(interval), n);
    const int G = rule.classes.size();
    // One vector of its own per class, made one by one: copies of one vector would share storage.
    QVector<QVector<double>> posteriors;
    QVector<double*> posterior;
    // The raw pointers are taken after each vector is in place. Appending further vectors to the
    // outer list leaves the inner storage where it is, so the pointers stay valid until the
    // vectors are released after smoothing.
    for (int k = 0; k < G; ++k) {
        posteriors << QVector<double>(n, 0.0);
        posterior << posteriors[k].data();
    }
    QVector<char> present(n, 0);
    char* has = present.data();
    // The computation of the probabilities takes the first half of the bar, smoothing runs from 50
    // to 75 and the final choice takes the rest.
    VELT_Progress::SetProgressBarSubSection(0, 50);
    VELT_Progress::PushProgressBarSection();
    const bool computed = OverObjects(n, [&](int first, int last) {
        QVector<double> x(rule.variables), scores(G), p(G);
        for (int o = first; o < last; ++o) {
            // The last argument receives the posterior of each class; it is used only when a best
            // class was found, and otherwise the object stays absent from every raster.
            if (!ScoreObject(columns, rule, o, x, scores) || AssignClass(scores.constData(), G, p.data()).best < 0)
                continue;
            for (int k = 0; k < G; ++k)
                posterior[k][o] = p[k];
            has[o] = 1;
        }
    });
    VELT_Progress::PopProgressBarSection();
    if (!computed)
        return false;
    QVector<QVector<double>> smoothed(G);
    QVector<QVector<char>> smoothedPresent(G);
    for (int k = 0; k < G; ++k) {
        // The same presence flags serve every class, because an object has either the
        // probabilities of all classes or none.
        SmoothGrid(mTargetGeography.rows, mTargetGeography.columns, posteriors[k], present, smoothed[k],
                   smoothedPresent[k]);
        // Releases each raster as soon as it is smoothed, which keeps the memory for many classes
        // down. From here on posterior[k] points to freed storage and must not be used.
        posteriors[k] = QVector<double>();
        // With 4 classes this reports 56, 62, 68 and 75.
        if (!Progress(50 + 25 * (k + 1) / G, RunningText))
            return false;
    }
    assigned.best = QVector<int>(n, -1);
    assigned.probability = QVector<double>(n, 0.0);
    assigned.entropy = QVector<double>(n, 0.0);
    int* bestOf = assigned.best.data();
    double* probability = assigned.probability.data();
    double* entropyOf = assigned.entropy.data();
    VELT_Progress::SetProgressBarSubSection(75, 100);
    VELT_Progress::PushProgressBarSection();
    // Read through const references, the containers use the const index operator and do not detach
    // while several threads are reading.
    const QVector<QVector<double>>& smoothedValues = smoothed;
    const QVector<QVector<char>>& smoothedHas = smoothedPresent;
    const QVector<char>& had = present;
    const bool classified = OverObjects(n, [&](int first, int last) {
        for (int o = first; o < last; ++o) {
            // Smoothing can give a value to a pixel that had none, from its neighbors; such pixels
            // stay unclassified, so the output does not grow into gaps.
            if (!had[o])
                continue;
            double total = 0.0, largest = -std::numeric_limits<double>::infinity();
            int best = -1;
            for (int k = 0; k < G; ++k) {
                if (!smoothedHas[k][o])
                    continue;
                total += smoothedValues[k][o];
                // The strict comparison gives a tie to the class that comes first in the rule.
                if (smoothedValues[k][o] > largest) {
                    largest = smoothedValues[k][o];
                    best = k;
                }
            }
            // Written as a negation so that a NaN total is rejected too; otherwise the shares
            // below would be divided by it.
            if (best < 0 || !(total > 0.0))
                continue;
            double entropy = 0.0;
            for (int k = 0; k < G; ++k) {
                const double p = smoothedHas[k][o] ? smoothedValues[k][o] / total : 0.0;
                // A zero share adds nothing to the entropy, and its logarithm would be infinite.
                if (p > 0.0)
                    entropy -= p * std::log(p);
            }
            bestOf[o] = best;
            probability[o] = largest / total;
            // Dividing by log G scales the entropy to the range 0 to 1: for two classes with
            // shares 0.75 and 0.25 it is 0.562 / 0.693, about 0.81. With one class log G is 0, so
            // the division is avoided and 0 is stored.
            entropyOf[o] = G > 1 ? entropy / std::log(double(G)) : 0.0;
        }
    });
    VELT_Progress::PopProgressBarSection();
    return classified;
}

void DiscriminantRun::Write(const Interval& interval, const DiscriminantRule& rule, const Groups& groups,
                            const Assigned& assigned)
{
    const int n = assigned.best.size();
    // One set of unclassified objects serves all three outputs, so a pixel lacks its class,
    // probability and entropy together.
    QSet<int> missing;
    for (int o = 0; o < n; ++o)
        if (assigned.best[o] < 0)
            missing.insert(o);
    if (mClass >= 0) {
        if (mTextGroup) {
            QVector<QString> labels(n);
            for (int o = 0; o < n; ++o)
                if (assigned.best[o] >= 0)
                    labels[o] = KeptLabel(rule, groups, assigned.best[o]);
            VELT_AddDataValues(mClass, 0, interval, labels, missing, true, true);
        } else {
            // The zeros of unclassified objects are placeholders only; the missing set marks them,
            // so 0 remains usable as a real label.
            QVector<int> labels(n, 0);
            for (int o = 0; o < n; ++o)
                if (assigned.best[o] >= 0)
                    labels[o] = groups.integerLabels[rule.classes[assigned.best[o]].classIndex];
            // A raster must be written in the pixel width chosen in CreateOutputs, so mClassBits
            // goes along; other geographies take the 32-bit labels as they are.
            if (mRaster) {
                AddClassImage(mClass, mClassBits, interval, labels, missing);
            } else {
                VELT_AddDataValues(mClass, 0, interval, labels, missing, true, true);
            }
        }
    }
    WriteDecimalValues(mProbability, mRaster, interval, assigned.probability, missing);
    WriteDecimalValues(mEntropy, mRaster, interval, assigned.entropy, missing);
}

// On the training geography: row r holds the percentages of kept class r's training objects put
// into each class, and the error of class r is 100 less the percentage put into r itself. An
// object whose own label is not a kept class counts nowhere.
void DiscriminantRun::Report(const Interval& interval, const DiscriminantRule& rule, const Groups& groups,
                             const Assigned& assigned, bool smoothed)
{
    VELT_AddToLog(
        QStringLiteral("\n\n<u>Discriminant analysis results for time interval %1</u>\n").arg(IntervalText(interval)));
    // The comparison needs the true label of each classified object, and the group variable
    // supplies that only for the training geography.
    if (!mSameGeography)
        return;
    const int G = rule.classes.size();
    QVector<QVector<double>> table(G, QVector<double>(G, 0.0));
    QVector<double> errors(G, 100.0);
    // Maps a label index to its row in the table. Missing labels carry -1, which is not a key
    // here, so their objects are passed over below.
    QHash<int, int> keptOfLabel;
    for (int r = 0; r < G; ++r)
        keptOfLabel.insert(rule.classes[r].classIndex, r);
    // Bounded by both lengths, because labelOf is empty when the group data could not be read.
    for (int o = 0; o < assigned.best.size() && o < groups.labelOf.size(); ++o) {
        if (assigned.best[o] < 0)
            continue;
        const int r = keptOfLabel.value(groups.labelOf[o], -1);
        if (r < 0)
            continue;
        table[r][assigned.best[o]] += 1.0;
    }
    // Counted first and turned into percentages once, so that a row of whole counts gives R's
    // figures and not a sum of rounded shares.
    for (int r = 0; r < G; ++r) {
        // A class of size 8 with 6 objects put into it gets 75 on the diagonal and an error of 25,
        // wherever the other two went. Objects left unclassified add to no column, so a row can
        // sum to less than 100.
        const double size = rule.classes[r].size;
        for (int c = 0; c < G; ++c)
            table[r][c] = 100.0 * table[r][c] / size;
        errors[r] = 100.0 - table[r][r];
    }
    // The three tables share this opening row, with one column per class of the rule in the rule's
    // order.
    const auto header = [&]() {
        QString text = QStringLiteral("<p><table border=\"1\"><tr><td><b>Variable</b></td>");
        for (int c = 0; c < G; ++c)
            LabelCell(text, rule, groups, c);
        return text + QStringLiteral("</tr>");
    };
    if (smoothed) {
        VELT_AddToLog(
            QStringLiteral("\n\nResubstitution summary by group (percentages of each group predicted to belong "
                           "in that group):\n"));
    } else {
        VELT_AddToLog(QStringLiteral("\n\nData classes vs model classes:"));
        VELT_AddToLog(QStringLiteral("(Each cell indicates the frequency that the row category was classified as the "
                                     "column category)\n"));
    }
    QString text = header();
    for (int r = 0; r < G; ++r) {
        text += QStringLiteral("<tr>");
        LabelCell(text, rule, groups, r);
        for (int c = 0; c < G; ++c)
            AddTableCell(text, table[r][c], false, nullptr);
        text += QStringLiteral("</tr>");
    }
    VELT_AddToLog(text + QStringLiteral("</table></p>\n\n"));
    VELT_AddToLog(QStringLiteral("\n\nError percentages by group:\n"));
    text = header() + QStringLiteral("<tr>");
    AddTableCell(text, QStringLiteral("Rate"), true, nullptr);
    for (int c = 0; c < G; ++c)
        AddTableCell(text, errors[c], false, nullptr);
    VELT_AddToLog(text + QStringLiteral("</tr></table></p>\n\n"));
    // The linear coefficients are reported only for a pooled rule: with one covariance matrix for
    // every class the quadratic terms cancel, leaving a linear function.
    if (!rule.pooled)
        return;
    VELT_AddToLog(QStringLiteral("\n\nLinear discriminant function:\n"));
    text = header();
    for (int i = 0; i < rule.variables; ++i) {
        text += QStringLiteral("<tr>");
        AddTableCell(text, HtmlText(VELT_GetDatasetProperties(mRuleVariables[i]).name), true, nullptr);
        for (int c = 0; c < G; ++c)
            AddTableCell(text, rule.classes[c].linear[i], false, nullptr);
        text += QStringLiteral("</tr>");
    }
    VELT_AddToLog(text + QStringLiteral("</table></p>\n\n"));
}

bool DiscriminantRun::Run()
{
    const DiscrimModel* model =
        RegressionModelManager::instance
            ? RegressionModelManager::instance->GetDiscrimModel(mSettings.training, mSettings.modelId)
            : nullptr;
    if (!model)
        return Fail(QStringLiteral("Invalid parameters"),
                    QStringLiteral("The discriminant analysis model cannot be found"), true);
    mTrainingGeography = VELT_GetGeographyProperties(mSettings.training);
    mTargetGeography = VELT_GetGeographyProperties(mSettings.target);
    mSameGeography = mSettings.target == mSettings.training;
    if (mTargetGeography.id < 0)
        return Fail(QStringLiteral("Invalid parameters"), QStringLiteral("The target geography cannot be found"), true);
    // Stays empty when both geographies are the same; each variable then stands for itself.
    QVector<int> matched;
    if (!mSameGeography && !MatchTargetDatasets(matched)) {
        // Written out instead of using Fail because the dialog and the log receive different
        // texts.
        VELT_ShowWarningDialog(
            QStringLiteral("Dataset mismatch"),
            QStringLiteral("The datasets used in the DA model must have identically named counterparts "
                           "in the destination geography.\nDiscriminant analysis terminated."));
        VELT_AddToLog(
            QStringLiteral("The datasets used in the DA model must have identically named counterparts in the "
                           "destination geography."));
        VELT_AddToLog(Canceled);
        return false;
    }
    mRaster = mTargetGeography.geoType == GeoProps::Raster;
    // The 3 by 3 mean needs rows and columns, so the setting is dropped for other geography types.
    mSmooth = mSettings.smooth && mRaster;
    mGroupId = model->GetGroupVariableId();
    const DatasetProps group = VELT_GetDatasetProperties(mGroupId);
    mTextGroup = group.id >= 0 && group.dataType == 4;
    // The mask 0x202 is the same test as 2 | 512 in DiscrimTermsDlg. The group is tested again
    // here because a stored model may refer to a dataset that is gone.
    const bool integerGroup = group.id >= 0 && (group.dataType & 0x202) != 0;
    if (!mTextGroup && !integerGroup)
        return Fail(
            QStringLiteral("Invalid group variable"),
            QStringLiteral("The group variable of a discriminant analysis model must hold integer or text values"),
            true);
    const QList<int>& modelVariables = model->GetVariableIds();
    // p counts every model variable, as matched does. The skips below must not shift it, or a
    // variable would be paired with another one's target dataset.
    for (int p = 0; p < modelVariables.size(); ++p) {
        const int id = modelVariables[p];
        if (!IsNumericVariable(id))
            continue;
        mVariables << id;
        // A variable with a single value has no variance and would make the covariance matrix
        // singular. It stays in mVariables, so its times still limit the training intervals.
        if (IsSingleValued(id))
            continue;
        mRuleVariables << id;
        mTargetVariables << (mSameGeography ? id : matched.value(p, -1));
    }
    if (mRuleVariables.isEmpty())
        return Fail(
            QStringLiteral("No valid data"),
            QStringLiteral("Discriminant analysis needs at least one analysis variable with more than one value"),
            true);
    if (!CreateOutputs())
        return Fail(QStringLiteral("Invalid parameters"),
                    QStringLiteral("The output datasets of discriminant analysis could not be created"), true);

    // Training needs the group and every numeric variable at once, so the intervals are
    // intersected.
    QVector<Interval> training = Times(mGroupId);
    for (int id : mVariables)
        training = VELT_IntervalIntersection(training, Times(id), true);
    QVector<Interval> union_;
    // Target times are merged, not intersected: an interval counts if any variable has data there,
    // and objects lacking one of the rule's variables are left unclassified.
    for (int id : mSameGeography ? mVariables : QVector<int>(matched.begin(), matched.end()))
        union_ = VELT_MergeIntervals(union_, Times(id));
    Interval window;
    window.startTime = mSettings.start;
    window.endTime = mSettings.end;
    // Both ends count, so data lying exactly on the chosen start or end time are included.
    window.inclusiveStart = window.inclusiveEnd = true;
    const QVector<Interval> inWindow = VELT_IntervalIntersection({ window }, union_, true);
    QVector<QVector<Interval>> targets;
    // targets[k] lists the intervals to classify with the rule of training[k]. When matching,
    // these are the parts of the window inside that training interval, possibly none. Otherwise
    // only the first training interval is kept and it serves the whole window. Without training
    // intervals both lists are empty and the loop below does nothing.
    if (mSettings.matchIntervals) {
        for (const Interval& t : training)
            targets << VELT_IntervalIntersection(inWindow, { t }, true);
    } else if (!training.isEmpty()) {
        training.resize(1);
        targets << inWindow;
    }

    VELT_Progress progress("Discriminant analysis", "Beginning discriminant analysis...", "Cancel");
    for (int k = 0; k < training.size(); ++k) {
        // Each training interval gets an equal part of the bar: with two, 0 to 50 and 50 to 100.
        // Within its part learning takes the first 20 percent and the target intervals share the
        // rest.
        VELT_Progress::SetProgressBarSubSection(100 * k / training.size(), 100 * (k + 1) / training.size());
        const Groups groups = ReadGroups(mGroupId, mTextGroup, RepresentativeTime(training[k]));
        VELT_Progress::PushProgressBarSection();
        VELT_Progress::SetProgressBarSubSection(0, 20);
        VELT_Progress::PushProgressBarSection();
        DiscriminantRule rule;
        const bool learnt = Learn(training[k], groups, rule);
        // The section is closed before the result is tested, so that the target intervals divide
        // the training interval's section and not the learning part.
        VELT_Progress::PopProgressBarSection();
        if (!learnt) {
            VELT_AddToLog(Canceled);
            return false;
        }
        if (rule.classes.isEmpty())
            return Fail(QStringLiteral("Internal error"),
                        QStringLiteral("Discriminant analysis could not calculate covariances"), true);
        const QVector<Interval>& list = targets[k];
        for (int j = 0; j < list.size(); ++j) {
            // With three target intervals the parts are 20 to 46, 46 to 73 and 73 to 100; integer
            // division leaves no gap because each part starts where the last one ended.
            VELT_Progress::SetProgressBarSubSection(20 + 80 * j / list.size(), 20 + 80 * (j + 1) / list.size());
            VELT_Progress::PushProgressBarSection();
            Assigned assigned;
            const bool done = mSmooth ? ClassifySmoothed(list[j], rule, assigned) : Classify(list[j], rule, assigned);
            VELT_Progress::PopProgressBarSection();
            if (!done) {
                VELT_AddToLog(Canceled);
                return false;
            }
            // Reached only when the whole interval has been classified, so a cancel leaves no
            // partly filled interval in the outputs.
            Write(list[j], rule, groups, assigned);
            Report(list[j], rule, groups, assigned, mSmooth);
        }
        VELT_Progress::PopProgressBarSection();
    }
    // Catches a window without matching times as well as data in which no object could be
    // classified. The run did reach its end, so the cancel line is not logged.
    if (AllDatasetsEmpty(mList))
        return Fail(
            QStringLiteral("No valid data"),
            QStringLiteral("Discriminant analysis completed but could not create any valid (non-empty) datasets"),
            false);
    // Set on this path alone; every earlier return leaves the flag as it was.
    mList.keep = true;
    return true;
}

} // namespace

// Looks everything up from the parameter values and needs no run, so it can be called on its own.
// A model that is not found gives an empty name and no settings section.
QString GetDiscrimDescription(const QVector<MethodParameter>& values)
{
    const Settings s = ReadSettings(values);
    const PositionalParameters p(values);
    const GeoProps training = VELT_GetGeographyProperties(s.training);
    const GeoProps target = VELT_GetGeographyProperties(s.target);
    const DiscrimModel* model = RegressionModelManager::instance
                                    ? RegressionModelManager::instance->GetDiscrimModel(s.training, s.modelId)
                                    : nullptr;
    QString start, end;
    // Both times are formatted in the training geography's time format, even when the target is
    // another geography.
    VELT_GetTimeString(training.timeFormat, s.start, start);
    VELT_GetTimeString(training.timeFormat, s.end, end);
    QString text = QStringLiteral("Created by Discriminant analysis method on %1<br>").arg(VELT_GetDateTime());
    text += QStringLiteral(" Training geography = %1<br>").arg(training.name);
    text += QStringLiteral(" Target geography = %1<br>").arg(target.name);
    text += QStringLiteral(" Discriminant analysis model = %1<br>").arg(model ? model->GetName() : QString());
    text += QStringLiteral("Use pooled covariance matrices = %1<br>").arg(p.Text(3));
    text += QStringLiteral("Prior probabilities = %1<br>").arg(p.Text(4));
    text += QStringLiteral("Smooth class probability datasets = %1<br>").arg(p.Text(5));
    text += QStringLiteral("Match time intervals = %1<br>").arg(p.Text(6));
    text += QStringLiteral(" Start time = %1<br>").arg(start);
    text += QStringLiteral(" End time = %1<br>").arg(end);
    if (model)
        text += model->DescribeSettings() + QStringLiteral("<br>");
    return text;
}

bool RunDiscriminant(const QVector<MethodParameter>& values, MethodReport* report)
{
    // The count must be checked before the run is constructed, because the constructor already
    // reads all ten positions. Extra values are accepted and ignored.
    if (!PositionalParameters(values).CheckCount(ParameterCount, PositionalParameters::CountRule::AtLeast,
                                                 QStringLiteral("Discriminant analysis"))) {
        VELT_AddToLog(Canceled);
        return false;
    }
    DiscriminantRun run(values, report);
    return run.Run();
}
