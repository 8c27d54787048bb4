#pragma once
// Qt warnings while the object lives (a test fixture's member: one test), kept as lines: a process
// without widgets writes the plug-ins' warning boxes as "title: text" warnings.

#include <QStringList>
#include <QtGlobal>

class RecordedQtWarnings
{
public:
    RecordedQtWarnings()
    {
        Lines().clear();
        mPrevious = qInstallMessageHandler(&Record);
    }
    ~RecordedQtWarnings() { qInstallMessageHandler(mPrevious); }
    RecordedQtWarnings(const RecordedQtWarnings&) = delete;
    RecordedQtWarnings& operator=(const RecordedQtWarnings&) = delete;

    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static bool Have(const QString& text) { return Lines().join(QLatin1Char('\n')).contains(text); }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            Lines() << text;
    }

    QtMessageHandler mPrevious = nullptr;
};
