#pragma once
// The parameter panel the program builds for a method from its parameter descriptors: one page
// per run of descriptors with the same group and a last page "Review settings". Run writes the run
// to the log, checks the chosen datasets out, calls the method and reports the outcome.

#include "ParameterList.h"
#include "StatsMethodInfo.h"

class QTextEdit;

class MethodWidget : public ParameterList
{
    Q_OBJECT

public:
    // Panels taller than this are cut to it.
    static constexpr int MaximumHeight = 700;

    explicit MethodWidget(QWidget* parent);

    // Builds the pages and applies the presets. False, with a log line naming the kind, when a
    // parameter kind has no widget yet; the panel is then not to be shown.
    bool BuildPanel(const StatsMethodInfo& record, const QVector<MethodParameter>& presets);
    bool restoreSettings(QDataStream& stream, int version) override;
    virtual void Run();

    const StatsMethodInfo& methodInfo() const { return mMethodInfo; }
    int startTimeIndex() const { return mStartTimeIndex; }
    int endTimeIndex() const { return mEndTimeIndex; }

public slots:
    void processChangedParameter(CustomMethodParameter* changed) override;

protected slots:
    void CreateNewSpatialWeightSet(int geoid, bool requiresEgo, bool allowEgoSpecification);
    void CreateNewVariogramModel(int dsid);
    void CreateNewNeutralModel(int dsid);

private:
    void RefreshReview();
    void CheckDependencyChains();
    void Log(const QString& html) const;

    QTextEdit* mReviewTextEdit = nullptr;
    StatsMethodInfo mMethodInfo;
    int mStartTimeIndex = -1;
    int mEndTimeIndex = -1;
};
