#pragma once
// Points HOME at a temporary folder while it lives, so the test-mode data and cache folders belong to
// one test program: others running at the same time leave their temporary files elsewhere.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

class PrivateHome
{
public:
    PrivateHome() : mSaved(qgetenv("HOME")) { qputenv("HOME", mHome.path().toLocal8Bit()); }
    ~PrivateHome() { qputenv("HOME", mSaved); }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    QByteArray mSaved;
    QTemporaryDir mHome;
};
