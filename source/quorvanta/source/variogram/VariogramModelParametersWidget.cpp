/*
 * Keeps mModel and a row of structure tabs in step. SetModel rebuilds the tabs from a model; after
 * that, edits flow the other way: a tab calls BasicModelChanged with its index, and the count box
 * and the nugget field have their own slots, which change mModel and then emit ModelChangedSignal.
 * Since a tab knows its position but not whether there is a nugget, the index is shifted by one
 * when the model starts with one. Tabs are therefore added and removed at the end, or all replaced
 * at once.
 */
#include "variogram/VariogramModelParametersWidget.h"

#include "base/ProcessValues.h"
#include "variogram/TextWidth.h"
#include "variogram/VariogramModelTabWidget.h"
#include "variogram/VariogramModelXml.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The nugget row's side margins in its group box and the gap between its label and field.
constexpr int kSideMargin = 1;
constexpr int kLabelGap = 2;

// Looks at the first element only, where the nugget slot puts a new nugget; BasicModelChanged
// counts on this place to find a tab's structure.
bool StartsWithNugget(const VariogramModelAtT& model)
{
    return !model.basicModels.isEmpty() && model.basicModels.first().type == VariogramBasicModel::Nugget;
}

} // namespace

VariogramModelParametersWidget::VariogramModelParametersWidget(QWidget* parent) : QWidget(parent)
{
    // Makes the model type known to Qt at run time, so that ModelChangedSignal can also carry it
    // over a queued connection.
    qRegisterMetaType<VariogramModelAtT>();
    setWindowTitle(tr("model parameters"));
    setFixedWidth(280);
    resize(280, 403);
    mModelGroupBox = new QGroupBox(tr("Variogram model parameters"), this);
    auto* nuggetLabel = new QLabel(tr("Nugget:"), mModelGroupBox);
    mNuggetLineEdit = new QLineEdit(QStringLiteral("0.0"), mModelGroupBox);
    mNuggetLineEdit->setObjectName(QStringLiteral("mNuggetLineEdit"));
    auto* countLabel = new QLabel(tr("Number of basic models:"), mModelGroupBox);
    mModelCountSpinBox = new QSpinBox(mModelGroupBox);
    mModelCountSpinBox->setObjectName(QStringLiteral("mModelCountSpinBox"));
    mModelCountSpinBox->setRange(1, 5);
    mModelTabWidget = new QTabWidget(mModelGroupBox);
    mButtonFrame = new QFrame(mModelGroupBox);
    mButtonFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mButtonFrame->setMinimumHeight(25);
    mExportModelButton = new QPushButton(tr("Export model"), mButtonFrame);
    mCalculateBestFitButton = new QPushButton(tr("Auto-fit model"), mButtonFrame);
    mCalculateBestFitButton->setMinimumHeight(25);
    mCalculateBestFitButton->setFocusPolicy(Qt::NoFocus);
    mModelErrorLabel = new QLabel(tr("MSS error:"), this);
    mModelErrorEdit = new QLineEdit(this);
    mModelErrorEdit->setReadOnly(true);

    auto* rows = new QVBoxLayout(this);
    rows->setSpacing(6);
    rows->setContentsMargins(9, 9, 9, 9);
    auto* group = new QVBoxLayout(mModelGroupBox);
    // A fitted nugget is written with fifteen significant digits: its row takes the group's width
    // but for narrow side margins, so that all of them show in the field.
    const QMargins margins = group->contentsMargins();
    group->setContentsMargins(kSideMargin, margins.top(), kSideMargin, margins.bottom());
    auto* nugget = new QHBoxLayout;
    nugget->setSpacing(kLabelGap);
    nugget->addWidget(nuggetLabel);
    nugget->addWidget(mNuggetLineEdit, 1);
    group->addLayout(nugget);
    auto* count = new QHBoxLayout;
    count->addWidget(countLabel);
    count->addWidget(mModelCountSpinBox);
    group->addLayout(count);
    group->addWidget(mModelTabWidget, 1);
    auto* buttons = new QHBoxLayout(mButtonFrame);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addStretch();
    buttons->addWidget(mExportModelButton);
    buttons->addWidget(mCalculateBestFitButton);
    buttons->addStretch();
    group->addWidget(mButtonFrame);
    rows->addWidget(mModelGroupBox, 1);
    auto* error = new QHBoxLayout;
    error->addWidget(mModelErrorLabel);
    error->addWidget(mModelErrorEdit);
    rows->addLayout(error);

    // The spin box starts at its minimum of 1, so one tab has to stand from the start. It is made
    // before the width is measured, so that its fields count in minimumSizeHint.
    AddTab();
    // 280 wide where the platform's font lets its labels and buttons fit, wider where not; the
    // buttons' frame as high as they need.
    mButtonFrame->setMinimumHeight(std::max(25, mCalculateBestFitButton->sizeHint().height() + 4));
    setFixedWidth(std::max(280, minimumSizeHint().width()));
    connect(mModelCountSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &VariogramModelParametersWidget::on_mModelCountSpinBox_valueChanged);
    connect(mNuggetLineEdit, &QLineEdit::editingFinished, this,
            &VariogramModelParametersWidget::on_mNuggetLineEdit_editingFinished);
    connect(mExportModelButton, &QPushButton::clicked, this,
            &VariogramModelParametersWidget::on_mExportModelButton_clicked);
}

