#pragma once
// Puts rows into one GDAL layer on a thread of its own, in batches, while the caller builds the
// next ones: the driver's encoding and writing of a row costs about as much as gathering it, and
// the two need not wait for each other. Rows go in the order they were handed over; the first
// row the layer refuses stops the writing. Only the writing thread touches the layer until
// Finish() or Discard() returns.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OGRFeature;
class OGRLayer;

class GDBRowWriter
{
public:
    // Rows gathered before they are handed to the thread, and batches waiting at most: a few
    // thousand rows in memory at any time.
    static constexpr std::size_t batchRows = 256;
    static constexpr std::size_t queuedBatches = 8;

    explicit GDBRowWriter(OGRLayer* layer);
    // Stops without writing what is still waiting.
    ~GDBRowWriter();
    GDBRowWriter(const GDBRowWriter&) = delete;
    GDBRowWriter& operator=(const GDBRowWriter&) = delete;

    // False once a row was refused; the row is then dropped. Waits while the queue is full.
    bool Add(std::unique_ptr<OGRFeature> row);
    // Writes every row handed over and stops; false when any was refused.
    bool Finish();
    // Stops as soon as the row being written is in, dropping the others.
    void Discard();
    // The driver's text for the refused row.
    QString Error() const;

private:
    using Batch = std::vector<std::unique_ptr<OGRFeature>>;
    void Run();
    void Stop(bool writeQueued);

    OGRLayer* mLayer;
    Batch mFilling;
    mutable std::mutex mMutex;
    std::condition_variable mQueueChanged;
    // Changed under mMutex; the flags are also read without it between rows.
    std::deque<Batch> mQueue;
    bool mEnding = false;                 // no more batches come
    std::atomic<bool> mDiscarding { false }; // the waiting rows are not wanted
    std::atomic<bool> mFailed { false };
    QString mError;
    std::thread mThread;
};
