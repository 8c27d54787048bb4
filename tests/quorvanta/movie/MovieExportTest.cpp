// Movie export on a painted stand-in window: the frames of 1 to 10 January at a 4-day step as a
// movie and as BMP frames read back by ffprobe and ffmpeg, progress 25, 50, 75, 100, the window's
// time back where it was, the time stamp's rectangle, cancel and failures leaving no movie, and
// the whole command driven through its dialogs.

#include "MovieProbe.h"
#include "PaintedWindow.h"
#include "ProgressCanceller.h"
#include "ShellApplication.h"
#include "../importdialogs/DialogScript.h"

#include "base/ProcessValues.h"
#include "movie/ExportAnimationDlg.h"
#include "movie/MovieExport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Exports movies and BMP frames from a painted window into a temporary folder, then compares the
// files, the message boxes and the window's own record with expected values. Tests that call
// Export take their settings from the fixture, while the last two call Run and let a DialogScript
// answer the dialogs. During an export the window notes the time and progress at every showing,
// and MovieProbe reads the finished movie back. A DialogScript has to exist before the export
// starts, since it collects the boxes that appear. GoogleTest owns the environment registered here
// and sets it up before the first test.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Times are in seconds, which PaintedWindow::DayColor relies on when it divides by 86400: Day(5)
// is 4 days after Day(1) and so gets green 4 × 20 = 80.
qint64 Day(int day) { return TimeAPI::ConvertFromDate(QDate(2000, 1, day)); }

// GoogleTest builds a new fixture for each test, so recorded times and written files don't carry
// over from one test to the next.
class MovieExportTest : public ::testing::Test
{
protected:
    // Copies the window's times and step at the moment of the call, so later changes to the
    // window's fields don't reach the result. The name is a file for a movie and a folder for BMP
    // frames; the time stamp settings keep their defaults.
    MovieExport::Settings Settings(const QString& name, bool avi, int width)
    {
        MovieExport::Settings settings;
        settings.output = dir.filePath(name);
        settings.avi = avi;
        settings.width = width;
        settings.startTime = window.start;
        settings.endTime = window.end;
        settings.step = window.step;
        return settings;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    // It starts at 3 January, which is not one of the frame times, so a check for Day(3) after
    // frames were shown proves that the time was put back.
    PaintedWindow window;
    // Steps of 4 days give 1, 5 and 9; the next would be 13, past the end, so the end itself, 10,
    // is the last frame.
    const QVector<qint64> frames { Day(1), Day(5), Day(9), Day(10) };
};

TEST_F(MovieExportTest, MovieOfFourFramesAtTheChosenSize)
{
    struct Case
    {
        int width;
        int height;
    };
    // The 400 × 300 canvas at width 500 gives 375 rows, at 333 gives 249.
    for (const Case c : { Case { 500, 375 }, Case { 333, 249 } }) {
        SCOPED_TRACE(c.width);
        // Both cases share one window; without clearing, the second would find the first one's
        // five showings in front of its own.
        window.shown.clear();
        window.progress.clear();
        const QString name = QStringLiteral("movie%1.avi").arg(c.width);
        ASSERT_TRUE(MovieExport(window).Export(Settings(name, true, c.width)));

        const QString path = dir.filePath(name);
        const auto stream = MovieProbe::VideoStream(path);
        EXPECT_EQ(stream.value("nb_streams"), "1");
        EXPECT_EQ(stream.value("width").toInt(), c.width);
        EXPECT_EQ(stream.value("height").toInt(), c.height);
        EXPECT_EQ(stream.value("r_frame_rate"), "1/1");
        // The frame count comes from decoding, not from what the file's header claims.
        EXPECT_EQ(stream.value("nb_read_frames").toInt(), 4);

        const QByteArray rgb = MovieProbe::DecodeRgb(path);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // The day's colour fills the top-left quarter only, so a frame stored upside down or
            // mirrored would fail here. Three pixels in from the edges keeps clear of blending at
            // the borders.
            EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, 3, 3), window.DayColor(frames[i]));
            EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, c.width - 3, c.height - 3), PaintedWindow::kBase);
            EXPECT_EQ(MovieProbe::RgbAt(rgb, i, c.width, c.height, c.width - 3, 3), PaintedWindow::kBase);
        }
        // Shown at each frame time and then back at the 3rd; the progress after each frame.
        EXPECT_EQ(window.shown, (QVector<qint64> { Day(1), Day(5), Day(9), Day(10), Day(3) }));
        // Progress is noted as a time is shown, before that frame is done. The first entry is
        // therefore dropped, and the 100 is the one seen when the window returns to its own time.
        EXPECT_EQ(window.progress.mid(1), (QVector<int> { 25, 50, 75, 100 }));
        EXPECT_EQ(window.current, Day(3));
    }
}

