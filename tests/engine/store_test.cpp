#include "engine/headless/memory_store.h"
#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Gives a test its own directory and removes it with everything in it at scope end. Declare it
// before any store that uses it, so that the store closes before its files are deleted.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "rigpark-store-XXXXXX").string();
        // mkdtemp writes the generated name over the X's in place, so it needs the string's own
        // writable buffer, and pattern holds the real name afterwards.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Removing entries needs write permission on the directory, so the owner's rights are
        // added back first. The error_code overloads keep this destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// Keeps the log lines in order, so a test can demand silence or an exact number of lines. Stores
// hold on to the log they were opened with, and one log may serve several stores in turn.
struct RecordingLog : Log {
    std::vector<std::string> lines;
    // The view is copied into a string of its own, since the caller's buffer need not last beyond
    // the call.
    void write(std::string_view line) override { lines.emplace_back(line); }
};

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, which
// is why some callers assert on the size before using the result.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content and leaves any -wal or -shm beside the file alone, so a test can
// plant each of the three on its own.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The fixed seed makes the same garbage on each run, and different seeds let a test tell its files
// apart.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Runs SQL on its own connection, the way another tool or process would touch the file.
void rawSql(const fs::path& file, const std::string& sql) {
    // The ASSERT returns from this helper only, so the calling test carries on after a failed open
    // and has to notice by its own checks.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to go back through sqlite3_free, which accepts
    // the null left by a successful call.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A missing file counts as 0, so a WAL that was truncated and a WAL that was deleted on close look
// the same to the checks.
std::uintmax_t sizeOr0(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    // regex_match must cover the whole name, so companions ending in -wal or -shm are not counted
    // as copies of their own. The optional number at the end allows for two copies with the same
    // time stamp.
    const std::regex name(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    for (const auto& e : fs::directory_iterator(dir))
        if (std::regex_match(e.path().filename().string(), name)) found.push_back(e.path());
    // Directory iteration has no defined order, so the names are sorted to give a repeatable
    // result.
    std::sort(found.begin(), found.end());
    return found;
}

// Byte strings compared without printing kilobytes of binary on failure.
#define EXPECT_SAME_BYTES(a, b) EXPECT_TRUE((a) == (b)) << "sizes " << (a).size() << " and " << (b).size()

// Plain == would take -0 for 0 and would fail for NaN against NaN. NaN is therefore matched as a
// class, without comparing its payload, and other values by their 32 bits.
void expectReal(float actual, float expected) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else  // bit for bit, so -0 and denormals count
        EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
            << actual << " != " << expected;
}

// ---- One table of rules that every store obeys ----

struct Op {
    // The kind decides which field counts: i for Int, r for Real, neither for Clear. The helpers
    // below fill the unused ones with 0.
    enum Kind { Int, Real, Clear } kind;
    std::string key;
    int i = 0;
    float r = 0;
};
Op setI(std::string key, int v) { return {Op::Int, std::move(key), v, 0}; }
Op setR(std::string key, float v) { return {Op::Real, std::move(key), 0, v}; }
Op clearAll() { return {Op::Clear, "", 0, 0}; }

// Both getters are checked for each key. A key that holds an int must read 0 as a real and the
// other way round, so one of the two numbers is normally 0.
struct Read {
    std::string key;
    int i;
    float r;
};

// The reads describe the state after all the ops have run, not after each one.
struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<Read> reads;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Closes a quoted literal and then drops the table if the key is ever pasted into SQL text. The
// case using it also reads an unrelated key, which would be lost with the table.
const std::string kInjection = "x'); DROP TABLE prefs;--";

// The table is built on the first call, from a running test, when the namespace-level strings it
// copies already exist.
const std::vector<Case>& cases() {
    // Keys with an embedded zero need the s suffix, because a plain literal would end at the zero:
    // "a\0b"s has three bytes and must differ from both "a" and "ab". The two spellings of é, one
    // code point or e plus a combining accent, are separate keys, so a store must not normalise
    // text.
    static const std::vector<Case> all = {
        {"absent keys read 0", {}, {{"never.written", 0, 0}, {"", 0, 0}}},
        {"int replaces int", {setI("a", 1), setI("a", -7)}, {{"a", -7, 0}}},
        {"real replaces real", {setR("a", 1.5f), setR("a", -0.25f)}, {{"a", 0, -0.25f}}},
        {"real replaces int and its type", {setI("a", 5), setR("a", 2.5f)}, {{"a", 0, 2.5f}}},
        {"int replaces real and its type", {setR("a", 2.5f), setI("a", 5)}, {{"a", 5, 0}}},
        {"keys of one type do not leak into the other", {setI("i", 3), setR("r", 4.5f)},
         {{"i", 3, 0}, {"r", 0, 4.5f}}},
        {"keys are exact bytes",
         {setI("a", 1), setI("A", 2), setI("a ", 3), setI(" a", 4), setI("", 5), setI("a\0b"s, 6),
          setI("\xff\xfe", 7)},
         {{"a", 1, 0}, {"A", 2, 0}, {"a ", 3, 0}, {" a", 4, 0}, {"", 5, 0}, {"a\0b"s, 6, 0}, {"\xff\xfe", 7, 0},
          {"ab", 0, 0}, {"a\0"s, 0, 0}}},
        {"unicode keys",
         {setI("größe", 1), setI("駐車場", 2), setR("🚚", 3.5f), setI("\u00e9", 4), setI("e\u0301", 5)},
         {{"größe", 1, 0}, {"駐車場", 2, 0}, {"🚚", 0, 3.5f}, {"\u00e9", 4, 0}, {"e\u0301", 5, 0}, {"e", 0, 0}}},
        {"SQL in a key is just key bytes",
         {setI("other", 11), setI(kInjection, 7), setI("'", 8), setR("\"; DELETE FROM prefs; --", 1.25f),
          setI("?1", 9), setI("x')", 10)},
         {{kInjection, 7, 0}, {"'", 8, 0}, {"\"; DELETE FROM prefs; --", 0, 1.25f}, {"?1", 9, 0}, {"x')", 10, 0},
          {"other", 11, 0}, {"x", 0, 0}}},
        {"deleteAll removes every key", {setI("a", 1), setR("b", 2), setI("c", 3), clearAll()},
         {{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}}},
        {"writes after deleteAll", {setI("a", 1), clearAll(), setR("a", 4), setI("b", 2)},
         {{"a", 0, 4}, {"b", 2, 0}}},
        {"int extremes",
         {setI("min", INT_MIN), setI("max", INT_MAX), setI("minus1", -1), setI("zero", 0)},
         {{"min", INT_MIN, 0}, {"max", INT_MAX, 0}, {"minus1", -1, 0}, {"zero", 0, 0}}},
        {"reals round-trip bit for bit",
         {setR("max", std::numeric_limits<float>::max()), setR("lowest", std::numeric_limits<float>::lowest()),
          setR("min", std::numeric_limits<float>::min()), setR("denorm", std::numeric_limits<float>::denorm_min()),
          setR("inf", kInf), setR("-inf", -kInf), setR("-0", -0.0f), setR("tenth", 0.1f), setR("third", 1 / 3.0f),
          setR("integral", 3.0f)},
         {{"max", 0, std::numeric_limits<float>::max()},
          {"lowest", 0, std::numeric_limits<float>::lowest()},
          {"min", 0, std::numeric_limits<float>::min()},
          {"denorm", 0, std::numeric_limits<float>::denorm_min()},
          {"inf", 0, kInf},
          {"-inf", 0, -kInf},
          {"-0", 0, -0.0f},
          {"tenth", 0, 0.1f},
          {"third", 0, 1 / 3.0f},
          {"integral", 0, 3.0f}}},
        {"NaN is kept as a real", {setR("nan", kNaN)}, {{"nan", 0, kNaN}}},
        {"long keys", {setI(std::string(10000, 'k'), 42)},
         {{std::string(10000, 'k'), 42, 0}, {std::string(9999, 'k'), 0, 0}}},
    };
    return all;
}

// Replays the ops in order through the common interface. The order matters, since several cases
// write the same key twice or write again after a Clear.
void apply(PreferencesStore& store, const Case& c) {
    for (const Op& op : c.ops) {
        switch (op.kind) {
            case Op::Int: store.setInt(op.key, op.i); break;
            case Op::Real: store.setReal(op.key, op.r); break;
            case Op::Clear: store.deleteAll(); break;
        }
    }
}

void expectReads(PreferencesStore& store, const Case& c) {
    for (const Read& r : c.reads) {
        // The trace shows 40 bytes of the key at most, so the 10000-byte key does not flood the
        // output.
        SCOPED_TRACE("key '" + r.key.substr(0, 40) + "'");
        EXPECT_EQ(store.getInt(r.key), r.i);
        expectReal(store.getReal(r.key), r.r);
    }
}

// A way to make one sort of store. The name becomes part of the test name, so it may hold only
// letters, digits and underscores.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<PreferencesStore>(const fs::path& file, Log& log)> make;
};

