// Headless audio: clips with a length, sources that play them, a per-client output volume and a
// log of every sound started, which tests and match reports read.
#pragma once

#include <memory>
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

/// The audio output of one client: its master volume (0 mutes the game) and its play log.
class AudioOutput : public ContextService {
public:
    explicit AudioOutput(ClientContext&) {}
    static AudioOutput& Current();

    float Volume() const { return volume; }
    /// Clamped to [0, 1].
    void SetVolume(float value);

    const std::vector<PlayRecord>& PlayLog() const { return log; }
    int CountPlays(std::string_view clip) const;
    void ClearPlayLog() { log.clear(); }
    void Record(PlayRecord record) { log.push_back(std::move(record)); }

private:
    float volume = 1;
    std::vector<PlayRecord> log;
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
