/*
 * Turns a replay's JSON document into bytes and back. Writing dumps the document, compresses it
 * when it is long and hands it to the atomic file writer, without checking its layout. Reading
 * goes the other way, from file to bytes to inflated text to JSON, and then walks the whole layout
 * before a document is handed out. The checks throw a Fault that names the place, and DecodeReplay
 * turns it into the `error` text its callers get along with an empty optional. ReplayResults leans
 * on those checks: it takes the fields by key and does not test them again.
 */
#include "bots/replay_file.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

#include "engine/files/atomic_file.h"

namespace vorrel::bots {

using nlohmann::json;

namespace {

// Larger files and inflated documents are refused: no match records that much, and a damaged or
// hostile file must not take the machine's memory.
constexpr size_t kMaxDocumentBytes = size_t{1} << 30;

// No match plays more rounds than this; the results table is rebuilt with one entry per round.
constexpr long long kMaxRounds = 100;

// Compares as unsigned because plain char may be signed, and 0x8b would then read as a negative
// number. JSON text cannot begin with 0x1f, so an uncompressed replay is not mistaken for gzip.
bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// zlib's window bits for the gzip wrapper rather than the zlib one.
constexpr int kGzipWindow = 15 + 16;

// Compresses in one call, with the output sized up front, and throws when zlib fails.
std::string Gzip(std::string_view text) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start the compressor");
    // deflateBound gives the worst-case size for this stream's settings, so a single deflate with
    // Z_FINISH has room to end. It has to come after deflateInit2, which sets those settings.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    // zlib declares its input pointer non-const but does not write through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Tested only after deflateEnd, so the throw does not leak zlib's state.
    if (status != Z_STREAM_END) throw std::runtime_error("cannot compress the replay");
    return out;
}

// Inflates through a fixed 64 KiB buffer, so memory grows with what really comes out and not with
// a size the data claims. Gives nothing and fills `error` when the data is cut short, damaged, too
// large or followed by more bytes.
std::optional<std::string> Gunzip(std::string_view bytes, std::string& error) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) {
        error = "cannot start the decompressor";
        return std::nullopt;
    }
    std::string out;
    char buffer[1 << 16];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        // Z_OK means progress was made and more may follow. Once the input is used up before the
        // stream's end, the next call can make no progress and returns Z_BUF_ERROR, which ends the
        // loop and marks truncation.
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Checked after each chunk, so a small file that inflates enormously is stopped at most
        // one buffer past the limit.
        if (out.size() > kMaxDocumentBytes) {
            inflateEnd(&stream);
            error = fmt::format("the compressed document is larger than {} MiB", kMaxDocumentBytes >> 20);
            return std::nullopt;
        }
    }
    // Bytes left over after the gzip stream's end count as damage, so a second gzip member
    // appended to the first is refused too. Read before inflateEnd, while the stream is still in
    // use.
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (status == Z_BUF_ERROR) {
        error = "the gzip data is truncated";
        return std::nullopt;
    }
    if (status != Z_STREAM_END || trailing) {
        error = "the gzip data is damaged";
        return std::nullopt;
    }
    return out;
}

// A fault in the layout: its text names where.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Kind { Number, Integer, String, Bool, Array, Object };

// Number takes whole numbers as well, while Integer goes by how the JSON was written: 3 passes and
// 3.0 does not, as the parser stores it as floating point.
bool IsKind(const json& value, Kind kind) {
    switch (kind) {
        case Kind::Number: return value.is_number();
        case Kind::Integer: return value.is_number_integer();
        case Kind::String: return value.is_string();
        case Kind::Bool: return value.is_boolean();
        case Kind::Array: return value.is_array();
        case Kind::Object: return value.is_object();
    }
    return false;
}

// Worded to follow "not" in Expect's message, as in "seed: not a whole number".
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Number: return "a number";
        case Kind::Integer: return "a whole number";
        case Kind::String: return "a string";
        case Kind::Bool: return "true or false";
        case Kind::Array: return "a list";
        case Kind::Object: return "an object";
    }
    return "";
}

// Builds the path shown in faults; at the top level `where` is empty and the key stands alone.
// Together with Item it gives paths such as "frames[3].characters[0][5]".
std::string Where(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : fmt::format("{}.{}", where, key);
}

