// Reading an authored nickname list at start-up: a list of 1,000 names and one of 100,000 (one name
// in a hundred repeated, as a careless edit would leave), time and heap allocations per name. The
// read checks each name against the label's rule and against every name before it, so the time per
// name must not grow with the list; the summary prints the CPU time per name of the long list over
// the short one, and over a bare set insert of the same names (the least a duplicate check can cost)
// run in the same process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "game/characters/nicknames_database.h"

namespace {

constexpr int kShortList = 1000;
constexpr int kLongList = 100000;

// `count` names ending in ';' as the shipped file writes them; every hundredth repeats an earlier one.
std::string NameList(int count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 12);
    for (int i = 0; i < count; ++i) {
        const int n = i % 100 == 99 ? i / 2 : i;
        text += "Runner";
        text += std::to_string(n);
        text += ';';
    }
    return text;
}

std::size_t ReadList(const std::string& text) {
    NicknamesDatabase names;
    std::vector<std::string> problems;
    names.ReadNames(text, "nicknames.txt", problems);
    return names.nicknames.size() + problems.size();
}

// The same names into a set, nothing else: the floor under any duplicate check.
std::size_t SetOnly(const std::string& text) {
    std::unordered_set<std::string> known;
    std::size_t start = 0;
    for (std::size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
        known.emplace(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    return known.size();
}

void BM_ReadNicknames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = NameList(count);
    benchmark::DoNotOptimize(ReadList(text));  // warm-up: the allocator's pools at their size
    std::uint64_t allocations = 0;
    std::int64_t reads = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        benchmark::DoNotOptimize(ReadList(text));
        allocations += scope.count();
        ++reads;
    }
    const double names = static_cast<double>(count) * static_cast<double>(reads);
    // Seconds a name (printed with its SI prefix: 150n is 150 ns).
    state.counters["s/name"] =
        benchmark::Counter(names, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/name"] = benchmark::Counter(static_cast<double>(allocations) / names);
}
BENCHMARK(BM_ReadNicknames)->Arg(kShortList)->Arg(kLongList)->Unit(benchmark::kMillisecond);

// Nanoseconds of this thread's CPU time (a busy machine's waits left out) per name of `work` over
// the list, the median of `runs` after one unmeasured run.
template <typename Work>
double NanosecondsPerName(const std::string& text, int count, int runs, Work work) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    };
    benchmark::DoNotOptimize(work(text));
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double begin = now();
        benchmark::DoNotOptimize(work(text));
        times.push_back((now() - begin) / count);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void PrintRatios() {
    const std::string shortList = NameList(kShortList);
    const std::string longList = NameList(kLongList);
    const double shortRead = NanosecondsPerName(shortList, kShortList, 201, ReadList);
    const double longRead = NanosecondsPerName(longList, kLongList, 9, ReadList);
    const double longSet = NanosecondsPerName(longList, kLongList, 9, SetOnly);
    std::printf(
        "nickname list: %.0f ns a name of %d, %.0f ns a name of %d (ratio %.2f: near 1 is linear, a check "
        "against every earlier name would be near 100); a bare set "
        "insert %.0f ns a name (read over set %.2f)\n",
        shortRead, kShortList, longRead, kLongList, longRead / shortRead, longSet, longRead / longSet);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
