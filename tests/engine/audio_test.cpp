/*
 * Drives audio sources frame by frame on a client's own clock and checks their playing time, their
 * state and the log of started sounds. A source is made on a game object, moves on when the client
 * ticks, and reports its plays to the AudioOutput service of the current client. The fixture keeps
 * one client current for the whole test, so sources and output find each other through it. The
 * last test feeds the output directly and covers how the log numbers its records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"

using namespace vorrel;

namespace {

class AudioTest : public ::testing::Test {
protected:
    // Builds the source in whichever client is current and gives it a clip of the wanted length in
    // seconds. The source does not play until the test says so.
    AudioSource* MakeSource(const char* name, float length) {
        AudioSource* source = CreateObject(name)->Add<AudioSource>();
        source->clip = std::make_shared<AudioClip>(AudioClip{"clip", length});
        return source;
    }
    // A quarter second is exact in binary, so summed frame times carry no rounding error.
    void Run(int frames, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) ctx.Tick(dt);
    }
    ClientContext ctx{"audio", 5};
    // Declared after ctx, so it is made later and undone earlier; it refers to ctx and must not
    // outlive it.
    ContextScope scope{ctx};
};

TEST_F(AudioTest, PlaybackAdvancesWithPitchAndStopsAtTheEnd) {
    struct Case {
        float pitch;
        bool loop;
        int frames;
        bool playing;
        float time;
    };
    // A 1-second clip stepped in quarter seconds.
    const Case cases[] = {
        {1, false, 3, true, 0.75f}, {1, false, 4, false, 0},   {2, false, 1, true, 0.5f},
        {2, false, 2, false, 0},    {2, true, 3, true, 0.5f},  {0.5f, false, 6, true, 0.75f},
        {0, false, 8, true, 0},
    };
    // At pitch 2 a frame covers 0.5 s: two frames reach the end of the clip, which stops it and
    // puts the time back to 0. With looping, three frames make 1.5 s, which wraps to 0.5 s. At
    // pitch 0 the source counts as playing but stays at 0.
    for (const Case& c : cases) {
        AudioSource* source = MakeSource("speaker", 1);
        source->pitch = c.pitch;
        source->loop = c.loop;
        ctx.Tick(0);  // the source's first frame
        source->Play();
        Run(c.frames);
        EXPECT_EQ(source->IsPlaying(), c.playing) << c.pitch << " " << c.frames;
        EXPECT_FLOAT_EQ(source->Time(), c.time) << c.pitch << " " << c.frames;
        Destroy(&source->gameObject());
    }
}

TEST_F(AudioTest, PauseHoldsTheTimeAndStopRewinds) {
    AudioSource* source = MakeSource("speaker", 2);
    ctx.Tick(0);
    source->Play();
    Run(2);
    source->Pause();
    Run(2);
    EXPECT_TRUE(source->IsPaused());
    // Two frames of 0.25 s before the pause count, the two during it do not.
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
    source->UnPause();
    Run(1);
    EXPECT_FLOAT_EQ(source->Time(), 0.75f);
    // Hiding the object acts like Stop: the source no longer plays and its time is back at 0
    // without a frame in between.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0);
}

// Starts a source from its own OnUpdate, in the middle of the frame's walk.
class Starter : public Component {
public:
    AudioSource* source = nullptr;
    int startOnFrame = -1;
    int frame = 0;
    void OnUpdate() override {
        // The comparison uses the count before this update, so 4 means the fifth update. The
        // default of -1 is not met, since the count starts at 0.
        if (frame++ == startOnFrame) source->Play();
    }
};

TEST_F(AudioTest, ASilentSourceAdvancesAgainFromTheFrameItIsPlayedIn) {
    // A starter made before the source plays it ahead of it in the frame, one made after it
    // behind it: the source advances in the same frame in the first case only.
    for (const bool starterFirst : {true, false}) {
        // Creation order decides the order of updates, so making the starter before or after the
        // source picks the case.
        Starter* starter = starterFirst ? CreateObject("starter")->Add<Starter>() : nullptr;
        AudioSource* source = MakeSource("speaker", 10);
        if (!starter) starter = CreateObject("starter")->Add<Starter>();
        starter->source = source;
        starter->startOnFrame = 4;
        // The starter's count runs from 0 to 4 here, so Play falls in the last of the five frames.
        Run(5);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FLOAT_EQ(source->Time(), starterFirst ? 0.25f : 0) << starterFirst;
        Run(2);
        EXPECT_FLOAT_EQ(source->Time(), starterFirst ? 0.75f : 0.5f) << starterFirst;
        source->Pause();
        Run(3);
        source->UnPause();
        // UnPause comes between frames, so creation order plays no part and both cases gain one
        // full frame of 0.25 s.
        Run(1);
        EXPECT_FLOAT_EQ(source->Time(), starterFirst ? 1.0f : 0.75f) << starterFirst;
        Destroy(&source->gameObject());
        Destroy(&starter->gameObject());
        // Destruction waits for the end of a frame; this one of zero length clears both objects
        // away before the next round builds its own.
        ctx.Tick(0);
    }
}

TEST_F(AudioTest, PlayLogRecordsEverySoundWithTheOutputVolume) {
    AudioSource* source = MakeSource("Doll", 3);
    source->volume = 0.5f;
    source->pitch = 1.25f;
    auto shout = std::make_shared<AudioClip>(AudioClip{"shout", 1});
    // Two frames put the client's clock at 0.5 s, the time the first record must carry.
    Run(2);
    source->Play();
    AudioOutput& output = AudioOutput::Current();
    output.SetVolume(0);
    // The record's volume is the source's times the shot's, 0.5 * 0.5 = 0.25. The heard volume
    // also takes in the output's volume at that moment, which is 0.
    source->PlayOneShot(shout, 0.5f);
    output.SetVolume(1);
    // Without a clip there is nothing to play, and the log stays at two records.
    source->PlayOneShot(nullptr);

    ASSERT_EQ(output.PlayLog().size(), 2u);
    const PlayRecord& first = output.PlayLog()[0];
    EXPECT_EQ(first.clip, "clip");
    EXPECT_EQ(first.source, "Doll");
    EXPECT_EQ(first.pitch, 1.25f);
    EXPECT_EQ(first.volume, 0.5f);
    EXPECT_EQ(first.heardVolume, 0.5f);
    EXPECT_FALSE(first.oneShot);
    EXPECT_DOUBLE_EQ(first.time, 0.5);
    const PlayRecord& muted = output.PlayLog()[1];
    EXPECT_EQ(muted.clip, "shout");
    EXPECT_EQ(muted.volume, 0.25f);
    EXPECT_EQ(muted.heardVolume, 0);
    EXPECT_TRUE(muted.oneShot);
    EXPECT_EQ(output.CountPlays("shout"), 1);
}

TEST_F(AudioTest, DisabledSourcePlaysNothingAndClientsKeepTheirOwnLog) {
    AudioSource* source = MakeSource("speaker", 1);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    source->Play();

    ClientContext other("other", 6);
    ContextScope otherScope(other);
    // The newer scope makes the other client current, so the first client's output has to be asked
    // for through ctx below.
    EXPECT_TRUE(AudioOutput::Current().PlayLog().empty());
    AudioOutput::Current().SetVolume(0.3f);
    // The one record is from the second Play; the call on the disabled source left none.
    EXPECT_EQ(ctx.Service<AudioOutput>().PlayLog().size(), 1u);
    EXPECT_EQ(ctx.Service<AudioOutput>().Volume(), 1);
}

TEST(AudioOutputTest, ForgottenSoundsKeepTheirNumbers) {
    ClientContext client("c", 3);
    AudioOutput& output = client.Service<AudioOutput>();
    for (const char* clip : {"a", "b", "c"}) output.Record({clip, "src"});
    // The records are numbered 0, 1 and 2 as they come in. This drops 0 and 1, while PlayCount
    // still says 3 because it counts what was ever recorded.
    output.ForgetBefore(2);
    ASSERT_EQ(output.PlayLog().size(), 1u);
    EXPECT_EQ(output.PlayLog()[0].clip, "c");
    EXPECT_EQ(output.PlayCount(), 3u);
    EXPECT_EQ(output.PlaysFrom(0).size(), 1u) << "forgotten sounds are not handed out";
    // Number 3 is one past the last record and 7 lies further on; both give an empty result and no
    // error.
    EXPECT_TRUE(output.PlaysFrom(3).empty());
    EXPECT_TRUE(output.PlaysFrom(7).empty());
    output.ForgetBefore(1);
    EXPECT_EQ(output.PlayLog().size(), 1u) << "forgetting never goes back";
    output.ClearPlayLog();
    EXPECT_TRUE(output.PlayLog().empty());
    output.Record({"d", "src"});
    // Clearing the log does not restart the numbers, so the next sound gets 3.
    ASSERT_EQ(output.PlaysFrom(3).size(), 1u);
    EXPECT_EQ(output.PlaysFrom(3)[0].clip, "d");
}

}  // namespace
