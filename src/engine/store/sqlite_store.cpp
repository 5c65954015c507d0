#include "engine/store/sqlite_store.h"

#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so a foreign database found at the path is set aside instead of written into.
constexpr int kApplicationId = 0x52506b31;
constexpr int kSchemaVersion = 1;
// kind: 1 int, 2 real, 3 bytes. `value` has no declared type, so SQLite keeps exactly what was bound; a NULL real is
// NaN, which SQLite cannot store. Keys are blobs: byte-exact like std::string, with no UTF-8 rules to trip.
constexpr char kCreateTable[] =
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Applied twice on contended writes (busy handler, then our retry for the cases the handler skips).
constexpr int kBusyTimeoutMs = 500;
// About 4 MB of 4 KB pages: past this the WAL is folded in on a background thread.
constexpr int kBackgroundFrames = 1024;
constexpr int kCatchUpAttempts = 250;
constexpr auto kQuiet = std::chrono::milliseconds(2);
// No journal_size_limit: it would truncate the WAL inside a write whenever the log restarts. The WAL keeps
// its high-water size until checkpoint() truncates it at a scene load.
constexpr char kConnectionPragmas[] = "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0";
// A broken disk must not flood the log every frame; the allowance renews at each checkpoint.
constexpr int kMaxFailureLines = 20;
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Codes that prove the file itself is unusable, as opposed to busy, full or out of memory, where moving it
// aside would throw away good settings.
bool isBadFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

// Damage a read or write meets inside a file that passed the checks at open: past this point the
// file only gets worse, so it is treated like one that failed to open.
bool isDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// Up to 10 fresh files per session: a disk that damages every file it gets would otherwise fill the
// folder with copies.
constexpr int kMaxReplacements = 10;

// Runs a statement of at most one row and copies its first column.
int queryRow(sqlite3* db, const char* sql, long long* number, std::string* text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (number) *number = sqlite3_column_int64(stmt, 0);
            if (text) {
                const unsigned char* t = sqlite3_column_text(stmt, 0);
                *text = t ? reinterpret_cast<const char*>(t) : "";
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The rows of a damaged file that still read. A scan stops at the first damaged page, so the table is
// read from both ends: what lies before and after the damage is kept, only the damaged pages are lost.
class Salvage {
public:
    explicit Salvage(sqlite3* db) {
        scan(db, "SELECT key, kind, value FROM prefs ORDER BY key");
        scan(db, "SELECT key, kind, value FROM prefs ORDER BY key DESC");
    }
    ~Salvage() {
        for (Row& r : rows_) release(r);
    }
    Salvage(const Salvage&) = delete;
    Salvage& operator=(const Salvage&) = delete;

    std::size_t size() const { return rows_.size(); }

    // Writes the rows into `db` in one transaction; false (and nothing written) on any failure.
    bool copyTo(sqlite3* db) const {
        if (rows_.empty()) return true;
        sqlite3_stmt* insert = nullptr;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)", -1,
                                    &insert, nullptr);
        for (std::size_t i = 0; rc == SQLITE_OK && i < rows_.size(); ++i) {
            sqlite3_bind_value(insert, 1, rows_[i].key);
            sqlite3_bind_value(insert, 2, rows_[i].kind);
            sqlite3_bind_value(insert, 3, rows_[i].value);
            rc = sqlite3_step(insert);
            if (rc == SQLITE_DONE) rc = sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    }

private:
    struct Row {
        sqlite3_value* key;
        sqlite3_value* kind;
        sqlite3_value* value;
    };

    static void release(Row& r) {
        sqlite3_value_free(r.key);
        sqlite3_value_free(r.kind);
        sqlite3_value_free(r.value);
    }

    void scan(sqlite3* db, const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
                std::string key(bytes ? bytes : "", std::size_t(sqlite3_column_bytes(stmt, 0)));
                if (!seen_.insert(std::move(key)).second) break;  // the two scans met
                Row r{sqlite3_value_dup(sqlite3_column_value(stmt, 0)), sqlite3_value_dup(sqlite3_column_value(stmt, 1)),
                      sqlite3_value_dup(sqlite3_column_value(stmt, 2))};
                if (!r.key || !r.kind || !r.value) {  // out of memory: keep what was copied so far
                    release(r);
                    break;
                }
                rows_.push_back(r);
            }
        }
        sqlite3_finalize(stmt);
    }

    std::vector<Row> rows_;
    std::set<std::string> seen_;
};

