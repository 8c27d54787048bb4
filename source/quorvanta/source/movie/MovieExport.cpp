/*
 * Carries an animation export from the dialog to the finished files. Run copies the accepted
 * dialog values into Settings, and Export turns them into a list of frame times and one image size
 * shared by all frames. WriteMovie or WriteFrames then walks that list, calling RenderFrame for
 * each time, which moves the live window to that time before painting it. The first failure ends
 * the loop with a warning and false, while a cancelled progress ends it with false and no message.
 */
#include "movie/MovieExport.h"

#include "ApplicationNames.h"
#include "VELT_Progress.h"
#include "base/ProcessValues.h"
#include "movie/AnimationFrameTimes.h"
#include "movie/AviWriter.h"
#include "movie/ExportAnimationDlg.h"
#include "movie/FrameBitmaps.h"
#include "movie/FrameFileNames.h"
#include "movie/MovieTimeStamp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("MovieExport", text); }

// Puts the window back at its own time when the export ends, however it ends.
class TimeRestorer
{
public:
    TimeRestorer(AnimationFrameSource& source, qint64 time) : mSource(source), mTime(time) {}
    // Running in the destructor covers each return path of the writers. The source is held by
    // reference, so it must outlive this object.
    ~TimeRestorer() { mSource.ShowFrameTime(mTime); }
    TimeRestorer(const TimeRestorer&) = delete;
    TimeRestorer& operator=(const TimeRestorer&) = delete;

private:
    AnimationFrameSource& mSource;
    qint64 mTime;
};

} // namespace

MovieExport::MovieExport(AnimationFrameSource& source) : mSource(source) {}

int MovieExport::FrameHeight(int width, const QSize& canvas)
{
    if (canvas.width() <= 0 || canvas.height() <= 0)
        return 0;
    // Computed in double and cut to whole pixels: width 500 on an 800 by 601 canvas gives 375.625,
    // so 375.
    return int(double(width) * double(canvas.height()) / double(canvas.width()));
}

QString MovieExport::MovieFileName(const QString& output)
{
    return output.endsWith(QLatin1String(".avi")) ? output : output + QStringLiteral(".avi");
}

void MovieExport::Run()
{
    ExportAnimationDlg dialog(&mSource);
    dialog.mStartDirectory = ProcessValues::lastFolder;
    dialog.mAnimationWidthSpinBox->setValue(mSource.GetCanvasSize().width());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Keeps the directory that contains the output: "/a/b.avi" leaves "/a", and a frames folder
    // "/a/b" without a trailing slash also leaves "/a".
    ProcessValues::lastFolder = QFileInfo(dialog.mOutputPath).absolutePath();

    Settings settings;
    settings.output = dialog.mOutputPath;
    settings.avi = dialog.formatComboBox->currentText() == QLatin1String("AVI");
    settings.width = dialog.mAnimationWidthSpinBox->value();
    settings.timeStamp = dialog.showTimeStampCheckBox->isChecked();
    settings.corner = dialog.timeStampLocationCombo->currentIndex();
    settings.startTime = dialog.mStartTime;
    settings.endTime = dialog.mEndTime;
    settings.step = dialog.mTimeStep;
    Export(settings);
}

bool MovieExport::Export(const Settings& settings)
{
    const TimeFormat format = mSource.GetFrameTimeFormat();
    QVector<qint64> times;
    // The times are computed before the progress opens and before the window is moved, so a
    // rejected step or frame count leaves the window untouched.
    switch (AnimationFrameTimes::Compute(format, settings.step, settings.startTime, settings.endTime, times)) {
    case AnimationFrameTimes::StepDoesNotAdvance:
        Warn(Tr("The animation couldn't be created because the time increment doesn't advance the time"));
        return false;
    case AnimationFrameTimes::TooManyFrames:
        Warn(Tr("The animation couldn't be created because it would have more than %1 frames")
                 .arg(AnimationFrameTimes::kMaxFrames));
        return false;
    case AnimationFrameTimes::Ok: break;
    }

    qint64 start = 0;
    qint64 end = 0;
    qint64 current = 0;
    // Only current is used afterwards. It must be read before the first frame is rendered, because
    // rendering changes the window's time.
    mSource.GetAnimationTimes(start, end, current);
    const QSize size(settings.width, FrameHeight(settings.width, mSource.GetCanvasSize()));
    VELT_Progress progress("Export", "Exporting movie...", "Cancel");
    // Declared after the progress, so that the time is back before the progress closes.
    TimeRestorer restorer(mSource, current);
    return settings.avi ? WriteMovie(settings, times, size) : WriteFrames(settings, times, size);
}

