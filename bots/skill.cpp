#include "bots/skill.h"

#include <algorithm>

namespace vorrel::bots {

namespace {
// The quickest and slowest reactions a person shows to a cue they are waiting for.
constexpr float kFastestReaction = 0.15f;
constexpr float kSlowestReaction = 0.45f;
// The clumsiest player slips at one moment in three; the sharpest never does.
constexpr float kWorstCarelessness = 0.35f;
}  // namespace

Skill Skill::OfLevel(float level) {
    Skill skill;
    skill.level = std::clamp(level, 0.0f, 1.0f);
    skill.reactionTime = kSlowestReaction - (kSlowestReaction - kFastestReaction) * skill.level;
    const float clumsiness = 1.0f - skill.level;
    skill.carelessness = kWorstCarelessness * clumsiness * clumsiness;
    return skill;
}

Skill Skill::Draw(Random& random) { return OfLevel(random.Value()); }

float Skill::ReactionDelay(Random& random) const { return reactionTime * random.Range(0.8f, 1.2f); }

}  // namespace vorrel::bots