struct Opened {
    sqlite3* db = nullptr;
    std::string reason;      // why db is null
    bool fileIsBad = false;  // moving the file aside is the cure
    // A sound store that may not be written: read into memory, never moved aside.
    bool readOnly = false;
    std::string journal;     // "wal" unless the file system refused it
    // The rows that still read in a damaged store of ours (or every row of a read-only one), for the
    // store that takes its place.
    std::unique_ptr<Salvage> kept;
};

Opened failed(sqlite3* db, std::string what, int rc) {
    Opened o;
    o.reason = std::move(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    o.fileIsBad = isBadFile(rc);
    sqlite3_close_v2(db);
    return o;
}

Opened failedFile(sqlite3* db, std::string why) {
    Opened o;
    o.reason = std::move(why);
    // integrity_check reports on several lines; the log takes one.
    for (char& c : o.reason)
        if (c == '\n') c = ' ';
    o.fileIsBad = true;
    sqlite3_close_v2(db);
    return o;
}

std::string createSql() {
    return "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
           "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " + kCreateTable + "; COMMIT";
}

// Ours and of this version, judged from the header and the schema alone (which may read where the table's
// pages do not). 0 when it is, else the SQLite code that stopped the reading, or SQLITE_NOTADB.
int checkSchema(sqlite3* db, std::string& why) {
    long long app = 0, version = 0;
    std::string table;
    int rc;
    if ((rc = queryRow(db, "PRAGMA application_id", &app, nullptr)) ||
        (rc = queryRow(db, "PRAGMA user_version", &version, nullptr)) ||
        (rc = queryRow(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", nullptr, &table)))
        return rc;
    if (app != kApplicationId || table != kCreateTable) {
        why = "not a preferences database";
        return SQLITE_NOTADB;
    }
    if (version != kSchemaVersion) {
        why = "unknown schema version " + std::to_string(version);
        return SQLITE_NOTADB;
    }
    return SQLITE_OK;
}

// A damaged file of ours: whatever rows still read are carried into the store that replaces it.
Opened damaged(sqlite3* db, std::string why) {
    std::string foreign;
    std::unique_ptr<Salvage> kept;
    if (checkSchema(db, foreign) == SQLITE_OK) kept = std::make_unique<Salvage>(db);
    Opened o = failedFile(db, std::move(why));
    o.kept = std::move(kept);
    return o;
}

// Opens `name` and makes sure it is a healthy preferences database, creating the table in an empty file.
Opened openFile(const std::string& name) {
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Not moved: a directory or device at the path is somebody's, and reading a FIFO would block.
        Opened o;
        o.reason = "it is not a regular file";
        return o;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Opened o = failed(db, "cannot open", rc);
        // CANTOPEN also means out of file descriptors; only a file we may not touch is the file's fault.
        o.fileIsBad = o.fileIsBad && access(name.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
        return o;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file passes the checks nothing may checkpoint into it, so a bad file is kept as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    // The file may come from anywhere: no schema-driven code, no writable_schema tricks.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
    // SQLite silently opens read-only when the file is not writable; such a store would lose every write,
    // so a sound one is read whole and played from memory.
    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;

    long long tables = 0;
    if ((rc = queryRow(db, "SELECT count(*) FROM sqlite_schema", &tables, nullptr)))
        return isDamage(rc) ? damaged(db, std::string("reading: ") + sqlite3_errmsg(db)) : failed(db, "reading", rc);
    if (tables > 0) {
        std::string check;
        // Not quick_check: it skips key order, and keys out of order read and write the wrong rows without
        // an error. On a file of a few megabytes the whole check takes a few milliseconds.
        if ((rc = queryRow(db, "PRAGMA integrity_check(1)", nullptr, &check)))
            return isDamage(rc) ? damaged(db, std::string("checking: ") + sqlite3_errmsg(db)) : failed(db, "checking", rc);
        if (check != "ok") return damaged(db, "integrity check: " + check);
        std::string why;
        if ((rc = checkSchema(db, why))) return why.empty() ? failed(db, "reading the schema", rc) : failedFile(db, why);
    }
    if (readOnly) {
        Opened o;
        o.reason = "it is read-only";
        o.readOnly = true;
        if (tables > 0) o.kept = std::make_unique<Salvage>(db);
        sqlite3_close_v2(db);
        return o;
    }
    // Only now: switching the journal rewrites the header, and a rejected file must stay as found.
    Opened o;
    if ((rc = queryRow(db, "PRAGMA journal_mode = WAL", nullptr, &o.journal))) return failed(db, "enabling WAL", rc);
    if (tables == 0 && (rc = sqlite3_exec(db, createSql().c_str(), nullptr, nullptr, nullptr))) {
        Opened f = failed(db, "creating the table", rc);
        f.fileIsBad = false;  // it was empty: nothing worth keeping, and moving it would not help
        return f;
    }
    if ((rc = sqlite3_exec(db, kConnectionPragmas, nullptr, nullptr, nullptr))) return failed(db, "configuring", rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    o.db = db;
    return o;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

bool present(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames the file and its sidecars to a name no earlier casualty holds; nothing is ever overwritten.
// A sidecar left behind would be replayed into the fresh file, so failing to move one fails the whole move.
bool moveAside(const std::string& path, std::string& aside, std::string& sidecars, std::string& error) {
    const std::string stem = path + ".corrupt-" + utcStamp();
    for (int n = 1;; ++n) {
        aside = n == 1 ? stem : stem + "-" + std::to_string(n);
        bool taken = present(aside);
        for (const char* s : kSidecars) taken = taken || present(aside + s);
        if (!taken) break;
        if (n == 1000) {
            error = "no free name next to it";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    for (const char* s : kSidecars) {
        if (ec || !present(path + s)) continue;
        fs::rename(path + s, aside + s, ec);
        sidecars += sidecars.empty() ? " with its " : ", ";
        sidecars += s;
    }
    if (ec) error = ec.message();
    return !ec;
}

std::string printable(std::string_view key) {
    constexpr std::size_t kMax = 80;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : key.substr(0, kMax)) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (key.size() > kMax) out += "...";
    return out;
}

void bindKey(sqlite3_stmt* stmt, std::string_view key) {
    // A null pointer would bind NULL instead of the empty key.
    static constexpr char kEmpty = 0;
    sqlite3_bind_blob64(stmt, 1, key.empty() ? &kEmpty : key.data(), key.size(), SQLITE_STATIC);
}

sqlite3* openMemoryDb() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

}  // namespace

// Folds the WAL into the database on its own connection, so the writing thread never pays for it. PASSIVE
// never blocks writers; the thread logs nothing itself (Log need not be thread-safe) and leaves errors for
// the next checkpoint() to report.
struct SqliteStore::Background {
    sqlite3* db = nullptr;
    std::mutex mutex;
    // Held for each pass: a second checkpointer gets SQLITE_BUSY at once, so checkpoint() waits here instead.
    std::mutex pass;
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
    std::atomic<std::uint64_t> commits{0};
    std::atomic<std::uint64_t> caughtUp{0};
    std::atomic<int> error{SQLITE_OK};
    std::thread thread;

    ~Background() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
        sqlite3_close_v2(db);
    }

    void request() {
        {
            std::lock_guard lock(mutex);
            requested = true;
        }
        wake.notify_one();
    }

    void run() {
        // Woken by a write, a normal thread may preempt the writer on its core for a whole pass; batch
        // threads never preempt on wakeup, yet keep their full share so nobody waits on a starved pass.
        const sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return requested || stopping; });
            if (stopping) return;
            requested = false;
            // The WAL restarts only once every frame is copied, and a pass reports the frames it saw at its
            // start; so it has caught up only when a second pass finds nothing new.
            int previous = -1;
            for (int attempt = 0; attempt < kCatchUpAttempts; ++attempt) {
                // A pass overlapping writes makes their appends wait on its fsyncs, so go in a pause only. A
                // writer that never pauses is left to the engine's checkpoint.
                const std::uint64_t before = commits.load(std::memory_order_relaxed);
                if (wake.wait_for(lock, kQuiet, [this] { return stopping; })) return;
                if (commits.load(std::memory_order_relaxed) != before) continue;
                lock.unlock();
                int frames = 0, copied = 0, rc;
                {
                    std::lock_guard own(pass);
                    rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
                }
                lock.lock();
                if (stopping) return;
                const bool busy = (rc & 0xff) == SQLITE_BUSY;  // the engine's checkpoint got there first
                if ((rc != SQLITE_OK && !busy) || (rc == SQLITE_OK && frames < 0)) {
                    error.store(rc != SQLITE_OK ? rc : SQLITE_ERROR);
                    break;
                }
                if (rc == SQLITE_OK && frames == copied && frames == previous) {
                    caughtUp.fetch_add(1);
                    break;
                }
                previous = rc == SQLITE_OK && frames == copied ? frames : -1;
            }
        }
    }
};

SqliteStore::SqliteStore(sqlite3* db, bool persistent, Log& log) : db_(db), persistent_(persistent), log_(log) {}

SqliteStore::~SqliteStore() {
    background_.reset();  // its connection must be gone before ours closes, or the WAL would be left behind
    if (persistent_) {
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK) fail("checkpoint on close", rc, nullptr);
    }
    for (sqlite3_stmt** slot : statements()) sqlite3_finalize(*slot);
    sqlite3_close_v2(db_);
}

void SqliteStore::closeConnection() {
    background_.reset();  // first, so ours is the last connection and nothing checkpoints but us
    for (sqlite3_stmt** slot : statements()) {
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
    // Nothing more goes into a damaged file: no checkpoint, and the WAL stays beside it as it was.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::unique_ptr<SqliteStore> SqliteStore::openInMemory(Log& log) {
    sqlite3* db = openMemoryDb();
    if (!db) {
        log.write("prefs: cannot create an in-memory store");
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new (std::nothrow) SqliteStore(db, false, log));
    if (!store) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    if (!store->prepareStatements()) {
        log.write("prefs: cannot prepare the in-memory store");
        return nullptr;
    }
    return store;
}

namespace {
// A file-size limit (ulimit -f) kills the process on the first write past it unless the signal is
// ignored; ignored, the write fails with EFBIG and is handled like a full disk: logged, not applied,
// the file left as it was. A handler someone else installed stays.
void surviveFileSizeLimit() {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}
}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log) {
    surviveFileSizeLimit();
    try {
        // With URIs enabled (as in Debian's SQLite) a relative "file:..." would be parsed as one.
        const std::string name = path.rfind("file:", 0) == 0 ? "./" + path : path;
        const auto inMemory = [&](const std::string& why) {
            log.write("prefs: " + why + "; settings stay in memory and will not be saved");
            return openInMemory(log);
        };
        const auto use = [&](Opened& o, std::string line) {
            std::unique_ptr<SqliteStore> store(new SqliteStore(nullptr, true, log));
            store->path_ = path;
            store->name_ = name;
            if (!store->adopt(o.db, o.journal)) return inMemory("cannot prepare statements on " + path);
            if (o.journal != "wal")
                line += (line.empty() ? "prefs: " : "; ") + path + " journal is '" + o.journal + "', not WAL";
            if (!line.empty()) log.write(line);
            return store;
        };

        std::error_code ec;
        const fs::path dir = fs::path(path).parent_path();
        if (!dir.empty()) fs::create_directories(dir, ec);
        if (ec) return inMemory("cannot create " + dir.string() + " (" + ec.message() + ")");

        Opened first = openFile(name);
        if (first.db) return use(first, "");
        // What still reads goes into the store that takes the file's place, and the line counts it.
        const auto carry = [](const Opened& from, SqliteStore* store, std::string& line) {
            if (!from.kept || !store) return;
            const std::size_t n = from.kept->size();
            if (!from.kept->copyTo(store->db_))
                line += "; the " + std::to_string(n) + " keys that still read could not be copied";
            else
                line += n == 1 ? " with the 1 key that still reads" : " with the " + std::to_string(n) + " keys that still read";
        };
        if (first.readOnly) {
            std::unique_ptr<SqliteStore> store = openInMemory(log);
            std::string line = "prefs: " + path + " is read-only: playing on from memory";
            carry(first, store.get(), line);
            log.write(line + "; progress cannot be saved");
            return store;
        }
        if (!first.fileIsBad) return inMemory("cannot use " + path + " (" + first.reason + ")");
        std::string aside, sidecars, error;
        if (!moveAside(path, aside, sidecars, error)) {
            std::unique_ptr<SqliteStore> store = openInMemory(log);
            std::string line = "prefs: " + path + " is unusable (" + first.reason + ") and could not be moved aside (" +
                               error + "); settings stay in memory and will not be saved";
            carry(first, store.get(), line);
            log.write(line);
            return store;
        }
        const std::string moved =
            path + " was unusable (" + first.reason + "); moved it" + sidecars + " to " + aside;
        Opened fresh = openFile(name);
        if (!fresh.db) {
            std::unique_ptr<SqliteStore> store = openInMemory(log);
            std::string line = "prefs: " + moved + ", but a fresh store failed too (" + fresh.reason +
                               "); settings stay in memory and will not be saved";
            carry(first, store.get(), line);
            log.write(line);
            return store;
        }
        std::string line = "prefs: " + moved + " and started a fresh store";
        std::unique_ptr<SqliteStore> store(new SqliteStore(nullptr, true, log));
        store->path_ = path;
        store->name_ = name;
        if (!store->adopt(fresh.db, fresh.journal)) return inMemory("cannot prepare statements on " + path);
        carry(first, store.get(), line);
        if (fresh.journal != "wal") line += "; " + path + " journal is '" + fresh.journal + "', not WAL";
        log.write(line);
        return store;
    } catch (const std::exception&) {
        log.write("prefs: out of memory opening the store; settings stay in memory and will not be saved");
        return openInMemory(log);
    }
}

std::string SqliteStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home && home[0]) {
            base = home;
        } else {
            passwd entry{};
            passwd* found = nullptr;
            std::vector<char> buffer(16384);
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
                base = found->pw_dir;
        }
        base /= ".local/share";
    }
    return (base / "rigpark" / "prefs.sqlite").string();
}

