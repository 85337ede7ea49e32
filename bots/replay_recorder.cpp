/*
 * Builds a timeline in memory from the live state of the clients, then turns it into the JSON
 * replay document. Each AfterStep picks one client to look through and has Follow settle which
 * scene and master the step belongs to; the other steps run after that because they rely on the
 * scene entry and active round it has confirmed. Character and object samples go into two flat
 * arrays shared by the whole recording, and a frame holds a start index and a count into each.
 * Document leaves these stores unchanged and rounds numbers as it writes them, so the recording
 * itself keeps full precision.
 */
#include "bots/replay_recorder.h"

#include <cmath>
#include <fmt/format.h>

#include "bots/replay_file.h"
#include "game/character/character.h"
#include "game/core/property_keys.h"
#include "game/core/round_lifecycle.h"
#include "game/network/chat_ui_controller.h"
#include "net/client/net_client.h"
#include "scenes/templates/character_templates.h"

namespace vorrel::bots {

using Client::Net::Extension::RoomPropertyType;
using Kavo::Character::Character;
using Kavo::Game::CharacterState;
using Kavo::Game::ChatUIController;
using Kavo::Game::RoundLifecycle;
using nlohmann::json;

namespace {

// A property that is absent or of another type reads as 0, so in a frame an unset countdown looks
// the same as one that stands at 0.
int IntProperty(const net::Room& room, std::string_view key) {
    const net::PropertyValue* value = room.Property(key);
    return value && value->Is<int>() ? value->As<int>() : 0;
}

// Metres and seconds to two decimals, angles to one, times to milliseconds: small files.
double Round(double value, double scale) { return std::round(value * scale) / scale; }
double Metres(double value) { return Round(value, 100); }
double Degrees(double value) {
    // Rounding comes before the wrap because it can itself reach a full turn: 359.97 rounds to
    // 360.0 and is written as 0.
    const double rounded = Round(value, 10);
    return rounded >= 360 ? rounded - 360 : rounded;
}
double Seconds(double value) { return Round(value, 1000); }

// The skin a character wears, from the data it was created with.
std::string SkinColour(const Character& character) {
    int skin = 0;
    if (const net::NetView* view = character.netViewProcessor; view && view->InstantiationData().size() > 1)
        if (const net::PropertyValue& value = view->InstantiationData()[1]; value.Is<int>()) skin = value.As<int>();
    // Skins count from 1, so the 0 left by missing or mistyped data lands here too and gives the
    // neutral grey.
    if (skin < 1 || skin > Kavo::Scenes::kSkinCount) return "#9e9e9e";
    const Color c = Kavo::Scenes::SkinColor(skin);
    // Clamping keeps a channel within two hex digits; 0.5 becomes 127.5, rounds to 128 and prints
    // as 80.
    auto byte = [](float part) { return static_cast<int>(std::lround(std::clamp(part, 0.0f, 1.0f) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

float Heading(const Character& character) {
    const Transform& facing = character.ModelRoot ? *character.ModelRoot : character.transform();
    const Vector3 forward = facing.Forward();
    return HeadingDegrees(forward.x, forward.z);
}

}  // namespace

// Unseen would also read as alive, but Sample runs after NoteCharacters in the same step, so the
// marks it stores have been set by then.
const char* ReplayRecorder::MarkName(Mark mark) {
    switch (mark) {
        case Mark::Passed: return "passed";
        case Mark::Eliminated: return "eliminated";
        default: return "alive";
    }
}

ReplayRecorder::ReplayRecorder(Crew& c, const ModeEntry& m) : crew(c), mode(m) {}

// Keeps searching past the first seat in the room, since a later one may be the master. Null means
// no seat is in a room, and AfterStep then records nothing.
ClientContext* ReplayRecorder::FindMaster() const {
    ClientContext* first = nullptr;
    for (int i = 0; i < crew.Size(); ++i) {
        BotSeat& seat = crew.Seat(i);
        if (!seat.InRoom()) continue;
        if (seat.Net().IsMasterClient()) return &seat.Client();
        if (!first) first = &seat.Client();
    }
    return first;
}

// The actor number is the index itself: actor 5 on an empty list makes entries 0 to 5, the new
// ones Unseen. Growing can move the entries, so a returned reference must not be held across
// another Track call.
ReplayRecorder::ActorTrack& ReplayRecorder::Track(int actor) {
    const size_t index = actor > 0 ? static_cast<size_t>(actor) : 0;
    if (index >= actors.size()) actors.resize(index + 1);
    return actors[index];
}

void ReplayRecorder::AfterStep(double now) {
    ClientContext* seen = FindMaster();
    if (!seen) return;
    ContextScope scope(*seen);
    if (!Follow(*seen, now)) return;
    // Runs ahead of the sampling gate, so a pass or elimination between two samples still gets the
    // time of its own step.
    NoteCharacters(now);
    // The small tolerance stops a clock that lands a rounding error short of the due time from
    // losing a whole step.
    if (now + 1e-9 < nextSample) return;
    // Counted from this sample rather than from the time it was due, so a pause is not followed by
    // a burst. With steps of 0.03 s, samples fall at 0, 0.12 and 0.24, a little under kSampleHz.
    nextSample = now + 1.0 / kSampleHz;
    NoteChat(now);
    Sample(now);
}

bool ReplayRecorder::Follow(ClientContext& seen, double now) {
    const size_t loads = seen.scenes.History().size();
    const bool newMaster = &seen != master;
    if (newMaster) {
        masterActor = seen.Service<net::NetClient>().LocalPlayer().ActorNumber();
        // The first client followed is no hand-over, so it makes no event.
        if (master) events.push_back({now, "master", masterActor, 0, {}, {}});
        // What the new master's chat shows was recorded from the one before.
        chatSeen.clear();
        if (ChatUIController* chat = ChatUIController::Instance) chatSeen = chat->chatMessageArgs;
    }
    // Load counts of two different clients cannot be compared, so right after a hand-over only a
    // different scene name opens a new scene.
    const bool loaded = newMaster ? false : loads != masterLoads;
    master = &seen;
    masterLoads = loads;
    RoundLifecycle* lifecycle = RoundLifecycle::Active;
    // NoteCharacters and Sample use RoundLifecycle::Active without a check of their own and depend
    // on this one.
    if (!lifecycle) return false;
    const std::string& name = seen.scenes.ActiveScene();
    // The load flag matters when the same scene is loaded again, which its name alone would not
    // show.
    if (!scenes.empty() && !loaded && scenes.back().name == name) return true;
    if (!scenes.empty()) scenes.back().end = now;
    scenes.push_back({name, now, now, StaticOutline(seen.world)});
    events.push_back({now, "scene", 0, static_cast<int>(scenes.size()) - 1, {}, {}});
    // Marks start over with the scene, so a player eliminated in the last one can be alive, and be
    // eliminated, again.
    actors.clear();
    chatSeen.clear();
    if (ChatUIController* chat = ChatUIController::Instance) chatSeen = chat->chatMessageArgs;
    return true;
}

void ReplayRecorder::NoteCharacters(double now) {
    for (const Character* character : *Character::Characters) {
        const int actor = character->ID();
        if (actor <= 0) continue;
        ActorTrack& track = Track(actor);
        if (!track.known) {
            track.known = true;
            bool listed = false;
            // The known flag is cleared with every new scene while people lasts for the whole
            // recording; this search keeps a returning player to one entry, with the nickname and
            // skin first seen.
            for (const Person& person : people) listed = listed || person.actor == actor;
            if (!listed) people.push_back({actor, character->NickName(), SkinColour(*character)});
        }
        const int state = static_cast<int>(character->characterState());
        const Mark mark = state == static_cast<int>(CharacterState::Dead) ? Mark::Eliminated
                          : character->isPass                             ? Mark::Passed
                                                                          : Mark::Alive;
        // Only a change from Alive or Passed counts: a character already dead when first seen in a
        // scene makes no event, nor does one that stays dead.
        if (mark == Mark::Eliminated && (track.mark == Mark::Alive || track.mark == Mark::Passed)) {
            const int roundState = static_cast<int>(RoundLifecycle::Active->CurState());
            // The character state passed here is the one from the previous look, before death
            // replaced it; that is why the track is updated at the end of the loop.
            std::string cause = mode.describeElimination ? mode.describeElimination(roundState, track.characterState) : "";
            events.push_back({now, "elimination", actor, 0, {}, std::move(cause)});
        } else if (mark == Mark::Passed && track.mark == Mark::Alive) {
            events.push_back({now, "passed", actor, 0, {}, {}});
        }
        track.mark = mark;
        track.characterState = state;
    }
}

void ReplayRecorder::NoteChat(double now) {
    const ChatUIController* chat = ChatUIController::Instance;
    if (!chat || chat->chatMessageArgs == chatSeen) return;
    // The list drops its oldest lines as new ones come: the new lines follow the longest tail of
    // what was seen that starts the list now.
    const auto& shown = chat->chatMessageArgs;
    // With A B C seen and B C D shown, a tail of three fails, the tail B C matches, and D alone is
    // new. With no overlap kept falls to 0 and the whole list is recorded.
    size_t kept = std::min(chatSeen.size(), shown.size());
    for (; kept > 0; --kept)
        if (std::equal(chatSeen.end() - static_cast<std::ptrdiff_t>(kept), chatSeen.end(), shown.begin())) break;
    for (size_t i = kept; i < shown.size(); ++i)
        events.push_back({now, "chat", shown[i].playerId, 0, shown[i].nickname, shown[i].msgInfo});
    chatSeen = shown;
}

void ReplayRecorder::Sample(double now) {
    const net::Room* room = master->Service<net::NetClient>().CurrentRoom();
    Frame frame{};
    frame.t = now;
    frame.scene = static_cast<int>(scenes.size()) - 1;
    frame.master = masterActor;
    frame.state = static_cast<int>(RoundLifecycle::Active->CurState());
    if (room) {
        frame.enterArena = IntProperty(*room, RoomPropertyType::EnterArenaCountdown);
        frame.roundStart = IntProperty(*room, RoomPropertyType::RoundStartCountdown);
        frame.running = IntProperty(*room, RoomPropertyType::GameRunningTime);
    }
    // The start is taken before appending and the count after: with 40 samples stored and 6 added,
    // the frame holds 40 and 6.
    frame.firstCharacter = static_cast<uint32_t>(characters.size());
    for (const Character* character : *Character::Characters) {
        if (character->ID() <= 0) continue;
        const Vector3 p = character->transform().Position();
        characters.push_back({character->ID(), p.x, p.y, p.z, Heading(*character), Track(character->ID()).mark});
    }
    frame.characters = static_cast<uint32_t>(characters.size()) - frame.firstCharacter;
    frame.firstObject = static_cast<uint32_t>(objects.size());
    // This must append and leave earlier entries in place, or the ranges held by earlier frames
    // would point at the wrong objects.
    RoundLifecycle::Active->ListVisibleObjects(objects);
    frame.objects = static_cast<uint32_t>(objects.size()) - frame.firstObject;
    frames.push_back(frame);
}

json ReplayRecorder::Document(const MatchRecord& record) const {
    json peopleJson = json::array();
    for (const Person& person : people)
        peopleJson.push_back({{"actor", person.actor}, {"nickname", person.nickname}, {"skin", person.skin}});

    json scenesJson = json::array();
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Scene& scene = scenes[i];
        json level = json::array();
        float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
        for (size_t b = 0; b < scene.level.size(); ++b) {
            const OutlineBox& box = scene.level[b];
            // The turned box reaches this far along x and z from its centre.
            const float radians = box.yaw * 0.017453292f;
            // Absolute values make the reach hold for any turn: a box 4 wide and 2 deep at 90
            // degrees reaches 1 along x and 2 along z.
            const float sine = std::fabs(std::sin(radians)), cosine = std::fabs(std::cos(radians));
            const float reachX = 0.5f * (box.w * cosine + box.d * sine);
            const float reachZ = 0.5f * (box.w * sine + box.d * cosine);
            // Starting from the first box rather than from 0 keeps the origin out of the bounds of
            // a level that lies away from it. A level without boxes keeps four zeros.
            if (b == 0) minX = maxX = box.x, minZ = maxZ = box.z;
            minX = std::min(minX, box.x - reachX), maxX = std::max(maxX, box.x + reachX);
            minZ = std::min(minZ, box.z - reachZ), maxZ = std::max(maxZ, box.z + reachZ);
            level.push_back({{"x", Metres(box.x)}, {"z", Metres(box.z)}, {"w", Metres(box.w)}, {"d", Metres(box.d)},
                             {"yaw", Degrees(box.yaw)}, {"bottom", Metres(box.bottom)}, {"top", Metres(box.top)}});
        }
        // The last scene was never closed by a following one and its stored end is still its
        // start, so the match's length stands in.
        const double end = i + 1 == scenes.size() ? record.gameSeconds : scene.end;
        scenesJson.push_back({{"name", scene.name},
                              {"start", Seconds(scene.start)},
                              {"end", Seconds(end)},
                              {"bounds", {Metres(minX), Metres(minZ), Metres(maxX), Metres(maxZ)}},
                              {"level", std::move(level)}});
    }

    json framesJson = json::array();
    for (const Frame& frame : frames) {
        json rows = json::array();
        for (uint32_t i = 0; i < frame.characters; ++i) {
            const CharacterSample& c = characters[frame.firstCharacter + i];
            // A row is a plain array read by position, so the order of its values is part of the
            // format.
            rows.push_back({c.actor, Metres(c.x), Metres(c.y), Metres(c.z), Degrees(c.heading),
                            MarkName(c.mark)});
        }
        json objectsJson = json::array();
        for (uint32_t i = 0; i < frame.objects; ++i) {
            const Kavo::Game::VisibleObject& o = objects[frame.firstObject + i];
            objectsJson.push_back({{"kind", o.kind}, {"x", Metres(o.x)}, {"z", Metres(o.z)}, {"w", Metres(o.w)},
                                   {"d", Metres(o.d)}, {"yaw", Degrees(o.yaw)}, {"label", o.label}});
        }
        framesJson.push_back({{"t", Seconds(frame.t)},
                              {"scene", frame.scene},
                              {"master", frame.master},
                              {"state", frame.state},
                              {"countdowns", {{"b", frame.enterArena}, {"c", frame.roundStart}, {"d", frame.running}}},
                              {"characters", std::move(rows)},
                              {"objects", std::move(objectsJson)}});
    }

    json eventsJson = json::array();
    for (const Event& e : events) {
        json event = {{"t", Seconds(e.t)}, {"kind", e.kind}};
        // The view makes the comparisons below go by text; comparing the raw pointers would go by
        // address.
        const std::string_view kind = e.kind;
        if (kind == "scene") {
            event["scene"] = e.scene;
        } else {
            event["actor"] = e.actor;
            if (kind == "elimination") event["cause"] = e.text;
            if (kind == "chat") event["nickname"] = e.nickname, event["text"] = e.text;
        }
        eventsJson.push_back(std::move(event));
    }

    json results = json::array();
    for (const ClientRecord& c : record.clients)
        results.push_back({{"actor", c.actor},
                           {"nickname", c.nickname},
                           {"result", OutcomeName(c.result)},
                           {"rounds", c.rounds.size()},
                           {"eliminated_at", c.eliminatedAt ? json(*c.eliminatedAt) : json(nullptr)},
                           {"eliminated_how", c.eliminatedHow.empty() ? json(nullptr) : json(c.eliminatedHow)},
                           {"stop_reason", c.stopReason.empty() ? json(nullptr) : json(c.stopReason)}});

    // The duration is the time of the last sample, so it can fall short of the last scene's end,
    // which comes from the match's clock.
    return {{"format", kReplayFormat},
            {"version", kReplayVersion},
            {"mode", record.mode},
            {"tournament", record.tournament},
            {"seed", record.seed},
            {"players", record.players},
            {"sampleHz", kSampleHz},
            {"duration", frames.empty() ? 0.0 : Seconds(frames.back().t)},
            {"people", std::move(peopleJson)},
            {"scenes", std::move(scenesJson)},
            {"frames", std::move(framesJson)},
            {"events", std::move(eventsJson)},
            {"results", std::move(results)}};
}

}  // namespace vorrel::bots
