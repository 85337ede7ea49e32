// Plays animation clips by name ("run", "idle"), headless: it keeps which clip plays and how far.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace vorrel {

class ClipPlayer : public Component {
public:
    /// Multiplies the scaled frame time.
    float speed = 1;

    /// Adds (or replaces) a clip; a clip that does not loop stops at its end.
    void AddClip(std::string name, float length = 1, bool loop = true);
    bool HasClip(std::string_view name) const;

    /// Starts the clip from its beginning; false (and a warning in the log) for an unknown clip.
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return playing; }
    bool IsPlaying(std::string_view name) const { return playing && current == name; }
    /// The clip playing or last played; empty before the first.
    const std::string& CurrentClip() const { return current; }
    /// Seconds into the current clip.
    float Time() const { return time; }

    void OnUpdate() override;
    void OnDisable() override { Stop(); }

private:
    struct Clip {
        std::string name;
        float length;
        bool loop;
    };
    const Clip* FindClip(std::string_view name) const;

    std::vector<Clip> clips;
    std::string current;
    bool playing = false;
    float time = 0;
};

}  // namespace vorrel