// The two in-memory kinds ignore the file argument, so a test may pass a path to each kind alike.
const Kind kKinds[] = {
    {"Memory", [](const fs::path&, Log&) { return std::unique_ptr<PreferencesStore>(new MemoryStore); }},
    {"SqliteInMemory",
     [](const fs::path&, Log& log) { return std::unique_ptr<PreferencesStore>(SqliteStore::openInMemory(log)); }},
    {"SqliteFile",
     [](const fs::path& file, Log& log) {
         return std::unique_ptr<PreferencesStore>(SqliteStore::open(file.string(), log));
     }},
};

class EveryStore : public testing::TestWithParam<Kind> {};

TEST_P(EveryStore, FollowsTheRules) {
    TempDir dir;
    int n = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        RecordingLog log;
        // Each case gets a new store, and a file of its own where there is one, so keys from one
        // case cannot satisfy the reads of the next.
        auto store = GetParam().make(dir.path / ("case" + std::to_string(n++) + ".sqlite"), log);
        ASSERT_NE(store, nullptr);
        apply(*store, c);
        expectReads(*store, c);
        // Closed before the log is checked, so a line written during closing fails the case too.
        store.reset();
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

// Bytes (stored runs) share the key space with numbers: a key holds one kind, writing replaces it,
// and a reopened file gives them back whole.
TEST_P(EveryStore, KeepsBytesApartFromNumbers) {
    TempDir dir;
    RecordingLog log;
    const fs::path file = dir.path / "bytes.sqlite";
    std::vector<std::uint8_t> big(300000);
    // 31 is odd, so the pattern passes through all 256 byte values before it repeats: index 0
    // gives 7, index 8 gives 255, index 9 wraps to 30. At 300000 bytes the value spans many
    // database pages.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 31 + 7);
    // Zeros at the start, in the middle and at the end would shorten the value if it were handled
    // as a C string anywhere on the way.
    const std::vector<std::uint8_t> withZeros = {0, 1, 0, 255, 0};
    auto fill = [&](PreferencesStore& store) {
        store.setBytes("recorrido1", big);
        store.setBytes("recorrido2", withZeros);
        store.setInt("n", 4);
        store.setBytes("n", withZeros);  // replaces the number
        store.setBytes("vacio", {});
        store.setBytes("luego", withZeros);
        store.setInt("luego", 9);  // and a number replaces bytes
    };
    auto store = GetParam().make(file, log);
    fill(*store);
    // Only the file kind can be reopened with its content. The old store is reset first, so the
    // bytes come back from disk through a new connection. Building a std::string makes this
    // compare text rather than pointers.
    if (GetParam().name == std::string("SqliteFile")) {
        store.reset();
        store = GetParam().make(file, log);
    }
    // Starts with a stray byte, so the first read shows that getBytes replaces the vector's
    // content and does not append to it.
    std::vector<std::uint8_t> out{42};
    EXPECT_TRUE(store->getBytes("recorrido1", out));
    EXPECT_EQ(out, big);
    EXPECT_TRUE(store->getBytes("recorrido2", out));
    EXPECT_EQ(out, withZeros);
    EXPECT_TRUE(store->getBytes("n", out));
    EXPECT_EQ(store->getInt("n"), 0) << "bytes read as no number";
    // Empty bytes are a stored value: the call returns true with nothing in out, while the absent
    // key further down returns false.
    EXPECT_TRUE(store->getBytes("vacio", out));
    EXPECT_TRUE(out.empty());
    // The later number took over the key, so the bytes must be gone and not merely hidden behind
    // it.
    EXPECT_FALSE(store->getBytes("luego", out));
    EXPECT_EQ(store->getInt("luego"), 9);
    EXPECT_FALSE(store->getBytes("nunca", out));
    EXPECT_TRUE(out.empty());
    store->deleteAll();
    EXPECT_FALSE(store->getBytes("recorrido1", out));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A bounded read hands over a value of up to `most` bytes; a larger one is refused with its size,
// and an absent key reports none.
TEST_P(EveryStore, BoundedBytesReadRefusesALargerValueWithItsSize) {
    TempDir dir;
    RecordingLog log;
    auto store = GetParam().make(dir.path / "bounded.sqlite", log);
    const std::vector<std::uint8_t> run(5000, 7);
    store->setBytes("recorrido1", run);
    store->setBytes("vacio", {});
    const struct {
        const char* key;
        std::size_t most;
        bool read;
        std::size_t size;
    } cases[] = {
        {"recorrido1", 5000, true, 5000}, {"recorrido1", SIZE_MAX, true, 5000}, {"recorrido1", 4999, false, 5000},
        {"recorrido1", 0, false, 5000},   {"vacio", 0, true, 0},                {"nunca", 10, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at most " + std::to_string(c.most));
        std::vector<std::uint8_t> out{42};
        std::size_t size = 99;
        EXPECT_EQ(store->getBytes(c.key, out, c.most, &size), c.read);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(out.size(), c.read ? c.size : 0);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The generator turns each kind's name into the test suffix, so a failure names the store and not
// an index.
INSTANTIATE_TEST_SUITE_P(Stores, EveryStore, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& p) { return p.param.name; });

TEST(SqliteStore, EveryRuleHoldsAcrossReopen) {
    TempDir dir;
    int n = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir.path / ("case" + std::to_string(n++) + ".sqlite")).string();
        RecordingLog log;
        {
            // The inner scope closes this store before the second open, so the reads below depend
            // on what reached the file.
            auto store = SqliteStore::open(file, log);
            apply(*store, c);
        }
        auto store = SqliteStore::open(file, log);
        EXPECT_TRUE(store->persistent());
        expectReads(*store, c);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

TEST(SqliteStore, InMemoryIsNotPersistent) {
    RecordingLog log;
    EXPECT_FALSE(SqliteStore::openInMemory(log)->persistent());
}

// ---- Damaged files ----

// Writes a real store with a few hundred keys, so that damage can land in pages past the first.
void writeStore(const fs::path& file, int keys) {
    // The store closes on return, which folds the WAL into the main file. Callers can then edit or
    // truncate that single file and know it holds all the rows. Key i holds the value i, so key/0
    // reads the same as an absent key.
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    for (int i = 0; i < keys; ++i) store->setInt("key/" + std::to_string(i), i);
}

// A way to leave an unusable file at the path. Each make must leave a file that is not empty,
// since an empty one counts as a new store.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

// The entries range from bytes that are no database at all to sound SQLite files with the wrong
// content. The latter open without an SQLite error, so the store has to look at the schema, the
// version and the row order itself.
const Damage kDamage[] = {
    {"garbage bytes", [](const fs::path& f) { writeBytes(f, randomBytes(8192, 1)); }},
    {"a text file", [](const fs::path& f) { writeBytes(f, "volume=7\nmusic=off\n"); }},
    {"a foreign database", [](const fs::path& f) { rawSql(f, "CREATE TABLE other(x); INSERT INTO other VALUES (1)"); }},
    {"a prefs table of another shape", [](const fs::path& f) { rawSql(f, "CREATE TABLE prefs(key TEXT, value)"); }},
    {"a newer schema version",
     [](const fs::path& f) {
         writeStore(f, 3);
         // The rows stay readable and only the version number differs, yet the store must set the
         // file aside and not use it.
         rawSql(f, "PRAGMA user_version = 2");
     }},
    {"a damaged b-tree page",
     [](const fs::path& f) {
         writeStore(f, 500);
         std::string bytes = readBytes(f);
         // The edit below lands in the second 4096-byte page, so the file must be known to reach
         // that far.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // The first 12 bytes of a page are its b-tree header, or cover it where the header is
         // shorter. The first page stays whole, so the file still looks like a database.
         for (std::size_t i = 4096; i < 4096 + 12; ++i) bytes[i] = '\xff';
         writeBytes(f, bytes);
     }},
    // Passes a quick check, yet reads and writes land on the wrong rows without any error.
    {"keys out of order",
     [](const fs::path& f) {
         writeStore(f, 500);
         std::string bytes = readBytes(f);
         const std::size_t at = bytes.find("key/100");
         ASSERT_NE(at, std::string::npos);
         // Both keys are seven bytes long, so record sizes and cell offsets stay valid and only
         // the order is wrong: key/999 now stands before key/101.
         bytes.replace(at, 7, "key/999");
         writeBytes(f, bytes);
     }},
    {"a truncated database",
     [](const fs::path& f) {
         writeStore(f, 500);
         std::string bytes = readBytes(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Keeps 6144 bytes, the first page and half of the second, so the header promises more
         // pages than the file has.
         writeBytes(f, bytes.substr(0, 4096 + 2048));
     }},
};

// The fresh store must work, remember, and not be moved aside itself on the next open.
void expectUsableFreshStore(SqliteStore& store, const fs::path& file) {
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getInt("never"), 0);
    store.setInt("fresh", 17);
    EXPECT_EQ(store.getInt("fresh"), 17);
    RecordingLog log;
    auto again = SqliteStore::open(file.string(), log);
    EXPECT_EQ(again->getInt("fresh"), 17);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(SqliteStore, UnusableFileIsMovedAsideAndReplaced) {
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.name);
        TempDir dir;
        const fs::path file = dir.path / "prefs.sqlite";
        d.make(file);
        const std::string before = readBytes(file);
        // An empty file would be accepted as a new store, and the checks below would then fail for
        // the wrong reason.
        ASSERT_FALSE(before.empty());

        RecordingLog log;
        {
            auto store = SqliteStore::open(file.string(), log);
            ASSERT_EQ(log.lines.size(), 1u);
            const std::vector<fs::path> aside = asideFiles(dir.path);
            // Exactly one copy is required before aside[0] is used here and in the message checks
            // below.
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_SAME_BYTES(readBytes(aside[0]), before);
            EXPECT_NE(log.lines[0].find(file.string() + " was unusable"), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(" to " + aside[0].string() + " and started a fresh store"), std::string::npos)
                << log.lines[0];
            EXPECT_EQ(log.lines[0].find('\n'), std::string::npos) << log.lines[0];
            expectUsableFreshStore(*store, file);
        }
        // Counted again after both stores have closed, so neither the second open nor the closing
        // may have set the fresh file aside.
        EXPECT_EQ(asideFiles(dir.path).size(), 1u);
    }
}

TEST(SqliteStore, SidecarsMoveWithTheFile) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // Different seeds and sizes for the main file and the WAL mean that a mix-up between the two
    // would show in the byte comparison.
    const std::string main = randomBytes(4096, 2), wal = randomBytes(5000, 3), shm = randomBytes(32768, 4);
    writeBytes(file, main);
    writeBytes(file.string() + "-wal", wal);
    writeBytes(file.string() + "-shm", shm);
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    const std::vector<fs::path> aside = asideFiles(dir.path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_SAME_BYTES(readBytes(aside[0]), main);
    EXPECT_SAME_BYTES(readBytes(aside[0].string() + "-wal"), wal);
    // Only moved, not compared: the -shm is a scratch index SQLite rebuilds on the first open.
    EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("with its -wal, -shm"), std::string::npos) << log.lines[0];
    expectUsableFreshStore(*store, file);
}

TEST(SqliteStore, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    const std::string first = randomBytes(3000, 5), second = randomBytes(3000, 6);
    RecordingLog log;
    writeBytes(file, first);
    // The returned store is a temporary that closes at the end of the statement, so the fresh file
    // is released before the next garbage replaces it.
    SqliteStore::open(file.string(), log);
    writeBytes(file, second);
    SqliteStore::open(file.string(), log);
    const std::vector<fs::path> aside = asideFiles(dir.path);
    ASSERT_EQ(aside.size(), 2u);
    // Both moves can fall within the same second, and the file names do not say which content came
    // first. The contents are therefore compared as sorted lists, without regard to order.
    std::vector<std::string> kept = {readBytes(aside[0]), readBytes(aside[1])};
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(kept == expected);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(SqliteStore, EmptyFileIsANewStoreNotDamage) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // SQLite treats a file of zero length as an empty database, so the store has to create its
    // table here and not report damage.
    writeBytes(file, "");
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(asideFiles(dir.path).empty());
    expectUsableFreshStore(*store, file);
}

// Runs `body` in a child process and fails the test unless it ran to its end without a failure. As
// root the child first becomes an ordinary user, given `dir`: root may read and write any file, so
// permission faults would go unseen (CI runs as root).
void inChild(const fs::path& dir, const std::function<void()>& body, bool unprivileged) {
    constexpr uid_t kNobody = 65534;
    if (unprivileged && geteuid() == 0) {
        // Done by the parent while it is still root, because the child needs to own the directory
        // to rename files and create new ones in it.
        ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
    }
    // Output still in the stdio buffers would be copied by fork and printed twice, once by each
    // process.
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to change first: after setuid the process no longer has the right to
        // change it.
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        body();
        fflush(nullptr);
        // _exit skips the exit handlers and leaves the stack as it is, so the child does not run
        // the TempDir destructors it inherited and delete the parent's files. It also skips the
        // stdio flush, hence the explicit one above. The failures travel back only as the exit
        // code.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code is defined only for a child that exited by itself, so death by a signal is
    // ruled out first.
    ASSERT_FALSE(WIFSIGNALED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above (3: could not drop root)";
}

TEST(SqliteStore, UnreadableFileIsMovedAside) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeStore(file, 3);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    fs::permissions(file, fs::perms::none);
    inChild(dir.path, [&] {
        RecordingLog log;
        auto store = SqliteStore::open(file.string(), log);
        EXPECT_EQ(asideFiles(dir.path).size(), 1u);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("moved it"), std::string::npos) << log.lines[0];
        expectUsableFreshStore(*store, file);
    }, true);
}

// A save that reads is never moved aside: a read-only one is played from memory, and says so once.
TEST(SqliteStore, ReadOnlyFileIsReadAndPlayedFromMemory) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeStore(file, 300);
    const std::string before = readBytes(file);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    inChild(dir.path, [&] {
        RecordingLog log;
        auto store = SqliteStore::open(file.string(), log);
        ASSERT_TRUE(store);
        EXPECT_TRUE(asideFiles(dir.path).empty());
        EXPECT_FALSE(store->persistent());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(file.string() + " is read-only"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("with the 300 keys"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("progress cannot be saved"), std::string::npos) << log.lines[0];
        for (int i : {0, 1, 150, 299}) EXPECT_EQ(store->getInt("key/" + std::to_string(i)), i);
        // Play goes on in memory, silently.
        store->setInt("key/1", 41);
        EXPECT_EQ(store->getInt("key/1"), 41);
        EXPECT_EQ(log.lines.size(), 1u);
    }, true);
    EXPECT_SAME_BYTES(readBytes(file), before);
}

// One zeroed page at open: the keys on the other pages are carried into the fresh store.
TEST(SqliteStore, DamagedPageFoundAtOpenKeepsWhatStillReads) {
    constexpr int kKeys = 500;
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeStore(file, kKeys);
    std::string bytes = readBytes(file);
    const std::size_t page = bytes.find("key/300") / 4096 * 4096;
    ASSERT_GT(page, 0u);
    std::fill(bytes.begin() + std::ptrdiff_t(page), bytes.begin() + std::ptrdiff_t(page + 4096), '\0');
    writeBytes(file, bytes);

    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    ASSERT_EQ(log.lines.size(), 1u);
    ASSERT_EQ(asideFiles(dir.path).size(), 1u);
    EXPECT_SAME_BYTES(readBytes(asideFiles(dir.path)[0]), bytes);
    int kept = 0;
    for (int i = 0; i < kKeys; ++i) {
        const int v = store->getInt("key/" + std::to_string(i));
        if (v != 0) {
            EXPECT_EQ(v, i);  // a lost key reads 0, never a wrong value
        }
        kept += v == i && i != 0;  // key/0 holds 0: kept or not, it reads the same
    }
    EXPECT_GT(kept, kKeys / 3);
    EXPECT_LT(kept, kKeys - 1) << "nothing was lost: the damage missed";
    const auto says = [&](int n) {
        return log.lines[0].find("started a fresh store with the " + std::to_string(n) + " keys that still read") !=
               std::string::npos;
    };
    EXPECT_TRUE(says(kept) || says(kept + 1)) << log.lines[0] << " (kept " << kept << " besides key/0)";
    expectUsableFreshStore(*store, file);
}

TEST(SqliteStore, FileSizeLimitIsAFullDiskNotAKill) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeStore(file, 3);  // key/0..2 hold 0..2
    // The limit is lowered in a child because a hard limit cannot be raised again by an ordinary
    // user and would stay in force for the tests that follow.
    inChild(dir.path, [&] {
        // 262144 bytes, or 64 pages of 4096. The limit holds for each file the process writes, the
        // WAL included.
        const rlimit limit{256 * 1024, 256 * 1024};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        // As a game started from a desktop has it; a shell or CI runner may pass the signal on ignored.
        signal(SIGXFSZ, SIG_DFL);
        RecordingLog log;
        // Opened after the fork, as an SQLite connection must not be carried from one process into
        // another.
        auto store = SqliteStore::open(file.string(), log);
        ASSERT_TRUE(store->persistent());
        // Long keys fill the limit within a few hundred writes.
        int written = 0;
        // Stops at the first log line, after written has already moved past the write that failed.
        // If write 200 logs, written ends as 201, so the check below asks for written - 1.
        for (; written < 2000 && log.lines.empty(); ++written) store->setInt(std::string(1000, 'k') + std::to_string(written), written);
        ASSERT_FALSE(log.lines.empty()) << "the limit was never reached";
        EXPECT_NE(log.lines[0].find("file size limit"), std::string::npos) << log.lines[0];
        // Still running, still reading; the failed write was not applied.
        EXPECT_EQ(store->getInt("key/2"), 2);
        EXPECT_EQ(store->getInt(std::string(1000, 'k') + std::to_string(written - 1)), 0);
    }, false);
    // The file is intact: it opens without being moved aside and holds what was written before.
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(asideFiles(dir.path).empty());
    EXPECT_EQ(store->getInt("key/2"), 2);
    // This was the second of the long keys, written well before the limit was reached, so it has
    // to survive the failure that came later.
    EXPECT_EQ(store->getInt(std::string(1000, 'k') + "1"), 1);
}

