/*
 * Builds the dialog by hand from widgets and layouts and turns the user's choices into a
 * ModelFittingSpecs record. SetSpecs loads stored choices into the controls, the radio button
 * slots keep only the type lists of the chosen option enabled, and accept checks that those lists
 * have something ticked before it lets the dialog close. The mode and type codes are copied into
 * members by accept, while Specs reads the nugget, lag weight and interval choices straight from
 * the controls. Specs is therefore meaningful only after an accepted run.
 */
#include "variogram/ModelFittingSpecsDlg.h"

#include "CheckableComboBox.h"
#include "base/ErrorReporting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Used both for the drawn pictures and as the combo box's icon size, so the formulas appear
// unscaled.
const QSize lagWeightIconSize(50, 17);

// The basic model types every list offers, with their codes and whether they start checked.
const struct
{
    const char* name;
    // The codes do not follow the row order: Cubic in the third row is 5 and Gaussian in the
    // fourth is 3. A code therefore has to be read from an entry's item data, not worked out from
    // its row.
    int code;
    bool checked;
} modelTypes[] = {
    { "Spherical", 1, true }, { "Exponential", 2, true }, { "Cubic", 5, true }, { "Gaussian", 3, false }
};

// A lag weight shown as its formula; gamma is the model value, N the pair count, h the lag distance.
QIcon LagWeightIcon(const QString& formula)
{
    QPixmap picture(lagWeightIconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, formula);
    // Painting has to be finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}

// Fills a new list from modelTypes, with the code as each entry's item data for CheckTypes and
// TakeTypes to read. It starts disabled; EnableTypeLists opens the lists that belong to the
// checked option.
CheckableComboBox* TypeList(QWidget* parent, const char* objectName)
{
    auto* list = new CheckableComboBox(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    for (const auto& type : modelTypes)
        list->addCheckableItem(QString::fromLatin1(type.name), type.checked, type.code);
    list->setEnabled(false);
    return list;
}

// Checks exactly the entries whose codes are listed; codes no entry carries are passed over.
void CheckTypes(CheckableComboBox* list, const QVector<int>& types)
{
    // Each entry is set either way, so earlier ticks do not survive: codes 1 and 3 tick Spherical
    // and Gaussian and clear Exponential and Cubic.
    for (int i = 0; i < list->count(); ++i)
        list->setChecked(i, types.contains(list->itemData(i).toInt()));
}

} // namespace

ModelFittingSpecsDlg::ModelFittingSpecsDlg() : QDialog(nullptr)
{
    setWindowTitle(QStringLiteral("Model fitting specifications"));
    resize(400, 415);
    // The three radio buttons share this box as parent, which is what makes Qt treat them as one
    // exclusive group.
    groupBox = new QGroupBox(QStringLiteral("Basic model settings"), this);
    mAnyModelRadioButton = new QRadioButton(QStringLiteral("One or two basic models"), groupBox);
    mAnyModelRadioButton->setChecked(true);
    label_5 = new QLabel(QStringLiteral("Model types to try:"), groupBox);
    mAnyModelComboBox = TypeList(groupBox, "mAnyModelComboBox");
    mOneModelRadioButton = new QRadioButton(QStringLiteral("One basic model"), groupBox);
    label = new QLabel(QStringLiteral("Model types to try:"), groupBox);
    mSingleModelComboBox = TypeList(groupBox, "mSingleModelComboBox");
    mTwoModelsRadioButton = new QRadioButton(QStringLiteral("Two basics models"), groupBox);
    label_2 = new QLabel(QStringLiteral("First model types:"), groupBox);
    mFirstModelComboBox = TypeList(groupBox, "mFirstModelComboBox");
    label_3 = new QLabel(QStringLiteral("Second model types:"), groupBox);
    mSecondModelComboBox = TypeList(groupBox, "mSecondModelComboBox");
    mNuggetCheckBox = new QCheckBox(QStringLiteral("Specify nugget effect:"), this);
    mNuggetSpinBox = new QDoubleSpinBox(this);
    // The range has to be set before a value is loaded, since the spin box clips to it and its
    // default maximum is only 99.99. With four decimals a nugget of 0.12344 is held as 0.1234.
    mNuggetSpinBox->setRange(0.0, 1e100);
    mNuggetSpinBox->setDecimals(4);
    mNuggetSpinBox->setSingleStep(10.0);
    mNuggetSpinBox->setValue(0.0);
    mNuggetSpinBox->setEnabled(false);
    label_4 = new QLabel(QStringLiteral("Lag weight:"), this);
    mLagWeightsComboBox = new QComboBox(this);
    mLagWeightsComboBox->setIconSize(lagWeightIconSize);
    const QString gamma = QString(QChar(0x03B3));
    const QString weights[] = { QStringLiteral("1"), QString(QChar(0x221A)) + QStringLiteral("N / ") + gamma,
                                QStringLiteral("1 / ") + gamma + QChar(0x00B2), QStringLiteral("N"),
                                QStringLiteral("N / ln h") };
    // Row and code differ by one: row 2 shows 1 / γ² and carries code 3. The item text is empty
    // because the icon already shows the formula.
    for (int code = 1; code <= 5; ++code)
        mLagWeightsComboBox->addItem(LagWeightIcon(weights[code - 1]), QString(), code);
    mFitToAllCheckBox = new QCheckBox(QStringLiteral("Fit a model to each time interval"), this);
    mFitToAllCheckBox->setChecked(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* types = new QGridLayout(groupBox);
    types->addWidget(mAnyModelRadioButton, 0, 0, 1, 2);
    types->addWidget(label_5, 1, 0);
    types->addWidget(mAnyModelComboBox, 1, 1);
    types->addWidget(mOneModelRadioButton, 2, 0, 1, 2);
    types->addWidget(label, 3, 0);
    types->addWidget(mSingleModelComboBox, 3, 1);
    types->addWidget(mTwoModelsRadioButton, 4, 0, 1, 2);
    types->addWidget(label_2, 5, 0);
    types->addWidget(mFirstModelComboBox, 5, 1);
    types->addWidget(label_3, 6, 0);
    types->addWidget(mSecondModelComboBox, 6, 1);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(groupBox);
    auto* nugget = new QHBoxLayout;
    nugget->addWidget(mNuggetCheckBox);
    nugget->addWidget(mNuggetSpinBox);
    rows->addLayout(nugget);
    auto* weight = new QHBoxLayout;
    weight->addWidget(label_4);
    weight->addWidget(mLagWeightsComboBox);
    rows->addLayout(weight);
    rows->addWidget(mFitToAllCheckBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);
    rows->addLayout(buttons);

    // Connected only once all widgets exist: EnableTypeLists uses the three buttons and all four
    // lists, so an earlier toggle would reach pointers not yet set.
    connect(mNuggetCheckBox, &QCheckBox::toggled, this, &ModelFittingSpecsDlg::on_mNuggetCheckBox_toggled);
    connect(mAnyModelRadioButton, &QRadioButton::toggled, this, &ModelFittingSpecsDlg::on_mAnyModelRadioButton_toggled);
    connect(mOneModelRadioButton, &QRadioButton::toggled, this, &ModelFittingSpecsDlg::on_mOneModelRadioButton_toggled);
    connect(mTwoModelsRadioButton, &QRadioButton::toggled, this,
            &ModelFittingSpecsDlg::on_mTwoModelsRadioButton_toggled);
    connect(OKButton, &QPushButton::clicked, this, &ModelFittingSpecsDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ModelFittingSpecsDlg::reject);
}

// Loads only the lists of the chosen mode and leaves the ticks of the others as they are. A
// specificationType other than 3 or 1 is taken as two models, the one case where secondTypes
// counts; nuggetValue is ignored unless nuggetSpecified is true.
void ModelFittingSpecsDlg::SetSpecs(const QVector<int>& firstTypes, int specificationType,
                                    const QVector<int>& secondTypes, bool nuggetSpecified, int lagWeightIndex,
                                    bool fitEachTimeInterval, double nuggetValue)
{
    if (specificationType == 3) {
        mAnyModelRadioButton->setChecked(true);
        CheckTypes(mAnyModelComboBox, firstTypes);
    } else if (specificationType == 1) {
        mOneModelRadioButton->setChecked(true);
        CheckTypes(mSingleModelComboBox, firstTypes);
    } else {
        mTwoModelsRadioButton->setChecked(true);
        CheckTypes(mFirstModelComboBox, firstTypes);
        CheckTypes(mSecondModelComboBox, secondTypes);
    }
    // Called outright because checking a button that is already checked emits no toggled signal.
    // In a new dialog the "One or two" button is checked from the start, so type 3 would otherwise
    // leave its list disabled.
    EnableTypeLists();
    mNuggetCheckBox->setChecked(nuggetSpecified);
    if (nuggetSpecified) {
        mNuggetSpinBox->setEnabled(true);
        mNuggetSpinBox->setValue(nuggetValue);
    }
    mLagWeightsComboBox->setCurrentIndex(lagWeightIndex);
    mFitToAllCheckBox->setChecked(fitEachTimeInterval);
}

ModelFittingSpecs ModelFittingSpecsDlg::Specs() const
{
    ModelFittingSpecs specs;
    // These three come from the last call of accept, not from the lists on screen; before any,
    // mode is 0 and both vectors are empty.
    specs.mode = mode;
    specs.firstTypes = firstTypes;
    specs.secondTypes = secondTypes;
    specs.specifyNugget = mNuggetCheckBox->isChecked();
    specs.nugget = mNuggetSpinBox->value();
    specs.lagWeightIndex = mLagWeightsComboBox->currentIndex();
    specs.lagWeight = mLagWeightsComboBox->currentData(Qt::UserRole).toInt();
    specs.fitEachInterval = mFitToAllCheckBox->isChecked();
    return specs;
}

// Works from the present state of the buttons, not from the signal's argument. Changing the option
// toggles two buttons and so runs this twice, and the second run settles the result.
void ModelFittingSpecsDlg::EnableTypeLists()
{
    mAnyModelComboBox->setEnabled(mAnyModelRadioButton->isChecked());
    mSingleModelComboBox->setEnabled(mOneModelRadioButton->isChecked());
    mFirstModelComboBox->setEnabled(mTwoModelsRadioButton->isChecked());
    mSecondModelComboBox->setEnabled(mTwoModelsRadioButton->isChecked());
}

void ModelFittingSpecsDlg::on_mNuggetCheckBox_toggled(bool checked) { mNuggetSpinBox->setEnabled(checked); }

void ModelFittingSpecsDlg::on_mAnyModelRadioButton_toggled(bool) { EnableTypeLists(); }

void ModelFittingSpecsDlg::on_mOneModelRadioButton_toggled(bool) { EnableTypeLists(); }

void ModelFittingSpecsDlg::on_mTwoModelsRadioButton_toggled(bool) { EnableTypeLists(); }

// Appends the ticked codes in row order, so the caller must hand in an empty vector for the result
// to match the list.
bool ModelFittingSpecsDlg::TakeTypes(const CheckableComboBox* list, QVector<int>& types, const QString& warning)
{
    for (int index : list->checkedIndexes())
        types.append(list->itemData(index).toInt());
    if (!types.isEmpty())
        return true;
    QMessageBox::warning(this, QStringLiteral("Model specifications"), warning);
    return false;
}

void ModelFittingSpecsDlg::accept()
{
    // Stays false unless the command below runs through to a successful TakeTypes, so an
    // interrupted command cannot close the dialog.
    bool complete = false;
    ErrorReporting::RunCommand(QStringLiteral("in the model fitting dialog"), [&]() {
        // A refused attempt can leave codes behind. If the first list gave 1 and 2 and the second
        // was empty, the next OK would otherwise yield 1, 2, 1, 2.
        firstTypes.clear();
        secondTypes.clear();
        const QString none = QStringLiteral("You need to specify one or more model types");
        if (mAnyModelRadioButton->isChecked()) {
            mode = 3;
            complete = TakeTypes(mAnyModelComboBox, firstTypes, none);
        } else if (mOneModelRadioButton->isChecked()) {
            mode = 1;
            complete = TakeTypes(mSingleModelComboBox, firstTypes, none);
        } else {
            mode = 2;
            // The second list is looked at only when the first has an entry, so the user gets one
            // warning at a time.
            complete = TakeTypes(mFirstModelComboBox, firstTypes, none + QStringLiteral(" for the first model"))
                       && TakeTypes(mSecondModelComboBox, secondTypes, none + QStringLiteral(" for the second model"));
        }
    });
    // Without this call the dialog stays open with the user's choices intact.
    if (complete)
        QDialog::accept();
}
