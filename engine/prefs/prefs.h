// The preference store of one client: typed key/value pairs kept in one file.
//
// Every change is written at once, atomically: the whole store goes to a temporary file in the
// same folder, is flushed to disk and renamed over the old file, so the file is always either the
// old or the new store. A store whose folder is thrown away with its client (a bot's) may skip
// the flushes to disk: the file is still replaced whole. The file is JSON:
//
//     {
//       "format": "vorrel-preferences",
//       "version": 1,
//       "entries": {
//         "LocalCoin": {"int": 25},
//         "MusicVolume": {"float": 0.5},
//         "MG_NickName": {"string": "Player417"}
//       }
//     }
//
// Each entry holds exactly one of "int" (a 32-bit integer), "float" (a number, or "nan", "inf",
// "-inf") or "string". Keys and strings are UTF-8 text; any character may appear in them.
// A file that does not parse or does not have this shape is moved aside to
// "<file>.damaged-<n>" (the first n free), an error goes to the log and the store starts empty,
// so nothing is overwritten unseen.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/context.h"

namespace vorrel {

class Prefs : public ContextService {
public:
    explicit Prefs(ClientContext& ctx) : context(ctx) {}
    static Prefs& Current();

    /// The store's file; by default "prefs.json" in the client's device data path.
    const std::string& FilePath();
    /// Switches to another file and reads it.
    void SetFilePath(std::string path);

    // A key that is missing, or holds another type, reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // A key holds one value: setting it under another type replaces the old one.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// False after a write that failed; the values stay in memory and the next change tries again.
    bool LastWriteSucceeded() const { return lastWriteSucceeded; }
    /// With false, writes are not flushed to disk before the rename; for a store nobody keeps.
    void SetDurable(bool value) { durable = value; }

private:
    using Value = std::variant<int, float, std::string>;

    void EnsureLoaded();
    void Load();
    void Set(std::string_view key, Value value);
    void Save();
    void MoveAside(const std::string& why);
    void Error(const std::string& text);

    ClientContext& context;
    std::string filePath;
    bool loaded = false;
    /// False when a damaged file could not be moved aside: then nothing is written over it.
    bool writable = true;
    bool lastWriteSucceeded = true;
    bool durable = true;
    std::map<std::string, Value, std::less<>> entries;
};

}  // namespace vorrel