TEST(SqliteStore, StoredValuesBeyondTheirTypeReadAsAbsentWithALogLine) {
    // Values another program wrote into the file; each typed read is defined and says so once.
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeStore(file, 1);
    // The middle column is the type, 1 for an int and 2 for a real. The keys are cast to BLOB
    // because the store keeps them as bytes, and SQLite never treats text and a blob as equal.
    rawSql(file, "INSERT INTO prefs VALUES (CAST('huge' AS BLOB), 1, 4294967297), (CAST('low' AS BLOB), 1, -3000000000),"
                 " (CAST('far' AS BLOB), 2, 1e300), (CAST('text' AS BLOB), 1, 'seven'), (CAST('edge' AS BLOB), 1, 2147483647),"
                 " (CAST('inf' AS BLOB), 2, 9e999)");
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    ASSERT_TRUE(log.lines.empty()) << log.lines.front();
    // 4294967297 is 2^32 + 1, so cutting it down to 32 bits would give a plausible 1. The store
    // has to notice the range and read 0.
    EXPECT_EQ(store->getInt("huge"), 0);
    EXPECT_EQ(store->getInt("low"), 0);
    expectReal(store->getReal("far"), 0);
    EXPECT_EQ(store->getInt("text"), 0);
    EXPECT_EQ(store->getInt("edge"), 2147483647);
    // 9e999 overflows to infinity when SQLite parses it. A float can hold infinity, so it is
    // returned as it is, unlike 1e300, which is finite but too large for a float.
    expectReal(store->getReal("inf"), kInf);
    // One line each for huge, low and far. The text stored under the int type reads 0 without a
    // line, and edge and inf are ordinary values.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("'huge' holds 4294967297"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("'low'"), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("'far'"), std::string::npos) << log.lines[2];
}