TEST_F(MovieExportTest, UpperCaseSuffixGetsAviAppended)
{
    // The suffix test is case-sensitive: "movie.AVI" does not count as ending in ".avi".
    ASSERT_TRUE(MovieExport(window).Export(Settings("movie.AVI", true, 100)));
    EXPECT_TRUE(QFile::exists(dir.filePath("movie.AVI.avi")));
    EXPECT_FALSE(QFile::exists(dir.filePath("movie.AVI")));
}

TEST_F(MovieExportTest, TimeStampInTheBottomRightCorner)
{
    MovieExport::Settings settings = Settings("stamped.avi", true, 500);
    settings.timeStamp = true;
    settings.corner = 3;
    // Equal start and end leave a single frame, the one read below as frame 0.
    settings.endTime = settings.startTime;
    ASSERT_TRUE(MovieExport(window).Export(settings));
    const QByteArray rgb = MovieProbe::DecodeRgb(dir.filePath("stamped.avi"));
    // Whatever the text's size, the white rectangle ends at x 489 (500 − 11) and y 372 (375 − 3).
    EXPECT_EQ(MovieProbe::RgbAt(rgb, 0, 500, 375, 489, 372), QColor(Qt::white));
    EXPECT_EQ(MovieProbe::RgbAt(rgb, 0, 500, 375, 490, 372), PaintedWindow::kBase);
    EXPECT_EQ(MovieProbe::RgbAt(rgb, 0, 500, 375, 489, 373), PaintedWindow::kBase);
    // The text is black inside the rectangle.
    int dark = 0;
    for (int y = 340; y < 373; ++y)
        for (int x = 300; x < 490; ++x)
            dark += MovieProbe::RgbAt(rgb, 0, 500, 375, x, y).lightness() < 64;
    // The base colour has lightness (250 + 10) ÷ 2 = 130 and white has 255, so neither counts as
    // dark; what is left below 64 is text.
    EXPECT_GT(dark, 10);
}

TEST_F(MovieExportTest, CancelLeavesNoMovieAndRestoresTheTime)
{
    ProgressCanceller canceller;
    EXPECT_FALSE(MovieExport(window).Export(Settings("cancelled.avi", true, 200)));
    canceller.Stop();
    EXPECT_GT(canceller.Presses(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("cancelled.avi")));
    // A full export shows five times, four frames and the restored one. Fewer than five means that
    // the cancel cut the frames short.
    EXPECT_LT(window.shown.size(), 5);
    EXPECT_EQ(window.current, Day(3));
}

TEST_F(MovieExportTest, UnwritableMovieIsReportedAndLeavesNothing)
{
    DialogScript script;
    // The folder "missing" is not created, so the movie file can't be opened for writing.
    EXPECT_FALSE(MovieExport(window).Export(Settings("missing/movie.avi", true, 200)));
    EXPECT_EQ(script.boxes, QStringList { applicationName + ": The animation couldn't be created" });
    EXPECT_EQ(window.current, Day(3));
}

TEST_F(MovieExportTest, FrameTooLargeToMakeIsReported)
{
    DialogScript script;
    // A canvas one pixel high gives a 200-pixel-wide frame no rows (200 × 1 ÷ 400 truncated).
    window.canvasSize = QSize(400, 1);
    EXPECT_FALSE(MovieExport(window).Export(Settings("flat.avi", true, 200)));
    EXPECT_EQ(script.boxes, QStringList { applicationName + ": There is insufficient memory to create the movie." });
    EXPECT_FALSE(QFile::exists(dir.filePath("flat.avi")));
}

