/*
 * Builds the greeting dialog in code and turns each way of leaving it into a result code for the
 * caller of exec. The import and help buttons reach their slots by object name, while Cancel and
 * the mail link are connected by hand. The check box is independent of the result, so NotAgain can
 * be asked whichever button closed the dialog.
 */
#include "shell/WelcomeDlg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#ifndef QV_SUPPORT_ADDRESS
// A build can define its own address; this one is used when it does not.
#define QV_SUPPORT_ADDRESS "support@example.invalid"
#endif

namespace {
const QString supportAddress = QStringLiteral(QV_SUPPORT_ADDRESS);
}

// CustomizeWindowHint drops the default title bar buttons, so just the hints listed here are asked
// for.
WelcomeDlg::WelcomeDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("welcomeDlgBase"));
    setWindowTitle(tr("Welcome"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(425, 237);

    auto* layout = new QVBoxLayout(this);
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextFormat(Qt::RichText);
    // The call to arg binds to the last literal alone, so a percent sign in the translated text is
    // left as it is. The address is escaped because the label reads its text as HTML.
    messageLabel->setText(
        QStringLiteral("<p align=\"center\" style=\"font-size:14pt; font-weight:600;\">Welcome to Quorvanta</p>"
                       "<p></p><p style=\"font-size:10pt;\">")
        + tr("If you're familiar with earlier versions please see the Quorvanta help for information on what's new "
             "and how to migrate your old projects to the new environment.  If you have questions please feel free "
             "to contact us at ")
        + QStringLiteral(
              "<a href=\"mailto:%1\"><span style=\"text-decoration: underline; color:#0000ff;\">%1</span></a>.</p>")
              .arg(supportAddress.toHtmlEscaped()));
    // The label does not open links by itself, so a click arrives here as a signal.
    connect(messageLabel, &QLabel::linkActivated, this, &WelcomeDlg::mailLinkClicked);
    layout->addWidget(messageLabel);
    layout->addItem(new QSpacerItem(20, 41, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    importButton = new QPushButton(tr("Import Quorvanta 1.x file"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    // Without auto-default, Enter goes to the default button, Cancel, even while this one has the
    // focus.
    importButton->setAutoDefault(false);
    helpButton = new QPushButton(tr("Go to Help"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setAutoDefault(false);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setDefault(true);
    buttons->addWidget(importButton);
    buttons->addWidget(helpButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    auto* lastRow = new QHBoxLayout;
    notAgainCheckBox = new QCheckBox(tr("Don't show again"), this);
    notAgainCheckBox->setObjectName(QStringLiteral("notAgainCheckBox"));
    lastRow->addWidget(notAgainCheckBox);
    lastRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(lastRow);

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connects on_importButton_clicked and on_helpButton_clicked by the object names set above, so
    // it must come after the buttons exist, and renaming a button or its slot breaks the link
    // silently.
    QMetaObject::connectSlotsByName(this);
}

bool WelcomeDlg::NotAgain() const { return notAgainCheckBox->isChecked(); }

void WelcomeDlg::on_importButton_clicked() { done(3); }

void WelcomeDlg::on_helpButton_clicked() { done(2); }

void WelcomeDlg::mailLinkClicked(const QString&)
{
    // The clicked link is ignored and the address built anew, so that a subject can be added.
    QDesktopServices::openUrl(
        QUrl(QStringLiteral("mailto:") + supportAddress + QStringLiteral("?subject=Quorvanta%20question")));
}
