/*
 * Backs the tabs with one parameter list and answers questions about it by numeric id. The value
 * readers look their parameter up through Par, so an id the list lacks ends in an exception rather
 * than a null pointer. The derived dialog supplies the summary text, the validity check and the
 * reading of a record; Refresh shows the first two, and RestoreSettings wraps the third. Parameter
 * groups are addressed by offsets from a first id, so the list must keep each group's ids
 * consecutive. The pages' controls and mInitialized have to be set by the derived class before
 * Refresh has any effect.
 */
#include "KrigingTabDialog.h"

#include "ApplicationAPI.h"
#include "ComboBoxParameter.h"
#include "DecimalParameter.h"
#include "DatasetParameter.h"
#include "IntervalAPI.h"
#include "StatisticsAPI.h"
#include "ParameterList.h"
#include "VariogramModelParameter.h"

#include <QCheckBox>
#include <QDataStream>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include <stdexcept>

KrigingTabDialog::KrigingTabDialog(ParameterList* toolBox, const QString& methodName)
    : mToolBox(toolBox), mMethodName(methodName)
{
    mToolBox->setObjectName(QStringLiteral("mToolBox"));
}

// The guarded pointer turns null when the list has already been destroyed, for instance by a
// parent widget, and deleting null does nothing; a raw pointer would be deleted twice here.
KrigingTabDialog::~KrigingTabDialog() { delete mToolBox.data(); }

QWidget* KrigingTabDialog::GetWidget() const { return mToolBox; }

CustomMethodParameter* KrigingTabDialog::Par(int id) const
{
    CustomMethodParameter* parameter = mToolBox->findParameter(id);
    if (!parameter)
        throw std::logic_error("par");
    return parameter;
}

bool KrigingTabDialog::YesChosen(int id) const
{
    CustomMethodParameter* parameter = Par(id);
    return parameter->isActive() && parameter->getValueString() == QLatin1String("Yes");
}

int KrigingTabDialog::DatasetId(int id) const { return Par(id)->getDatasetId(); }

double KrigingTabDialog::Decimal(int id) const { return Par(id)->getMethodParameter().decimal; }

int KrigingTabDialog::Integer(int id) const { return int(Par(id)->getMethodParameter().integer); }

QString KrigingTabDialog::Text(int id) const { return Par(id)->getValueString(); }

// The cast is unchecked: the id must be that of a combo box parameter.
int KrigingTabDialog::Index(int id) const { return static_cast<ComboBoxParameter*>(Par(id))->getCurrentIndex(); }

// Pair p reads the ids firstPairId + 2p and the one after it: with a first id of 40, pair 2 names
// the parameters 44 and 45.
QString KrigingTabDialog::DriftLines(int firstPairId) const
{
    QString text;
    for (int pair = 0; pair < 3; ++pair)
        if (mTypes.pairBoxes[pair]->isChecked())
            text += QStringLiteral("  ") + Par(firstPairId + 2 * pair)->getValueString() + QStringLiteral(" and ")
                    + Par(firstPairId + 2 * pair + 1)->getValueString() + QLatin1Char('\n');
    return mTypes.AnyPairChecked() ? text : text + KrigingDialogFrame::unspecified;
}

// The minimum goes to referenceId + 2 and the maximum to referenceId + 3, each decided on its own.
// A negative dataset id stops the condition before the statistics call, and the number is
// formatted only after that call has filled `value`.
void KrigingTabDialog::FillLimitsFromReference(int referenceId)
{
    const int reference = DatasetId(referenceId);
    double value = 0;
    static_cast<DecimalParameter*>(Par(referenceId + 2))
        ->setValueText(reference >= 0 && VELT_GetMin(reference, 0, value) ? KrigingDialogFrame::Number(value)
                                                                          : QString());
    static_cast<DecimalParameter*>(Par(referenceId + 3))
        ->setValueText(reference >= 0 && VELT_GetMax(reference, 0, value) ? KrigingDialogFrame::Number(value)
                                                                          : QString());
}

// Offsets 4 and 6 are the two switches; 5 belongs to the first, 7 and 8 to the second. With a
// referenceId of 20, "Yes" at 24 and "No" at 26, the lines are those of 24, 25 and 26.
QString KrigingTabDialog::TailLines(int referenceId) const
{
    const ParameterList& list = *mToolBox;
    QString text = KrigingDialogFrame::Line(list, referenceId + 4);
    if (YesChosen(referenceId + 4))
        text += KrigingDialogFrame::Line(list, referenceId + 5);
    text += KrigingDialogFrame::Line(list, referenceId + 6);
    if (YesChosen(referenceId + 6))
        text += KrigingDialogFrame::Line(list, referenceId + 7) + KrigingDialogFrame::Line(list, referenceId + 8);
    return text;
}

