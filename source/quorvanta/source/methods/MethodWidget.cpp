/*
 * Turns a method's parameter descriptors into pages of widgets, keeps the run button and the
 * review text in step with the values, and runs the method with them. BuildPanel comes first: it
 * stores the record, the time indexes and the review box that the other methods read. A restore of
 * settings and a changed parameter both go through the base class and then refresh the button
 * state and the review. Run collects the values in descriptor order, checks them, and brackets the
 * method call with a check-out and a check-in of the chosen datasets.
 */
#include "methods/MethodWidget.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "methods/MethodCallTrap.h"
#include "GeographyParameter.h"
#include "ParameterForm.h"
#include "ParameterWidgetFactory.h"
#include "base/ProgramServices.h"
#include "methods/ProjectDataSnapshot.h"
#include "velt_error.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Each panel checks its datasets out under a key of its own.
int NextHolderKey()
{
    // Run takes a new key each time, so two runs of the same panel hold their datasets under
    // different keys too. The counter is shared by all panels and advanced without a lock, so
    // calls have to stay on one thread.
    static int key = 0x4d570000;
    return ++key;
}

} // namespace

MethodWidget::MethodWidget(QWidget* parent) : ParameterList(parent)
{
    setObjectName(QStringLiteral("MethodWidget"));
    connect(this, &ParameterList::defineNewSpatialWeightSet, this, &MethodWidget::CreateNewSpatialWeightSet);
    connect(this, &ParameterList::defineNewVariogramModel, this, &MethodWidget::CreateNewVariogramModel);
    connect(this, &ParameterList::defineNewNeutralModel, this, &MethodWidget::CreateNewNeutralModel);
}

