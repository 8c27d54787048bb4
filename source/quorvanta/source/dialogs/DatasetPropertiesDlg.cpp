/*
 * Shows one dataset's name, type and history, and writes back only the name. The constructor reads
 * everything from the source once, and nothing reaches the source until Show sees the dialog
 * accepted and calls Apply. The source is held by reference, so it must outlive the dialog.
 */
#include "dialogs/DatasetPropertiesDlg.h"

#include <MDataSource.h>
#include <MDataset.h>
#include <velt_error.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
QLabel* Label(const char* name, const QString& text)
{
    // No parent is set here; the label gets one when its layout becomes part of the dialog's, and
    // the dialog then deletes it.
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

DatasetPropertiesDlg::DatasetPropertiesDlg(MDataSource& source, DataId id)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mSource(source), mId(id), mNameEdit(new QLineEdit), mTypeLabel(Label("typeLabel", QString())),
      mHistory(new QTextEdit)
{
    setObjectName(QStringLiteral("DatasetPropertiesDlg"));
    setWindowTitle(tr("Dataset properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    setModal(true);
    resize(400, 294);
    mNameEdit->setObjectName(QStringLiteral("nameLabel"));
    mHistory->setObjectName(QStringLiteral("queryText"));
    mHistory->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label("label_3", tr("Dataset name:")));
    nameRow->addWidget(mNameEdit);
    layout->addLayout(nameRow);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(Label("label_2", tr("Data type:")));
    typeRow->addWidget(mTypeLabel);
    typeRow->addStretch();
    layout->addLayout(typeRow);
    layout->addWidget(Label("label", tr("History:")));
    layout->addWidget(mHistory);
    layout->addSpacing(20);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    buttonRow->addWidget(ok);
    layout->addLayout(buttonRow);
    // Accepting only closes the dialog with the Accepted result; the renaming itself is left to
    // Show.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    mNameEdit->setText(source.GetDisplayName(id));
    // GetDataType fills the type through its second argument and reports by its return value
    // whether it could, so the type is used only after that check.
    int type = 0;
    VELT_ASSERT_MSG(source.GetDataType(id, type), "Invalid dataset id");
    mTypeLabel->setText(TypeText(source.GetType() == MDataSource::RasterSource, type));
    // Descriptions carry names from imported files; as plain text nothing in them is taken as markup.
    mHistory->setPlainText(source.GetLongDescription(id));
}

void DatasetPropertiesDlg::Show(MDataSource& source, DataId id)
{
    DatasetPropertiesDlg dialog(source, id);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Apply();
}

void DatasetPropertiesDlg::Apply()
{
    // As in renaming from the tree, an empty name keeps the old one.
    if (mNameEdit->text().isEmpty())
        return;
    mSource.SetDisplayName(mId, mNameEdit->text().toLocal8Bit().constData());
}

// Vector and raster sources have separate sets of type codes, so the kind of source must be known
// before a code can be read. An unlisted code gives "Unknown" instead of failing.
QString DatasetPropertiesDlg::TypeText(bool raster, int dataType)
{
    using namespace DataTypeCode;
    // Each case of this switch returns, so the second switch is reached only for rasters.
    if (!raster) {
        switch (dataType) {
        case Decimal: return tr("Decimal");
        case Integer: return tr("Integer");
        case Text: return tr("Character");
        default: return tr("Unknown");
        }
    }
    switch (dataType) {
    case RasterDecimal: return tr("Decimal");
    case RasterSigned: return tr("Integer");
    case RasterUnsigned: return tr("Unsigned integer");
    case RasterBoolean: return tr("Boolean");
    case RasterImage: return tr("Color");
    default: return tr("Unknown");
    }
}
