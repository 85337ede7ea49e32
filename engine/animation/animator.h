// Headless animator: the named parameters a character's animation controller would read, with no
// skeleton behind them. Tests and bots read the parameters; triggers record how often they fired.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace vorrel {

class Animator : public Component {
public:
    /// Name of the animation controller (set by the template that carries the animator).
    std::string controller;
    /// Playback speed of the state machine.
    float speed = 1;

    // Parameters are created on first use; one never set reads false or 0.
    void SetBool(std::string_view name, bool value) { Find(name).boolValue = value; }
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { Find(name).floatValue = value; }
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { Find(name).intValue = value; }
    int GetInteger(std::string_view name) const;

    /// A trigger stays set until the state machine next runs (after this frame's per-frame
    /// callbacks, while the animator is enabled and not in playback mode), which consumes it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    /// How often the trigger has been consumed.
    int TriggerFiredCount(std::string_view name) const;

    /// In playback mode the state machine does not run: triggers wait.
    void StartPlayback() { playback = true; }
    void StopPlayback();
    bool InPlayback() const { return playback; }

    /// Binds to the model under this object as it is now. Runs by itself whenever the animator is
    /// enabled or its object activated, so a model swapped in while it was off gets bound.
    void Rebind();
    int BindCount() const { return bindCount; }
    /// Names of the active objects below this one at the last bind, depth first.
    const std::vector<std::string>& BoundModel() const { return boundModel; }

    void OnEnable() override { Rebind(); }
    void OnLateUpdate() override;

private:
    struct Parameter {
        std::string name;
        bool boolValue = false;
        float floatValue = 0;
        int intValue = 0;
        bool triggerSet = false;
        int fired = 0;
    };
    Parameter& Find(std::string_view name);
    const Parameter* Lookup(std::string_view name) const;

    std::vector<Parameter> parameters;
    // Triggers set now: most frames have none, and the state machine then has nothing to do.
    int setTriggers = 0;
    bool playback = false;
    int bindCount = 0;
    std::vector<std::string> boundModel;
};

}  // namespace vorrel
