#pragma once
// Preferences kept in an SQLite file, tuned so that a write never stalls a frame: WAL journal, no fsync per
// write, no checkpoints on the writing thread. The engine checkpoints at scene loads; past about 4 MB of WAL
// a background thread also does, in a pause between writes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore final : public PreferencesStore {
public:
    // Never throws. A file that is not a usable store is renamed to "<path>.corrupt-<UTC time>" (with its
    // -wal/-shm/-journal) and a fresh store starts at `path`; if that fails too, the store lives in memory.
    // A damaged store of ours gives the fresh one every key that still reads. A sound file that may not
    // be written is never moved: its keys are read into a store in memory. Every outcome but a clean
    // open writes one line to `log`. Null only when out of memory.
    // Damage found later, by a read or write, is handled the same way: the keys that still read are
    // carried into the fresh store and the read or write is done there. `log` must outlive the store.
    static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log);
    static std::unique_ptr<SqliteStore> openInMemory(Log& log);
    // $XDG_DATA_HOME/rigpark/prefs.sqlite when XDG_DATA_HOME is absolute, else under ~/.local/share.
    static std::string defaultPath();

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    float getReal(std::string_view key) override;
    void setReal(std::string_view key, float value) override;
    bool getBytes(std::string_view key, std::vector<std::uint8_t>& out, std::size_t most = SIZE_MAX,
                  std::size_t* size = nullptr) override;
    void setBytes(std::string_view key, std::span<const std::uint8_t> bytes) override;
    void deleteAll() override;
    // Folds the WAL into the database and truncates it; may wait for a checkpoint running in the background.
    void checkpoint() override;

    // False when the store fell back to memory: nothing written will survive the process.
    bool persistent() const { return persistent_; }

    // Diagnostics: WAL frames after the latest commit, and background checkpoints that caught up fully.
    int walFrames() const { return walFrames_; }
    std::uint64_t backgroundCheckpoints() const;

private:
    struct Background;

    SqliteStore(sqlite3* db, bool persistent, Log& log);
    bool prepareStatements();
    // Takes a checked file connection: statements, the WAL hook and, under WAL, the background thread.
    bool adopt(sqlite3* db, const std::string& journal);
    void startBackground(const std::string& path);
    int step(sqlite3_stmt* stmt);
    // Binds and steps the statement in `slot`; when the file turns out to be damaged it is replaced and
    // the statement bound and stepped once more on the fresh store. The statement is left to be reset.
    template <class Bind>
    int run(sqlite3_stmt* SqliteStore::*slot, Bind bind, std::string_view what, const std::string_view* key);
    template <class Bind>
    void write(sqlite3_stmt* SqliteStore::*slot, Bind bind, std::string_view what, const std::string_view* key);
    // Moves a damaged file aside and carries on with a fresh one; false when the store stays as it was.
    bool replaceDamagedFile(int rc, std::string_view what, const std::string_view* key);
    void closeConnection();
    std::array<sqlite3_stmt**, 7> statements() {
        return {&getInt_, &getReal_, &setInt_, &setReal_, &getBytes_, &setBytes_, &deleteAll_};
    }
    void fail(std::string_view what, int rc, const std::string_view* key, std::string_view cause = {});
    // One line to the log, within the allowance that keeps a broken disk from flooding it.
    void report(const std::string& what);
    static int onWalCommit(void* self, sqlite3* db, const char* schema, int frames);

    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    std::string path_;  // as given, for log lines and moving aside
    std::string name_;  // as SQLite opens it
    Log& log_;
    sqlite3_stmt* getInt_ = nullptr;
    sqlite3_stmt* getReal_ = nullptr;
    sqlite3_stmt* setInt_ = nullptr;
    sqlite3_stmt* setReal_ = nullptr;
    sqlite3_stmt* getBytes_ = nullptr;
    sqlite3_stmt* setBytes_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unique_ptr<Background> background_;
    int walFrames_ = 0;
    int nextBackgroundAt_ = 0;
    int failureLines_ = 0;
    int replacements_ = 0;
};