bool MethodWidget::BuildPanel(const StatsMethodInfo& record, const QVector<MethodParameter>& presets)
{
    // All descriptors are checked before the first widget is made, so a refused method leaves the
    // panel without pages and mMethodInfo unchanged. A type outside the enumeration is an internal
    // error; a valid type without a widget is only logged.
    for (const MethodParameterInfo& descriptor : record.parameters) {
        if (descriptor.type < 0 || descriptor.type >= ParType_Count)
            VELT_FAIL("Invalid parameter type");
        if (!ParameterWidgetFactory::CanMake(descriptor.type)) {
            Log(QStringLiteral("<b>Method error:</b> The method %1 cannot be opened: its parameter %2 is of kind %3, "
                               "for which there is no parameter widget.")
                    .arg(record.name.toHtmlEscaped(), descriptor.name.toHtmlEscaped())
                    .arg(descriptor.type));
            return false;
        }
    }
    mMethodInfo = record;
    // Run calls methodFunction alone, so a record that carries just function is completed here.
    if (!mMethodInfo.methodFunction)
        mMethodInfo.methodFunction = mMethodInfo.function;

    QWidget* page = nullptr;
    QString pageGroup;
    // The lambda sees page and pageGroup by reference, so it must run before either is given its
    // next value: it files the finished page under the group the page was built for. On the first
    // call there is no page and nothing happens. The stretch keeps the rows at the top of the
    // page.
    auto finishPage = [this, &page, &pageGroup] {
        if (!page)
            return;
        static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
        addItem(page, pageGroup);
    };
    for (int i = 0; i < record.parameters.size(); ++i) {
        const MethodParameterInfo& descriptor = record.parameters[i];
        const QString group = descriptor.group.isEmpty() ? QStringLiteral(" ") : descriptor.group;
        // Only neighbouring descriptors share a page: the groups A, A, B, A give three pages, two
        // of them titled A. An empty group counts as a single space.
        if (!page || group != pageGroup) {
            finishPage();
            ParameterForm::NewPage(&page, group, this);
            pageGroup = group;
        }
        CustomMethodParameter* widget = ParameterWidgetFactory::Make(page, descriptor);
        VELT_ASSERT(widget);
        // These are positions in the descriptor list, which Run uses as positions in the value
        // vector. If several descriptors have the same usage, the last one counts; without any,
        // the index stays -1 and Run skips the comparison.
        if (descriptor.type == ParType_Time) {
            if (descriptor.usage == MethodParameterInfo::StartTime)
                mStartTimeIndex = i;
            else if (descriptor.usage == MethodParameterInfo::EndTime)
                mEndTimeIndex = i;
        }
        if ((descriptor.type == ParType_SpatialWeightSet || descriptor.type == ParType_VariogramModel)
            && descriptor.assPars.isEmpty())
            Log(descriptor.type == ParType_SpatialWeightSet
                    ? QStringLiteral("Warning: the method %1 defines a spatial weight set parameter which is not "
                                     "associated with another dataset or geography parameter.")
                          .arg(record.name)
                    : QStringLiteral(
                          "Warning: the method %1 defines a variogram model parameter which is not associated "
                          "with another dataset parameter.")
                          .arg(record.name));
        widget->setParName(descriptor.name);
        widget->setInfo(descriptor.info);
        // The id is the descriptor's position, the same numbering that Run's value vector and the
        // time indexes follow.
        widget->parId = i;
        widget->dependencies() = descriptor.depParValues;
        widget->associatedIds() = descriptor.assPars.toList();
        auto* row = new QHBoxLayout;
        row->addWidget(widget);
        static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
    }
    finishPage();

    QWidget* review;
    QVBoxLayout* reviewLayout = ParameterForm::NewPage(&review, QString(), this);
    reviewLayout->setContentsMargins(5, 5, 5, 5);
    mReviewTextEdit = ParameterForm::Review(review, reviewLayout, "RunTextEdit");
    addItem(review, QStringLiteral("Review settings"));

    // A parameter may depend on one that comes after it, so the chains are followed only when all
    // pages are in place.
    CheckDependencyChains();

    const ProjectDataSnapshot data = ProjectDataSnapshot::Take(InstalledController());
    // The presets may be fewer than the parameters: in the loop below, a position past their end
    // counts the same as an unset one.
    initialize(data.geographies, data.datasets, data.variogramModels, presets);
    // Where the project leaves no choice and the caller made none, the panel does not make the
    // user pick.
    for (int i = 0; i < parameters().size(); ++i)
        if (auto* geography = qobject_cast<GeographyParameter*>(parameters()[i]))
            if (i >= presets.size() || presets[i].unset)
                geography->chooseSoleGeography();

    // The width is taken as it is and only the height is capped: a natural height of 900 becomes
    // 700, one of 500 stays 500.
    const QSize natural = sizeHint();
    resize(natural.width(), qMin(natural.height(), MaximumHeight));
    return true;
}

void MethodWidget::CheckDependencyChains()
{
    // Every chain of dependencies must end at a widget of the panel; a cycle is refused as well.
    for (CustomMethodParameter* widget : parameters()) {
        // Only the first dependency of each widget is followed. A chain without a cycle among n
        // widgets takes at most n - 1 steps, so more than n steps prove a cycle: with three
        // widgets where A and B depend on each other, the fourth step fails.
        CustomMethodParameter* current = widget;
        int steps = 0;
        while (!current->dependencies().isEmpty()) {
            current = findParameter(current->dependencies().firstKey());
            if (!current)
                VELT_FAIL("Invalid parameter");
            if (++steps > parameters().size())
                VELT_FAIL("Invalid parameter");
        }
    }
}

bool MethodWidget::restoreSettings(QDataStream& stream, int version)
{
    // The button and the review are refreshed even when the restore fails, as some values may have
    // changed before it did.
    const bool restored = ParameterList::restoreSettings(stream, version);
    emit updateRunButtonState(allParametersValid());
    RefreshReview();
    return restored;
}

void MethodWidget::processChangedParameter(CustomMethodParameter* changed)
{
    ParameterList::processChangedParameter(changed);
    emit updateRunButtonState(allParametersValid());
    RefreshReview();
}