// A field losing its focus while the widget goes would report an edit to a half-destroyed widget.
VariogramModelParametersWidget::~VariogramModelParametersWidget()
{
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// The count is read before the tab goes in: with two tabs present the new one gets index 2 and the
// title "Model 3". mModel is not touched, so a caller that enlarges the model has to append the
// structure itself.
VariogramModelTabWidget* VariogramModelParametersWidget::AddTab()
{
    auto* tab = new VariogramModelTabWidget(mModelTabWidget->count(), mPowerModelAllowed);
    tab->mParametersWidget = this;
    mModelTabWidget->addTab(tab, tr("Model %1").arg(mModelTabWidget->count() + 1));
    return tab;
}

VariogramModelTabWidget* VariogramModelParametersWidget::Tab(int index) const
{
    return qobject_cast<VariogramModelTabWidget*>(mModelTabWidget->widget(index));
}

void VariogramModelParametersWidget::SetModel(const VariogramModelAtT& model)
{
    mNuggetLineEdit->setText(QStringLiteral("0.0"));
    mModel = model;
    // removeTab only takes the page out of the tab widget; the page has to be deleted separately.
    while (mModelTabWidget->count() > 0) {
        QWidget* tab = mModelTabWidget->widget(0);
        mModelTabWidget->removeTab(0);
        delete tab;
    }
    for (const VariogramBasicModel& basic : mModel.basicModels) {
        if (basic.type == VariogramBasicModel::Nugget) {
            mNuggetLineEdit->setText(QString::number(basic.contribution, 'G', 15));
            mNuggetLineEdit->setCursorPosition(0);
        } else {
            AddTab()->SetBasicModel(basic);
        }
    }
    // setValue emits valueChanged and clamps to 1 to 5. Without the flag the slot would announce
    // the model and, for a model of seven structures, cut it to five.
    mUpdatingTabs = true;
    mModelCountSpinBox->setValue(mModelTabWidget->count());
    mUpdatingTabs = false;
}

void VariogramModelParametersWidget::SetTabsFlag(bool powerAllowed)
{
    // Stored first for the tabs that AddTab makes later. A tab that loses its power structure here
    // calls BasicModelChanged, so this call can emit ModelChangedSignal.
    mPowerModelAllowed = powerAllowed;
    for (int i = 0; i < mModelTabWidget->count(); ++i)
        Tab(i)->SetPowerAllowed(powerAllowed);
}

void VariogramModelParametersWidget::BasicModelChanged(int tabIndex)
{
    const VariogramModelTabWidget* tab = Tab(tabIndex);
    // With a nugget in front tab 0 stands for element 1, without one for element 0.
    const int element = tabIndex + (StartsWithNugget(mModel) ? 1 : 0);
    if (tab && element < mModel.basicModels.size())
        mModel.basicModels[element] = tab->GetBasicModel();
    emit ModelChangedSignal(mModel);
}

// Grows or shrinks tabs and structures together at the end of both lists, then announces the
// result once, however many steps it took. A new structure is what a fresh tab reads: spherical
// with its numbers at 0.
void VariogramModelParametersWidget::on_mModelCountSpinBox_valueChanged(int value)
{
    if (mUpdatingTabs)
        return;
    while (mModelTabWidget->count() < value)
        mModel.basicModels.append(AddTab()->GetBasicModel());
    while (mModelTabWidget->count() > value) {
        QWidget* tab = mModelTabWidget->widget(mModelTabWidget->count() - 1);
        mModelTabWidget->removeTab(mModelTabWidget->count() - 1);
        delete tab;
        if (!mModel.basicModels.isEmpty())
            mModel.basicModels.removeLast();
    }
    emit ModelChangedSignal(mModel);
}

// Text that is no number reads as 0, and 0 or less means no nugget: an existing one is taken out
// of the model.
void VariogramModelParametersWidget::on_mNuggetLineEdit_editingFinished()
{
    const double value = mNuggetLineEdit->text().trimmed().toDouble();
    int nugget = -1;
    for (int i = 0; i < mModel.basicModels.size() && nugget < 0; ++i)
        if (mModel.basicModels.at(i).type == VariogramBasicModel::Nugget)
            nugget = i;
    if (value > 0.0) {
        // A new nugget goes in front: spherical and cubic with 0.3 typed become nugget 0.3,
        // spherical, cubic, and tab 0 moves from element 0 to element 1.
        if (nugget >= 0)
            mModel.basicModels[nugget].contribution = value;
        else
            mModel.basicModels.prepend(VariogramBasicModel(VariogramBasicModel::Nugget, value, 0.0, 0.0, 0.0));
    } else if (nugget >= 0) {
        // The structures move up by one place; the tabs keep their indices because the shift is
        // worked out anew at each edit.
        mModel.basicModels.remove(nugget);
    }
    emit ModelChangedSignal(mModel);
}

void VariogramModelParametersWidget::on_mExportModelButton_clicked()
{
    // Made before the dialog opens, so the file holds the model as it stood at the click.
    const QByteArray document = VariogramModelXml::Document(mModel);
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Select an output file name"), ProcessValues::lastFolder + QStringLiteral("/variogram model.xml"),
        QStringLiteral("*.*"));
    if (path.isEmpty())
        return;
    ProcessValues::lastFolder = QFileInfo(path).absolutePath();
    QFile file(path);
    // A file that cannot be written is left as it is, without a message.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(document);
}
