/*
 * Moves finished rows from the caller to a writing thread through a bounded queue of batches.
 * Add() fills a batch without locking and takes the mutex once it is full; Run() takes batches
 * from the front and gives their rows to the layer. One condition variable serves both directions,
 * so a change by either side wakes all waiters. Stop() ends the thread for good, so rows must be
 * added before Finish() or Discard().
 */
#include "Geodatabase/GDBRowWriter.h"

#include "Geodatabase/GDBHandles.h"

#include <ogrsf_frmts.h>

#include <exception>

GDBRowWriter::GDBRowWriter(OGRLayer* layer) : mLayer(layer)
{
    mFilling.reserve(batchRows);
    mThread = std::thread([this] { Run(); });
}

GDBRowWriter::~GDBRowWriter()
{
    Stop(false);
}

bool GDBRowWriter::Add(std::unique_ptr<OGRFeature> row)
{
    if (mFailed) {
        mFilling.clear();
        return false;
    }
    mFilling.push_back(std::move(row));
    if (mFilling.size() < batchRows)
        return true;
    std::unique_lock<std::mutex> lock(mMutex);
    // With 8 batches of 256 rows waiting, the caller sleeps here. A failure must wake it too,
    // since the thread has then stopped and would never make room.
    mQueueChanged.wait(lock, [this] { return mQueue.size() < queuedBatches || mFailed; });
    if (mFailed) {
        lock.unlock();
        mFilling.clear();
        return false;
    }
    mQueue.push_back(std::move(mFilling));
    lock.unlock();
    mQueueChanged.notify_all();
    mFilling = Batch();
    mFilling.reserve(batchRows);
    return true;
}

bool GDBRowWriter::Finish()
{
    Stop(true);
    return !mFailed;
}

void GDBRowWriter::Discard()
{
    Stop(false);
}

QString GDBRowWriter::Error() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mError;
}

void GDBRowWriter::Stop(bool writeQueued)
{
    // Already joined, as when the destructor follows Finish().
    if (!mThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The part-filled batch goes in whatever the queue's length: after 600 rows, 88 are still
        // here.
        if (writeQueued && !mFilling.empty())
            mQueue.push_back(std::move(mFilling));
        if (!writeQueued)
            mDiscarding = true;
        mEnding = true;
    }
    mQueueChanged.notify_all();
    mThread.join();
    mFilling.clear();
    mQueue.clear();
}

void GDBRowWriter::Run()
{
    // GDAL keeps its error handlers and last error per thread.
    GDALQuiet quiet;
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mQueueChanged.wait(lock, [this] { return !mQueue.empty() || mEnding; });
            // Waking to an empty queue means mEnding is set; batches still queued at the end are
            // written first unless discarding.
            if (mDiscarding || mQueue.empty())
                return;
            batch = std::move(mQueue.front());
            mQueue.pop_front();
        }
        mQueueChanged.notify_all();
        for (std::unique_ptr<OGRFeature>& row : batch) {
            if (mDiscarding)
                return;
            bool refused = false;
            QString error;
            // An exception that left the thread's function would end the whole program.
            try {
                refused = mLayer->CreateFeature(row.get()) != OGRERR_NONE || GDALQuiet::Failed();
                if (refused)
                    error = GDALQuiet::LastError();
            } catch (const std::exception& failure) {
                refused = true;
                error = QString::fromLocal8Bit(failure.what());
            }
            row.reset();
            if (refused) {
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    mError = error;
                    mFailed = true;
                }
                mQueueChanged.notify_all();
                return;
            }
        }
    }
}
