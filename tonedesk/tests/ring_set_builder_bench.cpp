// The converter's work for a large address book: 180,000 contact lines and
// as many contacts, each with a number, while callers wait at most 5 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "latin1_code_page.h"
#include "ring_set_builder.h"

static void BM_BuildLargeRingSet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ringfiles::CLatin1CodePage cp;
  std::vector<ringfiles::ConverterContact> contacts(n);
  for (int i = 0; i < n; ++i) contacts[i] = {i + 1, L"Business, Family", {L"(905) " + std::to_wstring(1000000 + i)}};
  for (auto _ : state) {
    ringfiles::CRingSetBuilder b(cp);
    b.SetDatabaseCategories({L"Business", L"Family"});
    b.AddCategory(L"Family", L"Family.wav");
    for (int i = 0; i < n; ++i) b.AddContact(i + 1, L"Tone" + std::to_wstring(i % 50) + L".wav");
    benchmark::DoNotOptimize(b.Build(contacts));
  }
}
BENCHMARK(BM_BuildLargeRingSet)->Arg(180000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
