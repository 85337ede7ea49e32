// Move grid rounds of a few clients: the master's colour layout and colour cycle as every client
// applies them, the fall, and the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/modes/move_grid/move_grid_manage.h"
#include "game/modes/move_grid/move_grid_mode.h"
#include "game/modes/move_grid/move_grid_mode_window.h"
#include "mode_room_fixture.h"
#include "net/client/net_view.h"
#include "scenes/move_grid/move_grid_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::MoveGridManage;
using Game::RoundState;
using vorrel::Vector3;

// A handle whose object is gone counts as hidden, so a test can ask before the object exists or
// after it went.
bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

// Manager and Window hide the base's templates of the same names behind this mode's types, so
// their bodies must spell out ModeRoom:: to reach the templates.
class MoveGridRound : public ModeRoom {
protected:
    // With latency in play, a call from the master reaches the other clients later than it was
    // sent, so tests run on a little before they read those clients.
    void Start(int clients, float latencyMs = 20) { ModeRoom::Start(Game::GameMode::MoveGrid, clients, 0.02, latencyMs); }
    MoveGridManage* Manager(int i) { return ModeRoom::Manager<MoveGridManage>(i); }
    Game::MoveGridModeWindow* Window(int i) { return ModeRoom::Window<Game::MoveGridModeWindow>(i); }
    int TilesShown(int i) {
        // Each active tile adds one, so the count is 64 when nothing is hidden and 16 while a
        // single colour of a proper layout remains.
        int shown = 0;
        for (const auto& tile : Manager(i)->realCube) shown += tile->ActiveSelf();
        return shown;
    }
    /// The tiles client i shows, by index.
    std::vector<int> ShownTiles(int i) {
        // Indexes are gathered in ascending order, which is why a colour's list has to go through
        // Sorted before it can be compared with this.
        std::vector<int> shown;
        const auto& tiles = Manager(i)->realCube;
        for (size_t k = 0; k < tiles.size(); ++k)
            if (tiles[k]->ActiveSelf()) shown.push_back(static_cast<int>(k));
        return shown;
    }
    // Takes its own copy, since sorting the manager's list in place would change the state under
    // test.
    std::vector<int> Sorted(std::vector<int> tiles) {
        std::sort(tiles.begin(), tiles.end());
        return tiles;
    }
    /// The tile lists of client i, in the wire's order.
    std::vector<std::vector<int>> Layout(int i) {
        // Colour number c stands at index c - 1 here; the fall test relies on that to turn the
        // drawn colour into a list of tiles.
        const MoveGridManage* m = Manager(i);
        return {m->red, m->blue, m->green, m->yellow};
    }
    /// Puts client i on the centre of tile `index`.
    void OnTile(int i, int index) {
        // Only x and z come from the tile. The height is the field's plus 0.05, so the character
        // starts just above that level.
        const Vector3 centre = Manager(i)->realCube[static_cast<size_t>(index)]->transform.Position();
        Place(i, {centre.x, MoveGridField::Height + 0.05f, centre.z});
    }
    /// Sends a colour call from the master's own character.
    template <class... A>
    void MasterSends(const char* call, A... args) {
        // The call goes to every client, including client 0 itself. The sender is fixed, so this
        // speaks for the master only while client 0 holds that role.
        On(0, [&] { Local(0)->netViewProcessor->RPC(call, vorrel::net::RpcTarget::All, args...); });
    }
};

TEST_F(MoveGridRound, EveryClientHoldsTheSameFourDisjointListsOfSixteenAndColoursItsTiles) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
    // The state can arrive before the layout does, so the lists get another second to reach every
    // client.
    RunFor(1);
    const auto layout = Layout(0);
    std::set<int> used;
    for (const auto& tiles : layout) {
        EXPECT_EQ(tiles.size(), 16u);
        for (int tile : tiles) EXPECT_TRUE(used.insert(tile).second) << tile;
    }
    // One set collects all four lists, so a tile repeated within a list or between two lists fails
    // the insert. Sixty-four distinct indexes between 0 and 63 leave no tile without a colour.
    EXPECT_GE(*used.begin(), 0);
    EXPECT_LT(*used.rbegin(), 64);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(Layout(i), layout) << i;
    // In the order of Layout: red, blue, green, yellow. The digits in the names do not follow the
    // colour numbers; blue, at index 1, uses map9Color3.
    const char* materials[] = {"map9Color1", "map9Color3", "map9Color4", "map9Color2"};
    for (int i = 0; i < 3; ++i)
        for (size_t color = 0; color < 4; ++color)
            for (int tile : layout[color])
                EXPECT_EQ(Manager(i)->realCube[static_cast<size_t>(tile)]->Get<vorrel::Renderer>()->SharedMaterial()->name,
                          materials[color]);
}

