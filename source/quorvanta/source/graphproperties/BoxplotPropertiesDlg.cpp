/*
 * Builds the box plot dialog in code and applies its fields straight to the plot. The constructor
 * saves the plot's title, label and font before the user can change them; Preview writes the
 * fields to the plot, OK does the same and closes, and Cancel writes the saved values back. The
 * chosen font is held in the dialog and reaches the plot only through Preview or OK.
 */
#include "graphproperties/BoxplotPropertiesDlg.h"

#include "base/ErrorReporting.h"
#include "plots/MBoxPlotWidget.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The row has no parent yet; adding it to the dialog's layout hands over ownership of the row and
// its widgets.
QHBoxLayout* Row(const char* name, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(spacing);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The label, a fixed gap and the line edit, into the row.
QLineEdit* AddLabelledEdit(QHBoxLayout* row, const QString& text, const char* labelName, const char* editName)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(labelName));
    row->addWidget(label);
    row->addItem(new QSpacerItem(10, 21, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(editName));
    row->addWidget(edit);
    return edit;
}

QPushButton* Button(const QString& text, const char* name, const QString& shortcut)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setShortcut(QKeySequence(shortcut));
    // Lets Enter press whichever of these buttons has the focus; otherwise the default button, OK,
    // takes it.
    button->setAutoDefault(true);
    return button;
}

} // namespace

BoxplotPropertiesDlg::BoxplotPropertiesDlg(MBoxPlotWidget* boxPlot, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mBoxPlot(boxPlot)
{
    // The form comes first because the lines below fill its fields.
    BuildForm();
    QWidget* window = mBoxPlot->parentWidget();
    // The title belongs to the window around the plot, so a plot without a parent has an empty
    // one, and later title changes are skipped.
    mSavedTitle = window ? window->windowTitle() : QString();
    mSavedLabel = mBoxPlot->GetDatasetName();
    mSavedFont = mBoxPlot->GetTitleFont();
    mTitleLineEdit->setText(mSavedTitle);
    mFont = mSavedFont;
    mLabelLineEdit->setText(mSavedLabel);
    // The field previews the label in its font.
    mLabelLineEdit->setFont(mFont);
}

void BoxplotPropertiesDlg::BuildForm()
{
    setObjectName(QStringLiteral("BoxplotPropertiesDlgBase"));
    setWindowTitle(QCoreApplication::translate("BoxplotPropertiesDlgBase", "Boxplot properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(387, 133);
    auto text = [](const char* source) { return QCoreApplication::translate("BoxplotPropertiesDlgBase", source); };
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("vboxLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(10, 10, 10, 10);

    QHBoxLayout* titleRow = Row("hboxLayout", 0);
    mTitleLineEdit = AddLabelledEdit(titleRow, text("Title:"), "textLabel1", "mTitleLineEdit");
    layout->addLayout(titleRow);

    QHBoxLayout* labelRow = Row("hboxLayout1", 0);
    mLabelLineEdit = AddLabelledEdit(labelRow, text("Label:"), "textLabel1_2", "mLabelLineEdit");
    mFontButton = new QPushButton(text("Choose font"));
    // The name is more than a label: connectSlotsByName matches it with the slot
    // on_mFontButton_clicked, so renaming one without the other cuts the connection.
    mFontButton->setObjectName(QStringLiteral("mFontButton"));
    labelRow->addWidget(mFontButton);
    layout->addLayout(labelRow);

    layout->addItem(new QSpacerItem(21, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QHBoxLayout* buttons = Row("hboxLayout2", 6);
    buttons->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    applyButton = Button(text("Preview"), "applyButton", QStringLiteral("Alt+A"));
    OKButton = Button(text("&OK"), "OKButton", QStringLiteral("Alt+O"));
    OKButton->setDefault(true);
    cancelButton = Button(text("&Cancel"), "cancelButton", QStringLiteral("Alt+C"));
    for (QPushButton* button : { applyButton, OKButton, cancelButton })
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // These two slots do not follow the on_name_signal pattern and need explicit connections.
    connect(OKButton, &QPushButton::clicked, this, &BoxplotPropertiesDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &BoxplotPropertiesDlg::reject);
    // Connects the Preview and font buttons by name. It looks among the dialog's children, so it
    // has to run after all rows are in the layout.
    QMetaObject::connectSlotsByName(this);
}

void BoxplotPropertiesDlg::on_applyButton_clicked()
{
    if (QWidget* window = mBoxPlot->parentWidget())
        window->setWindowTitle(mTitleLineEdit->text());
    mBoxPlot->SetDatasetName(mLabelLineEdit->text());
    mBoxPlot->SetTitleFont(mFont);
    // Repaints the plot so that the new label and font show while the dialog stays open.
    mBoxPlot->update();
}

void BoxplotPropertiesDlg::on_mFontButton_clicked()
{
    bool chosen = false;
    // A cancelled font dialog gives back the font it started from.
    mFont = QFontDialog::getFont(&chosen, mFont, this, QString());
    // Only the preview in the field changes here; the plot keeps its font until Preview or OK.
    mLabelLineEdit->setFont(mFont);
}

void BoxplotPropertiesDlg::accept()
{
    // The dialog closes only if the command reports success; otherwise it stays open with the
    // user's entries.
    if (ErrorReporting::RunCommand(QStringLiteral("in the boxplot properties dialog"),
                                   [this] { on_applyButton_clicked(); }))
        QDialog::accept();
}

void BoxplotPropertiesDlg::reject()
{
    // Runs whether or not Preview was used; without a preview it writes back the values the plot
    // already has.
    if (QWidget* window = mBoxPlot->parentWidget())
        window->setWindowTitle(mSavedTitle);
    mBoxPlot->SetDatasetName(mSavedLabel);
    mBoxPlot->SetTitleFont(mSavedFont);
    // Without it the previewed label stays on screen until something else repaints the plot.
    mBoxPlot->update();
    QDialog::reject();
}
