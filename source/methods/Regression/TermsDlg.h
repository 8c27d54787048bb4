#pragma once
// The modal dialog in which a regression model of one geography is defined or changed: its name,
// its dependent variable, its linear, squared and interaction terms with the reference value and
// coding of every term holding a categorical dataset, and whether the intercept is fixed at zero.
// It changes no model itself: the store reads its results once the user accepted it.

#include "TermLists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TermsDlg : public QDialog
{
    Q_OBJECT

public:
    TermsDlg(int geographyId, const QString& helpTopic, QWidget* parent = nullptr);

    void SetModel(const RegressionModel& model);

    // The results, once the dialog was accepted.
    QString ModelName() const;
    int DependentVariable() const { return mDependentVarId; }
    const QList<int>& VariableIds() const { return mModelVariableIds; }
    const QList<RegressionTerm>& Terms() const { return mModelTerms; }
    bool ZeroIntercept() const;

    // More categories than this make a categorical dataset unfit for a term.
    static constexpr int MaxCategories = 30;

public slots:
    void accept() override;
    void on_mAddLinearTermButton_clicked();
    void on_mAddSquaredTermButton_clicked();
    void on_mAddInteractionTermButton_clicked();
    void on_mDependentVarComboBox_activated(int row);
    void on_mIndependentVarsListBox_itemSelectionChanged();
    void dealWithEmptyTermsBox();
    void on_HelpButton_clicked();

private:
    void BuildForm();
    void FillDependentVariables();
    bool IsInteractionTerm(const QList<int>& datasetIds) const { return mInteractionTermIds.contains(datasetIds); }
    void ApplyOkRule();
    void RemoveTerms(QList<QListWidgetItem*>& items, MListBox* list);

    int mGeographyId;
    QString mHelpTopic;
    DefinitionData mData;
    int mDependentVarId = -1;
    QList<int> mDependentCandidateIds;
    QList<int> mIndependentCandidateIds;
    QList<int> mLinearTermIds;
    QList<int> mSquaredTermIds;
    QList<QList<int>> mInteractionTermIds;
    QList<RegressionTerm> mModelTerms;
    QList<int> mModelVariableIds;

    QLineEdit* mGeographyLineEdit;
    QLineEdit* mModelNameLineEdit;
    QComboBox* mDependentVarComboBox;
    TermLists* mTerms;
    QCheckBox* mFixedInterceptCheckBox;
    QPushButton* OKButton;
};
