/*
 * Turns links between polygons into flat neighbour rows, grows the higher orders outward from them
 * and writes chosen orders into lists keyed by id. HigherOrders searches breadth-first from blocks
 * of places in parallel: the tasks read the shared first-order rows and write to their own slots,
 * and the slots are joined in place order, so scheduling does not change the result.
 */
#include "ContiguityRows.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace {
// Places whose higher orders one task works out.
constexpr int kPlacesPerTask = 2048;

// The higher orders of one task's places: per order, each place's member count and the members.
struct TaskOrders
{
    // sizes[o][i] belongs to order o + 2 of the task's i-th place and stays 0 where the search
    // ended earlier; members[o] holds those rows back to back.
    std::vector<std::vector<std::size_t>> sizes;
    std::vector<std::vector<int>> members;
};
} // namespace

ContiguityRows::ContiguityRows(std::vector<std::size_t> starts, std::vector<int> members)
    : mStarts(std::move(starts)), mMembers(std::move(members))
{
}

ContiguityRows ContiguityRows::FromLinks(int places, const std::vector<std::pair<int, int>>& links)
{
    // Counts go one slot past their place so that the running sum turns them into starts: links
    // (0,1) and (1,2) over 3 places count {0, 1, 2, 1} and give starts {0, 1, 3, 4}.
    std::vector<std::size_t> starts(std::size_t(places) + 1, 0);
    for (const auto& link : links) {
        ++starts[std::size_t(link.first) + 1];
        ++starts[std::size_t(link.second) + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> members(starts.back());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const auto& link : links) {
        members[next[std::size_t(link.first)]++] = link.second;
        members[next[std::size_t(link.second)]++] = link.first;
    }
    // Each row ascending and without repeats, the rows closed up.
    std::size_t kept = 0;
    for (std::size_t p = 0; p < std::size_t(places); ++p) {
        const auto first = members.begin() + std::ptrdiff_t(starts[p]);
        auto last = members.begin() + std::ptrdiff_t(starts[p + 1]);
        std::sort(first, last);
        last = std::unique(first, last);
        // The old start has been read by now, and starts[p + 1] is still the old one for the next
        // round. kept is at most the old start, so the move goes left and overwrites no row still
        // to be read.
        starts[p] = kept;
        kept = std::size_t(std::move(first, last, members.begin() + std::ptrdiff_t(kept)) - members.begin());
    }
    starts[std::size_t(places)] = kept;
    members.resize(kept);
    return ContiguityRows(std::move(starts), std::move(members));
}

std::vector<ContiguityRows> ContiguityRows::HigherOrders(int rings) const
{
    const int n = Places();
    const std::size_t orders = rings > 1 ? std::size_t(rings - 1) : 0;
    if (orders == 0)
        return {};
    std::vector<int> taskStarts;
    for (int from = 0; from < n; from += kPlacesPerTask)
        taskStarts.push_back(from);
    std::vector<TaskOrders> tasks(taskStarts.size());
    QtConcurrent::blockingMap(taskStarts, [&](int from) {
        const int to = std::min(n, from + kPlacesPerTask);
        // Blocks begin at multiples of kPlacesPerTask, so the quotient is the block's own slot:
        // 5000 places give from = 0, 2048, 4096 and slots 0, 1, 2.
        TaskOrders& task = tasks[std::size_t(from / kPlacesPerTask)];
        task.sizes.assign(orders, std::vector<std::size_t>(std::size_t(to - from), 0));
        task.members.resize(orders);
        // The place whose orders last reached each place: the polygon itself and its lower orders.
        std::vector<int> reachedFrom(std::size_t(n), -1);
        for (int p = from; p < to; ++p) {
            // The mark is the place itself rather than a flag, so the next p makes the old marks
            // stale without clearing n entries.
            reachedFrom[std::size_t(p)] = p;
            for (const int* m = begin(p); m != end(p); ++m)
                reachedFrom[std::size_t(*m)] = p;
            const std::vector<int>* previous = nullptr;
            std::size_t previousFrom = 0;
            // o = 0 is order 2, reached from the first-order row; later orders start from what the
            // round before found. On a path 0-1-2-3 with p = 0, the marks on 0 and 1 leave 2 for
            // order 2, and then 3 for order 3.
            for (std::size_t o = 0; o < orders; ++o) {
                std::vector<int>& next = task.members[o];
                const std::size_t start = next.size();
                auto reach = [&](int t) {
                    for (const int* u = begin(t); u != end(t); ++u) {
                        if (reachedFrom[std::size_t(*u)] != p) {
                            reachedFrom[std::size_t(*u)] = p;
                            next.push_back(*u);
                        }
                    }
                };
                if (!previous) {
                    for (const int* t = begin(p); t != end(p); ++t)
                        reach(*t);
                } else {
                    for (std::size_t i = previousFrom; i < previous->size(); ++i)
                        reach((*previous)[i]);
                }
                // An empty order leaves every higher one empty.
                if (next.size() == start)
                    break;
                // Members arrive in the order the search met them, while rows must hold places
                // ascending.
                std::sort(next.begin() + std::ptrdiff_t(start), next.end());
                task.sizes[o][std::size_t(p - from)] = next.size() - start;
                previous = &next;
                previousFrom = start;
            }
        }
    });

    std::vector<ContiguityRows> higher;
    for (std::size_t o = 0; o < orders; ++o) {
        std::vector<std::size_t> starts { 0 };
        starts.reserve(std::size_t(n) + 1);
        std::size_t total = 0;
        for (const TaskOrders& task : tasks)
            total += task.members[o].size();
        std::vector<int> members;
        members.reserve(total);
        for (const TaskOrders& task : tasks) {
            for (std::size_t size : task.sizes[o])
                starts.push_back(starts.back() + size);
            members.insert(members.end(), task.members[o].begin(), task.members[o].end());
        }
        higher.emplace_back(std::move(starts), std::move(members));
    }
    return higher;
}

void ContiguityRows::AppendTo(const std::vector<int>& ids, const std::vector<const ContiguityRows*>& orders,
                              QMap<int, QVector<int>>& neighbors)
{
    // Map keys and ids both ascend, so one iterator moving forward finds each list or the spot to
    // insert it.
    auto list = neighbors.begin();
    for (int p = 0; p < int(ids.size()); ++p) {
        std::size_t total = 0;
        for (const ContiguityRows* order : orders)
            total += order->Size(p);
        if (total == 0)
            continue;
        const int id = ids[std::size_t(p)];
        while (list != neighbors.end() && list.key() < id)
            ++list;
        if (list == neighbors.end() || list.key() != id)
            list = neighbors.insert(list, id, QVector<int>());
        QVector<int>& members = list.value();
        members.reserve(members.size() + int(total));
        for (const ContiguityRows* order : orders) {
            for (const int* m = order->begin(p); m != order->end(p); ++m)
                members.append(ids[std::size_t(*m)]);
        }
    }
}
