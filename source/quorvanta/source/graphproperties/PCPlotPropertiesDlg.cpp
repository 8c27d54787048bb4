/*
 * Builds the form in code and passes its two values straight to the plot and to the plot's parent
 * widget, whose window title serves as the plot's title. The constructor reads the current title
 * and font once, and reject writes those copies back however many previews came between. A newly
 * chosen font waits in mFont until the next apply, so picking one does not touch the plot by
 * itself.
 */
#include "graphproperties/PCPlotPropertiesDlg.h"

#include "base/ErrorReporting.h"
#include "graphproperties/PlotDialogForm.h"
#include "plots/MGraphWidget.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PlotDialogForm;

PCPlotPropertiesDlg::PCPlotPropertiesDlg(QWidget* parent, MGraphWidget* plot) : QDialog(parent, kFlags), mPlot(plot)
{
    setObjectName(QStringLiteral("PCPlotPropertiesDlgBase"));
    setWindowTitle(QStringLiteral("PC plot properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(387, 133);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = new QLabel(QStringLiteral("Title:"));
    mTitleLineEdit = new QLineEdit;
    mTitleLineEdit->setObjectName(QStringLiteral("mTitleLineEdit"));
    titleLabel->setBuddy(mTitleLineEdit);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(mTitleLineEdit);
    layout->addLayout(titleRow);
    auto* fontRow = new QHBoxLayout;
    mFontButton = Button(QStringLiteral("Set label font"), "mFontButton", nullptr);
    fontRow->addStretch();
    fontRow->addWidget(mFontButton);
    fontRow->addStretch();
    layout->addLayout(fontRow);
    const PlotDialogForm::Buttons buttons = PlotDialogForm::AddButtonRow(layout, false);
    applyButton = buttons.apply;
    OKButton = buttons.ok;
    cancelButton = buttons.cancel;
    // The slots are connected by hand. A call to QMetaObject::connectSlotsByName would connect the
    // on_ slots a second time, because the buttons carry matching object names.
    connect(OKButton, &QPushButton::clicked, this, &PCPlotPropertiesDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &PCPlotPropertiesDlg::reject);
    connect(applyButton, &QPushButton::clicked, this, &PCPlotPropertiesDlg::on_applyButton_clicked);
    connect(mFontButton, &QPushButton::clicked, this, &PCPlotPropertiesDlg::on_mFontButton_clicked);

    // Without a parent widget the saved title is empty, and apply and reject then skip the title
    // but still set the font.
    mSavedTitle = PlotWindow() ? PlotWindow()->windowTitle() : QString();
    mSavedFont = mPlot->GetTitleFont();
    mTitleLineEdit->setText(mSavedTitle);
    mFont = mSavedFont;
}

QWidget* PCPlotPropertiesDlg::PlotWindow() const { return mPlot->parentWidget(); }

void PCPlotPropertiesDlg::on_applyButton_clicked()
{
    if (QWidget* window = PlotWindow())
        window->setWindowTitle(mTitleLineEdit->text());
    mPlot->SetTitleFont(mFont);
    mPlot->update();
}

// When the user cancels the font dialog, getFont returns the font it was given, so mFont stays as
// it was and no flag is needed.
void PCPlotPropertiesDlg::on_mFontButton_clicked() { mFont = QFontDialog::getFont(nullptr, mFont, this, QString()); }

void PCPlotPropertiesDlg::accept()
{
    // The dialog closes only when RunCommand returns true; otherwise it stays open with the fields
    // as typed.
    if (ErrorReporting::RunCommand(QStringLiteral("in the pc plot properties dialog"),
                                   [this] { on_applyButton_clicked(); }))
        QDialog::accept();
}

void PCPlotPropertiesDlg::reject()
{
    if (QWidget* window = PlotWindow())
        window->setWindowTitle(mSavedTitle);
    mPlot->SetTitleFont(mSavedFont);
    mPlot->update();
    QDialog::reject();
}
