/*
 * Shows up to two rich-text lines with links in a modal dialog. A click on a link reaches the slot
 * of its label, and both slots end in OpenLink with a failure text of their own. OpenLink tests
 * the address, asks the desktop to open it, and on refusal or failure shows a warning with the
 * address.
 */
#include "shell/CheckForUpdatesDlg.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "shell/UpdateFile.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

CheckForUpdatesDlg::CheckForUpdatesDlg(const QString& upgradeText, const QString& updateText)
    : QDialog(nullptr), updateLabel(new QLabel(this)), upgradeLabel(new QLabel(this))
{
    setWindowTitle(tr("Quorvanta update"));
    resize(479, 140);
    setModal(true);
    updateLabel->setObjectName(QStringLiteral("updateLabel"));
    upgradeLabel->setObjectName(QStringLiteral("upgradeLabel"));
    for (QLabel* label : { updateLabel, upgradeLabel }) {
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        // Off, so that the label emits linkActivated rather than opening the address itself;
        // otherwise a click would bypass the test in OpenLink.
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }
    auto* button = new QPushButton(tr("OK"), this);
    button->setObjectName(QStringLiteral("pushButton"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(updateLabel);
    layout->addWidget(upgradeLabel);
    layout->addLayout(row);
    connect(updateLabel, &QLabel::linkActivated, this, &CheckForUpdatesDlg::on_updateLinkActivated);
    connect(upgradeLabel, &QLabel::linkActivated, this, &CheckForUpdatesDlg::on_upgradeLinkActivated);
    connect(button, &QPushButton::clicked, this, &CheckForUpdatesDlg::accept);

    updateLabel->setText(updateText);
    upgradeLabel->setText(upgradeText);
    upgradeLabel->setVisible(!upgradeText.isEmpty());
}

void CheckForUpdatesDlg::on_updateLinkActivated(const QString& link)
{
    OpenLink(link, tr("A problem was encountered downloading the update.  You can try browsing to %1"));
}

void CheckForUpdatesDlg::on_upgradeLinkActivated(const QString& link)
{
    OpenLink(link, tr("A problem was encountered downloading the upgrade.  You can try browsing to %1"));
}

// The || stops at a rejected address, which therefore never reaches openUrl. Both outcomes share
// the warning, where the link takes the place of %1 in the failure text.
void CheckForUpdatesDlg::OpenLink(const QString& link, const QString& failureText)
{
    // The texts came from outside: only an https address is handed to the browser.
    if (!UpdateFile::IsSafeLink(link) || !QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode)))
        ProgramServices::warningBox(applicationName, failureText.arg(link));
}
