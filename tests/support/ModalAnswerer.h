#pragma once
// Answers the modal dialogs that a command opens, as the user would: each one that appears is
// handed to the given function (which clicks or closes it) and counted, once it has the keyboard.
// Progress dialogs are left alone: whether one shows at all depends on how long the work takes on
// the machine.

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : mAnswer(std::move(answer))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == mLast || qobject_cast<QProgressDialog*>(modal))
                return;
            mLast = modal;
            ++mCount;
            // A dialog is shown before the window system makes it active; keys typed before then
            // reach a field that takes its focus, and its selection, only afterwards.
            QTest::qWaitForWindowActive(modal);
            mAnswer(modal);
        });
        mTimer.start(20);
    }
    int Count() const { return mCount; }

private:
    std::function<void(QWidget*)> mAnswer;
    QTimer mTimer;
    QPointer<QWidget> mLast;
    int mCount = 0;
};
