/*
 * Drives bots one frame at a time through ClientContext::Tick and checks them by what reaches the
 * client's Input and what remains in its AudioOutput. A small brain thinks once per tick, and
 * scene objects read the stick it sets in that same tick. Controls, ears, skill and the mode table
 * are also tested without a bot. A bot owns its brain and hooks into the client, so tests keep a
 * raw pointer to the brain and let the client outlive the bot.
 */
#include "bots/bot.h"

#include <gtest/gtest.h>

#include "bots/modes.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

// Pushes the stick forward on even frames and records what the scene read.
struct Pusher : Brain {
    int thoughts = 0;
    void Think(Bot& bot) override {
        ++thoughts;
        // The count has already gone up, so thoughts 1, 2, 3 and 4 give 1, 0, 1 and 0: the first
        // frame pushes.
        bot.Hands().Stick(0, thoughts % 2 ? 1.0f : 0.0f);
    }
};

struct AxisReader : Component {
    std::vector<float> seen;
    void OnUpdate() override { seen.push_back(Input::Current().GetAxis("Vertical")); }
};

TEST(BotTest, ThinksBeforeTheObjectsOfEachFrame) {
    ClientContext client("c", 3);
    AxisReader* reader;
    {
        ContextScope scope(client);
        reader = CreateObject("reader")->Add<AxisReader>();
    }
    auto brain = std::make_unique<Pusher>();
    Pusher* pusher = brain.get();
    Bot bot(client, std::move(brain), 11);
    for (int i = 0; i < 4; ++i) client.Tick(1.0f / 60);
    EXPECT_EQ(pusher->thoughts, 4);
    // Had the bot thought after the objects, each read would be one frame late and the list would
    // begin with 0.
    EXPECT_EQ(reader->seen, (std::vector<float>{1, 0, 1, 0}));
}

TEST(BotTest, PauseLetsGoAndStopsThinking) {
    ClientContext client("c", 3);
    auto brain = std::make_unique<Pusher>();
    Pusher* pusher = brain.get();
    Bot bot(client, std::move(brain), 11);
    client.Tick(1.0f / 60);
    EXPECT_EQ(client.Service<Input>().GetAxis("Vertical"), 1.0f);
    bot.Pause();
    client.Tick(1.0f / 60);
    // The released axis alone would not prove the pause, as a second thought would also set the
    // stick to 0; the count of 1 does.
    EXPECT_EQ(pusher->thoughts, 1);
    EXPECT_EQ(client.Service<Input>().GetAxis("Vertical"), 0.0f);
    bot.Resume();
    client.Tick(1.0f / 60);
    EXPECT_EQ(pusher->thoughts, 2);
}

TEST(BotTest, StopsWhenDestroyed) {
    ClientContext client("c", 3);
    auto brain = std::make_unique<Pusher>();
    {
        Bot bot(client, std::move(brain), 11);
        client.Tick(1.0f / 60);
    }
    client.Tick(1.0f / 60);  // the hook is gone with the bot: no use of a dead brain
    // There is no value to check: a hook left behind would call into the freed brain, and the tick
    // above could crash or trip a sanitizer.
    SUCCEED();
}

TEST(BotTest, SameSeedSameSkillAndDice) {
    ClientContext a("a", 1), b("b", 1);
    // No brain is needed as neither client ticks. The bots second and other share client b, so a
    // difference between them comes from the seed alone.
    Bot first(a, nullptr, 99), second(b, nullptr, 99), other(b, nullptr, 100);
    EXPECT_EQ(first.SkillSetting().level, second.SkillSetting().level);
    EXPECT_EQ(first.Dice().Next(), second.Dice().Next());
    EXPECT_NE(first.SkillSetting().level, other.SkillSetting().level);
}

TEST(ControlsTest, TapPressesOnlyAButtonAPersonCouldPress) {
    ClientContext client("c", 3);
    ContextScope scope(client);
    Button* button = CreateObject("jump")->Add<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Controls hands(client);
    EXPECT_TRUE(hands.Tap(button));
    button->interactable = false;
    EXPECT_FALSE(hands.Tap(button));
    // Made interactable again, so that the next refusal can come only from the inactive object.
    button->interactable = true;
    button->gameObject().SetActive(false);
    EXPECT_FALSE(hands.Tap(button));
    EXPECT_FALSE(hands.Tap(static_cast<Button*>(nullptr)));
    EXPECT_EQ(clicks, 1);
}

TEST(ControlsTest, SticksAreClampedAndLetGo) {
    ClientContext client("c", 3);
    StickAxes axes;
    axes.cameraHorizontal = "CamX";
    Controls hands(client, axes);
    hands.Stick(2.0f, -3.0f);
    hands.CameraStick(-5.0f, 0.5f);
    Input& input = client.Service<Input>();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), -1.0f);
    EXPECT_EQ(input.GetAxis("CamX"), -1.0f);
    EXPECT_TRUE(hands.StickHeld());
    hands.LetGo();
    EXPECT_FALSE(hands.StickHeld());
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("CamX"), 0.0f);
}

PlayRecord Sound(std::string clip, float heardVolume = 1) {
    PlayRecord sound;
    sound.clip = std::move(clip);
    sound.heardVolume = heardVolume;
    return sound;
}

