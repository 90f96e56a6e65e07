/*
 * Keeps preferences in memory and mirrors them to one JSON file. The constructor loads the file,
 * sorting entries into typed values and, for those it cannot hold, their raw JSON text. Setters
 * and deletions change only memory and mark the store dirty; nothing reaches the disk until Save
 * is called, which merges both maps into a temporary file and renames it over the old one. A key
 * lives in one of the two maps at a time, and the getters look only at the typed one.
 */
#include "engine/core/prefs.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Picks a name that is not taken, so earlier damaged files are kept: prefs.json.corrupt first,
// then prefs.json.1.corrupt, prefs.json.2.corrupt and so on.
fs::path CorruptName(const fs::path& file) {
    fs::path p = file;
    p += ".corrupt";
    for (int i = 1; fs::exists(p) && i < 1000; ++i) {
        p = file;
        p += "." + std::to_string(i) + ".corrupt";
    }
    return p;
}

// Writes and flushes to disk before the rename makes it visible.
bool WriteDurably(const fs::path& tmp, const std::string& text) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from the first byte not yet
        // written.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The descriptor is closed even when the sync failed, and both must succeed for the text to
    // count as written.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

// A variable that is set but empty counts as unset, and the next choice is tried.
fs::path Prefs::DefaultDataDir() {
    if (const char* d = std::getenv("GAME_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "deepstation";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".local" / "share" / "deepstation";
    return fs::temp_directory_path() / "deepstation";
}

Prefs::Prefs(fs::path file) : m_file(std::move(file)) {
    if (!m_file.empty()) Load();
}

void Prefs::Load() {
    std::error_code ec;
    // A temporary left by a crash mid-write is incomplete by definition; the main file is intact.
    fs::path tmp = m_file;
    tmp += ".tmp";
    if (fs::exists(tmp, ec)) fs::remove(tmp, ec);
    if (!fs::exists(m_file, ec)) return;

    std::ifstream in(m_file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, bad syntax gives a discarded value. Valid JSON that is not an object,
    // such as a list, is treated the same way, since it has no keys to load.
    json doc = json::parse(ss.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        const fs::path aside = CorruptName(m_file);
        // The rename clears ec on success, so the message below mentions a failed move only when
        // this call failed.
        fs::rename(m_file, aside, ec);
        log::Error("preferences file {} is unreadable; kept as {} and defaults are used{}",
                   m_file.string(), aside.string(), ec ? " (could not move it: " + ec.message() + ")" : "");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The parser marks non-negative integers as unsigned and negative ones as signed, so the
        // two ends of the range need separate tests: 2147483647 is stored, while 2147483648 goes
        // to m_unread.
        const json& v = it.value();
        // A number the store cannot hold is refused rather than cut down: the
        // default applies, and the file keeps the value as it was written.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > uint64_t(INT32_MAX)) {
            log::Error("preferences: '{}' = {} is out of range for an integer; the default is used",
                       it.key(), v.dump());
            m_unread[it.key()] = v.dump();
        } else if (v.is_number_integer() && !v.is_number_unsigned() &&
                   (v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)) {
            log::Error("preferences: '{}' = {} is out of range for an integer; the default is used",
                       it.key(), v.dump());
            m_unread[it.key()] = v.dump();
        } else if (v.is_number_integer()) {
            m_values[it.key()] = static_cast<int>(v.get<long long>());
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            // Checked as a double before narrowing: 1e39 is a valid double but beyond the largest
            // float.
            if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
                log::Error("preferences: '{}' = {} is out of range for a number; the default is used",
                           it.key(), v.dump());
                m_unread[it.key()] = v.dump();
            } else {
                m_values[it.key()] = static_cast<float>(d);
            }
        } else if (v.is_string()) {
            m_values[it.key()] = v.get<std::string>();
        } else {
            log::Warn("preferences: key '{}' has an unsupported value; ignored", it.key());
            m_unread[it.key()] = v.dump();
        }
    }
}

fs::path Prefs::DefaultFile() { return DefaultDataDir() / "prefs.json"; }

// The stored type must match exactly: a key holding the float 2.0 gives the fallback here, with no
// conversion. GetFloat and GetString follow the same rule.
int Prefs::GetInt(std::string_view key, int fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(fallback);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

// False for an entry held only in m_unread, just as the getters give the fallback for it.
bool Prefs::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void Prefs::Set(std::string_view key, Value v) {
    auto it = m_values.find(key);
    // Variants are equal only when type and value both match, so replacing int 1 with float 1
    // still counts as a change, while rewriting the same value does not cause a save.
    if (it != m_values.end() && it->second == v) return;
    m_values.insert_or_assign(std::string(key), std::move(v));
    // The new value takes the place of raw text kept from the file under this key.
    m_unread.erase(std::string(key));
    m_dirty = true;
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void Prefs::DeleteKey(std::string_view key) {
    // An entry the store could not take is still in the file, so dropping it must also mark the
    // store dirty or the deletion would never be saved.
    bool unread = m_unread.erase(std::string(key)) > 0;
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_dirty = m_dirty || unread;
        return;
    }
    m_values.erase(it);
    m_dirty = true;
}

void Prefs::DeleteAll() {
    if (m_values.empty() && m_unread.empty()) return;
    m_values.clear();
    m_unread.clear();
    m_dirty = true;
}

bool Prefs::Save() {
    // Without a file there is nothing to write, so a store in memory reports success and only
    // resets the flag.
    if (!m_dirty || m_file.empty()) {
        m_dirty = false;
        return true;
    }
    json doc = json::object();
    // The kept text came from dump(), so it parses back to the value that was loaded.
    for (const auto& [k, text] : m_unread) doc[k] = json::parse(text, nullptr, false);
    for (const auto& [key, v] : m_values) {
        const std::string& k = key;  // older compilers cannot capture a structured binding
        // Each value is written with its own JSON type; a float 2 becomes 2.0 and so loads as a
        // float again, not as an int.
        std::visit([&doc, &k](const auto& x) { doc[k] = x; }, v);
    }
    std::error_code ec;
    if (m_file.has_parent_path()) fs::create_directories(m_file.parent_path(), ec);
    fs::path tmp = m_file;
    tmp += ".tmp";
    // The temporary file sits beside the target, which keeps the rename within one folder. On
    // either failure below the dirty flag stays set, so a later Save tries again.
    if (!WriteDurably(tmp, doc.dump(2) + "\n")) {
        log::Error("preferences: could not write {}", tmp.string());
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, m_file, ec);
    if (ec) {
        log::Error("preferences: could not replace {}: {}", m_file.string(), ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    m_dirty = false;
    return true;
}

}  // namespace engine
