/*
 * Keeps a list of clips and one playback position that advances with the frame time. Play picks a
 * clip and rewinds, and OnUpdate moves it on until it wraps or stops.
 */
#include "engine/animation/clip_player.h"

#include <cmath>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace vorrel {

void ClipPlayer::AddClip(std::string name, float length, bool loop) {
    for (Clip& c : clips)
        if (c.name == name) {
            c.length = length;
            c.loop = loop;
            return;
        }
    clips.push_back({std::move(name), length, loop});
}

const ClipPlayer::Clip* ClipPlayer::FindClip(std::string_view name) const {
    for (const Clip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool ClipPlayer::HasClip(std::string_view name) const { return FindClip(name) != nullptr; }

bool ClipPlayer::Play(std::string_view name) {
    if (!FindClip(name)) {
        LogWarning("ClipPlayer on " + gameObject().name + ": no clip \"" + std::string(name) + "\"");
        return false;
    }
    // Playing the clip that already runs restarts it.
    current = name;
    playing = true;
    time = 0;
    return true;
}

void ClipPlayer::Stop() {
    playing = false;
    time = 0;
}

void ClipPlayer::OnUpdate() {
    if (!playing) return;
    // Never null here: playing is set only after Play found the clip, and clips are replaced but
    // not removed.
    const Clip* clip = FindClip(current);
    time += Context().clock.deltaTime * speed;
    if (time < clip->length) return;
    // The overshoot carries over: 2.3 seconds into a clip of length 1 becomes 0.3. A looping clip
    // without length stops, as fmod by zero gives no number.
    if (clip->loop && clip->length > 0)
        time = std::fmod(time, clip->length);
    else
        Stop();
}

}  // namespace vorrel