// Damage that appears while the store is open (a failing disk, another program): the file passed the
// checks at open, so a read or write is the first to meet it.
struct DamagedUnderTheStore {
    // Shared with the test, which walks over the same keys to count the survivors.
    static constexpr int kKeys = 500;
    TempDir dir;
    fs::path file = dir.path / "prefs.sqlite";
    RecordingLog log;
    // Declared after dir and log, so it is destroyed before them: the store closes while its log
    // and its directory still exist.
    std::unique_ptr<SqliteStore> store;
    std::string damaged;  // the file's bytes once damaged

    DamagedUnderTheStore() {
        store = SqliteStore::open(file.string(), log);
        for (int i = 0; i < kKeys; ++i) store->setInt("key/" + std::to_string(i), i);
        store->checkpoint();  // every page in the file itself, the WAL empty
        // The leaf holding the first keys in order gets an invalid page type.
        std::string bytes = readBytes(file);
        // The integer division rounds down to the start of a page: an offset of 9000 gives 2 *
        // 4096 = 8192.
        const std::size_t page = bytes.find("key/0") / 4096 * 4096;
        // Eight bytes cover the header of a leaf page. The first of them is the page type, and
        // 0xff is not a valid one.
        for (std::size_t i = page; i < page + 8; ++i) bytes[i] = '\xff';
        {
            // Opening with both in and out changes the bytes in place. An ofstream with trunc
            // would empty the file under the open store, which is a different kind of damage.
            std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(std::streamoff(page));
            out.write(bytes.data() + page, 8);
        }
        // Another writer touches a far leaf, so the store drops its cached pages and reads the file again.
        rawSql(file, "INSERT INTO prefs VALUES (CAST('zz/other' AS BLOB), 1, 77)");
        // The other writer's row is still in the WAL, because the open store keeps rawSql's
        // closing connection from folding it in. These bytes are therefore the main file alone, as
        // the copy set aside must match them.
        damaged = readBytes(file);
    }
};

