/*
 * Builds the whole About dialog in its constructor: the product picture above a row with the
 * version text and an OK button that closes the dialog through accept.
 */
#include "dialogs/AboutBox.h"

#include "VersionNumbers.h"
#include "base/ProcessValues.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Quorvanta"));
    // CustomizeWindowHint turns off the default title bar hints, so the title, the system menu and
    // the close button are each asked for by name here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("pictureLabel"));
    picture->setPixmap(QPixmap(QStringLiteral(":/About Pendlecott Quorvanta.png")));
    layout->addWidget(picture);
    layout->addStretch();
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    auto* version = new QLabel(tr("Version ") + ProcessValues::VersionText(productVersionNumber), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    row->addWidget(version);
    row->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default button, OK also answers the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutBox::accept);
    row->addWidget(ok);
    layout->addLayout(row);
}
