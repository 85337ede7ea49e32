// A person on the glass bridge. They wait behind the start box, and once it drops they cross row
// by row, jumping from pane to pane and stopping on each to look. A person sees which panes broke
// under others and who stands safely on a pane: where a row shows its tempered pane they take it;
// where it does not, a sharp player waits a while for someone else to try, a careless one picks
// a side at random at once, and now and then pays no attention to what the others found out.
#pragma once

#include <memory>
#include <vector>

#include "bots/course_brain.h"
#include "bots/modes.h"
#include "engine/core/object.h"

namespace Kavo::Game {
class GlassItem;
}

namespace vorrel::bots {

class GlassBridgeRoute final : public Course {
public:
    bool RaceOn(Bot& bot, Vector3 position) override;
    bool Gathering(Bot& bot, Vector3 position, Vector3& target) override;
    void Watch(Bot& bot) override;
    Answer Leg(Bot& bot, size_t index, Vector3 position, CourseLeg& leg) override;

private:
    struct PaneSeen {
        Weak<Kavo::Game::GlassItem> pane;
        /// Since when someone has stood on it (-1: nobody now).
        double standingSince = -1;
        /// It has carried someone: tempered.
        bool carried = false;
    };
    struct RowChoice {
        /// When the runner stops waiting for others and goes; -1 before it came to the row.
        double goAt = -1;
    };
    /// Finds the panes once the bridge stands; false until then.
    bool SeeBridge(Bot& bot);
    /// The side of `row` known to hold (0 left, 1 right), or -1.
    int KnownSide(int row) const;
    /// Someone else is trying `row` now.
    bool SomeoneTrying(int row) const;
    /// The side to take in `row`, or -1 to wait.
    int ChooseSide(Bot& bot, int row);

    std::unique_ptr<Screen> screen;
    std::vector<PaneSeen> panes;
    std::vector<RowChoice> choices;
    /// Where the other living players at the height of the panes stood when the bridge was last watched.
    std::vector<Vector3> others;
    /// The runner pays no attention to what the others find out (a careless player, now and then).
    bool heedless = false;
    bool sizedUp = false;
    /// Where the next jump lands.
    Vector3 landing;
};

/// The glass bridge entry of the mode table.
ModeEntry GlassBridgeMode();

}  // namespace vorrel::bots
