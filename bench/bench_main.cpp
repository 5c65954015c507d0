// The benchmark binary's entry point. Besides Google Benchmark's own flags:
//   --check        exit 1 when a result misses its goal (the table below, and any `goal_ms` counter)
//   --record=DIR   merge this run's results into DIR/<machine kind>.json, so that results for each
//                  kind of machine live in the repository and a slowdown shows in review; entries of
//                  benchmarks that no longer exist are dropped
// A benchmark run with repetitions is judged and recorded by its median.
#include <benchmark/benchmark.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Runs the registered benchmarks, then stores and judges what they measured. The entry point takes
// out its own two flags, hands the rest to the library and passes in a reporter that keeps one
// result per benchmark name. Once the run is over, that map goes to the recorder, which merges it
// into a JSON file, and to the checker, which holds it against the goal table. Each answers with a
// bool, and one false is enough for exit status 1.
enum class Bound { AtMost, AtLeast };

struct Goal {
    const char* benchmark;  // a benchmark's name, or a family's ending in '/'; arguments may follow
    const char* measure;    // a counter, or "time_us" for the real time per iteration
    Bound bound;
    double limit;
    bool required;  // an error in the benchmark counts as a miss (render ones need a display)
    bool familyMedian = false;  // judged once, on the median over the family's members
};

constexpr Goal kGoals[] = {
    {"BM_PhysicsLevelVsRaycastVehicle/", "ratio", Bound::AtMost, 0.5, true},
    {"BM_PhysicsGameStep", "time_us", Bound::AtMost, 300, true},
    {"BM_SceneLevelVsCore", "ratio", Bound::AtMost, 1.2, true},
    {"BM_SimDrivesLevel/", "realtime_ratio", Bound::AtLeast, 1500, true},
    {"BM_SimDrivesLevel/", "realtime_ratio", Bound::AtLeast, 2000, true, true},
    {"BM_CameraStep/", "time_us", Bound::AtMost, 20, true},
    {"BM_TruckFrame", "time_us", Bound::AtMost, 5, true},
    {"BM_PrefsWrite", "median_ms", Bound::AtMost, 0.05, true},
    // Objects with colliders; linear: the same cost per object at 1,000 and at 16,000.
    {"BM_SceneLoad/", "us_per_object", Bound::AtMost, 10, true},
    {"BM_SceneLoad/", "teardown_us_per_object", Bound::AtMost, 10, true},
    {"BM_PrefsWrite", "worst_ms", Bound::AtMost, 1, true},
    {"BM_RenderFrame/quality:2/forced_msaa:0", "fps", Bound::AtLeast, 60, false},
    {"BM_ScriptedGameVsPlainLoop", "ratio", Bound::AtMost, 1.1, false},
};

struct Result {
    std::string name;
    bool error = false;
    std::string message;
    double timeUs = 0;
    std::map<std::string, double> counters;
    bool has(const std::string& m) const { return m == "time_us" || counters.count(m); }
    // Throws for a counter the benchmark did not set, so ask has() first.
    double get(const std::string& m) const { return m == "time_us" ? timeUs : counters.at(m); }
};

// Reported times come in the unit each benchmark chose, so they are brought to one unit here: 25
// ms becomes 25000.
double toMicroseconds(double t, benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return t / 1e3;
    case benchmark::kMicrosecond: return t;
    case benchmark::kMillisecond: return t * 1e3;
    case benchmark::kSecond: return t * 1e6;
    }
    return t;
}

// Prints as usual and keeps, per benchmark, its single run or the median of its repetitions.
class Collector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Repetitions also yield other aggregates, such as the mean and standard deviation,
            // which are dropped.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            // A failed run is kept whatever its type, so that check() can report its error.
            if (!median && !single && !r.error_occurred) continue;
            Result out;
            // The run name carries no aggregate suffix such as "_median", so goals match with or
            // without repetitions.
            out.name = r.run_name.str();
            out.error = r.error_occurred;
            out.message = r.error_message;
            out.timeUs = toMicroseconds(r.GetAdjustedRealTime(), r.time_unit);
            for (const auto& [k, c] : r.counters) out.counters[k] = c.value;
            results[out.name] = out;
        }
    }
    std::map<std::string, Result> results;
};

// Fills `machine` with the raw description and returns a file name made from it:
// "x86_64-8cores-unknown-cpu" becomes "x86-64-8cores-unknown-cpu".
std::string machineKind(nlohmann::json& machine) {
    std::string cpu = "unknown-cpu";
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);)
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
            // Skips the colon and the space after it. The first processor's entry is enough, hence
            // the break.
            cpu = line.substr(line.find(':') + 2);
            break;
        }
    utsname u{};
    const std::string arch = uname(&u) == 0 ? u.machine : "unknown";
    const unsigned cores = std::thread::hardware_concurrency();
    machine = {{"cpu", cpu}, {"arch", arch}, {"cores", cores}};
    std::string kind = arch + "-" + std::to_string(cores) + "cores-" + cpu;
    std::string slug;
    for (char ch : kind) {
        // The cast matters because isalnum is undefined for negative char values.
        const bool keep = std::isalnum(static_cast<unsigned char>(ch)) != 0;
        if (keep)
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug;
}