void MethodWidget::RefreshReview()
{
    // The pointer is null until BuildPanel has made the review page. HTML would collapse the line
    // breaks of the settings text into spaces, so they become break tags.
    if (mReviewTextEdit)
        mReviewTextEdit->setHtml(getSettingsText().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

void MethodWidget::Run()
{
    // The map iterates in ascending key order, which puts the values in the order of the
    // descriptors.
    const QMultiMap<int, MethodParameter> byId = getParameterValues();
    QVector<MethodParameter> values;
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        values.append(it.value());
    // A method reads its values by position: a vector that does not fit its descriptors would be
    // read out of range, so the run stops here.
    if (values.size() != mMethodInfo.parameters.size() || !mMethodInfo.methodFunction) {
        Log(QStringLiteral("<b>Method error:</b> incorrect number of input parameters"));
        return;
    }
    // The size check above keeps both indexes in range. Equal times pass: a start of 5 with an end
    // of 5 runs, a start of 6 does not.
    if (mStartTimeIndex >= 0 && mEndTimeIndex >= 0 && values[mStartTimeIndex].integer > values[mEndTimeIndex].integer) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Invalid parameters"),
                        QStringLiteral("The start time can't be greater than the end time"), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // The frame is opened only after the checks have passed, so a refused run leaves no lone
    // separator in the log.
    Log(MethodCallTrap::Separator());
    Log(QStringLiteral("%1 method invoked on %2.\n").arg(mMethodInfo.name, MethodCallTrap::Now()) + getSettingsText());

    ControllerBase* controller = InstalledController();
    const int holder = NextHolderKey();
    // Holds just the datasets whose check-out succeeded, so that the loop after the run checks in
    // exactly those, with the same holder key.
    QList<QPair<MDataSource*, int>> checkedOut;
    for (const DataId& id : getDatasetIds()) {
        MGeoData* geography = controller ? controller->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
        if (geography && geography->GetDataSource()->CheckOutDataset(id, holder, 0))
            checkedOut.append({ geography->GetDataSource(), id });
    }
    MethodReport report;
    // An exception in the method comes back as false instead of leaving Run, so the check-in below
    // is reached after a failure as well.
    const bool completed =
        MethodCallTrap::Call(mMethodInfo.name, mMethodInfo.methodFunction, values, &report, controller);
    if (completed) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Method completed"),
                        QStringLiteral("%1 completed.  See the Log view for more information").arg(mMethodInfo.name),
                        QMessageBox::Ok, this);
        // The datasets stay checked out while this box is open; the check-in follows when the user
        // closes it.
        box.exec();
    }
    for (const auto& entry : qAsConst(checkedOut))
        entry.first->CheckInDataset(entry.second, holder, 0);
    Log(MethodCallTrap::Separator());
}

void MethodWidget::CreateNewSpatialWeightSet(int geoid, bool requiresEgo, bool allowEgoSpecification)
{
    if (ControllerBase* controller = InstalledController())
        controller->ShowSpatialWeightSetDialog(geoid, requiresEgo, allowEgoSpecification);
}

void MethodWidget::CreateNewVariogramModel(int dsid)
{
    VariogramModel model { DataId(dsid) };
    if (ControllerBase* controller = InstalledController())
        controller->ShowVariogramModelDialog(model, true, 1, true);
}

void MethodWidget::CreateNewNeutralModel(int dsid)
{
    ProgramServices* services = ProgramServices::Instance();
    const DataId dataset(dsid);
    // The panel lists what the project held when it was built: a dataset removed since then is
    // not opened, as the dialog takes an unknown dataset for an internal error.
    MGeoData* geography = services && dataset.isValid() ? services->GetGeography(dataset.GeoId()) : nullptr;
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source || !source->GetDataset(dataset)) {
        Log(QStringLiteral("The dataset of the randomization scheme is no longer in the project."));
        return;
    }
    // Services cannot be null at this point: without it geography and source would be null too,
    // and the method would have returned above.
    services->ShowNeutralModelDialog(dataset);
}

void MethodWidget::Log(const QString& html) const
{
    if (ControllerBase* controller = InstalledController())
        controller->AddToLog(html, true);
}