bool SqliteStore::prepareStatements() {
    const struct {
        sqlite3_stmt** slot;
        const char* sql;
    } all[] = {
        {&getInt_, "SELECT value FROM prefs WHERE key = ?1 AND kind = 1"},
        {&getReal_, "SELECT value FROM prefs WHERE key = ?1 AND kind = 2"},
        {&setInt_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, 1, ?2)"},
        {&setReal_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, 2, ?2)"},
        // A value past the bound is not handed over; SQLite itself still pulls a record that
        // overflows its page in whole while it searches the key (the table is WITHOUT ROWID).
        {&getBytes_, "SELECT length(value), CASE WHEN length(value) <= ?2 THEN value END FROM prefs "
                     "WHERE key = ?1 AND kind = 3"},
        {&setBytes_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, 3, ?2)"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& s : all)
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK) return false;
    return true;
}

bool SqliteStore::adopt(sqlite3* db, const std::string& journal) {
    db_ = db;
    walFrames_ = nextBackgroundAt_ = 0;
    if (!prepareStatements()) return false;
    if (journal == "wal") {
        // Replaces the auto-checkpoint hook, which wal_autocheckpoint = 0 already switched off.
        sqlite3_wal_hook(db_, &SqliteStore::onWalCommit, this);
        startBackground(name_);
    }
    return true;
}