// Rounds to four significant digits, which keeps noise out of the recorded files: 0.0123456 has
// exponent -2, so it is scaled by 10^5 to 1234.56, rounded to 1235 and stored as 0.01235. Zero and
// non-finite values have no usable logarithm and return unchanged.
double significant(double v) {
    if (v == 0 || !std::isfinite(v)) return v;
    const double scale = std::pow(10.0, 3 - std::floor(std::log10(std::fabs(v))));
    return std::round(v * scale) / scale;
}

// Whether this run's --benchmark_filter selects a benchmark of that name, as the library decides it.
bool selected(const std::string& filter, const std::string& name) {
    std::string pattern = filter.empty() || filter == "all" ? "." : filter;
    const bool negative = pattern[0] == '-';
    if (negative) pattern.erase(0, 1);
    try {
        return std::regex_search(name, std::regex(pattern, std::regex::extended)) != negative;
    } catch (const std::regex_error&) {
        return false;
    }
}

// Merges this run into the file. An entry this run would have produced but did not belongs to a
// benchmark that no longer exists, and goes; entries outside this run's filter stay as they were.
bool record(const std::string& dir, const std::string& filter, const std::map<std::string, Result>& results) {
    nlohmann::json machine;
    const std::string path = dir + "/" + machineKind(machine) + ".json";
    nlohmann::json doc = nlohmann::json::object();
    if (std::ifstream in(path); in) doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) doc = nlohmann::json::object();
    doc["machine"] = machine;
    if (doc.contains("results") && doc["results"].is_object()) {
        nlohmann::json kept = nlohmann::json::object();
        for (const auto& [name, entry] : doc["results"].items())
            if (results.count(name) || !selected(filter, name)) kept[name] = entry;
        doc["results"] = kept;
    }
    for (const auto& [name, r] : results) {
        if (r.error) continue;
        nlohmann::json entry = {{"time_us", significant(r.timeUs)}};
        for (const auto& [k, v] : r.counters) entry[k] = significant(v);
        doc["results"][name] = entry;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(path);
    out << doc.dump(2) << "\n";
    std::printf("results recorded in %s\n", path.c_str());
    return bool(out);
}

bool check(const std::map<std::string, Result>& results) {
    bool ok = true;
    auto judge = [&](const std::string& name, const char* measure, double value, Bound bound, double limit) {
        const bool pass = bound == Bound::AtMost ? value <= limit : value >= limit;
        std::printf("goal %-60s %-15s %12.4g %s %-8g %s\n", name.c_str(), measure, value,
                    bound == Bound::AtMost ? "<=" : ">=", limit, pass ? "ok" : "MISSED");
        ok = ok && pass;
    };
    // A goal names a benchmark, or a family of them when it ends in '/'.
    auto covers = [](const Goal& g, const std::string& name) {
        const std::size_t n = std::strlen(g.benchmark);
        return name.compare(0, n, g.benchmark) == 0 && (name.size() == n || g.benchmark[n - 1] == '/' || name[n] == '/');
    };
    for (const Goal& g : kGoals) {
        if (!g.familyMedian) continue;
        std::vector<double> values;
        for (const auto& [name, r] : results)
            if (covers(g, name) && !r.error && r.has(g.measure)) values.push_back(r.get(g.measure));
        if (values.empty()) continue;  // not run this time; each member's own goal reports its errors
        std::sort(values.begin(), values.end());
        const std::size_t k = values.size();
        const double mid = k % 2 ? values[k / 2] : (values[k / 2 - 1] + values[k / 2]) / 2;
        judge(std::string(g.benchmark) + "* (median of " + std::to_string(k) + ")", g.measure, mid, g.bound, g.limit);
    }
    for (const auto& [name, r] : results) {
        for (const Goal& g : kGoals) {
            if (g.familyMedian || !covers(g, name)) continue;
            if (r.error) {
                std::printf("goal %-60s %-15s error: %s%s\n", name.c_str(), g.measure, r.message.c_str(),
                            g.required ? "" : " (not required here)");
                ok = ok && !g.required;
            } else if (!r.has(g.measure)) {
                std::printf("goal %-60s %-15s missing from the results\n", name.c_str(), g.measure);
                ok = false;
            } else {
                judge(name, g.measure, r.get(g.measure), g.bound, g.limit);
            }
        }
        if (!r.error && r.counters.count("goal_ms"))
            judge(name, "time_ms", r.timeUs / 1e3, Bound::AtMost, r.counters.at("goal_ms"));
    }
    std::printf(ok ? "every goal met\n" : "a goal was missed\n");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool wantCheck = false;
    std::string recordDir, filter;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = argv[i] + 19;
        if (std::strcmp(argv[i], "--check") == 0)
            wantCheck = true;
        else if (std::strncmp(argv[i], "--record=", 9) == 0)
            recordDir = argv[i] + 9;
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    bool ok = true;
    if (!recordDir.empty()) ok = record(recordDir, filter, collector.results);
    if (wantCheck) ok = check(collector.results) && ok;
    return ok ? 0 : 1;
}
