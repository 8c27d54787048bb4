#pragma once
// The form the PCA and discriminant model dialogs share: a model name and two lists of the
// geography's datasets, those that may still be chosen and those chosen in model order. Arrows,
// double-clicks and the lists' removal requests move entries across; the available list is built
// anew from the geography after every change.

#include "DefinitionData.h"

#include <QDialog>
#include <QSet>

class MListBox;
class QGridLayout;
class QLineEdit;
class QListWidgetItem;
class QPushButton;

class DatasetChoiceDlg : public QDialog
{
    Q_OBJECT

public:
    QString ModelName() const;
    // The chosen datasets, top to bottom, once the dialog was accepted.
    const QList<int>& VariableIds() const { return mModelVariableIds; }

public slots:
    void accept() override;

protected:
    DatasetChoiceDlg(int geographyId, const char* formName, const char* title, const char* nameLabel,
                     const char* chosenName, const char* chosenLabel, const char* helpTopic, int minimumChosen,
                     const char* collectError);

    // Fills the name, the lists and the OK state once the subclass is built.
    void Start(const QString& proposedName);
    // The stored model's datasets that still exist, in its order.
    void LoadChosen(int geographyId, const QString& name, const QList<int>& variableIds);
    // Whether a dataset that is not chosen is offered.
    virtual bool IsOffered(const DatasetProps& props) const = 0;
    // Checks at OK before the datasets are collected; false keeps the dialog open.
    virtual bool CheckAtOk() { return true; }
    void FillAvailableDatasets();
    // OK waits for the least number of chosen datasets.
    virtual void ApplyOkRule();

    int mGeographyId;
    DefinitionData mData;
    QSet<int> mChosenDatasetIds;
    QList<int> mModelVariableIds;
    QGridLayout* mHeaderLayout;
    QLineEdit* mGeographyLineEdit;
    QLineEdit* mModelNameLineEdit;
    MListBox* mAvailableVarsListBox;
    MListBox* mChosenListBox;
    QPushButton* OKButton;

private:
    void Choose(QListWidgetItem* item);
    void Unchoose(QListWidgetItem* item);
    void ChooseSelected();
    void UnchooseSelected();

    QString mHelpTopic;
    int mMinimumChosen;
    QString mCollectError;
};