QPixmap MovieExport::RenderFrame(qint64 t, const QSize& size)
{
    mSource.ShowFrameTime(t);
    // A size without area, such as the zero height FrameHeight gives for an empty canvas, becomes
    // a null pixmap, which both writers treat as a failed frame.
    if (size.width() <= 0 || size.height() <= 0)
        return QPixmap();
    QPixmap pixmap(size);
    if (pixmap.isNull())
        return pixmap;
    // A new pixmap has undefined content, so it is filled with opaque white before the window
    // paints over it.
    pixmap.fill(QColor(255, 255, 255, 255));
    QPainter painter(&pixmap);
    mSource.RenderFrame(painter, QRectF(0, 0, size.width(), size.height()));
    return pixmap;
}

bool MovieExport::WriteMovie(const Settings& settings, const QVector<qint64>& times, const QSize& size)
{
    AviWriter writer;
    if (!writer.Open(MovieFileName(settings.output))) {
        Warn(Tr("The animation couldn't be created"));
        return false;
    }
    const TimeFormat format = mSource.GetFrameTimeFormat();
    const int n = times.size();
    int counter = 0;
    for (int i = 0; i < n; ++i) {
        const qint64 t = times[i];
        QPixmap pixmap = RenderFrame(t, size);
        // The stamp goes on after the window's own painting, so it lies on top. The braces end
        // this painter before the pixmap is read back below.
        if (settings.timeStamp && !pixmap.isNull()) {
            QPainter painter(&pixmap);
            MovieTimeStamp::Draw(painter, size, TimeAPI::TimeToString(t, format, "d MMM yyyy", "hh:mm:ss"),
                                 settings.corner);
        }
        const QByteArray bitmap = CreateFrameBitmap(GrabFrameImage(pixmap));
        // Drops the pixmap before the frame is written, so that its memory isn't held beside the
        // packed bitmap.
        pixmap = QPixmap();
        // This one test catches a failure in any earlier stage, since a null pixmap or image comes
        // through as an empty array.
        if (bitmap.isEmpty()) {
            Warn(Tr("There is insufficient memory to create the movie."));
            return false;
        }
        const int headerSize = 40;
        // The bitmap is a 40-byte header followed by the pixels. The header is handed over once,
        // ahead of the first frame, and can stand for the rest because all frames share one size;
        // each frame then adds its pixels alone.
        if ((i == 0 && !writer.SetFormat(bitmap.left(headerSize)))
            || !writer.WriteFrame(bitmap.constData() + headerSize, bitmap.size() - headerSize)) {
            Warn(Tr("The animation couldn't be created"));
            return false;
        }
        counter += 100;
        // The counter grows by 100 per frame, so dividing by n gives a percentage: with 3 frames
        // it reports 33, 66 and 100. With no frames the loop body, and so the division, is never
        // reached.
        if (!VELT_Progress::UpdateProgress(counter / n, nullptr))
            return false;
    }
    if (!writer.Finish()) {
        Warn(Tr("The animation couldn't be created"));
        return false;
    }
    return true;
}

bool MovieExport::WriteFrames(const Settings& settings, const QVector<qint64>& times, const QSize& size)
{
    // Takes the whole list at once because repeated names can be found only by comparing all
    // frames; names[i] belongs to times[i].
    const QStringList names = FrameFileNames::Names(times, mSource.GetFrameTimeFormat());
    const int n = times.size();
    int counter = 0;
    for (int i = 0; i < n; ++i) {
        const QString path = FrameFileNames::FramePath(settings.output, names[i]);
        const QPixmap pixmap = RenderFrame(times[i], size);
        if (pixmap.isNull()) {
            Warn(Tr("There is insufficient memory to create the movie."));
            return false;
        }
        // The image format is taken from the path's suffix, which is "bmp" for the names built
        // above.
        if (!pixmap.save(path, QFileInfo(path).suffix().toLatin1().constData())) {
            Warn(Tr("The animation frame %1 couldn't be saved").arg(path));
            return false;
        }
        counter += 100;
        if (!VELT_Progress::UpdateProgress(counter / n, nullptr))
            return false;
    }
    return true;
}

void MovieExport::Warn(const QString& text)
{
    QMessageBox::warning(mSource.GetFrameWindow(), applicationName, text, QMessageBox::Ok);
}
