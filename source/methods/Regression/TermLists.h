#pragma once
// The part the regression and mixed model dialogs share: the group of the candidate datasets with
// the three add buttons, the linear, squared and interaction term lists, and the reference value
// and coding of the term shown. It shows a clicked term's reference choices and writes the
// user's choice back into the selected term; what adding and removing mean is the dialog's.

#include "DefinitionData.h"
#include "RegressionModels.h"

#include <QListWidgetItem>
#include <QObject>

class MListBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

// One term of a term list; the term lives in the item, which shows only its label.
class MRegressionListBoxItem : public QListWidgetItem
{
public:
    MRegressionListBoxItem(const QList<int>& datasetIds, const QStringList& referenceValues, int parameterization,
                           const QString& label, const QList<QStringList>& referenceChoices);

    QList<int> mDatasetIds;
    QStringList mReferenceValues;
    QList<QStringList> mReferenceChoices;
    // The position of the reference value among the choices; -1 when a stored reference is no
    // longer one of them.
    int mRefValueComboIndex = -1;
    // 0 reference cell, -1 effect cell.
    int mParameterization = 0;
};

// Every combination of one value of each categorical dataset of the term, the first such dataset
// varying fastest; one empty choice for a term without categorical datasets.
QList<QStringList> MakeReferenceChoices(const QList<int>& datasetIds, DefinitionData& data);

class TermLists : public QObject
{
    Q_OBJECT

public:
    // Builds the group as a child of the dialog; the lists' removal requests stay the dialog's.
    TermLists(QWidget* dialog, DefinitionData& data);

    QGroupBox* Group() const { return mGroup; }
    QList<MListBox*> Lists() const;
    // Removes every term and empties the candidate list.
    void Clear();
    bool IsEmpty() const;
    void Append(MListBox* list, const QList<int>& ids, const QStringList& reference, int parameterization,
                const QString& label);
    // After a removal: no term is shown.
    void ResetReferenceControls();
    // The terms of the linear, squared and interaction lists, each top to bottom, with their labels.
    QList<RegressionTerm> Collect(QStringList* labels, QList<int>* variableIds) const;
    QList<int> SelectedCandidateRows() const;
    bool IsCategorical(int datasetId) const;

    QListWidget* candidates;
    QPushButton* addLinear;
    QPushButton* addSquared;
    QPushButton* addInteraction;
    MListBox* linear;
    MListBox* squared;
    MListBox* interaction;
    QLabel* referenceLabel;
    QComboBox* references;
    QGroupBox* coding;
    QRadioButton* referenceCell;
    QRadioButton* effectCell;
    // Whether the reference label is enabled with the reference controls of the shown term.
    bool labelFollowsTerm = false;

private:
    void Show(QListWidgetItem* item, MListBox* clicked);
    MRegressionListBoxItem* SelectedTerm() const;
    void ReferenceChosen(int index);
    void CodingChosen();

    DefinitionData& mData;
    QGroupBox* mGroup;
};
