#pragma once
// Asks the maker's server for the update file and shows what it says. The server is the setting
// "UpdateServer" (empty by default: then the check fails at once); only https addresses are
// fetched, with the usual certificate checks, and plain http only from this machine. The request
// runs in the background, ends after a timeout, and never runs unasked.

#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    // How the file is fetched: (address, timeout in ms, answer(fetched, body)). The answer is
    // called once, later, on the GUI thread.
    using Answer = std::function<void(bool, const QByteArray&)>;
    using Fetcher = std::function<void(const QUrl&, int, const Answer&)>;

    explicit UpdateCheck(QObject* parent = nullptr);

    // The server's file for the major version of the given version number; an empty address when
    // the server is not set or not one this program may fetch from.
    static QUrl FileAddress(const QString& server, int versionNumber);

    // Starts a check; each answer is handled on its own, so several may be outstanding.
    void Start();

    // Replaces the network for tests; empty (the default) fetches through the network.
    static Fetcher fetcher;
    // How long a request may take before it counts as failed.
    static int timeout;

signals:
    // After the result was shown (or the warning).
    void Finished();

private:
    void Fetch(const QUrl& address, int milliseconds, const Answer& answer);
    void updateCheckReply(bool fetched, const QByteArray& file);

    QNetworkAccessManager* mManager;
};
