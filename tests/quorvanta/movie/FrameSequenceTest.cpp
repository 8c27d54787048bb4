// The frame times of an export, the names of BMP frames, the frame height and the movie's file
// name, and where the time stamp goes: hand-worked cases.

#include "movie/AnimationFrameTimes.h"
#include "movie/FrameFileNames.h"
#include "movie/MovieExport.h"
#include "movie/MovieTimeStamp.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Midnight of the day, in seconds; the name tests below add 61 or 43200 to it to get a time within
// the day.
qint64 Day(int year, int month, int day) { return TimeAPI::ConvertFromDate(QDate(year, month, day)); }

// By default the step follows the calendar; exact makes it a fixed number of days.
TimeStep Days(int days, bool exact = false)
{
    TimeStep step;
    step.days = days;
    step.exact = exact;
    return step;
}

TEST(FrameTimes, FourDaysFromTheFirstToTheTenthOfJanuary)
{
    QVector<qint64> times;
    ASSERT_EQ(AnimationFrameTimes::Compute(DateOnly, Days(4), Day(2000, 1, 1), Day(2000, 1, 10), times),
              AnimationFrameTimes::Ok);
    // The step gives 1, 5 and 9 January. The next would be 13 January, past the end, so the end
    // itself becomes the last frame and the last interval is shorter than the step.
    EXPECT_EQ(times, (QVector<qint64> { Day(2000, 1, 1), Day(2000, 1, 5), Day(2000, 1, 9), Day(2000, 1, 10) }));
}

TEST(FrameTimes, Sequences)
{
    struct Case
    {
        const char* what;
        TimeFormat format;
        TimeStep step;
        qint64 start;
        qint64 end;
        QVector<qint64> frames;
    };
    TimeStep month;
    // Each step starts from the frame before and not from the first one, so 29 March follows 29
    // February although the sequence began on a 31st. The next, 29 April, is past the end, which
    // gives 1 April.
    month.months = 1;
    TimeStep hours;
    // 10 hours are 36000 seconds. After 72000 the next step would be 108000, so the sequence
    // closes with its end, 86399.
    hours.hours = 10;
    TimeStep three;
    // From -2 this gives 1 and 4, then 7 is past 5 and the end is taken. From 5 with the end at 1,
    // the first step to 8 is already past it, leaving only 5 and 1.
    three.numericStep = 3;
    // A start equal to the end gives one frame, not two. For the exact days, 40 days from 1
    // January is 10 February, and 40 more is 21 March, past the end on 1 March.
    const Case cases[] = {
        { "start equal to end", DateOnly, Days(4), Day(2000, 1, 1), Day(2000, 1, 1), { Day(2000, 1, 1) } },
        // Calendar months clip to the month's end: 31 January, 29 February 2000, 29 March.
        { "calendar months",
          DateOnly,
          month,
          Day(2000, 1, 31),
          Day(2000, 4, 1),
          { Day(2000, 1, 31), Day(2000, 2, 29), Day(2000, 3, 29), Day(2000, 4, 1) } },
        { "exact days",
          DateOnly,
          Days(40, true),
          Day(2000, 1, 1),
          Day(2000, 3, 1),
          { Day(2000, 1, 1), Day(2000, 2, 10), Day(2000, 3, 1) } },
        { "times of day stop at the end", TimeOfDay, hours, 0, 86399, { 0, 36000, 72000, 86399 } },
        { "plain numbers", PlainNumber, three, -2, 5, { -2, 1, 4, 5 } },
        // An end before the start is reached by the first step past it.
        { "end before start", PlainNumber, three, 5, 1, { 5, 1 } },
    };
    for (const Case& c : cases) {
        QVector<qint64> times;
        EXPECT_EQ(AnimationFrameTimes::Compute(c.format, c.step, c.start, c.end, times), AnimationFrameTimes::Ok)
            << c.what;
        EXPECT_EQ(times, c.frames) << c.what;
    }
}

TEST(FrameTimes, StepThatDoesNotAdvanceIsRefused)
{
    QVector<qint64> times;
    // A date map moved by hours only: the date stays where it is.
    TimeStep hours;
    hours.hours = 5;
    EXPECT_EQ(AnimationFrameTimes::Compute(DateOnly, hours, Day(2000, 1, 1), Day(2000, 1, 3), times),
              AnimationFrameTimes::StepDoesNotAdvance);
    // An empty step would repeat the first time without end, so it gets a result of its own and
    // not a list.
    EXPECT_EQ(AnimationFrameTimes::Compute(PlainNumber, TimeStep(), 0, 10, times),
              AnimationFrameTimes::StepDoesNotAdvance);
    TimeStep back;
    // A step backwards moves away from the end and is refused like a step of zero.
    back.numericStep = -1;
    EXPECT_EQ(AnimationFrameTimes::Compute(PlainNumber, back, 0, 10, times), AnimationFrameTimes::StepDoesNotAdvance);
}

