#pragma once
// The modal dialog in which a mixed regression model of one geography is defined or changed: its
// name, its dependent variable, how the upper-level groups are given (an integer subject field of
// the geography, or a polygon or raster geography above it), its terms with their reference values
// and coding, and whether the intercept and each term are fixed or random effects.

#include "GeoProps.h"
#include "TermLists.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What an accepted dialog defines.
struct MixedDefinition
{
    QString name;
    int dependentId = -1;
    bool useSubjectField = true;
    int subjectFieldId = -1;
    int upperGeographyId = -1;
    bool randomIntercept = true;
    QList<int> variableIds;
    QList<RegressionTerm> terms;
    QMap<RegressionTerm, bool> termFixed;
};

class MixedTermsDlg : public QDialog
{
    Q_OBJECT

public:
    MixedTermsDlg(int geographyId, const QList<GeoProps>& geographies, QWidget* parent = nullptr);

    void SetModel(const MixedRegressionModel& model);
    // Complete once the dialog was accepted.
    const MixedDefinition& Result() const { return mResult; }

    static constexpr int MaxCategories = 30;

public slots:
    void on_mSubjectorGeoComboBox_activated(int index);
    void on_mDependentVarComboBox_activated(int row);
    void on_mSubjectsComboBox_activated(int row);
    void on_mUpperGeoComboBox_activated(int row);
    void on_mIndependentVarsListBox_itemSelectionChanged();
    void on_mAddLinearTermButton_clicked();
    void on_mAddSquaredTermButton_clicked();
    void on_mAddInteractionTermButton_clicked();
    void dealWithEmptyTermsBox();
    void on_HelpButton_clicked();
    void on_OKButton_clicked();

private:
    void BuildForm();
    bool IsDefinitionComplete() const;
    void UpdateOkButton();
    void FillDatasetChoices();
    void FillUpperGeographies();
    void ResetTerms();
    // Offers every dataset of the geography that passes the candidate test, except those listed.
    void OfferCandidates(const QList<int>& excluded);
    // False after the too-many-categories warning.
    bool ReferenceOf(int datasetId, QStringList* reference, const char* warning);
    void AppendTerm(MListBox* list, const QList<int>& ids, const QStringList& reference, int parameterization,
                    const QString& text, bool fixed);
    void AddStatusRow(const QString& termText, bool checked);
    void RemoveTerms(QList<QListWidgetItem*>& items, MListBox* list);
    void ShowSubjectField(bool subject);

    int mGeographyId;
    QList<GeoProps> mGeographies;
    QList<GeoProps> mUpperGeographies;
    DefinitionData mData;
    QList<int> mDependentCandidateIds;
    QList<int> mSubjectCandidateIds;
    QList<int> mIndependentCandidateIds;
    QList<int> mLinearTermIds;
    QList<int> mSquaredTermIds;
    QList<QList<int>> mInteractionTermIds;
    MixedDefinition mResult;

    QLineEdit* mModelNameLineEdit;
    QComboBox* mDependentVarComboBox;
    QComboBox* mSubjectorGeoComboBox;
    QLabel* subjectFieldLabel;
    QComboBox* mSubjectsComboBox;
    QLabel* upperGeoLabel;
    QComboBox* mUpperGeoComboBox;
    TermLists* mTerms;
    QListWidget* mTermStatusListBox;
    QPushButton* OKButton;
};