std::string Item(const std::string& where, size_t index) { return fmt::format("{}[{}]", where, index); }

void Expect(const json& value, Kind kind, const std::string& where) {
    if (!IsKind(value, kind)) throw Fault(fmt::format("{}: not {}", where, KindName(kind)));
}

// Returns a reference into the document, not a copy, so it holds only as long as the document
// does. A null value counts as present but of the wrong kind; Optional is the one that lets null
// pass.
const json& Field(const json& object, std::string_view key, Kind kind, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) throw Fault(fmt::format("{}: missing", Where(where, key)));
    Expect(*found, kind, Where(where, key));
    return *found;
}

void Fields(const json& object, std::initializer_list<const char*> keys, Kind kind, const std::string& where) {
    for (const char* key : keys) Field(object, key, kind, where);
}

// A field that may be absent or null.
void Optional(const json& object, std::string_view key, Kind kind, const std::string& where) {
    const auto found = object.find(key);
    if (found != object.end() && !found->is_null()) Expect(*found, kind, Where(where, key));
}

// Each item of the list at `key` must be an object, checked by `check`.
template <class Check>
const json& EachObject(const json& parent, std::string_view key, const std::string& where, Check check) {
    // The list is returned so that the caller can go on to use its size or refuse an empty one.
    const json& list = Field(parent, key, Kind::Array, where);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string item = Item(Where(where, key), i);
        // Comes before `check`, which may then look up keys without testing for an object itself.
        Expect(list[i], Kind::Object, item);
        check(list[i], item);
    }
    return list;
}

// With 3 scenes the indices 0 to 2 pass, while -1 and 3 are refused; with no scenes every index is
// refused.
void CheckIndex(const json& object, std::string_view key, size_t count, const std::string& where) {
    const json& index = Field(object, key, Kind::Integer, where);
    if (index.get<long long>() < 0 || static_cast<size_t>(index.get<long long>()) >= count)
        throw Fault(fmt::format("{}: {} is not a scene of the replay", Where(where, key), index.dump()));
}

// A character is a bare list rather than an object, so the order of the columns is part of the
// format. The length is checked first, which keeps row[i] and row[5] within the list.
void CheckCharacter(const json& row, const std::string& where) {
    static constexpr Kind kColumns[] = {Kind::Integer, Kind::Number, Kind::Number, Kind::Number, Kind::Number, Kind::String};
    if (!row.is_array() || row.size() != std::size(kColumns))
        throw Fault(fmt::format("{}: not [actor, x, y, z, heading, state]", where));
    for (size_t i = 0; i < row.size(); ++i) Expect(row[i], kColumns[i], Item(where, i));
    // get_ref throws a JSON type error, not a Fault, on a value that is not a string, and
    // DecodeReplay would not catch it. The loop above has already made sure of the kind.
    const std::string& state = row[5].get_ref<const std::string&>();
    if (state != "alive" && state != "passed" && state != "eliminated")
        throw Fault(fmt::format("{}: '{}' is not alive, passed or eliminated", Item(where, 5), state));
}

// What an event must carry depends on its kind. A kind not named here passes with just its time
// and kind, so new kinds do not make a replay unreadable.
void CheckEvent(const json& event, const std::string& where, size_t scenes) {
    Field(event, "t", Kind::Number, where);
    const std::string& kind = Field(event, "kind", Kind::String, where).get_ref<const std::string&>();
    if (kind == "scene") {
        CheckIndex(event, "scene", scenes, where);
        return;
    }
    if (kind == "elimination" || kind == "passed" || kind == "chat" || kind == "master")
        Field(event, "actor", Kind::Integer, where);
    if (kind == "elimination") Field(event, "cause", Kind::String, where);
    if (kind == "chat") Fields(event, {"nickname", "text"}, Kind::String, where);
}