TEST_F(MoveGridRound, TheOtherColoursGoAtFiveTenAndFifteenSecondsForTwoSecondsOnEveryClient) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // Characters may drop through the gaps here. With the limit this low they are not counted out
    // at the usual height, which could end the round before the third vanishing.
    for (int i = 0; i < 3; ++i) Manager(i)->deathHeight = -100;
    // -1 means the client has not been seen running yet. Each client's times come from its own
    // clock and are compared only with its own start.
    std::vector<double> runningAt(3, -1);
    std::vector<std::vector<double>> goneAt(3), backAt(3);
    std::vector<int> lastShown(3, 64);
    std::vector<std::vector<int>> kept(3);
    RunUntil(
        [&] {
            // Sampled each step: a lower count than last time is a vanishing, a higher one a
            // return. An unchanged count records nothing, so one event gives one entry however
            // long it lasts.
            for (int i = 0; i < 3; ++i) {
                if (runningAt[static_cast<size_t>(i)] < 0 && StateOf(i) == RoundState::RoundRunning)
                    runningAt[static_cast<size_t>(i)] = Client(i).clock.time;
                const int shown = TilesShown(i);
                if (shown < lastShown[static_cast<size_t>(i)]) {
                    goneAt[static_cast<size_t>(i)].push_back(Client(i).clock.time);
                    // Only the first vanishing is kept, since one sample is enough to compare the
                    // clients' choice of colour.
                    if (kept[static_cast<size_t>(i)].empty()) kept[static_cast<size_t>(i)] = ShownTiles(i);
                }
                if (shown > lastShown[static_cast<size_t>(i)]) backAt[static_cast<size_t>(i)].push_back(Client(i).clock.time);
                lastShown[static_cast<size_t>(i)] = shown;
            }
            // Never true, so RunUntil works as a sampling loop for its full time. 16.5 seconds
            // takes in the vanishings at 5, 10 and 15 and the returns at 7 and 12, and stops
            // before the one at 17.
            return false;
        },
        16.5);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(::testing::Message() << "client " << i);
        ASSERT_EQ(goneAt[static_cast<size_t>(i)].size(), 3u);
        ASSERT_EQ(backAt[static_cast<size_t>(i)].size(), 2u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(goneAt[static_cast<size_t>(i)][k] - runningAt[static_cast<size_t>(i)], 5.0 * (k + 1), 0.15);
        for (size_t k = 0; k < 2; ++k)
            EXPECT_NEAR(backAt[static_cast<size_t>(i)][k] - goneAt[static_cast<size_t>(i)][k], 2.0, 0.05);
        // What stays is one colour's tiles.
        const auto layout = Layout(i);
        // The layout keeps the wire's order while the kept tiles ascend, hence the sorting before
        // the match.
        EXPECT_NE(std::find_if(layout.begin(), layout.end(),
                               [&](const std::vector<int>& tiles) { return Sorted(tiles) == kept[static_cast<size_t>(i)]; }),
                  layout.end());
    }
    EXPECT_EQ(kept[1], kept[0]);
    EXPECT_EQ(kept[2], kept[0]);
}