TEST(SqliteStore, DamageMetByAReadOrWriteMovesTheFileAsideAndKeepsWhatStillReads) {
    // Each case needs an access that reaches the leaf with the first keys. "escrito" sorts before
    // "key/0", so the write lands there too.
    const struct {
        const char* name;
        std::function<void(SqliteStore&)> meet;  // the first access that reaches the damaged page
    } cases[] = {
        {"a write", [](SqliteStore& s) { s.setInt("escrito", 7); }},
        {"a read", [](SqliteStore& s) { EXPECT_EQ(s.getInt("key/0"), 0); }},
        {"a bytes read", [](SqliteStore& s) {
             // Holds a byte beforehand, so the check below proves that a failed read clears the
             // vector.
             std::vector<std::uint8_t> out{1};
             EXPECT_FALSE(s.getBytes("key/0", out));
             EXPECT_TRUE(out.empty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the first access that meets the damage replaces the
        // file and leaves nothing for the next one to find.
        DamagedUnderTheStore d;
        // Shows that setting up was silent, so the single line expected below must come from the
        // access in meet.
        ASSERT_TRUE(d.log.lines.empty()) << d.log.lines.front();
        c.meet(*d.store);

        // One line naming the file and where it went; the copy is the file as it was found.
        ASSERT_EQ(d.log.lines.size(), 1u) << d.log.lines.back();
        const std::string& line = d.log.lines[0];
        const std::vector<fs::path> aside = asideFiles(d.dir.path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_SAME_BYTES(readBytes(aside[0]), d.damaged);
        EXPECT_TRUE(fs::exists(aside[0].string() + "-wal")) << "the WAL holds the other writer's key";
        EXPECT_NE(line.find(d.file.string() + " is damaged"), std::string::npos) << line;
        EXPECT_NE(line.find(" to " + aside[0].string() + " and started a fresh store"), std::string::npos) << line;
        EXPECT_TRUE(d.store->persistent());

        // The access that met the damage is done in the fresh store, and so is everything after it.
        d.store->setInt("escrito", 7);
        EXPECT_EQ(d.store->getInt("escrito"), 7);
        d.store->setReal("luego", 2.5f);

        // Keys beyond the damaged page are kept, the other writer's too; a lost key reads 0, never a
        // wrong value, and the line counts what was kept.
        int kept = 0;
        for (int i = 0; i < DamagedUnderTheStore::kKeys; ++i) {
            const int v = d.store->getInt("key/" + std::to_string(i));
            if (v != 0) {
                EXPECT_EQ(v, i);
            }
            // key/0 holds 0 and would look the same lost or kept, so it is left out of the count.
            // It sat on the damaged page and is not among the rescued keys either, so the count
            // still agrees with the log line.
            kept += v == i && i != 0;
        }
        // Keys sort as bytes, not as numbers: key/99 comes after key/499, which puts it on a leaf
        // far from the damaged one.
        EXPECT_EQ(d.store->getInt("key/99"), 99);  // last in order
        EXPECT_EQ(d.store->getInt("zz/other"), 77);
        EXPECT_GT(kept, DamagedUnderTheStore::kKeys / 3);
        // All but key/0 would be 499. Reaching that number would mean the overwritten page held
        // none of the keys.
        EXPECT_LT(kept, DamagedUnderTheStore::kKeys - 1) << "nothing was lost: the damage missed";
        // The one added is zz/other: with 300 numbered keys kept, the line has to say 301.
        EXPECT_NE(line.find(" with the " + std::to_string(kept + 1)), std::string::npos)
            << line << " (kept " << kept << " + the other writer's)";

        // The fresh file is a sound store: it reopens unmoved, with all of it.
        d.store.reset();
        RecordingLog again;
        auto reopened = SqliteStore::open(d.file.string(), again);
        EXPECT_TRUE(again.lines.empty()) << again.lines.front();
        // Still one copy, the damaged file, so the rebuilt file was accepted on reopening.
        EXPECT_EQ(asideFiles(d.dir.path).size(), 1u);
        EXPECT_EQ(reopened->getInt("escrito"), 7);
        expectReal(reopened->getReal("luego"), 2.5f);
        EXPECT_EQ(reopened->getInt("zz/other"), 77);
    }
}

// WAL damage: set A is in the database file, set B only in the WAL. SQLite must drop damaged frames, so what
// survives is A plus a prefix of B, and the store opens without being moved aside.
TEST(SqliteStore, DamagedWalKeepsTheDatabaseAndAPrefixOfTheLog) {
    constexpr int kA = 10, kB = 20;
    struct WalCase {
        const char* name;
        std::function<std::string(const std::string& wal)> damage;
        // A range, since the number of whole frames before the damage depends on how the writes
        // fell into the log. Both ends are exact where the log is either intact or wholly
        // unusable.
        int minB, maxB;  // how many of B may survive
    } walCases[] = {
        {"intact", [](const std::string& w) { return w; }, kB, kB},
        {"garbage", [](const std::string& w) { return randomBytes(w.size(), 7); }, 0, 0},
        {"truncated to half", [](const std::string& w) { return w.substr(0, w.size() / 2); }, 1, kB - 1},
        {"truncated inside the header", [](const std::string& w) { return w.substr(0, 10); }, 0, 0},
        {"a frame overwritten midway",
         [](const std::string& w) {
             std::string d = w;
             // Each WAL frame carries a checksum that builds on the frames before it. Recovery
             // stops at the first mismatch, so frames behind these 64 bytes are lost although
             // their own bytes are unchanged.
             for (std::size_t i = d.size() / 2; i < d.size() / 2 + 64; ++i) d[i] = '\x5a';
             return d;
         },
         1, kB - 1},
    };
    TempDir source;
    const fs::path file = source.path / "prefs.sqlite";
    RecordingLog sourceLog;
    auto store = SqliteStore::open(file.string(), sourceLog);
    for (int i = 0; i < kA; ++i) store->setInt("a" + std::to_string(i), 100 + i);
    // Folds A into the main file and empties the WAL, so the writes that follow are the only ones
    // the damage can reach.
    store->checkpoint();
    for (int i = 0; i < kB; ++i) store->setInt("b" + std::to_string(i), 200 + i);
    // Copied while open: the WAL still holds B, as after a crash.
    const std::string mainBytes = readBytes(file), walBytes = readBytes(file.string() + "-wal");
    // The WAL header takes 32 bytes, and each of the 20 writes adds at least one whole page: more
    // than 32 + 20 * 4096 = 81952 bytes. A smaller file would mean that B had already been folded
    // in.
    ASSERT_GT(walBytes.size(), 32u + kB * 4096u);

    for (const WalCase& c : walCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path copy = dir.path / "prefs.sqlite";
        writeBytes(copy, mainBytes);
        // No -shm is copied with it. SQLite rebuilds that index from the WAL on the first open,
        // which is the recovery under test.
        writeBytes(copy.string() + "-wal", c.damage(walBytes));
        RecordingLog log;
        auto reopened = SqliteStore::open(copy.string(), log);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_TRUE(asideFiles(dir.path).empty());
        for (int i = 0; i < kA; ++i) EXPECT_EQ(reopened->getInt("a" + std::to_string(i)), 100 + i) << i;
        // Counts B from the start up to the first key that is missing or wrong.
        int survivors = 0;
        while (survivors < kB && reopened->getInt("b" + std::to_string(survivors)) == 200 + survivors) ++survivors;
        // Beyond the first gap nothing may be left. A later key without the earlier ones would
        // show a state the store never had.
        for (int i = survivors; i < kB; ++i) EXPECT_EQ(reopened->getInt("b" + std::to_string(i)), 0) << i;
        EXPECT_GE(survivors, c.minB);
        EXPECT_LE(survivors, c.maxB);
        reopened->setInt("after", 1);
        reopened.reset();
        // A write made after recovery must last as well, so that leftovers of the damaged log do
        // not get in its way on the next open.
        EXPECT_EQ(SqliteStore::open(copy.string(), log)->getInt("after"), 1);
    }
    EXPECT_TRUE(sourceLog.lines.empty()) << sourceLog.lines.front();
}

// ---- Locations ----

TEST(SqliteStore, MissingDirectoriesAreCreated) {
    TempDir dir;
    const fs::path file = dir.path / "a" / "b" / "c" / "prefs.sqlite";
    RecordingLog log;
    {
        auto store = SqliteStore::open(file.string(), log);
        EXPECT_TRUE(store->persistent());
        store->setReal("zoom", 1.75f);
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    // 1.75 is exact in binary, so a plain comparison is enough here.
    EXPECT_EQ(SqliteStore::open(file.string(), log)->getReal("zoom"), 1.75f);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(SqliteStore, UnusableLocationFallsBackToMemory) {
    struct Location {
        const char* name;
        fs::path relative;                                // the store path inside the temp dir
        std::function<void(const fs::path& dir)> make;    // puts the obstacle in place
        std::function<bool(const fs::path& dir)> intact;  // the obstacle was left alone
    } locations[] = {
        {"a directory at the path", "prefs.sqlite",
         [](const fs::path& d) { fs::create_directories(d / "prefs.sqlite" / "inside"); },
         [](const fs::path& d) { return fs::is_directory(d / "prefs.sqlite" / "inside"); }},
        {"a file where the directory should be", "data/prefs.sqlite",
         [](const fs::path& d) { writeBytes(d / "data", "not a directory"); },
         [](const fs::path& d) { return readBytes(d / "data") == "not a directory"; }},
    };
    for (const Location& l : locations) {
        SCOPED_TRACE(l.name);
        TempDir dir;
        l.make(dir.path);
        const fs::path file = dir.path / l.relative;
        RecordingLog log;
        auto store = SqliteStore::open(file.string(), log);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->persistent());
        // One line, and it has to name the directory and say that the values stay in memory, since
        // nothing will be left on disk to show it.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(file.parent_path().string()), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("in memory"), std::string::npos) << log.lines[0];
        store->setInt("k", 5);
        EXPECT_EQ(store->getInt("k"), 5);
        // Closed before the obstacle is inspected, so a change made while closing would be caught
        // too.
        store.reset();
        EXPECT_TRUE(l.intact(dir.path));
        EXPECT_TRUE(asideFiles(dir.path).empty());
        // The later write, read and close must add nothing: the fallback is reported once, on
        // opening.
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(SqliteStore, DefaultPath) {
    struct Env {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/rigpark/prefs.sqlite"},
        {"/xdg/data/", "/home/u", "/xdg/data/rigpark/prefs.sqlite"},
        {"relative/data", "/home/u", "/home/u/.local/share/rigpark/prefs.sqlite"},
        {"", "/home/u", "/home/u/.local/share/rigpark/prefs.sqlite"},
        {nullptr, "/home/u", "/home/u/.local/share/rigpark/prefs.sqlite"},
    };
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = getenv(name);
        // Copied at once, because setenv may invalidate the pointer that getenv returned. The
        // optional keeps an unset variable apart from an empty one.
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const Env& e : cases) {
        SCOPED_TRACE(e.xdg ? e.xdg : "(unset)");
        if (e.xdg)
            setenv("XDG_DATA_HOME", e.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", e.home, 1);
        EXPECT_EQ(SqliteStore::defaultPath(), e.expected);
    }
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

// ---- Contention and failure ----

TEST(SqliteStore, WriteWaitsForAnotherWriterToFinish) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    std::mutex m;
    std::condition_variable cv;
    bool locked = false;
    std::thread other([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // BEGIN IMMEDIATE takes the write lock straight away, without waiting for a first write.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        {
            std::lock_guard lock(m);
            // Set under the mutex and tested by the wait's predicate, so the main thread goes on
            // correctly even if the notification comes before it starts to wait.
            locked = true;
        }
        cv.notify_one();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return locked; });
    }
    // Starts while the other connection holds the lock for about 50 ms, so it can succeed only by
    // waiting. The empty log below shows that waiting is not reported as a failure.
    store->setInt("waited", 3);
    other.join();
    EXPECT_EQ(store->getInt("waited"), 3);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(SqliteStore, FailedWriteIsLoggedAndNotApplied) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    store->setInt("speed", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The lock is held by this same thread and released only further down, so the store's wait
    // cannot succeed and has to run out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("speed", 2);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("'speed'"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("locked"), std::string::npos) << log.lines[0];
    EXPECT_EQ(store->getInt("speed"), 1);  // reads still work while another connection writes
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->setInt("speed", 3);
    EXPECT_EQ(store->getInt("speed"), 3);
    // Still the one line from the failed write: the write after the lock was released went through
    // silently.
    EXPECT_EQ(log.lines.size(), 1u);
}

// ---- Checkpoints ----

TEST(SqliteStore, CheckpointFoldsAndTruncatesTheWal) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    const std::string wal = file.string() + "-wal";
    RecordingLog log;
    {
        auto store = SqliteStore::open(file.string(), log);
        for (int i = 0; i < 10; ++i) store->setInt("k" + std::to_string(i), i);
        EXPECT_GT(sizeOr0(wal), 0u);  // wal_autocheckpoint is off: nothing folded the WAL in yet
        store->checkpoint();
        // Size 0 asks for more than folding the frames in, which alone would leave the log file at
        // its old length.
        EXPECT_EQ(sizeOr0(wal), 0u);
        EXPECT_EQ(store->getInt("k7"), 7);
        store->setInt("late", 1);
        EXPECT_GT(sizeOr0(wal), 0u);
    }
    EXPECT_EQ(sizeOr0(wal), 0u);  // closing checkpoints too
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    // WAL mode is recorded in the database file itself, so a new connection that sets nothing
    // reports the mode the store left behind.
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    // The statement must go before the connection, because sqlite3_close refuses to close while
    // one is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Written after the explicit checkpoint, so this value reached the main file through the
    // closing one.
    EXPECT_EQ(SqliteStore::open(file.string(), log)->getInt("late"), 1);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Polls without asserting on speed: the limit only keeps a broken thread from hanging the test.
bool waitForBackgroundCheckpoint(const SqliteStore& store) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the first pass of this store only. The count does not go back to 0, so a second
    // call on the same store returns at once.
    while (store.backgroundCheckpoints() == 0) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SqliteStore, LargeWalIsFoldedInOnABackgroundThread) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    const std::string wal = file.string() + "-wal";
    RecordingLog log;
    {
        auto store = SqliteStore::open(file.string(), log);
        // Each setInt commits by itself and adds at least one frame, even though the same key is
        // rewritten, so 1000 writes give at least 1000 frames.
        for (int i = 1; i <= 1000; ++i) store->setInt("k", i);
        EXPECT_GE(store->walFrames(), 1000);
        EXPECT_EQ(store->backgroundCheckpoints(), 0u);  // nothing asked for one below the threshold
        for (int i = 1001; i <= 1100; ++i) store->setInt("k", i);
        ASSERT_TRUE(waitForBackgroundCheckpoint(*store));
        const std::uintmax_t highWater = sizeOr0(wal);
        // 4 MiB is 4194304 bytes. A frame is a 4096-byte page plus a 24-byte header, so 1100
        // frames take about 4.5 million bytes and the log keeps that length after the pass.
        EXPECT_GT(highWater, 4u << 20);
        store->setInt("k", 5000);
        // Once all frames are folded in, SQLite starts the next write at the front of the log
        // again. A frame count still above 1100 would mean the pass had not finished its work.
        EXPECT_LE(store->walFrames(), 2);  // the log started over from its beginning
        // 900 writes stay below the 1100 already in the file, so they fit into the space being
        // reused.
        for (int i = 0; i < 900; ++i) store->setInt("other", i);
        EXPECT_EQ(sizeOr0(wal), highWater);  // reused, not grown
        EXPECT_EQ(store->getInt("k"), 5000);
        EXPECT_EQ(store->getInt("other"), 899);
    }
    auto store = SqliteStore::open(file.string(), log);
    EXPECT_EQ(store->getInt("k"), 5000);
    EXPECT_EQ(store->getInt("other"), 899);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Two checkpointers cannot run at once; the engine's must wait for a background pass, not fail.
TEST(SqliteStore, CheckpointDuringABackgroundPassSucceeds) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    RecordingLog log;
    auto store = SqliteStore::open(file.string(), log);
    // The pause goes from 0 to 5500 microseconds in twelve steps, so 24 rounds try each length
    // twice.
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 1100; ++i) store->setInt("k", i);  // past the threshold: a pass starts soon
        // Varied pauses land the checkpoint before, during and after the background pass.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * (round % 12)));
        store->checkpoint();
        // Even when a background pass got there first, the explicit call has to leave the log
        // truncated.
        EXPECT_EQ(sizeOr0(file.string() + "-wal"), 0u);
        ASSERT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

TEST(SqliteStore, ClosingDuringABackgroundCheckpointIsSafe) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    RecordingLog log;
    for (int round = 0; round < 3; ++round) {
        auto store = SqliteStore::open(file.string(), log);
        // The store closes at the end of each round, right after enough writes to set off a
        // background pass, so closing can overlap with one. The round number is part of the value,
        // which lets the check below tell a late write from an older one.
        for (int i = 0; i < 1500; ++i) store->setInt("k" + std::to_string(i % 50), round * 10000 + i);
    }
    auto store = SqliteStore::open(file.string(), log);
    // The last write to key k in round 2 has i = 1450 + k, so k7 must hold 20000 + 1457 = 21457.
    for (int k = 0; k < 50; ++k) EXPECT_EQ(store->getInt("k" + std::to_string(k)), 20000 + 1450 + k) << k;
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
