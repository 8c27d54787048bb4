// Several threads asking one object their first questions: the exact geometry is built once and
// every thread gets the same answers.
#include "KRLine.h"
#include "KRPolygon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ConcurrentQuestions, FirstQuestionsFromSeveralThreads)
{
    for (int round = 0; round < 20; ++round) {
        const KRPolygon polygon(QVector<QPointF> { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } });
        const KRLine line(QVector<QPointF> { { -1, 2 }, { 5, 2 } });
        std::atomic<int> wrong { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                if (polygon.GetArea() != 16 || !polygon.IsSimple() || polygon.SqrDistance(2.0, 1.0) != -1)
                    ++wrong;
                if (line.Length() != 6 || !line.OverlapsPolygon(polygon))
                    ++wrong;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(polygon.GetLEDAPolygon(), polygon.GetLEDAPolygon());
    }
}
