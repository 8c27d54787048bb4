#pragma once
// The method ids of the case-control Q statistics: the keys of their records in the host's method
// list.

namespace TolvernQMethod {
constexpr int Q = 350;
constexpr int Qf = 360;
} // namespace TolvernQMethod
