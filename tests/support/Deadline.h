#pragma once
// A bound on a scope that may hang in a wait no test can break (a task of the thread pool that
// waits for tasks queued behind it): when the scope is not left within the limit, the test fails
// with the given text and the process ends at once, since the hung threads can be neither stopped
// nor waited for, not even by the pool's own end at exit.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

class Deadline
{
public:
    Deadline(std::chrono::seconds limit, std::string what)
        : mWatch([this, limit, what = std::move(what)] {
              std::unique_lock<std::mutex> hold(mLock);
              if (mCond.wait_for(hold, limit, [this] { return mLeft; }))
                  return;
              ADD_FAILURE() << what << " did not finish within " << limit.count() << " s";
              std::cerr << what << " did not finish within " << limit.count() << " s" << std::endl;
              std::fflush(nullptr);
              std::_Exit(1);
          })
    {
    }

    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> hold(mLock);
            mLeft = true;
        }
        mCond.notify_all();
        mWatch.join();
    }

    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mLock;
    std::condition_variable mCond;
    bool mLeft = false;
    std::thread mWatch;
};
