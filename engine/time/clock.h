// A client's clock: frame time scaled by the time scale, engine time and the frame count.
#pragma once

#include <cstdint>

namespace vorrel {

struct Clock {
    float timeScale = 1.0f;
    /// Scaled length of the current frame in seconds.
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    /// Scaled seconds since the client started, at the start of this frame.
    double time = 0;
    double unscaledTime = 0;
    int64_t frameCount = 0;
    /// Length of one physics step in scaled seconds.
    float fixedDeltaTime = 0.02f;
    /// Longest scaled time one frame may advance, so a stall does not run away.
    float maximumDeltaTime = 0.3333f;

    void Advance(float realDt) {
        if (realDt < 0) realDt = 0;
        unscaledDeltaTime = realDt;
        unscaledTime += realDt;
        deltaTime = realDt > maximumDeltaTime ? maximumDeltaTime * timeScale : realDt * timeScale;
        time += deltaTime;
        ++frameCount;
    }
};

/// The clock of the current client context.
Clock& CurrentClock();
inline float DeltaTime() { return CurrentClock().deltaTime; }
inline float UnscaledDeltaTime() { return CurrentClock().unscaledDeltaTime; }
inline float EngineTime() { return static_cast<float>(CurrentClock().time); }
inline float TimeScale() { return CurrentClock().timeScale; }
inline void SetTimeScale(float scale) { CurrentClock().timeScale = scale < 0 ? 0 : scale; }
inline int64_t FrameCount() { return CurrentClock().frameCount; }

}  // namespace vorrel
