/*
 * Holds one process-wide flag that threads can switch and read without a lock; relaxed order
 * synchronises no other data.
 */
#include "VELT_TestingMode.h"

#include <atomic>

namespace {
std::atomic<bool> testingMode { false };
}

bool VELT_TestingMode::IsOn() { return testingMode.load(std::memory_order_relaxed); }

void VELT_TestingMode::Set(bool on) { testingMode.store(on, std::memory_order_relaxed); }
