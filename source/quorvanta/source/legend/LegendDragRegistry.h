#pragma once
// The legend drag under way in this process. A drag names its row by a token that only this
// registry resolves, and only for the very drag data it was issued with: data from another
// process, a payload that is not the token, or a row or pane that has gone since, resolve to
// nothing.

#include <QByteArray>
#include <QPointer>
#include <QString>

class MListPane;
class QMimeData;
class QObject;
class QTreeWidgetItem;

class LegendDragRegistry
{
public:
    // Issues the token of a drag of the row (a legend row object) from the pane in the format, to
    // be the drag data's payload; the data is bound to it with Bind.
    static QByteArray Issue(MListPane* pane, QObject* row, const QString& format);
    static void Bind(const QMimeData* data);
    // Ends the drag: its token resolves to nothing from now on.
    static void End();

    // The pane and row that the data's payload in the format names; false when it names none.
    static bool Resolve(const QMimeData* data, const QString& format, MListPane*& pane, QTreeWidgetItem*& row);

private:
    struct Drag
    {
        quint64 token = 0;
        QString format;
        const QMimeData* data = nullptr;
        QPointer<MListPane> pane;
        QPointer<QObject> row;
    };
    static Drag& Current();
    static quint64 sNextToken;
};
