// The preferences store's typed reads on files someone else wrote. The first byte chooses: raw
// bytes as the whole file (damage of any kind), or rows of a well-formed store holding values of
// any type and size under the keys the reads then ask for.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "platform/log.h"

namespace {

struct QuietLog final : Log {
    void write(std::string_view) override {}
};

const std::string& scratchFile() {
    static const std::string file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "rigpark-fuzz-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern + "/prefs.sqlite";
    }();
    return file;
}

void clear(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(file).parent_path();
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
}

// Reads a length-prefixed slice; an exhausted input yields empty slices.
struct Reader {
    const uint8_t* p;
    size_t left;
    std::string take(size_t most) {
        size_t n = left ? std::min<size_t>(p[0], most) : 0;
        if (left) ++p, --left;
        n = std::min(n, left);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n, left -= n;
        return s;
    }
    uint8_t byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
};

// Writes rows straight into a fresh store's table, the way another program could.
std::vector<std::string> plantRows(const std::string& file, Reader& in) {
    {
        QuietLog log;
        SqliteStore::open(file, log);  // makes the schema
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    std::vector<std::string> keys;
    while (in.left && keys.size() < 16) {
        std::string key = in.take(40);
        const uint8_t kind = in.byte();
        const uint8_t type = in.byte();
        std::string value = in.take(16);
        sqlite3_bind_blob(insert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, kind % 4);
        std::int64_t whole = 0;
        double real = 0;
        std::memcpy(&whole, value.data(), std::min(value.size(), sizeof whole));
        std::memcpy(&real, value.data(), std::min(value.size(), sizeof real));
        switch (type % 5) {
            case 0: sqlite3_bind_int64(insert, 3, whole); break;
            case 1: sqlite3_bind_double(insert, 3, real); break;
            case 2: sqlite3_bind_text(insert, 3, value.data(), int(value.size()), SQLITE_TRANSIENT); break;
            case 3: sqlite3_bind_blob(insert, 3, value.data(), int(value.size()), SQLITE_TRANSIENT); break;
            default: sqlite3_bind_null(insert, 3); break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
        keys.push_back(std::move(key));
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string& file = scratchFile();
    clear(file);
    Reader in{data + 1, size - 1};
    std::vector<std::string> keys;
    if (data[0] & 1) {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(in.p), std::streamsize(in.left));
        keys = {"nivelDisponible", "minuto0", "segundo0", "premium", ""};
    } else {
        keys = plantRows(file, in);
    }
    QuietLog log;
    auto store = SqliteStore::open(file, log);
    if (!store) std::abort();  // the store always opens, in memory at worst
    for (const std::string& k : keys) {
        (void)store->getInt(k);
        (void)store->getReal(k);
    }
    store->setInt("escrito", 7);
    if (store->getInt("escrito") != 7) std::abort();  // a working store remembers
    return 0;
}