TEST_F(MoveGridRound, TheHintOpensTheWallCountsDownAndTintsTowardsTheColourOnEveryClient) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    for (int i = 0; i < 2; ++i) Manager(i)->deathHeight = -100;
    EXPECT_TRUE(Shown(Manager(1)->wall));
    // Still ahead of the countdown: the start box has already gone, but no digit is showing.
    RunFor(1.5);
    EXPECT_FALSE(Shown(Manager(1)->startBoxObj));
    EXPECT_EQ(Manager(1)->colorTimeText->text, "");
    std::vector<std::string> digits;
    RunUntil(
        [&] {
            // A digit stays up for many steps, so it is added only when it differs from the last
            // one, and blank text is skipped. The push comes before the check for "1", so the last
            // digit is in the list when the wait ends.
            const std::string& now = Manager(1)->colorTimeText->text;
            if (!now.empty() && (digits.empty() || digits.back() != now)) digits.push_back(now);
            return Manager(1)->colorTimeText->text == "1";
        },
        4);
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(Shown(Manager(1)->wall));
    // Taken from the master and compared with client 1's tint, so the check also covers the
    // colour's way over the network. It is read once the countdown shows, when a colour from 1 to
    // 4 has been drawn; color - 1 would otherwise miss the array.
    const int color = Manager(0)->color;
    const vorrel::Color target[] = {Manager(1)->changeColor1, Manager(1)->changeColor2, Manager(1)->changeColor3,
                                    Manager(1)->changeColor4};
    const vorrel::Color tint = Manager(1)->colorTimeText->color;
    // Two thirds of the way from white.
    EXPECT_NEAR(tint.g, 1 + (target[color - 1].g - 1) * 2 / 3, 0.05f);
    // A target channel of 0.4, for example, gives 1 + (0.4 - 1) * 2 / 3 = 0.6.
    EXPECT_NEAR(tint.b, 1 + (target[color - 1].b - 1) * 2 / 3, 0.05f);
    RunFor(1.1);
    EXPECT_EQ(Manager(1)->colorTimeText->text, "");
}

TEST_F(MoveGridRound, OnTheColourAPlayerStaysAndOffItAPlayerFallsAndIsOutOnEveryClient) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // Three seconds in, the colour is known but its rivals' tiles stand until five, which leaves
    // time to put everyone in place.
    RunFor(3);
    const int color = Manager(0)->color;
    const auto layout = Layout(1);
    const int onColour = layout[static_cast<size_t>(color - 1)][0];
    // Picks the list after the drawn colour's, wrapping at the end: colour 1 gives index 1 and
    // colour 4 gives index 0, so it can never be the drawn colour's own index.
    const int offColour = layout[static_cast<size_t>(color % 4)][0];
    OnTile(1, onColour);
    OnTile(2, offColour);
    OnTile(0, onColour);
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(2); }, 3.5));
    EXPECT_TRUE(Shown(Window(2)->failNode));
    // Shows that the fall caused the loss, not some other rule.
    EXPECT_LT(Local(2)->transform().Position().y, Manager(2)->deathHeight);
    EXPECT_TRUE(AliveEverywhere(1));
    EXPECT_TRUE(AliveEverywhere(0));
    EXPECT_FALSE(Shown(Window(1)->resultNode));
}

TEST_F(MoveGridRound, AtTheEndWhoeverIsOnTheGridWinsAndTheControlsGo) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // Far off the grid, so nothing holds the character and it falls at once.
    Place(1, {0, 1, -70});
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(1); }, 2));
    // Cuts the remaining time on the master to two seconds rather than waiting out the whole
    // round.
    On(0, [] { Game::MoveGridMode::SetGameRunningTime(2); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    RunFor(0.1);
    EXPECT_TRUE(Shown(Window(0)->winNode));
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_FALSE(Shown(Window(0)->moveBtn));
    EXPECT_FALSE(Shown(Window(1)->moveBtn));
}

TEST_F(MoveGridRound, TheRoundEndsAsSoonAsNobodyIsLeftOnTheGrid) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Place(0, {0, 1, -70});
    Place(1, {0, 1, -70});
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    // The running time counts down, so more than 50 left proves that the round ended for lack of
    // players and not because time ran out.
    EXPECT_GT(On(0, [] { return Game::MoveGridMode::GameRunningTime(); }), 50);
}

TEST_F(MoveGridRound, TileIndexesOutsideTheGridAreSkippedAndANumberThatIsNoColourHidesNothing) {
    using vorrel::net::IntArray;
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
    RunFor(0.5);
    // Sent during the countdown, before the master's own cycle takes any tiles away. Red gets two
    // real tiles, 0 and 5, and two indexes outside the 64.
    MasterSends("RPC_AssignColor", IntArray{0, -1, 999, 5}, IntArray{1}, IntArray{2}, IntArray{3});
    RunFor(0.2);
    // The list is stored as it came, bad indexes included; they are skipped only when tiles are
    // looked up.
    EXPECT_EQ(Manager(1)->red, (std::vector<int>{0, -1, 999, 5}));
    for (int tile : {0, 5})
        EXPECT_EQ(Manager(1)->realCube[static_cast<size_t>(tile)]->Get<vorrel::Renderer>()->SharedMaterial()->name,
                  "map9Color1");
    MasterSends("RPC_SetColor", MoveGridManage::Red);
    RunFor(0.2);
    EXPECT_EQ(ShownTiles(1), (std::vector<int>{0, 5}));
    // 7 is no colour, so the two red tiles stay as they were instead of everything vanishing or
    // coming back.
    MasterSends("RPC_SetColor", 7);
    RunFor(0.2);
    EXPECT_EQ(ShownTiles(1), (std::vector<int>{0, 5}));
    // By now it is 2.4 seconds since Red and 2.2 since the 7, so the two-second gap has passed on
    // either count.
    RunFor(2);
    EXPECT_EQ(TilesShown(1), 64);
}