bool SqliteStore::replaceDamagedFile(int rc, std::string_view what, const std::string_view* key) {
    if (!persistent_ || !isDamage(rc)) return false;
    if (replacements_ >= kMaxReplacements) return false;
    ++replacements_;
    background_.reset();  // no checkpoint may copy more into the damaged file
    std::string cause(what);
    if (key) cause += " '" + printable(*key) + "'";
    cause += std::string(": ") + sqlite3_errmsg(db_);
    for (sqlite3_stmt** slot : statements()) sqlite3_reset(*slot);  // ends the failed statement's transaction
    const Salvage kept(db_);
    closeConnection();

    std::string line = "prefs: " + path_ + " is damaged (" + cause + ")";
    std::string aside, sidecars, error;
    const bool moved = moveAside(path_, aside, sidecars, error);
    Opened fresh;
    if (moved) {
        line += "; moved it" + sidecars + " to " + aside;
        fresh = openFile(name_);
        if (!fresh.db) line += ", but a fresh store failed too (" + fresh.reason + ")";
    } else {
        line += " and could not be moved aside (" + error + ")";
    }
    if (fresh.db && adopt(fresh.db, fresh.journal)) {
        line += " and started a fresh store";
    } else {
        if (db_) closeConnection();  // adopted, but its statements failed
        else sqlite3_close_v2(fresh.db);
        persistent_ = false;
        if (!adopt(openMemoryDb(), "memory")) {
            // Null statements fail every later read and write with a log line, and crash nothing.
            log_.write(line + "; not even an in-memory store could be made, so nothing is kept");
            return false;
        }
        line += "; settings stay in memory and will not be saved";
    }
    const std::size_t n = kept.size();
    if (!kept.copyTo(db_)) line += "; the " + std::to_string(n) + " keys that still read could not be copied";
    else line += n == 1 ? " with the 1 key that still reads" : " with the " + std::to_string(n) + " keys that still read";
    log_.write(line);
    return true;
}