TEST(FrameTimes, CountIsCapped)
{
    TimeStep one;
    one.numericStep = 1;
    QVector<qint64> times;
    // Both ends count: from 1 to kMaxFrames by ones there are exactly kMaxFrames frames, the
    // largest number accepted. Starting at 0 below adds the one that is too many.
    ASSERT_EQ(AnimationFrameTimes::Compute(PlainNumber, one, 1, AnimationFrameTimes::kMaxFrames, times),
              AnimationFrameTimes::Ok);
    EXPECT_EQ(times.size(), AnimationFrameTimes::kMaxFrames);
    EXPECT_EQ(AnimationFrameTimes::Compute(PlainNumber, one, 0, AnimationFrameTimes::kMaxFrames, times),
              AnimationFrameTimes::TooManyFrames);
    // Listing every time up to this end could not finish, so the cap has to stop the work early
    // and not be checked on a complete list.
    EXPECT_EQ(AnimationFrameTimes::Compute(PlainNumber, one, 0, std::numeric_limits<qint64>::max(), times),
              AnimationFrameTimes::TooManyFrames);
}

TEST(FrameNames, TimeTextsWithTheirSuffix)
{
    EXPECT_EQ(FrameFileNames::Names({ Day(2000, 1, 1), Day(2000, 1, 5), Day(2000, 1, 10) }, DateOnly),
              (QStringList { "1 Jan 2000.bmp", "5 Jan 2000.bmp", "10 Jan 2000.bmp" }));
    // 86399 is the last second of a day, 23:59:59. The colons of the time text stay in the file
    // name.
    EXPECT_EQ(FrameFileNames::Names({ 3600, 86399 }, TimeOfDay), (QStringList { "01:00:00.bmp", "23:59:59.bmp" }));
    EXPECT_EQ(FrameFileNames::Names({ Day(2000, 1, 1) + 61 }, DateAndTime), QStringList { "1 Jan 2000 00:01:01.bmp" });
    EXPECT_EQ(FrameFileNames::Names({ -7, 12 }, PlainNumber), (QStringList { "-7.bmp", "12.bmp" }));
}

TEST(FrameNames, FramesThatReadAlikeGetTheirIndex)
{
    // Midnight and noon of one day read alike in a date map.
    const QStringList names =
        FrameFileNames::Names({ Day(2000, 1, 1), Day(2000, 1, 1) + 43200, Day(2000, 1, 2) }, DateOnly);
    // Every name that clashes gets a number, the first one included, while a name that is already
    // unique stays as it is.
    EXPECT_EQ(names, (QStringList { "1 Jan 2000_0.bmp", "1 Jan 2000_1.bmp", "2 Jan 2000.bmp" }));
}

TEST(FrameNames, FolderAndNameJoinedWithASlash)
{
    EXPECT_EQ(FrameFileNames::FramePath("/tmp/frames", "1 Jan 2000.bmp"), "/tmp/frames/1 Jan 2000.bmp");
    // The root folder already ends with a slash, so no second one is added.
    EXPECT_EQ(FrameFileNames::FramePath("/", "5.bmp"), "/5.bmp");
}

TEST(FrameSize, HeightFollowsTheCanvasAspectTruncated)
{
    // 500 × 300 ÷ 400 = 375; 333 × 300 ÷ 400 = 249.75.
    EXPECT_EQ(MovieExport::FrameHeight(500, QSize(400, 300)), 375);
    EXPECT_EQ(MovieExport::FrameHeight(333, QSize(400, 300)), 249);
    // 10 × 10 ÷ 400 = 0.25 is cut to 0, so a caller has to expect a height of 0 even from a valid
    // canvas.
    EXPECT_EQ(MovieExport::FrameHeight(10, QSize(400, 10)), 0);
    // A canvas without width gives 0 as well, without dividing by it.
    EXPECT_EQ(MovieExport::FrameHeight(500, QSize(0, 300)), 0);
}

TEST(MovieName, AviAppendedUnlessTheNameEndsWithIt)
{
    // The comparison is case-sensitive, so ".AVI" gets a second suffix here, whereas the export
    // dialog keeps a name such as "clip.AVI".
    EXPECT_EQ(MovieExport::MovieFileName("/tmp/movie.AVI"), "/tmp/movie.AVI.avi");
    EXPECT_EQ(MovieExport::MovieFileName("/tmp/movie.avi"), "/tmp/movie.avi");
    EXPECT_EQ(MovieExport::MovieFileName("/tmp/clip"), "/tmp/clip.avi");
}

TEST(TimeStampPlace, CornersOfA500By375Frame)
{
    const QSize image(500, 375);
    const QSize text(80, 14);
    // Bottom right: x 410 to 489, y 359 to 372, text from (410, 370).
    const QRect bottomRight = MovieTimeStamp::StampRect(MovieTimeStamp::BottomRight, image, text);
    // Right and bottom corners keep a margin: 500 - 80 - 10 = 410 and 375 - 14 - 2 = 359. Left and
    // top corners start at 0. A QRect made from two points includes both, so 410 to 489 is 80
    // pixels wide.
    EXPECT_EQ(bottomRight, QRect(QPoint(410, 359), QPoint(489, 372)));
    // The text starts at the left edge, 11 pixels below the top of the rectangle: 359 + 11 = 370.
    EXPECT_EQ(MovieTimeStamp::TextOrigin(bottomRight), QPoint(410, 370));
    EXPECT_EQ(MovieTimeStamp::StampRect(MovieTimeStamp::TopLeft, image, text), QRect(QPoint(0, 0), QPoint(79, 13)));
    EXPECT_EQ(MovieTimeStamp::StampRect(MovieTimeStamp::TopRight, image, text), QRect(QPoint(410, 0), QPoint(489, 13)));
    EXPECT_EQ(MovieTimeStamp::StampRect(MovieTimeStamp::BottomLeft, image, text),
              QRect(QPoint(0, 359), QPoint(79, 372)));
}

} // namespace
