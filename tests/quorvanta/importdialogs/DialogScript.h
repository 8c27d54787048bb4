#pragma once
// Plays a user's part in a chain of modal dialogs: each dialog class has its own queue of steps,
// and every time a dialog of that class comes up (or comes back on top) its next step runs; once
// its queue is empty the class is left alone. Message boxes are recorded and answered with their
// first button unless a step is queued for them; the progress box is left alone unless a step is
// queued for it; a dialog of any
// other class is rejected and reported.

#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class DialogScript
{
public:
    using Step = std::function<void(QWidget*)>;

    DialogScript() : mAnswerer([this](QWidget* modal) { Answer(modal); }) {}

    DialogScript& On(const char* className, Step step)
    {
        mSteps[className].push_back(std::move(step));
        return *this;
    }

    // Runs every time a dialog of the class comes up, once its queued steps are used up.
    DialogScript& Always(const char* className, Step step)
    {
        mAlways[className] = std::move(step);
        return *this;
    }

    // Looks at every dialog and message box that comes up, before its step or answer.
    DialogScript& Watch(Step look)
    {
        mWatch = std::move(look);
        return *this;
    }

    // Dialogs of the class are left alone (the test drives them itself).
    DialogScript& Ignore(const char* className)
    {
        mSteps[className];
        return *this;
    }

    // Runs the user's actions from the dialog's own event loop, where the modal dialogs they open
    // can be answered in turn.
    static void Later(QWidget* dialog, std::function<void()> actions)
    {
        QMetaObject::invokeMethod(dialog, std::move(actions), Qt::QueuedConnection);
    }

    // Clicks the child button later, from the event loop, so that the modal dialog it may open
    // runs outside the answerer.
    static void Click(QWidget* dialog, const char* objectName)
    {
        auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        ASSERT_TRUE(button) << objectName;
        QMetaObject::invokeMethod(
            button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
    }

    // Gives the file dialog the path as a user does: the folder pasted into the name field and
    // Return, which opens it, then the file's name pasted and Return. On a real display, typing
    // key by key opens the name field's completion list, which takes the keys meant for the field,
    // and a whole path in the field of a save dialog leaves its Save button disabled. The list can
    // also open later, when the dialog's file model has read the folder, and while it is open the
    // field ignores Return; so the typing goes on in small steps until the dialog has moved on:
    // each step closes an open list with Escape, or pastes the text again if the field lost it, or
    // presses Return. Nothing is typed before the dialog has the keyboard: a dialog without it
    // puts the names of the files selected in its list into the field, over what was typed. A
    // dialog still open after 500 steps and ten seconds is given up: it and every dialog under it
    // are rejected, so that the test fails at once with what the dialog showed.
    static Step TypePath(const QString& path)
    {
        return [path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            const int slash = path.lastIndexOf(QLatin1Char('/'));
            const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
            const QString name = path.mid(slash + 1);
            auto* timer = new QTimer(dialog);
            auto steps = std::make_shared<int>(0);
            auto clock = std::make_shared<QElapsedTimer>();
            clock->start();
            QObject::connect(timer, &QTimer::timeout, timer, [=] {
                if (!dialog->isVisible()) {
                    timer->deleteLater();
                    return;
                }
                if (QApplication::activeModalWidget() != dialog)
                    return; // a question of the dialog's own is answered first
                if (++*steps > 500 && clock->elapsed() > 10000) {
                    ADD_FAILURE() << "the file dialog did not take " << path.toStdString() << ": "
                                  << FileDialogState(dialog, edit).toStdString();
                    timer->deleteLater();
                    RejectAllDialogs();
                    return;
                }
                if (QApplication::activeWindow() != dialog) {
                    // A user clicks into a window that has not come to the front by itself.
                    if (*steps % 25 == 0)
                        dialog->activateWindow();
                    return;
                }
                if (QWidget* list = QApplication::activePopupWidget()) {
                    QTest::keyClick(list, Qt::Key_Escape);
                    return;
                }
                const bool inFolder = folder.isEmpty() || SameFolder(dialog->directory().absolutePath(), folder);
                const QString text = inFolder ? name : folder;
                edit->setFocus();
                if (edit->text() != text) {
                    Paste(edit, text);
                    return; // a list opened by the paste is closed first
                }
                QTest::keyClick(edit, Qt::Key_Return);
            });
            timer->start(20);
        };
    }

    QStringList boxes;      // "title: text" of every message box
    QStringList unexpected; // class names of dialogs without a step

private:
    // What a user would see of a file dialog that did not move on.
    static QString FileDialogState(QFileDialog* dialog, QLineEdit* edit)
    {
        QStringList buttons;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (disabled)"))
                               + (button->isDefault() ? QStringLiteral(" (default)") : QString());
        QWidget* focus = QApplication::focusWidget();
        return QStringLiteral("folder %1, name field \"%2\", selected %3, buttons %4, keyboard at %5")
            .arg(dialog->directory().absolutePath(), edit->text(), dialog->selectedFiles().join(QStringLiteral(", ")),
                 buttons.join(QStringLiteral(", ")),
                 focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ') + focus->objectName()
                       : QStringLiteral("no widget"));
    }

    // Every dialog still open is rejected, the top one first, so that the modal loops under a
    // step that gave up all end.
    static void RejectAllDialogs()
    {
        for (int level = 0; level < 32; ++level) {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                break;
            dialog->reject();
            if (dialog->isVisible())
                dialog->hide();
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
    }

    static bool SameFolder(const QString& a, const QString& b)
    {
        return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
    }

    static void Paste(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
    }

    void Answer(QWidget* modal)
    {
        if (mWatch)
            mWatch(modal);
        const std::string name = modal->metaObject()->className();
        const bool queued = mSteps.count(name) && !mSteps[name].empty();
        if (!queued && mAlways.count(name)) {
            mAlways[name](modal);
            return;
        }
        if (qobject_cast<QProgressDialog*>(modal) && !queued)
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box)
            boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
        auto steps = mSteps.find(name);
        if (steps != mSteps.end() && !steps->second.empty()) {
            Step step = std::move(steps->second.front());
            steps->second.pop_front();
            step(modal);
            return;
        }
        if (steps != mSteps.end())
            return;
        if (box) {
            QAbstractButton* button = box->buttons().front();
            QMetaObject::invokeMethod(
                button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
            return;
        }
        unexpected.append(QString::fromStdString(name));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }

    std::map<std::string, std::deque<Step>> mSteps;
    std::map<std::string, Step> mAlways;
    Step mWatch;
    ModalAnswerer mAnswerer;
};
