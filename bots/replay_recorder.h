// Records a match as one client saw it: at every moment the room's master client among the
// clients given (following the hand-over), or the first of them in the room when the master is
// in another process. About ten times a second it samples the characters, the round state and
// countdowns and the mode's own objects; every step it notes eliminations, passes and changes
// of master; it reads the chat shown. It only reads the clients, as the watchers do.
//
//     ReplayRecorder recorder(match.Bots(), mode);
//     MatchRecord record = match.Run([&](Match& m) { recorder.AfterStep(m.Sim().Now()); });
//     nlohmann::json replay = recorder.Document(record);
//
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bots/crew.h"
#include "bots/modes.h"
#include "bots/record.h"
#include "engine/physics/static_outline.h"
#include "game/core/visible_object.h"
#include "game/network/chat_message_args.h"

namespace vorrel::bots {

class ReplayRecorder {
public:
    static constexpr double kSampleHz = 10;

    ReplayRecorder(Crew& crew, const ModeEntry& mode);

    /// Reads the clients after a step of the match; `now` is the match's clock.
    void AfterStep(double now);

    /// The replay document of what was recorded, ending with the match's results.
    nlohmann::json Document(const MatchRecord& record) const;

private:
    enum class Mark : uint8_t { Unseen, Alive, Passed, Eliminated };
    struct ActorTrack {
        Mark mark = Mark::Unseen;
        int characterState = 0;
        bool known = false;
    };
    struct Person {
        int actor;
        std::string nickname;
        std::string skin;
    };
    struct Scene {
        std::string name;
        double start;
        double end;
        std::vector<OutlineBox> level;
    };
    struct CharacterSample {
        int actor;
        float x, y, z, heading;
        Mark mark;
    };
    struct Frame {
        double t;
        int scene, master, state, enterArena, roundStart, running;
        uint32_t firstCharacter, characters, firstObject, objects;
    };
    struct Event {
        double t;
        const char* kind;
        int actor;
        int scene;
        std::string nickname;
        std::string text;
    };

    static const char* MarkName(Mark mark);
    ClientContext* FindMaster() const;
    /// A new master, a new scene; false while the master is in no mode scene.
    bool Follow(ClientContext& master, double now);
    void NoteCharacters(double now);
    void NoteChat(double now);
    void Sample(double now);
    ActorTrack& Track(int actor);

    Crew& crew;
    const ModeEntry& mode;
    ClientContext* master = nullptr;
    size_t masterLoads = 0;
    int masterActor = 0;
    double nextSample = 0;

    std::vector<ActorTrack> actors;
    std::vector<Kavo::Game::ChatMessageArgs> chatSeen;
    std::vector<Person> people;
    std::vector<Scene> scenes;
    std::vector<Frame> frames;
    std::vector<CharacterSample> characters;
    std::vector<Kavo::Game::VisibleObject> objects;
    std::vector<Event> events;
};

}  // namespace vorrel::bots
