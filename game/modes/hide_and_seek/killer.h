// The killer of hide and seek in the dark: the game's computer-controlled opponent. It patrols
// between the level's key points, heading for the most crowded one, watches a while from hiding
// spots, notices players in front of it at once and players lingering behind it after a while,
// and chases one target under three rules:
//   - a target that has not seen the killer dies after 3 s within its small sphere, at once if it
//     turns and looks;
//   - a target that had seen the killer when it came close makes it call "red light": for 3 s
//     everyone in the small sphere who moves dies, and whoever stood still is left alone for a while;
//   - a target out of its close sight for 1.5 s is given up.
//
// Killers are scene objects whose network view belongs to the room, so the master client decides
// for them and streams their task, chase rule, timers and target; its transform sync carries
// where they are. Every client keeps the killers' perception itself: who is inside their spheres
// (trigger contacts) and who has seen them ("RPC_Seekiller").
//
// Speeds, for a player who runs at 6 m/s: a patrolling killer walks at 4, and chases at 4.8 after
// a player who has not seen it and at 6 after one who has. A player who has seen it coming keeps
// its lead round corners, out of the killer's close sight, and stands still when it comes close
// anyway; a player who never looks round is walked down before it knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/character/character_fwd.h"
#include "net/client/net_view.h"

namespace vorrel {
class NavMeshAgent;
class Transform;
}  // namespace vorrel

namespace Kavo::Game {

class HidePoint;
class KillerRadar;

enum class KillerTask : int32_t { Ready = 0, Portal = 1, Wait = 2, Chase = 3 };
enum class ChaseState : int32_t { None = 0, GoAfterPlayer = 1, SilenceKill = 2, Redlight = 3 };

class Killer final : public vorrel::Component, public vorrel::net::NetObserver {
public:
    /// A walk has arrived when this much of it is left.
    static constexpr float StopDistance = 3.0f;
    /// Seconds a player may stay in the back cone before the killer turns on it.
    static constexpr float WarningThreshold = 3.0f;
    static constexpr float WatchThreshold = 3.0f;
    static constexpr float FrontDistanceThreshold = 20.0f;
    static constexpr float BackDistanceThreshold = 30.0f;
    static constexpr float StandSpeed = 4.0f;
    static constexpr float SlightSpeedupRate = 1.2f;
    static constexpr float HighlySpeedupRate = 1.5f;
    static constexpr float TeleportRate = 0.0f;
    static constexpr float HideRate = 1.0f;
    /// Width of every view cone, in degrees.
    static constexpr float ViewAngle = 120.0f;
    /// Reach of the chase's close sight.
    static constexpr float CloseSightRadius = 5.0f;
    /// Living players within this of a key point make it crowded.
    static constexpr float CrowdRadius = 15.0f;
    /// Seconds of a chase rule: close before it picks a rule, out of sight before it gives up,
    /// and the length of a silent kill and of a red light.
    static constexpr float CloseTime = 1.0f;
    static constexpr float LoseSightTime = 1.5f;
    static constexpr float RuleTime = 3.0f;
    /// Seconds after which the players left alone are fair game again.
    static constexpr float IgnoreTime = 6.0f;

    using Characters = std::vector<vorrel::Weak<Character>>;

    vorrel::net::NetView* view = nullptr;
    vorrel::NavMeshAgent* agent = nullptr;
    KillerTask Task = KillerTask::Ready;
    ChaseState chasestate = ChaseState::None;
    vorrel::Weak<KillerRadar> CharacterLargeRadar;
    vorrel::Weak<KillerRadar> CharacterSmallRadar;
    vorrel::Weak<KillerRadar> HidePointRadar;
    vorrel::Weak<Character> TargetCharacter;
    vorrel::Weak<Kavo::Game::HidePoint> HidePoint;
    /// Origin and facing of the chase's view tests.
    vorrel::Transform* Eye = nullptr;
    /// Where the killer comes into the level when it is let out.
    vorrel::Vector3 ReleasePoint;
    bool IsAgentWalking = false;
    bool IsWatching = false;
    float WarningTime = 0;
    float WatchTime = 0;
    float KillerTimer = 0;
    Characters CloseCharacter;
    Characters FarCharacter;
    Characters SeeMeCharacter;
    Characters IgnoreCharacters;

