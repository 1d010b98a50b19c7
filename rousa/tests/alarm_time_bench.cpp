// The alarm clock's date arithmetic, run once a second by the clock and at
// every registration.
#include <benchmark/benchmark.h>

#include "alarm_time.h"

static void BM_NextOccurrence(benchmark::State& state) {
  rousa::AlarmTime now = {2026, 12, 3, 31, 23, 59, 30, 0};
  for (auto _ : state) benchmark::DoNotOptimize(rousa::NextOccurrence(now, 7, 0));
}
BENCHMARK(BM_NextOccurrence);

static void BM_AddMinutes(benchmark::State& state) {
  rousa::AlarmTime now = {2026, 12, 5, 18, 23, 58, 0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(rousa::AddMinutes(now, 5));
}
BENCHMARK(BM_AddMinutes);

BENCHMARK_MAIN();
