#pragma once
// The dataset calculator, "Derive new dataset": a new dataset of one geography from a formula of
// the expression language. The user picks the geography, names the dataset and writes its
// definition, helped by lists that insert dataset references and function templates at the
// cursor. OK checks the request, creates the dataset, closes the dialog and fills the dataset
// under the shared progress dialog; a refused request keeps the dialog open with its input.

#include <QDialog>
#include <QMap>

class MGeoData;
class MParseNode;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class NewDatasetDlg : public QDialog
{
    Q_OBJECT

public:
    // geographyId: the geography to preselect; the first one when no geography has that id.
    NewDatasetDlg(const QMap<int, MGeoData*>& geographies, int geographyId);

    // Runs the dialog over the project's geographies, as the menus do.
    static void Run(const QMap<int, MGeoData*>& geographies, int geographyId);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    void on_mGeographyCombo_activated(int index);
    void on_mDatasetCombo_activated(const QString& name);
    void on_mFunctionCombo_activated(const QString& text);
    void accept() override;
    void on_helpButton_clicked();

private:
    void BuildForm();
    void FillFunctionList();
    QString SuggestedName(MGeoData* geography) const;
    MGeoData* CurrentGeography() const;
    // The realization count of the new dataset; -1, after telling the user, when the datasets read
    // have different counts of several realizations.
    int RealizationCount(MGeoData* geography, const QList<int>& referenced) const;
    // Creates, fills and announces the dataset; false when it was refused and removed again before
    // the dialog closed.
    bool CreateDataset(MGeoData* geography, MParseNode& tree, const QList<int>& referenced, int realizations);

    QMap<int, MGeoData*> mGeographies;
    int mTimeFormat = 0;
    QLineEdit* mNameLineEdit;
    QComboBox* mGeographyCombo;
    QPlainTextEdit* mDefinitionTextEdit;
    QComboBox* mDatasetCombo;
    QComboBox* mFunctionCombo;
};