void SqliteStore::startBackground(const std::string& name) {
    auto background = std::make_unique<Background>();
    int rc = sqlite3_open_v2(name.c_str(), &background->db, SQLITE_OPEN_READWRITE, nullptr);
    std::string journal;
    // A connection that has read nothing has not opened the WAL, and its checkpoints silently do nothing.
    if (rc == SQLITE_OK) rc = queryRow(background->db, "PRAGMA journal_mode", nullptr, &journal);
    if (rc == SQLITE_OK && journal != "wal") rc = SQLITE_ERROR;
    if (rc == SQLITE_OK) {
        try {
            background->thread = std::thread([b = background.get()] { b->run(); });
        } catch (const std::system_error&) {
            rc = SQLITE_ERROR;
        }
    }
    if (rc == SQLITE_OK)
        background_ = std::move(background);
    else
        log_.write("prefs: no background checkpoints; the WAL grows until the next checkpoint");
}

std::uint64_t SqliteStore::backgroundCheckpoints() const {
    return background_ ? background_->caughtUp.load() : 0;
}

int SqliteStore::onWalCommit(void* self, sqlite3*, const char*, int frames) {
    SqliteStore& store = *static_cast<SqliteStore*>(self);
    if (frames < store.walFrames_) store.nextBackgroundAt_ = 0;  // the WAL restarted
    store.walFrames_ = frames;
    if (!store.background_) return SQLITE_OK;
    store.background_->commits.fetch_add(1, std::memory_order_relaxed);
    if (frames >= store.nextBackgroundAt_ + kBackgroundFrames) {
        store.nextBackgroundAt_ = frames;
        store.background_->request();
    }
    return SQLITE_OK;
}

