// A person running a course: the glass bridge, the parkour race, the climb away from the magma.
// They go where the start of the course is while the round counts down, set off a moment after
// the barrier drops, and run the course stretch by stretch through the joystick and the jump
// button: full speed on open ground, carefully on narrow beams, a jump where a gap or a ledge
// calls for one. They are only as good as their skill: their steering wobbles on beams, and now
// and then a careless one jumps late, forgets to jump, or wobbles right off a beam.
//
// The course tells the brain what a person sees of it: whether the race is on, where to wait for
// it, and each stretch in turn (a course may hold the runner back while it makes up its mind, as
// on the glass bridge).
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "bots/brain.h"
#include "bots/screen.h"
#include "engine/math/vector.h"
#include "scenes/shared/level_pieces.h"

namespace vorrel::bots {

class Bot;

/// One stretch of a course: from wherever the runner is to `point`.
struct CourseLeg {
    Vector3 point;
    /// Reached within this distance across the ground, at about the point's height.
    float arrive = 0.6f;
    /// A gap or a ledge on the way: at `jumpAt` from the point the runner jumps.
    bool jump = false;
    float jumpAt = 0;
    /// A beam: the runner steps carefully, and wobbles.
    bool narrow = false;
    /// Once there, the runner stops and looks before the next stretch.
    bool look = false;
};

class Course {
public:
    enum class Answer {
        /// Here is the stretch.
        Go,
        /// Stand still for now.
        Wait,
        /// The course is run.
        Done,
    };

    virtual ~Course() = default;
    /// The barrier is gone and the runner at `position` is on the course: the race is on.
    virtual bool RaceOn(Bot& bot, Vector3 position) = 0;
    /// Every frame of the race: what the runner notices of the others.
    virtual void Watch(Bot& bot) { (void)bot; }
    /// Before the race: where to stand; false to stay where the runner is.
    virtual bool Gathering(Bot& bot, Vector3 position, Vector3& target) = 0;
    /// Stretch `index` (from 0) for a runner at `position`.
    virtual Answer Leg(Bot& bot, size_t index, Vector3 position, CourseLeg& leg) = 0;
    /// The stretch to go on with after a fall has put the runner at `position`; by default the
    /// one it was on.
    virtual size_t Resume(Vector3 position, size_t index) {
        (void)position;
        return index;
    }
};

/// A course laid out once, as a list of stretches. A runner who has fallen onto a lower part goes
/// on from the stretch that starts nearest to where it landed.
class FixedCourse : public Course {
public:
    Answer Leg(Bot& bot, size_t index, Vector3 position, CourseLeg& leg) override;
    size_t Resume(Vector3 position, size_t index) override;

protected:
    std::vector<CourseLeg> legs;
};

/// The stretches over `pieces` from the first to `finishZ` on the last: a walk to the end of each
/// piece, carefully on a narrow one, and a jump onto the next where a gap or a ledge lies between.
std::vector<CourseLeg> LegsAlong(std::span<const Kavo::Scenes::CoursePiece> pieces, float finishZ);

class CourseBrain final : public Brain {
public:
    explicit CourseBrain(std::unique_ptr<Course> course) : course(std::move(course)) {}
    void Think(Bot& bot) override;

    /// What went wrong on the last stretch (for tests of the brain).
    enum class Slip { None, LateJump, MissedJump, Wobble };
    Slip LastSlip() const { return slip; }
    size_t LegIndex() const { return legIndex; }

private:
    struct Look;
    Look LookAround(Bot& bot);
    void Run(Bot& bot, const Look& look);
    /// Takes up the stretch `leg`: how it will be run this time.
    void BeginLeg(Bot& bot, const Look& look);
    void FinishLeg(Bot& bot);
    /// Where the runner aims now: the point, moved sideways by the wobble on a beam.
    Vector3 Aim(Bot& bot, const Look& look);
    void Steer(Bot& bot, const Look& look, Vector3 target, float speed);
    void WatchResult(Bot& bot, const Look& look);

    std::unique_ptr<Course> course;
    std::unique_ptr<Screen> screen;

    // The race.
    double setOffAt = -1;
    size_t legIndex = 0;
    bool onLeg = false;
    CourseLeg leg;
    double readyAt = 0;
    float legStartHeight = 0;
    // How this stretch is run.
    Slip slip = Slip::None;
    float jumpAt = 0;
    bool jumped = false;
    float wobbleReach = 0;
    float wobble = 0;
    float wobbleTarget = 0;
    double nextWobbleAt = 0;
    // Stuck against something: no nearer for a while.
    float nearest = 0;
    double nearerBy = 0;
    double quitAt = -1;
};

}  // namespace vorrel::bots
