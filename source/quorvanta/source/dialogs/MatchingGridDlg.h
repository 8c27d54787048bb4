#pragma once
// What the dialogs that lay a grid over a geography share: the parent geography, a proposed name
// that follows the parent until the user types one, and the grid's size as a column count or a
// cell width, kept consistent with each other while the user types. OK runs the subclass's
// creation under the program's error guard and closes only when it succeeded.

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class MGeoData;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

class MatchingGridDlg : public QDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        const char* title;
        const char* formName;
        const char* nameLabel;
        const char* formGeographyName;
        const char* columnsLabel;
        const char* widthLabel;
        // With %1 for the parent's distance unit.
        const char* widthUnitLabel;
        // Appended to the parent's name for the proposal.
        const char* nameSuffix;
        const char* helpTopic;
        // Names the dialog in the text of an internal failure.
        const char* taskPhrase;
        // The warning for memory exhausted in the creation; null: reported as any other failure.
        const char* memoryText;
    };

    // The geographies are listed in the order given; the one whose id is preselectedId (or the
    // first) is current. Names are proposed unique among the program's geographies and these.
    // The subclass adds its own rows and then calls Start.
    MatchingGridDlg(const Texts& texts, const QList<MGeoData*>& geographies, int preselectedId);

    void accept() override;

    // The proposal for the parent: its name with the suffix, then " 2", " 3", ... while a
    // geography bears it.
    virtual QString ProposedName(const MGeoData* geography) const;

protected slots:
    virtual void on_helpButton_clicked();
    virtual void on_geoComboBox_activated(int row);
    virtual void on_nameLineEdit_textChanged(const QString& text);
    virtual void on_columnRadioButton_toggled(bool on);
    virtual void on_widthRadioButton_toggled(bool on);
    virtual void on_columnsSpinBox_valueChanged(int cols);
    virtual void on_widthLineEdit_textChanged(const QString& text);

protected:
    // Proposes the name and sizes the fields for the current parent.
    void Start();
    // Makes the new geography from the fields; false (the user told why, unless cancelled) keeps
    // the dialog open.
    virtual bool Create() = 0;
    // The size fields follow the parent; called at construction and on every parent switch.
    virtual void ApplySizeRules(MGeoData* parent, bool constructing);

    MGeoData* CurrentParent() const;
    // The parent's extent width; 0 without a parent.
    double ExtentWidth() const;
    // Writes a size field without the write echoing into the other one.
    void SetColumns(int columns);
    void SetWidthText(const QString& text);
    void SetNameField(const QString& name);
    // Where subclasses put rows of their own, below the size fields.
    QVBoxLayout* ExtraRows() const { return mExtraRows; }
    const QSet<QString>& GeographyNames() const { return mGeographyNames; }

    QComboBox* geoComboBox;
    QLineEdit* nameLineEdit;
    QGroupBox* groupBox;
    QRadioButton* columnRadioButton;
    QSpinBox* columnsSpinBox;
    QRadioButton* widthRadioButton;
    QLabel* widthTextLabel;
    QLineEdit* widthLineEdit;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

private:
    void BuildForm();
    void ShowUnitOf(const MGeoData* geography);

    const Texts mTexts;
    QList<MGeoData*> mGeographies;
    QSet<QString> mGeographyNames;
    QVBoxLayout* mExtraRows = nullptr;
    bool mNameEdited = false;
    bool mUpdatingFields = false;
};