int SqliteStore::step(sqlite3_stmt* stmt) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline{};
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) return rc;
        // Some contention (WAL recovery, a stale snapshot) bypasses the busy handler; wait it out here.
        sqlite3_reset(stmt);
        const Clock::time_point now = Clock::now();
        if (deadline == Clock::time_point{})
            deadline = now + std::chrono::milliseconds(kBusyTimeoutMs);
        else if (now >= deadline)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SqliteStore::fail(std::string_view what, int rc, const std::string_view* key, std::string_view cause) {
    std::string line;
    line += what;
    if (key) line += " '" + printable(*key) + "'";
    line += " failed: ";
    line += sqlite3_errstr(rc);
    // The connection's message is richer, but only when it belongs to this failure.
    const std::string_view detail = sqlite3_errmsg(db_);
    if (sqlite3_extended_errcode(db_) == rc && detail != sqlite3_errstr(rc))
        line += " (" + std::string(detail) + ")";
    line += cause;
    report(line);
}

void SqliteStore::report(const std::string& what) {
    if (failureLines_ > kMaxFailureLines) return;
    if (++failureLines_ > kMaxFailureLines) log_.write("prefs: further failures are not logged until the next checkpoint");
    else log_.write("prefs: " + what);
}

template <class Bind>
int SqliteStore::run(sqlite3_stmt* SqliteStore::*slot, Bind bind, std::string_view what, const std::string_view* key) {
    bind(this->*slot);
    const int rc = step(this->*slot);
    if (!replaceDamagedFile(rc, what, key)) return rc;
    bind(this->*slot);  // the fresh store's statement
    errno = 0;
    return step(this->*slot);
}

template <class Bind>
void SqliteStore::write(sqlite3_stmt* SqliteStore::*slot, Bind bind, std::string_view what, const std::string_view* key) {
    errno = 0;
    const int rc = run(slot, bind, what, key);
    // SQLite reports a write past the file-size limit as a plain I/O error; errno still tells.
    const bool sizeLimit = (rc & 0xff) == SQLITE_IOERR && errno == EFBIG;
    sqlite3_reset(this->*slot);
    if (rc != SQLITE_DONE) fail(what, rc, key, sizeLimit ? " (the file size limit is reached)" : "");
}

