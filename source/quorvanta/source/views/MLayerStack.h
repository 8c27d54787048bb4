#pragma once
// The older pixmap drawing surface: a scroll area around one layer view. Its layers post redraws
// through it and announce selection changes with its signal; the record and the scrolling come
// with the stack itself.

#include <QScrollArea>

class MLayerStack : public QScrollArea
{
    Q_OBJECT

public:
    explicit MLayerStack(QWidget* parent = nullptr);

    // Asks for a redraw of the whole stack from the event loop.
    virtual void PostRedraw();

signals:
    void selectionChangedSignal();
};
