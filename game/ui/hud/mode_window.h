// The heads-up window of a mode scene: the waiting hint, the countdowns and the remaining time of
// the round, the number of players, the result panel, the back-home button with its confirmation,
// the disconnect panel and the jump button. Every mode's window is one member of this family; a
// member names its mode and how it shows the time while the round runs, and may add fields and an
// action of its own (game/modes/<mode>/<mode>_mode_window.h).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_mode.h"
#include "game/core/round_state.h"
#include "net/client/callbacks.h"

namespace Kavo::Game {

/// What a window shows of the remaining time while the round runs.
enum class RunningTimeView {
    /// The panel, with the minutes and seconds written while time is left.
    PanelAndText,
    /// The panel alone; the text is never written.
    PanelOnly,
    /// Neither.
    Nothing,
};

/// A text made of numbers, kept with the numbers it was last made of.
struct NumberText {
    std::array<int, 2> numbers{};
    bool made = false;
    size_t size = 0;
    char buffer[32];
};

/// How one member of the family differs from the others.
struct ModeWindowTraits {
    /// The mode whose network logic back home releases.
    GameMode mode = GameMode::None;
    RunningTimeView runningTime = RunningTimeView::PanelAndText;
    /// Whether the player count is written while the round runs.
    bool survivorsWhileRunning = true;
};

/// The window hears the relay's callbacks itself: when the connection drops, the window of a
/// mode that shows its disconnect panel shows it.
class ModeWindow : public vorrel::net::NetBehaviour {
public:
    /// Seconds the jump button holds the shared jump flag.
    static constexpr float JumpPulseSeconds = 0.1f;
    /// Rate argument of the interstitial advert asked for on the way home.
    static constexpr int BackHomeInterstitialRate = 900;

    // Widgets, set by the scene that lays the window out.
    vorrel::Weak<vorrel::GameObject> gameNode;
    vorrel::Weak<vorrel::Button> backHomeBtn;
    vorrel::Weak<vorrel::GameObject> comfirmBackNode;
    vorrel::Weak<vorrel::Button> yesBackBtn;
    vorrel::Weak<vorrel::Button> noBackBtn;
    vorrel::Weak<vorrel::GameObject> resultNode;
    vorrel::Weak<vorrel::GameObject> winNode;
    vorrel::Weak<vorrel::GameObject> failNode;
    vorrel::Weak<vorrel::Button> resultQuitBtn;
    vorrel::Weak<vorrel::GameObject> disconnectNode;
    vorrel::Weak<vorrel::Button> disconnectBackBtn;
    /// Laid out with the window; nothing switches them.
    std::vector<vorrel::Weak<vorrel::GameObject>> hideObjs;
    /// The tournament has been told the local result of this mode already.
    bool isKnockoutResultShowed = false;
    vorrel::Weak<vorrel::GameObject> waitRoomTips;
    vorrel::Weak<vorrel::GameObject> leftTimeNode;
    /// Players in the room over the room's capacity.
    vorrel::Weak<vorrel::Text> survivorNum;
    /// Remaining play time as minutes and seconds.
    vorrel::Weak<vorrel::Text> leftTime;
    /// The current countdown in whole seconds.
    vorrel::Weak<vorrel::Text> countDownTime;

    /// The local player won or lost: inside a tournament that goes on, a winner moves to the next
    /// round without a panel; otherwise the result panel shows and a finished game is counted.
    /// Only the first call of a round counts; later ones change nothing.
    void ShowResult(bool isWin);
    /// A result has been shown in this scene.
    bool ResultShown() const { return resultShown; }
    /// The connection is lost: shows the disconnect panel unless a tournament change of room is
    /// under way.
    void OnShowUIDisconnect();
    /// Releases the mode's network logic, asks for an interstitial advert and loads "Main".
    void OnBackHome();
    /// A press of the jump button: the shared jump flag for a short pulse.
    void OnJumpPressed();
    void OnJumpUp();

    GameMode Mode() const { return traits.mode; }
    const ModeWindowTraits& Traits() const { return traits; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnDisconnected(vorrel::net::DisconnectCause cause) override;

protected:
    explicit ModeWindow(ModeWindowTraits traits) : traits(traits) {}
    /// Sets or clears the member's own static instance.
    virtual void Publish(bool present) = 0;

private:
    /// The mode's round state as its scene manager reads it; false while no manager of the
    /// window's mode exists.
    bool ReadModeState(RoundState& state) const;
    void ShowRoundTexts(RoundState state);
    void WriteSurvivors();

    /// Tells a tournament that goes on after this round the result, once; true when the window
    /// stops there (a winner).
    bool PassResultToTournament(bool isWin);

    ModeWindowTraits traits;
    bool resultShown = false;
    NumberText countDownText, leftTimeText, survivorText;
};

/// A member of the family with its static instance `mInstance`.
template <class Self>
class ModeWindowOf : public ModeWindow {
public:
    /// The live window of the scene; set when created, cleared when destroyed.
    static vorrel::ContextStatic<Self*> mInstance;

protected:
    using ModeWindow::ModeWindow;
    void Publish(bool present) override {
        Self* self = static_cast<Self*>(this);
        if (present)
            mInstance = self;
        else if (mInstance == self)
            mInstance = nullptr;
    }
};

template <class Self>
vorrel::ContextStatic<Self*> ModeWindowOf<Self>::mInstance;

/// Shows or hides an object that may be absent.
void SetShown(const vorrel::Weak<vorrel::GameObject>& object, bool shown);
/// Writes a text that may be absent, only when it changes.
void SetTextIfChanged(const vorrel::Weak<vorrel::Text>& text, std::string_view value);

}  // namespace Kavo::Game
