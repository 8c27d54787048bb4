#pragma once
// Animated stand-in views in the workspace of a started controller: a canvas window and a table
// window that note every time they are asked to show, with their ranges given to their toolbars.

#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"

#include "frames/MAnimatedCanvasWindow.h"
#include "frames/MAnimatingWindow.h"
#include "frames/MAnimationToolBar.h"
#include "frames/MLayerCanvas.h"
#include "velt_error.h"

#include <QMdiSubWindow>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

template <class Window>
class Noting : public Window
{
public:
    using Window::Window;
    void UpdateTime(qint64 time, bool force) override
    {
        if (fail)
            throw velt_error("the view cannot draw", "");
        Window::UpdateTime(time, force);
        shown << time;
    }
    void SetRealization(int realization) override { realizations << realization; }
    // The range on the window and its toolbar, at its start.
    void Range(qint64 start, qint64 end)
    {
        this->SetTimeRange(start, end);
        this->GetAnimationToolBar()->SetTimeRange(start, end);
        this->GoToTime(start, true, false);
        shown.clear();
    }
    void Save(QDataStream& stream) override { Window::Save(stream); }
    void Restore(QDataStream& stream) override { Window::Restore(stream); }

    QList<qint64> shown;
    QList<int> realizations;
    bool fail = false;
};

class CanvasClock : public Noting<MAnimatedCanvasWindow>
{
public:
    explicit CanvasClock(TimeFormat format = PlainNumber) : Noting(format)
    {
        mCanvas = new MLayerCanvas(this);
        setCentralWidget(mCanvas);
        InitializeWindow();
    }
    int GetSerialId() const override { return Tag("tcck"); }
};

class TableClock : public Noting<MAnimatingWindow>
{
public:
    explicit TableClock(TimeFormat format = PlainNumber) : Noting(format) {}
    int GetSerialId() const override { return Tag("ttck"); }
};

class AnimationFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        // A project without geographies is never marked modified.
        geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("base"));
    }

    template <class Clock>
    Clock* Add(TimeFormat format = PlainNumber)
    {
        auto* clock = new Clock(format);
        controller->AddView(clock);
        clock->parentWidget()->resize(700, 300);
        clock->show();
        return clock;
    }

    // Clicks the toolbar button of the action, as the user does.
    static void Click(QToolBar* toolbar, QAction* action)
    {
        QWidget* button = toolbar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ProgramGeographies geographies;
};
