#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 40;
constexpr int kKeys = 257;  // reused keys: later rounds overwrite, and every overwrite is checked too
constexpr int kChildFailed = -1;

std::string keyFor(int seq) { return "crash/" + std::to_string(seq % kKeys); }
int valueFor(int seq) { return seq * 3 + 1; }  // never 0, so a lost write cannot pass for an absent one

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "rigpark-crash-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct RecordingLog : Log {
    std::vector<std::string> lines;
    void write(std::string_view line) override { lines.emplace_back(line); }
};

// In the child any log line (a failed write, a file moved aside) is a failure the parent must see.
struct PipeLog : Log {
    int fd;
    explicit PipeLog(int f) : fd(f) {}
    void write(std::string_view) override {
        const int failed = kChildFailed;
        if (::write(fd, &failed, sizeof failed) != sizeof failed) _exit(4);
    }
};

// Acknowledges each write only after setInt returned: an acknowledged write must survive the kill.
[[noreturn]] void runChild(const std::string& path, int firstSeq, int fd) {
    PipeLog log(fd);
    auto store = SqliteStore::open(path, log);
    if (!store) _exit(2);
    for (int seq = firstSeq; seq < firstSeq + 1'000'000; ++seq) {
        // Pauses let the background checkpoint run, so some kills land in the middle of one.
        if (seq % 512 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        store->setInt(keyFor(seq), valueFor(seq));
        if (::write(fd, &seq, sizeof seq) != sizeof seq) _exit(3);
    }
    _exit(0);
}

TEST(StoreCrash, AcknowledgedWritesSurviveSigkill) {
    TempDir dir;
    const std::string path = (dir.path / "prefs.sqlite").string();
    std::mt19937 rng(20240611);  // fixed: a failing round repeats with the same kill delays
    std::vector<int> latest(kKeys, 0);  // newest acknowledged sequence number per key, 0 = never written
    int lastAck = 0;
    int roundsWithAcks = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Mostly mid-stream kills, some very early ones that land while the child opens the file.
        const int delayUs = rng() % 4 == 0 ? static_cast<int>(rng() % 3000) : static_cast<int>(rng() % 60000);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runChild(path, lastAck + 1, fds[1]);
        }
        close(fds[1]);

        bool childFailed = false;
        const int ackBefore = lastAck;
        std::vector<char> pending;
        const auto take = [&](const char* data, ssize_t n) {
            pending.insert(pending.end(), data, data + n);
            std::size_t used = 0;
            for (; used + sizeof(int) <= pending.size(); used += sizeof(int)) {
                int v;
                std::memcpy(&v, pending.data() + used, sizeof v);
                if (v == kChildFailed) {
                    childFailed = true;
                } else {
                    EXPECT_EQ(v, lastAck + 1);
                    lastAck = v;
                    latest[static_cast<std::size_t>(v % kKeys)] = v;
                }
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        };
        char buffer[4096];
        // Keep the pipe drained until the kill, so the child is writing rather than blocked on a full pipe.
        const Clock::time_point killAt = Clock::now() + std::chrono::microseconds(delayUs);
        for (Clock::time_point now; (now = Clock::now()) < killAt;) {
            // Whole milliseconds only, so the last one spins: the kill lands within microseconds of its time.
            const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - now).count();
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(leftMs)) <= 0) continue;
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            take(buffer, n);
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) take(buffer, n);
        close(fds[0]);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;
        ASSERT_FALSE(childFailed) << "the child logged a line";
        if (lastAck > ackBefore) ++roundsWithAcks;

        RecordingLog log;
        auto store = SqliteStore::open(path, log);
        ASSERT_TRUE(store->persistent());
        ASSERT_TRUE(log.lines.empty()) << log.lines.front();
        // The one write that may have landed without its acknowledgement reaching us.
        const int inFlight = lastAck + 1;
        for (int k = 0; k < kKeys; ++k) {
            const int got = store->getInt(keyFor(k));
            if (inFlight % kKeys == k && got == valueFor(inFlight)) continue;
            const int newest = latest[static_cast<std::size_t>(k)];
            const int expected = newest ? valueFor(newest) : 0;
            ASSERT_EQ(got, expected) << "key " << keyFor(k) << ", last acknowledged sequence " << lastAck;
        }
    }
    // Without acknowledged writes the rounds would have proved nothing.
    EXPECT_GT(roundsWithAcks, kRounds / 4);
}

}  // namespace