int SqliteStore::getInt(std::string_view key) {
    const int rc = run(&SqliteStore::getInt_, [&](sqlite3_stmt* s) { bindKey(s, key); }, "reading", &key);
    sqlite3_stmt* stmt = getInt_;
    int value = 0;
    if (rc == SQLITE_ROW) {
        // The file may come from anywhere; a value beyond 32 bits reads like an absent key.
        const sqlite3_int64 stored = sqlite3_column_int64(stmt, 0);
        if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max())
            value = static_cast<int>(stored);
        else
            report("'" + printable(key) + "' holds " + std::to_string(stored) + ", beyond a whole number's range; reading 0");
    } else if (rc != SQLITE_DONE)
        fail("reading", rc, &key);
    sqlite3_reset(stmt);  // ends the read transaction, which would otherwise pin the WAL
    return value;
}

float SqliteStore::getReal(std::string_view key) {
    const int rc = run(&SqliteStore::getReal_, [&](sqlite3_stmt* s) { bindKey(s, key); }, "reading", &key);
    sqlite3_stmt* stmt = getReal_;
    float value = 0;
    if (rc == SQLITE_ROW) {
        const double stored = sqlite3_column_double(stmt, 0);
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
            value = std::numeric_limits<float>::quiet_NaN();
        else if (std::isinf(stored) || std::fabs(stored) <= std::numeric_limits<float>::max())
            value = static_cast<float>(stored);
        else
            report("'" + printable(key) + "' holds " + std::to_string(stored) + ", beyond a real's range; reading 0");
    } else if (rc != SQLITE_DONE)
        fail("reading", rc, &key);
    sqlite3_reset(stmt);
    return value;
}

void SqliteStore::setInt(std::string_view key, int value) {
    write(&SqliteStore::setInt_, [&](sqlite3_stmt* s) {
        bindKey(s, key);
        sqlite3_bind_int(s, 2, value);
    }, "writing", &key);
}

void SqliteStore::setReal(std::string_view key, float value) {
    write(&SqliteStore::setReal_, [&](sqlite3_stmt* s) {
        bindKey(s, key);
        if (std::isnan(value))
            sqlite3_bind_null(s, 2);
        else
            sqlite3_bind_double(s, 2, value);
    }, "writing", &key);
}

bool SqliteStore::getBytes(std::string_view key, std::vector<std::uint8_t>& out, std::size_t most, std::size_t* size) {
    out.clear();
    if (size) *size = 0;
    const auto bound = sqlite3_int64(std::min<std::uint64_t>(most, std::uint64_t(INT64_MAX)));
    const int rc = run(&SqliteStore::getBytes_, [&](sqlite3_stmt* s) {
        bindKey(s, key);
        sqlite3_bind_int64(s, 2, bound);
    }, "reading", &key);
    sqlite3_stmt* stmt = getBytes_;
    bool found = false;
    if (rc == SQLITE_ROW && size) *size = std::size_t(std::max<sqlite3_int64>(0, sqlite3_column_int64(stmt, 0)));
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 1) == SQLITE_BLOB) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 1));
        const int n = sqlite3_column_bytes(stmt, 1);
        if (data && n > 0) out.assign(data, data + n);
        found = true;
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail("reading", rc, &key);
    }
    sqlite3_reset(stmt);
    return found;
}

void SqliteStore::setBytes(std::string_view key, std::span<const std::uint8_t> bytes) {
    write(&SqliteStore::setBytes_, [&](sqlite3_stmt* s) {
        bindKey(s, key);
        // A zero-length blob still needs a non-null pointer to be a blob rather than NULL.
        static const std::uint8_t kNone = 0;
        sqlite3_bind_blob64(s, 2, bytes.empty() ? &kNone : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }, "writing", &key);
}

void SqliteStore::deleteAll() { write(&SqliteStore::deleteAll_, [](sqlite3_stmt*) {}, "deleting all keys", nullptr); }

void SqliteStore::checkpoint() {
    failureLines_ = 0;
    if (!persistent_) return;
    std::unique_lock<std::mutex> noPass;
    if (background_) {
        if (const int rc = background_->error.exchange(SQLITE_OK)) fail("background checkpoint", rc, nullptr);
        noPass = std::unique_lock(background_->pass);
    }
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail("checkpoint", rc, nullptr);
    } else {
        walFrames_ = 0;
        nextBackgroundAt_ = 0;
    }
}
