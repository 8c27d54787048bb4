#pragma once
// The pool runs a QtConcurrent map's tasks after the map starts and ends the wait for them after
// the last, ordered inside Qt where a thread checker cannot see it; the gate says the same in
// atomics of its own. Made before the map, entered and left by every task, closed after the wait.

#include <atomic>

class OrderGate
{
public:
    OrderGate() { mGate.store(0, std::memory_order_release); }
    OrderGate(const OrderGate&) = delete;
    OrderGate& operator=(const OrderGate&) = delete;

    void Enter() const { mGate.load(std::memory_order_acquire); }
    void Leave() { mGate.fetch_add(1, std::memory_order_release); }
    void Close() const { mGate.load(std::memory_order_acquire); }

private:
    std::atomic<int> mGate { 0 };
};
