/*
 * Builds a modal dialog as titled rows above an OK button and leaves the values to its caller. The
 * constructor makes each value widget, names it and passes it with its title to AddRow. The public
 * pointers then let the caller fill the widgets before running the dialog and read the name
 * afterwards.
 */
#include "shell/GeoPropertiesDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// One row: a title and the widget that shows the value.
void AddRow(QVBoxLayout* layout, QLabel* title, QWidget* value)
{
    // The row and its widgets have no parent until addLayout hands them to the dialog's layout;
    // from then on the dialog owns and deletes them.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(title);
    // A stretch of 1 against the title's 0 gives the value the spare width.
    row->addWidget(value, 1);
    layout->addLayout(row);
}

QLabel* Label(const QString& text, const char* name = nullptr)
{
    auto* label = new QLabel(text);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

GeoPropertiesDlg::GeoPropertiesDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("GeoPropertiesDlg"));
    setWindowTitle(tr("Geography properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    setModal(true);
    resize(364, 355);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    mGeoNameLineEdit = new QLineEdit;
    mGeoNameLineEdit->setObjectName(QStringLiteral("mGeoNameLineEdit"));
    AddRow(layout, Label(tr("Geography name:")), mGeoNameLineEdit);
    mHistoryTextEdit = new QTextEdit;
    mHistoryTextEdit->setObjectName(QStringLiteral("mHistoryTextEdit"));
    mHistoryTextEdit->setReadOnly(true);
    AddRow(layout, Label(tr("History:")), mHistoryTextEdit);
    mProjectionLabel = Label(QString(), "mProjectionLabel");
    AddRow(layout, Label(tr("Projection:")), mProjectionLabel);
    mTimeRangeLabel = Label(QStringLiteral("[0,1)"), "mTimeRangeLabel");
    AddRow(layout, Label(tr("Time range:")), mTimeRangeLabel);
    // Kept as a member, unlike the other titles, because the caller rewords it for a raster, which
    // shows dimensions in this row.
    mObjectCountTitle = Label(tr("Object count:"), "mObjectCountTitle");
    mObjectCountLabel = Label(QString(), "mObjectCountLabel");
    AddRow(layout, mObjectCountTitle, mObjectCountLabel);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