void CheckResult(const json& row, const std::string& where) {
    Field(row, "actor", Kind::Integer, where);
    Field(row, "nickname", Kind::String, where);
    const std::string& result = Field(row, "result", Kind::String, where).get_ref<const std::string&>();
    if (result != "win" && result != "loss" && result != "none")
        throw Fault(fmt::format("{}: '{}' is not win, loss or none", Where(where, "result"), result));
    // The range matters beyond tidiness: ReplayResults resizes a vector to this number, and a
    // negative one would turn into a huge size there.
    const long long rounds = Field(row, "rounds", Kind::Integer, where).get<long long>();
    if (rounds < 0 || rounds > kMaxRounds)
        throw Fault(fmt::format("{}: {} is not from 0 to {}", Where(where, "rounds"), rounds, kMaxRounds));
    Optional(row, "eliminated_at", Kind::Number, where);
    Optional(row, "eliminated_how", Kind::String, where);
    Optional(row, "stop_reason", Kind::String, where);
}

// Stops at the first fault, in the order of the checks below. Keys that are not asked for are
// ignored.
void CheckLayout(const json& document) {
    if (!document.is_object()) throw Fault("not a replay: the document is not a JSON object");
    // Format and version come first, so a foreign document is named as such instead of being
    // reported for some missing field.
    const json& format = Field(document, "format", Kind::String, "");
    if (format != kReplayFormat) throw Fault(fmt::format("format: {} is not {}", format.dump(), kReplayFormat));
    const json& version = Field(document, "version", Kind::Integer, "");
    if (version != kReplayVersion)
        throw Fault(fmt::format("version: {} is not a version this vorrel reads ({})", version.dump(), kReplayVersion));
    Field(document, "mode", Kind::String, "");
    Field(document, "tournament", Kind::Bool, "");
    Fields(document, {"seed", "players"}, Kind::Integer, "");
    Fields(document, {"sampleHz", "duration"}, Kind::Number, "");
    EachObject(document, "people", "", [](const json& person, const std::string& where) {
        Field(person, "actor", Kind::Integer, where);
        Fields(person, {"nickname", "skin"}, Kind::String, where);
    });
    // The scenes are checked before frames and events because their count is the limit for the
    // scene indices in both.
    const size_t scenes = EachObject(document, "scenes", "", [](const json& scene, const std::string& where) {
        Field(scene, "name", Kind::String, where);
        Fields(scene, {"start", "end"}, Kind::Number, where);
        const json& bounds = Field(scene, "bounds", Kind::Array, where);
        if (bounds.size() != 4) throw Fault(fmt::format("{}: not [minX, minZ, maxX, maxZ]", Where(where, "bounds")));
        for (size_t i = 0; i < bounds.size(); ++i) Expect(bounds[i], Kind::Number, Item(Where(where, "bounds"), i));
        EachObject(scene, "level", where, [](const json& box, const std::string& at) {
            Fields(box, {"x", "z", "w", "d", "yaw", "bottom", "top"}, Kind::Number, at);
        });
    }).size();
    const json& frames = EachObject(document, "frames", "", [&](const json& frame, const std::string& where) {
        Field(frame, "t", Kind::Number, where);
        CheckIndex(frame, "scene", scenes, where);
        Fields(frame, {"master", "state"}, Kind::Integer, where);
        // The countdowns' keys are free; only their values must be numbers.
        for (const auto& [key, value] : Field(frame, "countdowns", Kind::Object, where).items())
            Expect(value, Kind::Number, Where(Where(where, "countdowns"), key));
        const json& rows = Field(frame, "characters", Kind::Array, where);
        for (size_t i = 0; i < rows.size(); ++i) CheckCharacter(rows[i], Item(Where(where, "characters"), i));
        EachObject(frame, "objects", where, [](const json& object, const std::string& at) {
            Field(object, "kind", Kind::String, at);
            Fields(object, {"x", "z", "w", "d", "yaw"}, Kind::Number, at);
            Optional(object, "label", Kind::String, at);
        });
    });
    // As a frame must point at an existing scene, asking for one frame also asks for at least one
    // scene.
    if (frames.empty()) throw Fault("frames: the replay has no frames");
    EachObject(document, "events", "",
               [&](const json& event, const std::string& where) { CheckEvent(event, where, scenes); });
    EachObject(document, "results", "", CheckResult);
}

}  // namespace

