#pragma once
// The one dialog in which the program and every plug-in report an internal error: a message, the
// details with the call stack, and a button that opens a pre-filled e-mail report.

#include "quenderwick_export.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>

namespace Ui {
class VELTExceptionDlgBase;
}

class QUENDERWICK_EXPORT VELTExceptionDlg : public QDialog
{
    Q_OBJECT

public:
    // message is shown to the user; error names the fault in the report's subject; details (as a
    // rule the error followed by the call stack) is shown and becomes the report's body.
    VELTExceptionDlg(const QString& message, const QString& error, const QString& details);
    ~VELTExceptionDlg() override;

    // The "mailto:" address of the report that the send button opens.
    static QUrl ReportUrl(const QString& error, const QString& details);

private slots:
    void on_sendButton_clicked();

private:
    std::unique_ptr<Ui::VELTExceptionDlgBase> ui;
    QString errorText;
    QString detailsText;
};