    /// The view-cone test: `attacked` is inside the cone of `angle` degrees round the forward
    /// (`Front`) or backward direction of `attacker`, closer than `radius`, and nothing stands
    /// in the line between the two, a metre above each.
    static bool UmbrellaDetect(const vorrel::Transform& attacker, const vorrel::Transform& attacked, float angle,
                               float radius, bool Front);

    /// The master lets the killer into the level: it comes to its release point and patrols.
    void Release();
    void ChangeTask(KillerTask t);
    void ChangeChaseState(ChaseState s);
    /// Takes `c` as the target; refused for nobody, an ignored player or a dead one.
    bool ChooseTarget(Character* c);
    void ClearTarget();
    /// Takes `c` as the target if it may and chases; true when `c` is the target.
    bool FindPlayer(Character* c);
    /// Tells every client that `c` has seen this killer ("RPC_Seekiller"). Only the client that
    /// owns `c` may say so; the others' claims are refused.
    void SeeKiller(Character* c);
    /// Tells every client that `c` has been caught ("RPC_PlayerDead" on its view), as the master
    /// or `c`'s own client may (the mode's character link checks the sender).
    void KillCharacter(Character* c);
    /// Whether this client knows that `c` has seen this killer.
    bool HasSeen(const Character* c) const { return Holds(SeeMeCharacter, c); }
    bool IsClose(const Character* c) const { return Holds(CloseCharacter, c); }

    // The owner's decisions, run by UpdateState.
    void UpdateState();
    void UpdatePartol();
    void AssignPathTarget();
    void AgentWalking(vorrel::Vector3 position);
    void PartolReachTarget();
    void TeleportToTeleportPoint();
    void StartHide();
    void UpdateHide();
    void DectPlayer();
    void UpdateChase();
    // Every client's upkeep.
    void UpdateIngore();
    void ReOrder();

    // The radars' reports.
    void MonitorPlayerEnterLargeCircle(vorrel::Transform* entered);
    void MonitorPlayerExitLargeCircle(vorrel::Transform* left);
    void MonitorPlayerEnterSmallCircle(vorrel::Transform* entered);
    void MonitorPlayerExitSmallCircle(vorrel::Transform* left);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnSerializeView(vorrel::net::NetStream& stream, const vorrel::net::NetMessageInfo& info) override;

private:
    static bool Holds(const Characters& list, const Character* c);
    static void Remove(Characters& list, const Character* c);
    static void SortByDistance(Characters& list, vorrel::Vector3 from);
    /// Whether `c` may be chased now.
    bool MayTarget(const Character* c) const;
    /// Makes `c` the target (or nobody), starting and stopping the local player's chase sound as
    /// the local player becomes or stops being the target.
    void SetTarget(Character* c);
    /// The target walked out of the small sphere before the silent kill: it is spared and left alone.
    void LetTargetSlip();
    /// Chooses a target from what the killer perceives, nearest first, preferring one in sight.
    void AcquireTarget();
    void GoAfterPlayer();
    void SilenceKill();
    void Redlight();
    void SetMoveAnimation();
    /// The agent walks only on the client that decides for the killer.
    void FollowOwnership();
    void ReceiveSeekiller(int id, const vorrel::net::NetMessageInfo& info);
    void ReadStream(vorrel::net::NetStream& stream);
    /// The key points sorted by distance from the killer, in `sortedPoints`.
    void SortKeyPoints();

    float IgnoreTimer = 0;
    std::vector<vorrel::Transform*> sortedPoints;
    std::vector<int> crowdCounts;
};

}  // namespace Kavo::Game
