#pragma once
// What the six method dialogs share: the models page (a geography, its models of the dialog's
// kind kept current by the store's signals, and the chosen model's description), the review page,
// the reactions to parameter and project changes, the settings in the project, and Run: the
// values in parameter order, the time check, the log, the method's call on the GUI thread and
// what each kind of failure shows and logs.

#include "ModelKind.h"
#include "RegressionWidget.h"

#include <functional>

class CustomMethodParameter;
class EditableListParameter;
class GeographyParameter;
class QLabel;
class QTextBrowser;
class QTextEdit;
class QVBoxLayout;
class TimeParameter;

using MethodEntryPoint = std::function<bool(const QVector<MethodParameter>&, MethodReport*)>;

// The texts of one method's run; "%s" stands for the date, the exception's text or the string.
struct RunTexts
{
    const char* header;
    const char* completed;
    const char* internalError;
    const char* internalErrorLog;
    const char* memoryWithText;
    const char* memory;
    const char* thrownText;
    const char* thrownOther;
};

struct ModelsPage
{
    const char* title;
    const char* geographyName;
    const char* geographyLabel;
    const char* geographyTip;
    const char* listName;
    const char* listLabel;
    const char* listInfo;
    const char* descriptionName;
};

class MethodDialog : public RegressionWidget
{
    Q_OBJECT

public:
    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int kind) override;
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int kind) override;
    void OnWeightSetChanged(const GeoProps& geography) override;
    void SaveSettings(QDataStream& stream) override;
    bool RestoreSettings(QDataStream& stream, int version) override;
    ParameterList* GetWidget() override { return mToolBox; }
    void Run() override;

    // The values Run passes, one per parameter in parameter order, hidden ones included.
    QVector<MethodParameter> ParameterVector() const;

public slots:
    void ModelAdded(int geoId, const QString& name, int modelId);
    void ModelRemoved(int geoId, int modelId);
    void ModelRenamed(int geoId, int modelId, const QString& name);

protected slots:
    void CreateNewSpatialWeightSet(int geoId, bool requiresEgo, bool allowEgoSpecification);
    virtual void processChangedParameter(CustomMethodParameter* changed);

protected:
    MethodDialog(ModelKind kind, MethodEntryPoint entry, const RunTexts& texts, const char* formName);

    // Builds the models page; the dialog then adds its settings pages and finishes the form.
    QVBoxLayout* AddModelsPage(const ModelsPage& page);
    void FinishForm();
    // The window the panel is shown in, over which the tab's message boxes open: the panel leaves
    // this dialog for the task manager's tab, and the dialog itself is never shown.
    QWidget* BoxParent() const;
    // The start and end of the analysed times, ids `startId` and the next, whose range follows the
    // parameters `timeSource`.
    // The type is named as a class: the methods' shared descriptors declare a function of its name.
    struct TimeFields
    {
        class TimeParameter* start;
        class TimeParameter* end;
    };
    static TimeFields MakeTimeFields(QWidget* page, int startId, const char* timeSource);

    // The geography whose models are listed; -1 when none is chosen.
    int CurrentGeography() const;
    // The dialog's own consistency rule; true when it has none.
    virtual bool CheckSettings() { return true; }
    // Checks of the dialog's own before anything is logged; false stops the run.
    virtual bool CheckBeforeRun(const QVector<MethodParameter>&) { return true; }
    // Between filling the model list and the first change processing in Initialize.
    virtual void PrepareInitialState(const GeoProps&) {}
    void UpdateReview();
    void UpdateModelDescription();

    ModelKind mKind;
    QString mHelpTopic;
    // The parameter ids of the analysed time span.
    int mStartTimeId = -1;
    int mEndTimeId = -1;
    // Whether the store's signals refresh the review page, and a rename always the description.
    bool mStoreSignalsRefreshReview = true;
    // While this dialog's Create runs: the model it adds becomes the chosen one here, and only here.
    bool mCreatingModel = false;
    // The project's geographies, kept in step with additions and removals.
    QList<GeoProps> mGeographies;

    ParameterList* mToolBox;
    GeographyParameter* mGeographyPar = nullptr;
    EditableListParameter* mModelsPar = nullptr;
    QTextBrowser* mModelDefinition = nullptr;
    QTextEdit* settingsBrowser = nullptr;

private:
    void FillModelList();
    QString ModelDescription() const;
    void NewModel();
    void ModifyModel(int modelId);
    void DeleteModel(int modelId);
    void CurrentModelChanged(int modelId);
    void Log(const QString& text) const;

    MethodEntryPoint mEntry;
    RunTexts mTexts;
};
