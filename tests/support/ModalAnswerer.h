#pragma once
// Answers the modal dialogs that a command opens, as the user would: each one that appears is
// handed to the given function (which clicks or closes it) and counted, once it has the keyboard.
// Progress dialogs are left alone: whether one shows at all depends on how long the work takes on
// the machine.

#include "UnansweredBoxGuard.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : mAnswer(std::move(answer))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == mLast || qobject_cast<QProgressDialog*>(modal))
                return;
            // A dialog comes back on top while a dialog it opened is still closing, inside that
            // dialog's event loop: its answer waits until the call that opened the other returns.
            const int level = QThread::currentThread()->loopLevel();
            auto answered = mLoopLevels.find(modal);
            if (answered != mLoopLevels.end() && answered->second.first && level > answered->second.second)
                return;
            mLoopLevels[modal] = { QPointer<QWidget>(modal), level };
            mLast = modal;
            ++mCount;
            // The test answers it now, however long it takes: the guard leaves it alone.
            modal->setProperty(UnansweredBoxGuard::answeredProperty, true);
            // A dialog is shown before the window system makes it active; keys typed before then
            // reach a field that takes its focus, and its selection, only afterwards. One that never
            // takes the keyboard is answered all the same, so that the test goes on to its end. A
            // dialog back on top after one over it closed, or shown before the answerer was made, is
            // answered at once: whether it takes the keyboard back is the platform's matter (the
            // offscreen one hands none back), and a test that types into it through the window
            // system waits for that itself.
            const QPointer<QWidget> asked(modal);
            if (mShown.Take(modal) && !QTest::qWaitForWindowActive(modal) && asked && asked->isVisible())
                ADD_FAILURE() << "the dialog \"" << modal->windowTitle().toStdString() << "\" ("
                              << modal->metaObject()->className() << ") did not take the keyboard";
            mAnswer(modal);
        });
        mTimer.start(20);
    }
    int Count() const { return mCount; }

private:
    // The windows shown since the answerer was made, until it answers them.
    class ShownWindows : public QObject
    {
    public:
        ShownWindows() { qApp->installEventFilter(this); }
        ~ShownWindows() override { qApp->removeEventFilter(this); }
        bool Take(const QObject* window) { return mWindows.remove(window); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Show || !watched->isWidgetType())
                return false;
            auto* window = static_cast<QWidget*>(watched);
            if (!window->isWindow())
                return false;
            // A modal window shown over one not yet answered puts that one back on top later,
            // when it closes: it is then answered at once, as every dialog back on top is.
            if (window->isModal())
                mWindows.clear();
            mWindows.insert(watched);
            return false;
        }

    private:
        QSet<const QObject*> mWindows;
    };

    ShownWindows mShown;
    std::function<void(QWidget*)> mAnswer;
    QTimer mTimer;
    QPointer<QWidget> mLast;
    // The event loop level each dialog was answered at; the pointer tells a dialog from a later one
    // at the same address.
    std::map<const QWidget*, std::pair<QPointer<QWidget>, int>> mLoopLevels;
    int mCount = 0;
};
