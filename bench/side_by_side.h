// Two pieces of work timed in turns in one run, so that a ratio between
// them does not depend on what the machine did between two benchmarks
// (clock changes, other load): batches of a and of b alternate, and each
// side's figure is the median of its batches.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

struct SideBySide {
  double a_ns;  // median time of one call of a
  double b_ns;  // median time of one call of b
};

template <class A, class B>
SideBySide side_by_side(A&& a, B&& b, int batches = 31, std::chrono::nanoseconds batch_time = std::chrono::microseconds(500)) {
  using clock = std::chrono::steady_clock;
  // Calls per batch, found once for each side so that a batch lasts about batch_time.
  auto calls_for = [&](auto& f) {
    long n = 1;
    for (;;) {
      const auto t0 = clock::now();
      for (long i = 0; i < n; ++i) f();
      if (clock::now() - t0 >= batch_time || n >= (1L << 24)) return n;
      n *= 2;
    }
  };
  const long na = calls_for(a), nb = calls_for(b);
  auto per_call = [](auto& f, long n) {
    const auto t0 = clock::now();
    for (long i = 0; i < n; ++i) f();
    return std::chrono::duration<double, std::nano>(clock::now() - t0).count() / static_cast<double>(n);
  };
  std::vector<double> ta, tb;
  for (int k = 0; k < batches; ++k) {
    ta.push_back(per_call(a, na));
    tb.push_back(per_call(b, nb));
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return {median(ta), median(tb)};
}

}  // namespace bench