// Dumps on one line without indentation and leaves non-ASCII text as it is. Invalid UTF-8, say in
// a nickname, is replaced by the Unicode replacement character; the default handler would throw.
std::string ReplayText(const json& document) { return document.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string EncodeReplay(const json& document) {
    std::string text = ReplayText(document);
    // Text of exactly the limit stays plain. Nothing records the choice, since DecodeReplay tells
    // the two forms apart by their first bytes.
    return text.size() > kReplayCompressAbove ? Gzip(text) : text;
}

bool WriteReplay(const std::string& path, const json& document, std::string& error) {
    // The document is encoded in full before the writer is called, so an exception from the
    // compressor leaves before any file is touched.
    return WriteFileAtomically(path, EncodeReplay(document), "replay", false, error);
}

// Takes plain or gzipped bytes and gives a document only when its whole layout holds.
std::optional<json> DecodeReplay(std::string_view bytes, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    // Declared outside the branch because `bytes` becomes a view of this string and is still read
    // by the parser below.
    std::optional<std::string> inflated;
    if (IsGzip(bytes)) {
        inflated = Gunzip(bytes, error);
        if (!inflated) return std::nullopt;
        bytes = *inflated;
    }
    // The last argument turns exceptions off, so bad text gives a discarded value to test for.
    json document = json::parse(bytes, nullptr, false);
    if (document.is_discarded()) {
        error = "not JSON (or the JSON is cut short)";
        return std::nullopt;
    }
    try {
        CheckLayout(document);
    } catch (const Fault& fault) {
        error = fault.what();
        return std::nullopt;
    }
    return document;
}

// Sorts out folders and oversized files before reading, so that they get a message of their own
// and no large buffer.
std::optional<json> ReadReplay(const std::string& path, std::string& error) {
    std::error_code unknown;
    // The error code only keeps the call from throwing. A path that cannot be examined goes on to
    // the open below and ends as "cannot be read".
    if (std::filesystem::is_directory(path, unknown)) {
        error = "is a folder, not a replay file";
        return std::nullopt;
    }
    // The error code must be tested before the size: on failure file_size returns the largest
    // value, and a missing file would be called too large.
    if (const auto size = std::filesystem::file_size(path, unknown); !unknown && size > kMaxDocumentBytes) {
        error = fmt::format("larger than {} MiB", kMaxDocumentBytes >> 20);
        return std::nullopt;
    }
    std::string bytes;
    // Stays false when reading throws part-way, so a partial file is not decoded. An empty file
    // does count as read, and DecodeReplay reports it as empty.
    bool read = false;
    try {
        std::ifstream in(path, std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        read = in && !in.bad();
    } catch (const std::ios_base::failure&) {
        // Reading can fail part-way (a device error); what was read is not the file.
    }
    if (!read) {
        error = "cannot be read";
        return std::nullopt;
    }
    return DecodeReplay(bytes, error);
}

// Rebuilds the part of a match record that the results table needs. Expects a document that passed
// CheckLayout, as at() throws on a missing key. Fields not set here, such as the game seconds and
// `completed`, keep their defaults.
MatchRecord ReplayResults(const json& document) {
    MatchRecord record;
    record.mode = document.at("mode").get<std::string>();
    record.tournament = document.at("tournament").get<bool>();
    record.seed = document.at("seed").get<uint64_t>();
    record.players = document.at("players").get<int>();
    for (const json& row : document.at("results")) {
        ClientRecord client;
        client.actor = row.at("actor").get<int>();
        client.nickname = row.at("nickname").get<std::string>();
        const std::string result = row.at("result").get<std::string>();
        client.result = result == "win" ? Outcome::Win : result == "loss" ? Outcome::Loss : Outcome::None;
        // Only the number of rounds is stored, so the entries are blank and just their count means
        // something.
        client.rounds.resize(row.at("rounds").get<size_t>());
        // An absent or null text becomes an empty string, matching what Optional lets through.
        auto text = [&](const char* key) {
            const auto found = row.find(key);
            return found != row.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        // Stays unset when absent or null, which keeps "not eliminated" apart from an elimination
        // at second 0.
        if (const auto at = row.find("eliminated_at"); at != row.end() && at->is_number()) client.eliminatedAt = at->get<double>();
        client.eliminatedHow = text("eliminated_how");
        client.stopReason = text("stop_reason");
        record.clients.push_back(std::move(client));
    }
    return record;
}

}  // namespace vorrel::bots
