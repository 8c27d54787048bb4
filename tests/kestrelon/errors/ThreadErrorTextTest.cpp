#include "KRPolygon.h"
#include "Kestrels.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {
// Lets a fixed number of threads go on only when all have arrived.
class Meeting
{
public:
    explicit Meeting(int parties) : mParties(parties) {}
    void Arrive()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        const int round = mRound;
        if (++mArrived == mParties) {
            mArrived = 0;
            ++mRound;
            mAllHere.notify_all();
        } else {
            mAllHere.wait(lock, [&] { return mRound != round; });
        }
    }

private:
    std::mutex mMutex;
    std::condition_variable mAllHere;
    const int mParties;
    int mArrived = 0;
    int mRound = 0;
};
} // namespace

// Both threads fail, wait until the other has failed too, and only then read the error text: with
// one text for the whole process, one of them would read the other's message.
TEST(ThreadErrorText, EachThreadReadsTheTextOfItsOwnFailure)
{
    const KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 1 } });
    Meeting meeting(2);
    const int rounds = 50;
    std::string readByEmpty, readByBowTie;
    int emptyMismatches = 0, bowTieMismatches = 0;

    std::thread noPolygons([&] {
        for (int i = 0; i < rounds; ++i) {
            EXPECT_EQ(nullptr, KRPolygon::GetUnion({}));
            meeting.Arrive();
            readByEmpty = Kestrels::KRError();
            emptyMismatches += readByEmpty != "No polygons found";
            meeting.Arrive();
        }
    });
    std::thread notSimple([&] {
        for (int i = 0; i < rounds; ++i) {
            EXPECT_EQ(nullptr, KRPolygon::GetUnion({ &bowTie }));
            meeting.Arrive();
            readByBowTie = Kestrels::KRError();
            bowTieMismatches += readByBowTie != "Input polygons must be simple";
            meeting.Arrive();
        }
    });
    noPolygons.join();
    notSimple.join();

    EXPECT_EQ(0, emptyMismatches) << readByEmpty;
    EXPECT_EQ(0, bowTieMismatches) << readByBowTie;
}

TEST(ThreadErrorText, ANewThreadStartsWithoutText)
{
    Kestrels::sSetKRError("failure of the main thread");
    std::string seen = "unset";
    std::thread([&] { seen = Kestrels::KRError(); }).join();
    EXPECT_EQ("", seen);
    EXPECT_STREQ("failure of the main thread", Kestrels::KRError());
    Kestrels::sClearKRError();
}
