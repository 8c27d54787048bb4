#pragma once
// Shows the result of an update check: the update text and, when there is one, the upgrade
// text, each with its link. A link opens in the web browser; when it cannot, the address is shown
// so that the user can go there by hand.

#include <QDialog>

class QLabel;

class CheckForUpdatesDlg : public QDialog
{
    Q_OBJECT

public:
    // An empty upgrade text hides the upgrade line.
    CheckForUpdatesDlg(const QString& upgradeText, const QString& updateText);

public slots:
    void on_updateLinkActivated(const QString& link);
    void on_upgradeLinkActivated(const QString& link);

private:
    static void OpenLink(const QString& link, const QString& failureText);

    QLabel* updateLabel;
    QLabel* upgradeLabel;
};
