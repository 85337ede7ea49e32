// Headless audio: clips with a length, sources that play them, a per-client output volume and a
// log of the sounds started, which tests and bots read. A reader that has heard the log's oldest
// sounds may let the output forget them, so a long round does not keep every footstep.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context.h"

namespace vorrel {

struct AudioClip {
    std::string name;
    /// Seconds at pitch 1.
    float length = 0;
};

/// One sound started on a client.
struct PlayRecord {
    std::string clip;
    /// Name of the object whose source played it.
    std::string source;
    float pitch = 1;
    /// The source's volume times the one-shot scale.
    float volume = 1;
    /// What reaches the listener: `volume` times the output volume at that moment.
    float heardVolume = 1;
    bool oneShot = false;
    /// Engine time when it started.
    double time = 0;
};

/// The audio output of one client: its master volume (0 mutes the game) and its play log. Sounds
/// are numbered from 0 in the order they start; the log keeps those not yet forgotten.
class AudioOutput : public ContextService {
public:
    explicit AudioOutput(ClientContext&) {}
    static AudioOutput& Current();

    float Volume() const { return volume; }
    /// Clamped to [0, 1].
    void SetVolume(float value);

    /// The sounds kept, oldest first.
    const std::vector<PlayRecord>& PlayLog() const { return log; }
    int CountPlays(std::string_view clip) const;
    /// Sounds started so far, forgotten ones included: the number the next one gets.
    size_t PlayCount() const { return forgotten + log.size(); }
    /// The kept sounds numbered `first` and later.
    std::span<const PlayRecord> PlaysFrom(size_t first) const;
    /// Drops the kept sounds numbered below `first`.
    void ForgetBefore(size_t first);
    void ClearPlayLog() { ForgetBefore(PlayCount()); }
    void Record(PlayRecord record) { log.push_back(std::move(record)); }

private:
    float volume = 1;
    std::vector<PlayRecord> log;
    /// Sounds dropped from the front of the log.
    size_t forgotten = 0;
};

/// Plays clips. Playback time runs on unscaled time (sound goes on when the game's time scale
/// drops) multiplied by the pitch; a clip stops at its end unless the source loops.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float pitch = 1;
    float volume = 1;
    bool loop = false;

    /// Starts `clip` from the beginning. Nothing happens without a clip or while the source is not
    /// active and enabled.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Plays a clip once over whatever plays already, at `volumeScale` times the source volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return playing && paused; }
    /// Seconds into the clip.
    float Time() const { return time; }

    void OnUpdate() override;
    void OnDisable() override { Stop(); }

private:
    bool CanPlay(const std::shared_ptr<AudioClip>& which) const;
    void Log(const AudioClip& which, float scale, bool oneShot);

    bool playing = false;
    bool paused = false;
    float time = 0;
};

}  // namespace vorrel
