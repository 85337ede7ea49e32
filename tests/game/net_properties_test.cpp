/*
 * Checks the typed property helpers across simulated clients: a write runs as one client, the
 * simulation advances until the change arrives, and per-client counters show how often it was
 * sent. Waiting for the first arrival matters, because a repeated write can only be recognised as
 * equal once the value is known. Reads without a room, or of a value with the wrong type, fall
 * back to defaults.
 */
#include <string>

#include "game/core/net_property_extensions.h"
#include "game/core/knockout_mode.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode.h"
#include "game/modes/puppets/puppets_mode.h"
#include "room_fixture.h"

namespace Kavo::Game::testing {
namespace {

using Client::Net::Extension::NetPropertyExtensions;

class NetPropertiesTest : public RoomTest {};

TEST_F(NetPropertiesTest, AnEqualValueOrTheSameTextIsNotSentAgain) {
    Start(2);
    Gather(2);
    auto* room = RoomOf(0);
    On(0, [&] {
        NetPropertyExtensions::SetRoomProperty(room, "b", 5);
        NetPropertyExtensions::SetRoomProperty(room, "a41", "3_2");
        NetPropertyExtensions::SetRoomProperty(room, "c", 0);  // a missing int already reads 0
    });
    ASSERT_TRUE(RunUntil([&] { return Counted(1).roomChanges["a41"] == 1 && Counted(1).roomChanges["b"] == 1; }));
    On(0, [&] {
        NetPropertyExtensions::SetRoomProperty(room, "b", 5);
        NetPropertyExtensions::SetRoomProperty(room, "a41", std::string("3_2"));
        // This write does change something, and its arrival at client 1 shows that traffic was
        // flowing while the repeated writes left the counters alone.
        PuppetsMode::SetEnterArenaCountdown(5);
    });
    // The other client has already received 5, so its own write of 5 is dropped as well.
    On(1, [&] { NetPropertyExtensions::SetRoomProperty(RoomOf(1), "b", 5); });
    Sim().RunFor(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Counted(i).roomChanges["b"], 1) << "client " << i;
        EXPECT_EQ(Counted(i).roomChanges["a41"], 1) << "client " << i;
        EXPECT_EQ(Counted(i).roomChanges.count("c"), 0u) << "client " << i;
    }
    EXPECT_EQ(On(1, [] { return PuppetsMode::EnterArenaCountdown(); }), 5);
}

TEST_F(NetPropertiesTest, AnEmptyTextIsSentWhereNoTextIsStored) {
    Start(2);
    Gather(2);
    // Unlike an int of 0, which is not sent when the property is missing, an empty text is sent,
    // although a missing text also reads as empty.
    On(0, [&] { NetPropertyExtensions::SetRoomProperty(RoomOf(0), "m1_3", ""); });
    ASSERT_TRUE(RunUntil([&] { return Counted(1).roomChanges["m1_3"] == 1; }));
    EXPECT_EQ(NetPropertyExtensions::GetRoomProperty<std::string>(RoomOf(1), "m1_3"), "");
}

TEST_F(NetPropertiesTest, PlayerPropertiesAreSetIfChangedAndAddedUp) {
    Start(2);
    Gather(2);
    auto* me = &Net(1).LocalPlayer();
    On(1, [&] { NetPropertyExtensions::SetPlayerProperty(me, "c", 80); });
    ASSERT_TRUE(RunUntil([&] { return Counted(1).playerChanges["c"] == 1; }));
    On(1, [&] { NetPropertyExtensions::SetPlayerProperty(me, "c", 80); });
    // Gives an unwanted second update time to arrive before the counter is read.
    Sim().RunFor(0.5);
    EXPECT_EQ(Counted(0).playerChanges["c"], 1);
    On(1, [&] { NetPropertyExtensions::AddPlayerProperty(me, "c", 40); });
    ASSERT_TRUE(RunUntil([&] { return Counted(0).playerChanges["c"] == 2; }));
    vorrel::net::Player* seenByMaster = RoomOf(0)->GetPlayer(2);
    // The sum is built on the stored value, 80 + 40 = 120, and reaches the other client as a
    // single further change.
    EXPECT_EQ(NetPropertyExtensions::GetPlayerProperty<int>(seenByMaster, "c"), 120);
    Sim().RunFor(0.5);
    EXPECT_EQ(Counted(0).playerChanges["c"], 2);
}

TEST_F(NetPropertiesTest, WithoutARoomReadsGiveDefaultsAndWritesDoNothing) {
    // Only one client is started and none is gathered into a room, so the mode helpers find no
    // room either. The writes at the end have no checks of their own: they only have to return.
    Start(1);
    On(0, [&] {
        EXPECT_EQ(NetPropertyExtensions::GetRoomProperty<int>(nullptr, "b"), 0);
        EXPECT_EQ(NetPropertyExtensions::GetRoomProperty<RoundState>(nullptr, "a1"), RoundState::None);
        EXPECT_EQ(NetPropertyExtensions::GetRoomProperty<std::string>(nullptr, "m1_3"), "");
        EXPECT_EQ(NetPropertyExtensions::GetPlayerProperty<int>(nullptr, "c"), 0);
        EXPECT_EQ(PuppetsMode::ModeState(), RoundState::None);
        EXPECT_EQ(HideAndSeekMode::GameRunningTime(), 0);
        EXPECT_EQ(KnockoutMode::ModeState(), KnockoutGameState{});
        NetPropertyExtensions::SetRoomProperty(nullptr, "b", 3);
        NetPropertyExtensions::AddPlayerProperty(nullptr, "c", 3);
        PuppetsMode::SetModeState(RoundState::RoundOver);
    });
}

TEST_F(NetPropertiesTest, AValueOfAnotherTypeReadsAsTheDefaultAndIsLogged) {
    Start(2);
    Gather(2);
    // Goes past the typed helpers to store a text where the round state is expected and a number
    // where a text is expected.
    On(1, [&] { RoomOf(1)->SetCustomProperties({{"a1", "RoundOver"}, {"m1_3", 7}}); });
    ASSERT_TRUE(RunUntil([&] { return Counted(0).roomChanges["a1"] == 1; }));
    On(0, [&] {
        EXPECT_EQ(PuppetsMode::ModeState(), RoundState::None);
        EXPECT_EQ(NetPropertyExtensions::GetRoomProperty<std::string>(RoomOf(0), "m1_3"), "");
        // Writing over it replaces the value, even with the default.
        PuppetsMode::SetModeState(RoundState::None);
    });
    EXPECT_TRUE(Client(0).log.Contains("a1"));
    EXPECT_TRUE(Client(0).log.Contains("m1_3"));
    // The count is 2 because the raw text was the first change. None equals what the bad value
    // reads as, yet it must be sent, and it is stored as an int.
    ASSERT_TRUE(RunUntil([&] { return Counted(1).roomChanges["a1"] == 2; }));
    EXPECT_TRUE(RoomOf(1)->Property("a1")->Is<int>());
}

}  // namespace
}  // namespace Kavo::Game::testing
