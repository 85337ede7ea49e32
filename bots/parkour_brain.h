// A person in the parkour race. In the waiting room they walk into the nearer entry zone as soon
// as it appears, wait behind the start line, and when it drops run the course: over the gaps with
// a jump, up the ledges, carefully along the beams, down the drop and over the finish.
#pragma once

#include "bots/course_brain.h"
#include "bots/modes.h"

namespace vorrel::bots {

class ParkourRoute final : public FixedCourse {
public:
    ParkourRoute();
    bool RaceOn(Bot& bot, Vector3 position) override;
    bool Gathering(Bot& bot, Vector3 position, Vector3& target) override;
};

/// The parkour entry of the mode table.
ModeEntry ParkourMode();

}  // namespace vorrel::bots
