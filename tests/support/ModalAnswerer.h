#pragma once
// Answers the modal dialogs that a command opens, as the user would: each one that appears is
// handed to the given function (which clicks or closes it) and counted.

#include <QApplication>
#include <QPointer>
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
            if (!modal || modal == mLast)
                return;
            mLast = modal;
            ++mCount;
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
