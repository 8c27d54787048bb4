/*
 * Lays out a small dialog in its constructor: a heading with the method's key above a text box
 * that shows the description, and an OK button that closes the dialog through accept.
 */
#include "methods/MethodInfoDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

MethodInfoDlg::MethodInfoDlg(const QString& key, const QString& description, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Method Information"));
    resize(416, 294);
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    mInfoLabel = new QLabel(QStringLiteral("Information on method %1:").arg(key), this);
    mInfoLabel->setObjectName(QStringLiteral("mInfoLabel"));
    mInfoTextEdit = new QTextEdit(this);
    mInfoTextEdit->setObjectName(QStringLiteral("mInfoTextEdit"));
    // The text is parsed as HTML, so a literal less-than sign or ampersand in a description has to
    // arrive escaped.
    mInfoTextEdit->setHtml(description);
    // What the method says of itself: selected and copied, never typed into.
    mInfoTextEdit->setReadOnly(true);
    mInfoTextEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(mInfoLabel);
    layout->addWidget(mInfoTextEdit);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes the spare width of the row, which keeps OK at the right edge when
    // the dialog is widened.
    row->addSpacerItem(new QSpacerItem(281, 21, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    layout->addLayout(row);
}
