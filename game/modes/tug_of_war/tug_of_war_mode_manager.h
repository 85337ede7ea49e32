// The tug-of-war scene's manager: the shared round lifecycle with two sides pulling a rope.
// As the players enter the arena the master splits the room and sends the sides to everybody;
// every client places its own player in its side's line on the platform. While the round runs each
// client shows its player tap targets, gathers the points they earn and sends them to the master
// in batches; the master alone adds them to the sides' totals "u" and "v". The platform slides
// after the score on every client, and a lead of 500 ends the round. At round over the losing
// side walks forward off the platform into the pit.
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "net/client/net_view.h"
#include "game/modes/shared/mode_manager.h"
#include "game/modes/tug_of_war/tug_of_war_mode_window.h"
#include "game/modes/tug_of_war/tug_of_war_rules.h"

namespace Kavo::Game {

class TugofWarModeManager final : public ModeManager<TugofWarModeWindow> {
public:
    /// The fixed camera of the arena.
    static constexpr const char* CameraTemplate = "Prefabs/TugofWarCamera";
    static constexpr const char* HitSound = "Sounds/Day3_HitCircle";
    static constexpr const char* MissSound = "Sounds/Day_3NegativeHit";
    /// Seconds between two tap targets, drawn anew each time.
    static constexpr float CircleIntervalMin = 0.4f;
    static constexpr float CircleIntervalMax = 0.8f;
    /// A player whose feet are this low has fallen into the pit.
    static constexpr float PitHeight = 0.2f;
    /// The scene view id of the manager's network view, which carries the split.
    static constexpr int ViewId = 2;

    static vorrel::ContextStatic<TugofWarModeManager*> Instance;
    /// Multiplier of this client's tap points: doubled for the last minute of a round.
    static vorrel::ContextStatic<int> pointFactor;

    TugofWarModeManager();

    // Scene values, set by the scene builder.
    /// The rope platform; it slides along its local x axis.
    vorrel::Transform* platform = nullptr;
    /// The centre of the pulling line.
    vorrel::Vector3 CenterPos{0, 16.2f, 0};
    /// The score panel with the two share labels; shown from the arena entry.
    vorrel::Weak<vorrel::GameObject> scoreRect;
    vorrel::Weak<vorrel::Text> mineTeamScore;
    vorrel::Weak<vorrel::Text> opponentTeamScore;
    /// The tap target, carrying a CirclePrefabItem.
    vorrel::ObjectTemplate circlePrefab;

    /// At round over: the local player's side has lost and walks into the pit.
    bool isAutoMove = false;
    /// The sides as the master sent them; empty until then.
    TugofWarTeams teams;
    /// The local player's side, 1 or 2 once the master's split has arrived.
    int team = 0;
    /// Engine time after which the next target appears.
    float circleGenerateTime = 0;

    /// Points earned here and not yet sent; setting it sends a full batch to the master.
    int curPonit() const { return _curPonit; }
    void SetCurPonit(int value);
    /// A target ended while the round ran: tapped (worth `tapPoints`) or run out.
    void TargetEnded(bool tapped, int tapPoints);

    /// A new target when its time has come (every client, while the round runs).
    void GenarateCircle();
    /// The platform follows the score, the labels show it; at round over, the pit.
    void UpdatePlatformPos();
    /// "RPC_TugofWarTeams" from the master: the sides, by actor number; the first split stands.
    void RPC_TugofWarTeams(const vorrel::net::IntArray& team1, const vorrel::net::IntArray& team2,
                           const vorrel::net::NetMessageInfo& info);

    void OnCreate() override;
    void OnDestroy() override;

    /// The platform the rope pulls.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    /// The split (master), the player's place, the last-minute factor, targets and the platform.
    void OnEveryFrame() override;
    /// Takes control away and shows the score; the player takes its place once the sides are known.
    void EnterToArena() override;
    /// The side with the higher total wins; a tie loses for both.
    void GameOver() override;
    /// One side leads by 500.
    bool RoundEndsEarly() override;

private:
    /// The master sends the sides once, when the players enter the arena, unless they are known.
    void PublishTeams();
    /// Puts the local player in its side's line, turned to face the other side, with the
    /// arena's camera; once.
    void TakeTeamPlace();
    void UpdatePointFactor();
    void ShowShares(int mineShare);
    /// Round over on this client: the final labels, the losers' walk and their fall.
    void FollowRoundOver(int mine, int opponent);
    void WalkLocalPlayerForward();
    void PlaySound(const char* path);
    /// This client's side's total and the other side's.
    int MineTotal() const;
    int OpponentTotal() const;

    int _curPonit = 0;
    bool teamsPublished = false;
    bool placed = false;
    bool walkingForward = false;
};

}  // namespace Kavo::Game