TEST_F(MovieExportTest, StepThatDoesNotAdvanceIsRefusedBeforeAnyFrame)
{
    DialogScript script;
    MovieExport::Settings settings = Settings("still.avi", true, 200);
    // The whole step is replaced because setting the hours alone would keep the 4 days, which do
    // advance. Three hours are no step in a window whose time format is DateOnly.
    settings.step = TimeStep();
    settings.step.hours = 3;
    EXPECT_FALSE(MovieExport(window).Export(settings));
    ASSERT_EQ(script.boxes.size(), 1);
    EXPECT_TRUE(window.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("still.avi")));
}

TEST_F(MovieExportTest, BmpFramesNamedByTheirTimes)
{
    // The folder has to exist before the export; a later test shows the failure when it doesn't.
    ASSERT_TRUE(QDir(dir.path()).mkdir("frames"));
    ASSERT_TRUE(MovieExport(window).Export(Settings("frames", false, 333)));
    const QStringList names { "1 Jan 2000.bmp", "5 Jan 2000.bmp", "9 Jan 2000.bmp", "10 Jan 2000.bmp" };
    QStringList written = QDir(dir.filePath("frames")).entryList(QDir::Files, QDir::Name);
    // The names stay in time order to match frames[i] below, so a copy is sorted for the
    // comparison: as text, "10 Jan" comes before "5 Jan".
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(written, expected);
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        const QString path = dir.filePath("frames/" + names[i]);
        const auto stream = MovieProbe::Entries(path, { "-show_entries", "stream=codec_name,width,height" });
        EXPECT_EQ(stream.value("codec_name"), "bmp");
        EXPECT_EQ(stream.value("width").toInt(), 333);
        EXPECT_EQ(stream.value("height").toInt(), 249);
        const QImage frame(path);
        EXPECT_EQ(frame.pixelColor(3, 3), window.DayColor(frames[i]));
        EXPECT_EQ(frame.pixelColor(330, 246), PaintedWindow::kBase);
    }
    EXPECT_EQ(window.progress.mid(1), (QVector<int> { 25, 50, 75, 100 }));
    EXPECT_EQ(window.current, Day(3));
}

TEST_F(MovieExportTest, BmpFrameThatCannotBeSavedIsReported)
{
    DialogScript script;
    EXPECT_FALSE(MovieExport(window).Export(Settings("no such folder", false, 100)));
    ASSERT_EQ(script.boxes.size(), 1);
    EXPECT_TRUE(script.boxes[0].contains(dir.filePath("no such folder/1 Jan 2000.bmp")))
        << script.boxes[0].toStdString();
    // The export stops at the first frame it can't save instead of trying the other three.
    EXPECT_EQ(window.shown.size(), 2) << "one frame, then the window's own time";
}

TEST_F(MovieExportTest, CommandThroughItsDialogs)
{
    ProcessValues::lastFolder = dir.path();
    DialogScript script;
    // The handler must be in place before Run, which opens the dialog.
    script.On("ExportAnimationDlg", [](QWidget* dialog) {
        auto* width = dialog->findChild<QSpinBox*>("mAnimationWidthSpinBox");
        ASSERT_TRUE(width);
        // Preset to the canvas's width.
        EXPECT_EQ(width->value(), 400);
        DialogScript::Later(dialog, [width] { width->setValue(200); });
        DialogScript::Click(dialog, "OKButton");
    });
    script.On("QFileDialog", DialogScript::TypePath(dir.filePath("movie.AVI")));
    MovieExport(window).Run();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    const QString path = dir.filePath("movie.AVI.avi");
    ASSERT_TRUE(QFile::exists(path));
    const auto stream = MovieProbe::VideoStream(path);
    EXPECT_EQ(stream.value("width").toInt(), 200);
    // 300 × 200 ÷ 400 = 150 rows, so the width set in the dialog, not the preset 400, reached the
    // export.
    EXPECT_EQ(stream.value("height").toInt(), 150);
    EXPECT_EQ(stream.value("nb_read_frames").toInt(), 4);
    EXPECT_EQ(ProcessValues::lastFolder, QDir(dir.path()).absolutePath());
}

TEST_F(MovieExportTest, CancelledDialogWritesNothing)
{
    DialogScript script;
    script.On("ExportAnimationDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "cancelButton"); });
    MovieExport(window).Run();
    // Not even the window's own time is shown again, as no export began.
    EXPECT_TRUE(window.shown.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