TEST(EarsTest, HearsEachAudibleSoundOnce) {
    ClientContext client("c", 3);
    AudioOutput& out = client.Service<AudioOutput>();
    Ears ears(client);
    out.Record(Sound("call"));
    out.Record(Sound("hum", 0));
    auto first = ears.Listen();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(Ears::Audible(first[0]));
    EXPECT_FALSE(Ears::Audible(first[1]));
    EXPECT_TRUE(ears.Listen().empty());
    // Clearing empties the log under the ears. A bare index of 2 kept from the first call would
    // skip the new sound, now at position 0.
    out.ClearPlayLog();
    out.Record(Sound("call again"));
    auto after = ears.Listen();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].clip, "call again");
}

TEST(EarsTest, TheClientForgetsWhatTheEarsHaveHeard) {
    ClientContext client("c", 3);
    AudioOutput& out = client.Service<AudioOutput>();
    Ears ears(client);
    out.Record(Sound("first"));
    out.Record(Sound("second"));
    ASSERT_EQ(ears.Listen().size(), 2u);
    out.Record(Sound("third"));
    auto fresh = ears.Listen();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].clip, "third");
    // A call drops what earlier calls returned and keeps what it returns itself: first and second
    // are gone, third stays. PlayCount still counts all three.
    ASSERT_EQ(out.PlayLog().size(), 1u) << "only what the last call handed out is kept";
    EXPECT_EQ(out.PlayCount(), 3u);
    out.Record(Sound("fourth"));
    // Ignore drops both third, already heard, and fourth, never heard, so Listen has nothing to
    // return.
    ears.Ignore();
    EXPECT_TRUE(out.PlayLog().empty());
    EXPECT_TRUE(ears.Listen().empty());
}

// Records every sound it hears.
struct Listener : Brain {
    std::vector<std::string> heard;
    void Think(Bot& bot) override {
        for (const PlayRecord& sound : bot.Hearing().Listen()) heard.push_back(sound.clip);
    }
    // A brain that answers true keeps the client's log until it listens; Pusher does not override
    // this, and its client's sounds are dropped at the tick.
    bool Hears() const override { return true; }
};

TEST(BotTest, SoundsPassUnheardOnlyForABrainThatNeverListens) {
    ClientContext deaf("deaf", 3), listening("listening", 4);
    Bot deafBot(deaf, std::make_unique<Pusher>(), 11);
    auto brain = std::make_unique<Listener>();
    Listener* listener = brain.get();
    Bot listeningBot(listening, std::move(brain), 12);
    for (ClientContext* client : {&deaf, &listening}) {
        client->Service<AudioOutput>().Record(Sound("step"));
        client->Tick(1.0f / 60);
    }
    EXPECT_TRUE(deaf.Service<AudioOutput>().PlayLog().empty());
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"step"}));
    listeningBot.Pause();
    listening.Service<AudioOutput>().Record(Sound("call"));
    listening.Tick(1.0f / 60);
    // The paused tick neither calls Think nor drops the sound, so call is still in the log for the
    // first thought after the resume.
    listeningBot.Resume();
    listening.Tick(1.0f / 60);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"step", "call"})) << "a paused bot hears on when it resumes";
}

TEST(SkillTest, SharperPlayersReactFasterAndSlipLess) {
    Skill clumsy = Skill::OfLevel(0), sharp = Skill::OfLevel(1), beyond = Skill::OfLevel(7);
    EXPECT_GT(clumsy.reactionTime, sharp.reactionTime);
    EXPECT_GT(clumsy.carelessness, 0.0f);
    EXPECT_EQ(sharp.carelessness, 0.0f);
    // Levels above 1 are cut to 1, so asking for 7 gives the same level as the sharpest player.
    EXPECT_EQ(beyond.level, 1.0f);
    Random dice(5);
    for (int i = 0; i < 100; ++i) {
        float d = clumsy.ReactionDelay(dice);
        EXPECT_GE(d, clumsy.reactionTime * 0.8f);
        EXPECT_LE(d, clumsy.reactionTime * 1.2f);
        EXPECT_FALSE(sharp.Slips(dice));
    }
}

ModeEntry Entry(std::string name, int gameMode, std::string scene = "") {
    ModeEntry entry;
    entry.name = std::move(name);
    entry.gameMode = gameMode;
    entry.scene = std::move(scene);
    return entry;
}

TEST(ModeTableTest, FindsByNameAndNumber) {
    ModeTable modes;
    modes.Add(Entry("puppets", 1));
    modes.Add(Entry("parkour", 2));
    // Adding a name again replaces the entry in its old place: puppets gains its scene, and
    // NameList still has it once and first.
    modes.Add(Entry("puppets", 1, "PuppetsScene"));
    ASSERT_TRUE(modes.Find("puppets"));
    EXPECT_EQ(modes.Find("puppets")->scene, "PuppetsScene");
    EXPECT_EQ(modes.FindByGameMode(2)->name, "parkour");
    EXPECT_EQ(modes.Find("chess"), nullptr);
    EXPECT_EQ(modes.NameList(), "puppets, parkour");
}

}  // namespace