// Follows the same switches as TailLines: a parameter behind a switch that is not "Yes" is not
// checked, so an unacceptable value left in it does not block the run.
bool KrigingTabDialog::TailsAcceptable(int referenceId) const
{
    using KrigingDialogFrame::Acceptable;
    const ParameterList& list = *mToolBox;
    if (!Acceptable(list, referenceId + 4) || (YesChosen(referenceId + 4) && !Acceptable(list, referenceId + 5))
        || !Acceptable(list, referenceId + 6))
        return false;
    return !YesChosen(referenceId + 6) || (Acceptable(list, referenceId + 7) && Acceptable(list, referenceId + 8));
}

void KrigingTabDialog::Refresh()
{
    if (!mInitialized)
        return;
    // HTML folds plain line feeds into spaces, so they become breaks to keep the summary's lines
    // apart.
    settingsBrowser->setHtml(GetInputSummary().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    emit mToolBox->updateRunButtonState(IsInputValid());
}

void KrigingTabDialog::UpdateModelDescription()
{
    mVariogramModelSettingsTextEdit->setPlainText(
        variogramModelParameter->getModelDescription(&VELT_GetIntervalString));
}

// The counterpart of ApplySettings: a setting added to one must be added to the other, or it is
// lost between reading and applying.
KrigingDialogFrame::CommonSettings KrigingTabDialog::CurrentSettings() const
{
    KrigingDialogFrame::CommonSettings s;
    s.sourceKind = mSource.Kind();
    s.sourceLimit = mSource.maxPoints->value();
    s.sourceCount = mSource.count->value();
    s.destinationKind = mDestination.Kind();
    s.destinationLimit = mDestination.maxPoints->value();
    s.destinationCount = mDestination.count->value();
    s.typeWithout = mTypes.TypeWithout();
    s.typeWith = mTypes.TypeWith();
    return s;
}

void KrigingTabDialog::ApplySettings(const KrigingDialogFrame::CommonSettings& s)
{
    mSource.SetKind(s.sourceKind);
    mSource.maxPoints->setValue(s.sourceLimit);
    mSource.count->setValue(s.sourceCount);
    mDestination.SetKind(s.destinationKind);
    mDestination.maxPoints->setValue(s.destinationLimit);
    mDestination.count->setValue(s.destinationCount);
    // typeWithout is used as an index unchecked and must be 0, 1 or 2, in the order of this array;
    // for typeWith, every value but 0 selects the drifts.
    QRadioButton* without[] = { mTypes.simple, mTypes.ordinary, mTypes.trend };
    without[s.typeWithout]->setChecked(true);
    (s.typeWith == 0 ? mTypes.localMean : mTypes.drifts)->setChecked(true);
}

// Fields the scheme does not use keep neutral values, so what is left in a control of another
// scheme does not get through. Scheme 3 with a count of 16 gives geography -1, limit 0, weight -1,
// count 16.
KrigingTabDialog::SideChoice KrigingTabDialog::ReadSide(const DiscretizationSide& side, bool pointGeography) const
{
    SideChoice c;
    c.scheme = pointGeography ? 0 : side.Kind();
    c.geography = c.scheme == 2 ? side.geographyParameter->getGeographyId() : -1;
    c.limit = c.scheme == 2 ? side.maxPoints->value() : 0;
    c.weight = c.scheme == 2 ? side.weightParameter->getDatasetId() : -1;
    c.count = c.scheme == 3 ? side.count->value() : 0;
    return c;
}

void KrigingTabDialog::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                          int change)
{
    mToolBox->geographiesChanged(geography, datasets, change);
}

void KrigingTabDialog::OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    mToolBox->datasetsChanged(geographyId, datasets, change);
}

void KrigingTabDialog::OnVariogramModelChanged(const DatasetProps& dataset)
{
    // The list hears of the change first, so that the description below is made after its
    // parameters were notified.
    mToolBox->variogramModelsChanged(dataset);
    const QList<CustomMethodParameter*>& associated = variogramModelParameter->associatedParameters();
    if (associated.isEmpty())
        throw std::logic_error("assPars.size()");
    // The first associated parameter has to be the source dataset; the description is renewed only
    // when the changed dataset is the one selected there.
    auto* source = qobject_cast<DatasetParameter*>(associated.first());
    if (!source)
        throw std::logic_error("dspar");
    if (source->getDatasetId() == int(dataset.id))
        UpdateModelDescription();
}

bool KrigingTabDialog::RestoreSettings(QDataStream& stream, int version)
{
    // A damaged record is refused with its reason in the log; the host then says that the tab's
    // settings could not be restored, and the rest of the project is read on.
    try {
        return Restore(stream, version);
    } catch (const std::logic_error& error) {
        // Both texts go into one arg call, which fills the places in a single pass: a percent sign
        // with a digit inside the method name is not taken for a place.
        VELT_AddToLog(QStringLiteral("<b>%1:</b> %2\n").arg(mMethodName, QString::fromUtf8(error.what())));
        return false;
    }
}
