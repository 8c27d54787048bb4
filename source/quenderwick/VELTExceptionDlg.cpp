/*
 * Presents an error message with its details and offers to send them by email. The form class
 * creates and arranges the widgets, the constructor fills them in, and the send button turns the
 * kept error and details into a mailto link that is handed to the desktop. Variable texts placed
 * in the subject and body are percent-escaped first, while the fixed parts are written already
 * encoded.
 */
#include "VELTExceptionDlg.h"

#include "ApplicationNames.h"
#include "VersionNumbers.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#ifndef QV_ERROR_REPORT_ADDRESS
// A build can define this itself; it has to be a string literal, as QStringLiteral takes nothing
// else.
#define QV_ERROR_REPORT_ADDRESS "errors@example.invalid"
#endif

namespace Ui {

// The dialog's form, laid out as the designer form would be.
class VELTExceptionDlgBase
{
public:
    // Plain pointers without ownership: widgets and layouts end up as children of the dialog,
    // which deletes them.
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* errorIcon = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* errorLabel = nullptr;
    QLabel* linkLabel = nullptr;
    QLabel* label_3 = nullptr;
    QPlainTextEdit* infoTextEdit = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* dialog, const QString& address)
    {
        dialog->setObjectName(QStringLiteral("VELTExceptionDlgBase"));
        dialog->resize(450, 343);
        dialog->setWindowTitle(QStringLiteral("Application error"));
        dialog->setWindowIcon(QIcon(QStringLiteral("application.png")));

        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);
        errorIcon = new QLabel(dialog);
        errorIcon->setObjectName(QStringLiteral("errorIcon"));
        errorIcon->setMinimumSize(40, 40);
        errorIcon->setMaximumSize(40, 40);
        horizontalLayout->addWidget(errorIcon);

        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        errorLabel = new QLabel(dialog);
        errorLabel->setObjectName(QStringLiteral("errorLabel"));
        errorLabel->setWordWrap(true);
        verticalLayout->addWidget(errorLabel);
        linkLabel = new QLabel(dialog);
        linkLabel->setObjectName(QStringLiteral("linkLabel"));
        linkLabel->setWordWrap(true);
        linkLabel->setTextFormat(Qt::RichText);
        // The label renders rich text, so the name and the address are escaped to keep an
        // ampersand or angle bracket in them from being read as formatting.
        linkLabel->setText(QStringLiteral("<span style=\"font-size:8pt;\">To help us fix this error you can have ")
                           + applicationName.toHtmlEscaped()
                           + QStringLiteral(" send us an auto-generated email (or you can send the text below to ")
                           + address.toHtmlEscaped() + QStringLiteral(").</span>"));
        verticalLayout->addWidget(linkLabel);
        horizontalLayout->addLayout(verticalLayout);
        verticalLayout_2->addLayout(horizontalLayout);

        verticalLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
        label_3 = new QLabel(QStringLiteral("Error details:"), dialog);
        label_3->setObjectName(QStringLiteral("label_3"));
        verticalLayout_2->addWidget(label_3);
        infoTextEdit = new QPlainTextEdit(dialog);
        infoTextEdit->setObjectName(QStringLiteral("infoTextEdit"));
        // Read-only text can still be selected and copied, which leaves a way to send the report
        // by hand.
        infoTextEdit->setReadOnly(true);
        infoTextEdit->setUndoRedoEnabled(false);
        infoTextEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        verticalLayout_2->addWidget(infoTextEdit);
        verticalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        sendButton = new QPushButton(QStringLiteral("Send email"), dialog);
        // connectSlotsByName ties on_sendButton_clicked to the button through this object name, so
        // renaming one without the other leaves the button without effect.
        sendButton->setObjectName(QStringLiteral("sendButton"));
        horizontalLayout_2->addWidget(sendButton);
        cancelButton = new QPushButton(QStringLiteral("Cancel"), dialog);
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
        // Enter dismisses the dialog instead of opening a mail, unless the focus is on the other
        // button.
        cancelButton->setDefault(true);
        horizontalLayout_2->addWidget(cancelButton);
        verticalLayout_2->addLayout(horizontalLayout_2);

        QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
        // Has to run after the children exist and have their names, since it searches them.
        QMetaObject::connectSlotsByName(dialog);
    }
};

} // namespace Ui

namespace {

const QString& ReportAddress()
{
    // Built once on the first call, so the returned reference stays valid.
    static const QString address = QStringLiteral(QV_ERROR_REPORT_ADDRESS);
    return address;
}

// Every character outside the unreserved set is escaped, so that "&", "#", "%", "?" and "+" in an
// error text or a C++ symbol of the call stack reach the report intact instead of cutting it.
QByteArray Escaped(const QString& text) { return QUrl::toPercentEncoding(text); }

} // namespace

// CustomizeWindowHint turns off the default title bar hints, leaving those listed. message is
// shown but not mailed; error and details are kept for the send slot.
VELTExceptionDlg::VELTExceptionDlg(const QString& message, const QString& error, const QString& details)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      ui(new Ui::VELTExceptionDlgBase), errorText(error), detailsText(details)
{
    ui->setupUi(this, ReportAddress());
    ui->errorIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(50, 50));
    ui->errorLabel->setText(message);
    // Set as plain text, so template brackets in a symbol are shown as written.
    ui->infoTextEdit->setPlainText(details);
}

VELTExceptionDlg::~VELTExceptionDlg() = default;

QUrl VELTExceptionDlg::ReportUrl(const QString& error, const QString& details)
{
    // The address goes in without escaping, so it must already be valid in a URL.
    QByteArray text = QByteArrayLiteral("mailto:") + ReportAddress().toUtf8();
    // An error text of a&b becomes a%26b, so it cannot begin a new field of the mail link.
    text += "?subject=" + Escaped(applicationName) + "(" + Escaped(productVersionText) + ")%20exception:%20"
            + Escaped(error);
    // Five encoded line breaks leave room for the user's description above the details.
    text += "&body=If%20possible%20please%20describe%20what%20steps%20led%20up%20to%20the%20exception%20you%20"
            "observed:%0A%0A%0A%0A%0A"
            + Escaped(details);
    // The text is already encoded, so it is parsed rather than encoded again; strict mode yields
    // an invalid URL for malformed input instead of repairing it.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

void VELTExceptionDlg::on_sendButton_clicked()
{
    // Whether a mail program took the report is not checked: the details stay copyable by hand.
    QDesktopServices::openUrl(ReportUrl(errorText, detailsText));
    // Closes with Accepted whatever openUrl returned, where Cancel gives Rejected.
    accept();
}
