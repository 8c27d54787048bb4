#pragma once
// A sunken frame that reports double clicks: the base of the preview widgets of the property
// dialogs, which open a colour chooser on a double click.

#include <QFrame>

class MImageFrame : public QFrame
{
    Q_OBJECT

public:
    explicit MImageFrame(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
