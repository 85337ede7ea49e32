/*
 * Keeps typed values in a map that is filled from a JSON file on first use and written back whole
 * after a change. Reads and changes first make sure the file has been loaded, and setters share
 * one path that checks the text, updates the map and saves. A file that cannot be used is renamed
 * out of the way; if that fails too, the store goes on in memory and saving is blocked.
 */
#include "engine/prefs/prefs.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/context_static.h"
#include "engine/device/device.h"
#include "engine/files/atomic_file.h"

namespace vorrel {

namespace {

// Numbers are kept as floats, so a stored value reads as the shortest text that gives it back.
using json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;
namespace fs = std::filesystem;

constexpr const char* kFormat = "vorrel-preferences";
constexpr int kVersion = 1;

// Serialises the text as a trial: the library's default handling throws on invalid UTF-8. Set()
// asks this first, so the dump in Save() does not meet such text.
bool IsUtf8(std::string_view text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// JSON has no NaN or infinity and the library would write them as null, which FloatFromJson()
// refuses, so they are stored as words.
json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

bool FloatFromJson(const json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
}

/// Reads one entry ({"int": 1}, {"float": 0.5} or {"string": "x"}); false when it has another shape.
bool EntryFromJson(const json& j, std::variant<int, float, std::string>& out) {
    if (!j.is_object() || j.size() != 1) return false;
    const auto entry = j.begin();
    const std::string& type = entry.key();
    const json& value = entry.value();
    if (type == "int") {
        if (!value.is_number_integer()) return false;
        auto wide = value.get<int64_t>();
        // A value beyond the signed 64-bit range wraps in the read above: 18446744073709551615
        // becomes -1 and would pass the next check, so it is also compared unsigned.
        if (value.is_number_unsigned() && value.get<uint64_t>() > INT_MAX) return false;
        if (wide < INT_MIN || wide > INT_MAX) return false;
        out = static_cast<int>(wide);
        return true;
    }
    if (type == "float") {
        float f;
        if (!FloatFromJson(value, f)) return false;
        out = f;
        return true;
    }
    if (type == "string" && value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    return false;
}

}  // namespace

Prefs& Prefs::Current() {
    ClientContext* ctx = ClientContext::Current();
    return (ctx ? *ctx : ProcessContext()).Service<Prefs>();
}

const std::string& Prefs::FilePath() {
    // Worked out on the first call, so a path set beforehand is used without asking the device;
    // setting an empty path brings the default back.
    if (filePath.empty()) filePath = (fs::path(context.Service<Device>().DataPath()) / "prefs.json").string();
    return filePath;
}

void Prefs::SetFilePath(std::string path) {
    filePath = std::move(path);
    // Loading drops the values held from the previous file; they are not carried over to the new
    // one.
    Load();
}

void Prefs::EnsureLoaded() {
    if (!loaded) Load();
}

void Prefs::Load() {
    // Set before anything can fail, so a bad file is handled once and not again on each access.
    loaded = true;
    writable = true;
    entries.clear();
    const fs::path path = FilePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A file that is simply absent means a new, empty store. An error means a file may be
        // there, so it must not be overwritten unseen.
        if (ec) MoveAside("it cannot be checked: " + ec.message());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file passes this test, because copying nothing marks the output stream as failed
    // and not this one; it is then turned away as not JSON.
    if (!in) return MoveAside("it cannot be read");
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) return MoveAside("it is not JSON");
    // A missing member, or a root that is not an object, yields null, so the checks below fail
    // normally instead of throwing.
    auto member = [&](const char* name) { return root.is_object() && root.contains(name) ? root[name] : json(); };
    if (member("format") != kFormat || member("version") != kVersion || !member("entries").is_object())
        return MoveAside("it is not a preference file of this version");
    for (const auto& [key, entry] : root["entries"].items()) {
        Value value;
        if (!EntryFromJson(entry, value)) {
            // Loading is all or nothing: entries read before the damaged one are dropped too, and
            // the file is kept whole under its new name.
            entries.clear();
            return MoveAside("the entry \"" + key + "\" is damaged");
        }
        entries.emplace(key, std::move(value));
    }
}

void Prefs::MoveAside(const std::string& why) {
    const std::string path = FilePath();
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        std::error_code ec;
        // Renaming can replace an existing file, so names in use, or that cannot be checked, are
        // skipped: with -1 and -2 present, the file becomes -3.
        if (fs::exists(aside, ec) || ec) continue;
        fs::rename(path, aside, ec);
        if (!ec) {
            Error("Prefs: " + path + " is damaged (" + why + "); kept as " + aside + ", starting from defaults");
            return;
        }
        // A failed rename is not tried again under other numbers; control falls through to the
        // memory-only state.
        break;
    }
    writable = false;
    Error("Prefs: " + path + " is damaged (" + why + ") and cannot be moved aside; changes stay in memory only");
}

void Prefs::Error(const std::string& text) { context.log.Write(LogLevel::Error, text); }

void Prefs::Save() {
    if (!writable) {
        lastWriteSucceeded = false;
        return;
    }
    json stored = json::object();
    for (const auto& [key, value] : entries) {
        // The inner braces form a name and value pair, so 25 is stored as {"int": 25}. The type
        // name lets loading restore the same alternative.
        if (const int* i = std::get_if<int>(&value)) stored[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value)) stored[key] = {{"float", FloatToJson(*f)}};
        else stored[key] = {{"string", std::get<std::string>(value)}};
    }
    json root = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(stored)}};
    const fs::path path = FilePath();
    std::error_code ec;
    // A bare file name has no parent to create. The error code is not examined here; the write
    // below decides whether saving succeeded.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string error;
    lastWriteSucceeded = WriteFileAtomically(path, root.dump(2) + "\n", "preferences", durable, error);
    if (!lastWriteSucceeded) Error("Prefs: " + error);
}

void Prefs::Set(std::string_view key, Value value) {
    EnsureLoaded();
    const std::string* text = std::get_if<std::string>(&value);
    if (!IsUtf8(key) || (text && !IsUtf8(*text))) {
        Error("Prefs: refused a key or text that is not UTF-8");
        return;
    }
    auto it = entries.find(key);
    if (it != entries.end()) {
        // Variants compare type first, so int 0 and float 0 differ and the entry is rewritten. An
        // equal value costs no write, but NaN never equals itself and is saved each time.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        entries.emplace(std::string(key), std::move(value));
    }
    Save();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    EnsureLoaded();
    auto it = entries.find(key);
    // get_if gives null for another type, so nothing is converted: a stored float 0.5 read as an
    // int returns the default.
    const int* v = it == entries.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    EnsureLoaded();
    auto it = entries.find(key);
    const float* v = it == entries.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    EnsureLoaded();
    auto it = entries.find(key);
    const std::string* v = it == entries.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
// The text is copied into a string explicitly, since a string_view does not convert to the variant
// by itself.
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
    EnsureLoaded();
    return entries.find(key) != entries.end();
}

void Prefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = entries.find(key);
    // Deleting an absent key leaves the file untouched.
    if (it == entries.end()) return;
    entries.erase(it);
    Save();
}

void Prefs::DeleteAll() {
    // Needed even though everything is cleared: it moves a damaged file aside before Save() could
    // replace it, and keeps a later read from loading over the cleared state.
    EnsureLoaded();
    entries.clear();
    Save();
}

}  // namespace vorrel