TEST_F(MoveGridRound, TilesComeBackTwoSecondsAfterTheLastVanishingNotAnEarlierOne) {
    using vorrel::net::IntArray;
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
    RunFor(0.5);
    MasterSends("RPC_SetColor", MoveGridManage::Red);
    RunFor(1);
    // Comes one second into Red's gap. Red's return would fall at 2 seconds and Blue's at 3, so
    // the check at 2.5 fails if the earlier timer still counts, and the one at 3.3 fails if the
    // later timer is lost.
    MasterSends("RPC_SetColor", MoveGridManage::Blue);
    RunFor(1.5);
    EXPECT_EQ(ShownTiles(1), Sorted(Manager(1)->blue));
    RunFor(0.8);
    EXPECT_EQ(TilesShown(1), 64);
}

TEST_F(MoveGridRound, WhenTheMasterLeavesInTheGapTheNextMasterStartsACycleOfItsOwn) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    for (int i = 0; i < 3; ++i) Manager(i)->deathHeight = -100;
    ASSERT_TRUE(RunUntil([&] { return TilesShown(1) == 16 && TilesShown(2) == 16; }, 6));
    // Half a second of the two-second gap is used up before the master goes, which leaves the 1.5
    // seconds expected below.
    RunFor(0.5);
    Leave(0);
    ASSERT_TRUE(RunUntil([&] { return Net(1).IsMasterClient() || Net(2).IsMasterClient(); }, 2));
    const double takeover = Client(1).clock.time;
    // The tiles the old master took away come back once, on time.
    ASSERT_TRUE(RunUntil([&] { return TilesShown(1) == 64 && TilesShown(2) == 64; }, 2));
    EXPECT_NEAR(Client(1).clock.time - takeover, 1.5, 0.1);
    std::vector<std::vector<double>> goneAt(3);
    std::vector<std::vector<std::vector<int>>> kept(3);
    // Client 0 has left and its entry is unused; the other two start from a full grid.
    std::vector<int> last = {0, 64, 64};
    RunUntil(
        [&] {
            for (int i = 1; i < 3; ++i) {
                const int shown = TilesShown(i);
                if (shown < last[static_cast<size_t>(i)]) {
                    goneAt[static_cast<size_t>(i)].push_back(Client(i).clock.time);
                    kept[static_cast<size_t>(i)].push_back(ShownTiles(i));
                }
                last[static_cast<size_t>(i)] = shown;
            }
            return false;
        },
        11);
    // The new cycle counts from the takeover, so vanishings fall near 5 and 10 seconds after it.
    // Recording starts about 1.5 seconds in and lasts 11, ending before a third.
    ASSERT_EQ(goneAt[1].size(), 2u);
    EXPECT_NEAR(goneAt[1][0] - takeover, 5, 0.2);
    EXPECT_NEAR(goneAt[1][1] - goneAt[1][0], 5, 0.1);
    EXPECT_EQ(kept[2], kept[1]);

    // Either remaining client may have become master, and the running time has to be set on
    // whichever did.
    const int master = Net(1).IsMasterClient() ? 1 : 2;
    On(master, [] { Game::MoveGridMode::SetGameRunningTime(1); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 4, 1));
    RunFor(0.1);
    for (int i = 1; i < 3; ++i) {
        const bool standing = Local(i)->characterState() != Game::CharacterState::Dead;
        EXPECT_TRUE(standing) << i;
        EXPECT_EQ(Shown(Window(i)->winNode), standing) << i;
    }
}

}  // namespace
}  // namespace Kavo::Scenes::testing
