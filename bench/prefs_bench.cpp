// One preferences write, as a frame would do it: the goal is a median of at most 0.05 ms and no single
// write over 1 ms, against a file store. The in-memory map is the floor it is compared with.
// Opening a full save (the settings and a stored run per level), with the whole integrity check it
// passes first, against SQLite's quick check of the same file.
#include "engine/headless/memory_store.h"
#include "engine/store/sqlite_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "median.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWrites = 10'000;

struct SilentLog : Log {
    int lines = 0;
    void write(std::string_view) override { ++lines; }
};

struct Times {
    double medianMs = 0, worstMs = 0;
};

// Settings a game writes: a few dozen keys, ints and reals mixed.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> k;
        for (int i = 0; i < 32; ++i) k.push_back("settings.option" + std::to_string(i));
        return k;
    }();
    return all;
}

Times timeWrites(PreferencesStore& store) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms(kWrites);
    const std::vector<std::string>& k = keys();
    for (int i = 0; i < kWrites; ++i) {
        const std::string& key = k[static_cast<std::size_t>(i) % k.size()];
        const Clock::time_point start = Clock::now();
        if (i % 2)
            store.setInt(key, i);
        else
            store.setReal(key, static_cast<float>(i) * 0.5f);
        ms[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void BM_PrefsWrite(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "rigpark-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temp dir");
        return;
    }
    Times file, memory;
    SilentLog log;
    for (auto _ : state) {
        auto sqlite = SqliteStore::open((fs::path(dir) / "prefs.sqlite").string(), log);
        file = timeWrites(*sqlite);
        MemoryStore map;
        memory = timeWrites(map);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (log.lines) state.SkipWithError("the store logged a failure");
    state.counters["median_ms"] = file.medianMs;
    state.counters["worst_ms"] = file.worstMs;
    state.counters["memory_median_ms"] = memory.medianMs;
    state.counters["memory_worst_ms"] = memory.worstMs;
    state.counters["median_ratio"] = memory.medianMs > 0 ? file.medianMs / memory.medianMs : 0;
}

void BM_PrefsOpen(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kOpens = 21;
    std::string dir = (fs::temp_directory_path() / "rigpark-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temp dir");
        return;
    }
    const std::string file = (fs::path(dir) / "prefs.sqlite").string();
    SilentLog log;
    {
        auto store = SqliteStore::open(file, log);
        for (int i = 0; i < 300; ++i) store->setInt("key/" + std::to_string(i), i);
        // A stored run is tens of kilobytes; 36 levels of them make a save of a few megabytes.
        std::vector<std::uint8_t> run(150'000);
        for (std::size_t i = 0; i < run.size(); ++i) run[i] = std::uint8_t(i * 2654435761u >> 24);
        for (int level = 0; level < 36; ++level) store->setBytes("recorrido" + std::to_string(level), run);
    }
    std::vector<double> opens, quick;
    for (auto _ : state) {
        for (int i = 0; i < kOpens; ++i) {
            Clock::time_point start = Clock::now();
            {
                auto store = SqliteStore::open(file, log);
                benchmark::DoNotOptimize(store->getInt("key/7"));
            }
            opens.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            start = Clock::now();
            sqlite3* db = nullptr;
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            quick.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    state.counters["save_mb"] = double(fs::file_size(file)) / (1 << 20);
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (log.lines) state.SkipWithError("the store logged a failure");
    state.counters["median_ms"] = median(opens);
    state.counters["quick_check_median_ms"] = median(quick);
    state.counters["median_ratio"] = median(quick) > 0 ? median(opens) / median(quick) : 0;
}

}  // namespace

BENCHMARK(BM_PrefsWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsOpen)->Iterations(1)->Unit(benchmark::kMillisecond);
