#pragma once
// A dock window of the main window that says when the user closes it.

#include <QDockWidget>

class MDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    MDockWidget(const QString& title, QWidget* parent);

signals:
    void DockWindowClosed(MDockWidget* dock);

protected:
    void closeEvent(QCloseEvent* event) override;
};
