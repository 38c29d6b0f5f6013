#pragma once
// Looks into a preference store file with SQLite itself, as the next start of the
// game would find it, and the progress states the stress tests save into it.
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace stress {

using Rows = std::map<std::string, std::int64_t>;

struct StoreContents {
    bool opened = false;
    std::string integrity;  // "ok" for a sound file
    Rows rows;
};

// Opens `path` through the named VFS (null: the default) and reads every row.
inline StoreContents ReadStore(const std::string& path, const char* vfs = "unix") {
    StoreContents out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, vfs) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    out.opened = true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out.integrity += text ? text : "";
        }
    }
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Progress state number k: 256 flags drawn from k, so two states differ in about
// half of their flags and no two saves of a run look alike.
inline std::array<bool, 256> State(std::uint64_t k) {
    std::array<bool, 256> flags{};
    std::uint64_t x = k * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    for (int word = 0; word < 4; ++word) {
        // splitmix64
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (int bit = 0; bit < 64; ++bit) flags[static_cast<std::size_t>(word * 64 + bit)] = (z >> bit) & 1;
    }
    return flags;
}

inline std::string FlagKey(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "flag%03d", i);
    return key;
}

// The rows a whole save of state k leaves.
inline Rows RowsOf(const std::array<bool, 256>& flags) {
    Rows rows;
    for (int i = 0; i < 256; ++i) rows[FlagKey(i)] = flags[static_cast<std::size_t>(i)] ? 1 : 0;
    return rows;
}

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/kh-stress-XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace stress
