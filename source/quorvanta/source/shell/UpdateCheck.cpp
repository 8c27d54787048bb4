/*
 * Runs one check from the stored server setting to the message the user sees. Start builds the
 * address and passes it to the replaceable fetcher or to Fetch; either way the outcome arrives in
 * updateCheckReply, which shows a warning or the dialog and then emits Finished. An unusable
 * address takes the same route through a zero timer, so Finished is not emitted before Start
 * returns.
 */
#include "shell/UpdateCheck.h"

#include "ApplicationNames.h"
#include "VersionNumbers.h"
#include "shell/CheckForUpdatesDlg.h"
#include "shell/Controller.h"
#include "shell/UpdateFile.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

namespace {
// The update file is six short lines; anything much longer is not one.
constexpr qint64 largestFile = 65536;

void Warn(const QString& text) { Controller::warningBox(QStringLiteral("Connection error"), text); }

bool IsThisMachine(const QString& host)
{
    // QHostAddress only parses literal addresses and looks no names up, so any host name other
    // than localhost gives a null address, which is not loopback.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}
}

UpdateCheck::Fetcher UpdateCheck::fetcher;
int UpdateCheck::timeout = 20000;

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent), mManager(new QNetworkAccessManager(this)) {}

QUrl UpdateCheck::FileAddress(const QString& server, int versionNumber)
{
    QUrl address(server.trimmed(), QUrl::StrictMode);
    const bool allowed = address.isValid() && !address.host().isEmpty()
                         && (address.scheme() == QLatin1String("https")
                             || (address.scheme() == QLatin1String("http") && IsThisMachine(address.host())));
    if (!allowed)
        return QUrl();
    // The major version is the number divided by 100000: 203004, which is 2.3.4, asks for the v2
    // folder. Path, query and fragment from the setting are all replaced, so it decides only where
    // to ask, not for what.
    address.setPath(QStringLiteral("/Quorvanta/updates/v%1/QuorvantaUpdate.txt").arg(versionNumber / 100000));
    address.setQuery(QString());
    address.setFragment(QString());
    return address;
}

void UpdateCheck::Start()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, applicationVendor, applicationName);
    const QUrl address = FileAddress(settings.value(QStringLiteral("UpdateServer")).toString(), productVersionNumber);
    if (address.isEmpty()) {
        // No server to ask: the same answer as a server that cannot be reached, but at once.
        QTimer::singleShot(0, this, [this] { updateCheckReply(false, QByteArray()); });
        return;
    }
    const Answer answer = [this](bool fetched, const QByteArray& file) { updateCheckReply(fetched, file); };
    if (fetcher)
        fetcher(address, timeout, answer);
    else
        Fetch(address, timeout, answer);
}

void UpdateCheck::Fetch(const QUrl& address, int milliseconds, const Answer& answer)
{
    QNetworkRequest request(address);
    // A redirection could lead anywhere; the file is expected where it was asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = mManager->get(request);
    // The reply is the timer's context, so the timer lapses if the reply is deleted first. An
    // abort also ends in the finished signal, with an error set, so a timeout reaches the handler
    // below like any other failure.
    QTimer::singleShot(milliseconds, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > largestFile)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, answer] {
        reply->deleteLater();
        // A redirection is not followed and arrives with its own status, so demanding 200 makes it
        // count as a failure.
        const bool fetched = reply->error() == QNetworkReply::NoError
                             && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        answer(fetched, fetched ? reply->read(largestFile) : QByteArray());
    });
}

void UpdateCheck::updateCheckReply(bool fetched, const QByteArray& file)
{
    UpdateFile::Texts texts;
    if (!fetched) {
        Warn(QStringLiteral(
            "An error was encountered checking for updates.  Make sure you're connected to the internet."));
    } else if (!UpdateFile::Read(file, productVersionNumber, texts)) {
        Warn(QStringLiteral("An error was encountered checking for updates"));
    } else {
        CheckForUpdatesDlg dialog(texts.upgrade, texts.update);
        dialog.exec();
    }
    emit Finished();
}
