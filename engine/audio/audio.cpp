/*
 * Starts and times sounds without producing any. A source writes a record to its client's output
 * when it starts a clip, then OnUpdate moves its position until the clip ends or wraps. One-shots
 * are only logged and leave the playing state alone. A source that is not playing drops out of the
 * update walk; Play and UnPause put it back.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"

namespace vorrel {

AudioOutput& AudioOutput::Current() {
    ClientContext* ctx = ClientContext::Current();
    return (ctx ? *ctx : ProcessContext()).Service<AudioOutput>();
}

void AudioOutput::SetVolume(float value) { volume = std::isnan(value) ? 0 : Clamp01(value); }

int AudioOutput::CountPlays(std::string_view clip) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

std::span<const PlayRecord> AudioOutput::PlaysFrom(size_t first) const {
    // Sound n sits at index n - forgotten. With 10 forgotten and 5 kept, first = 12 skips 2, while
    // first = 20 skips all 5 and gives an empty span.
    const size_t skip = first > forgotten ? std::min(first - forgotten, log.size()) : 0;
    return std::span<const PlayRecord>(log).subspan(skip);
}

void AudioOutput::ForgetBefore(size_t first) {
    if (first <= forgotten) return;
    // Capped at what is kept, so forgotten cannot pass the number of sounds started and the
    // numbering stays unbroken.
    const size_t drop = std::min(first - forgotten, log.size());
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(drop));
    forgotten += drop;
}

bool AudioSource::CanPlay(const std::shared_ptr<AudioClip>& which) const { return which && IsActiveAndEnabled(); }

void AudioSource::Log(const AudioClip& which, float scale, bool oneShot) {
    AudioOutput& output = Context().Service<AudioOutput>();
    float heard = volume * scale;
    output.Record({which.name, gameObject().name, pitch, heard, heard * output.Volume(), oneShot, Context().clock.time});
}

void AudioSource::Play() {
    if (!CanPlay(clip)) return;
    playing = true;
    paused = false;
    // A negative pitch plays backwards, from the end towards 0.
    time = pitch < 0 ? clip->length : 0;
    Log(*clip, 1, false);
    ResumeUpdates();
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    time = 0;
}

void AudioSource::Pause() {
    if (playing) paused = true;
}

void AudioSource::UnPause() {
    paused = false;
    if (playing) ResumeUpdates();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (CanPlay(oneShot)) Log(*oneShot, volumeScale, true);
}

void AudioSource::OnUpdate() {
    // A silent source waits for Play or UnPause outside the frame's walk.
    if (!IsPlaying()) return PauseUpdates();
    if (!clip) {
        Stop();
        return;
    }
    const float length = clip->length;
    time += Context().clock.unscaledDeltaTime * pitch;
    if (time >= 0 && time < length) return;
    // With length 2, a time of 2.3 wraps to 0.3 and -0.3 wraps to 1.7. A looping clip of length 0
    // stops instead, which avoids dividing by zero.
    if (loop && length > 0)
        time -= std::floor(time / length) * length;
    else
        Stop();
}

}  // namespace vorrel
