/*
 * Keeps one colour cycle going over a grid of tiles, with the master deciding and every client
 * acting out the result. At arena entry `InitBridge` lists the tiles, takes the local character's
 * network view and, on the master, deals the colours and sends them. During the round the master's
 * `UpdateColorCycle` sends `RPC_ChangeColor` for the hint and then `RPC_SetColor` for the drop,
 * while the digits travel as a room property that the other clients poll. The calls need
 * `netview`, so `InitBridge` has to run before the cycle can send anything.
 */
#include "game/modes/move_grid/move_grid_manage.h"

#include <algorithm>
#include <string>

#include "engine/core/context.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/time/clock.h"
#include "engine/tween/widget_tweens.h"
#include "game/character/character.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_client.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

using vorrel::GameObject;
using vorrel::net::Net;

namespace {

/// Start spots scatter this far either way along x and z.
constexpr float kStartScatterX = 3, kStartScatterZ = 1.5f;

// Depth first, each child before its own children, and without the root: a root holding A (with
// child a) and B gives A, a, B as 0, 1, 2. Tile indexes sent between clients are positions in this
// order, so changing the walk changes what they mean.
void CollectBelow(vorrel::Transform& root, std::vector<vorrel::Weak<GameObject>>& out) {
    for (vorrel::Transform* child : root.Children()) {
        out.push_back(&child->Owner());
        CollectBelow(*child, out);
    }
}

}  // namespace

vorrel::ContextStatic<MoveGridManage*> MoveGridManage::mInstance;

MoveGridManage::MoveGridManage() : ModeManager(GameMode::MoveGrid) {}

void MoveGridManage::OnCreate() {
    RoundLifecycle::OnCreate();
    mInstance = this;
    MoveGridManageLink::Instance = this;
    // `CallLater` and `CancelCall` use these names as strings, so a rename has to be made in both
    // places.
    BindCall("CloseWall", [this] { CloseWall(); });
    BindCall("SetTrue", [this] { SetTrue(); });
}

void MoveGridManage::OnDestroy() {
    // Cleared only while it still points here, so a manager that registered later keeps its place.
    if (mInstance == this) mInstance = nullptr;
    if (MoveGridManageLink::Instance == this) MoveGridManageLink::Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void MoveGridManage::OnStart() {
    RoundLifecycle::OnStart();
    // InitGrid: no digit yet, and every tile in the pool.
    ShowDigit(0);
    realCube.clear();
    if (cube) CollectBelow(cube->transform, realCube);
    grid.clear();
    for (int i = 0; i < static_cast<int>(realCube.size()); ++i) grid.push_back(i);
}

void MoveGridManage::OnEveryFrame() {
    // `ranCycle` starts false, so the first frame as master restarts the cycle too. This comes
    // before the round check and so also happens outside a running round.
    const bool master = Net().IsMasterClient();
    // A client that has just become master starts a cycle of its own from the beginning.
    if (master && !ranCycle) RestartColorCycle();
    ranCycle = master;
    if (MoveGridMode::ModeState() != RoundState::RoundRunning) return;
    if (!master) {
        moveGridRoundTime = MoveGridMode::MoveGridRoundTime();
        ShowDigit(moveGridRoundTime);
    }
    CheckLocalCharacterIsDead();
    if (startBoxObj && startBoxObj->ActiveSelf()) startBoxObj->SetActive(false);
}

void MoveGridManage::OnRoundRunning() { UpdateColorCycle(); }

bool MoveGridManage::RoundEndsEarly() { return NobodyLeftInPlay(); }

void MoveGridManage::CheckLocalCharacterIsDead() { CheckLocalFall(deathHeight); }

void MoveGridManage::RestartColorCycle() {
    color = 0;
    colorNum = doColorNum = false;
    colorTime = roundStartCountdownTimer2 = 0;
    colorRound = FirstDigit;
    // Clears a digit the former master may have left in the room, which the other clients would go
    // on showing.
    if (MoveGridMode::ModeState() == RoundState::RoundRunning) MoveGridMode::SetMoveGridRoundTime(0);
}

// Timeline of a cycle: the colour is drawn at 0 s, the hint and digit 3 come at 2 s, digit 2 at
// about 3 s, digit 1 at about 4 s, and the other tiles drop at 5 s.
void MoveGridManage::UpdateColorCycle() {
    if (!colorNum) {
        color = Context().random.Range(Red, Yellow + 1);
        colorNum = true;
    }
    const float dt = vorrel::DeltaTime();
    colorTime += dt;
    roundStartCountdownTimer2 += dt;
    if (colorTime >= HintTime) {
        // The accumulator has run since the last digit of the cycle before: the first digit
        // shows with the hint, the others a second apart.
        if (roundStartCountdownTimer2 >= 1 && colorRound > 0) {
            ShowDigit(colorRound);
            MoveGridMode::SetMoveGridRoundTime(colorRound);
            roundStartCountdownTimer2 = 0;
            --colorRound;
        }
        // Sends the hint once per cycle. Without a network view the flag stays false, so the next
        // frame tries again.
        if (!doColorNum && netview) {
            doColorNum = true;
            netview->RPC("RPC_ChangeColor", vorrel::net::RpcTarget::All, color);
        }
    }
    if (colorTime < CycleTime) return;
    if (vorrel::Text* text = colorTimeText.Get()) text->color = vorrel::Color::White();
    ShowDigit(0);
    colorRound = FirstDigit;
    if (netview) netview->RPC("RPC_SetColor", vorrel::net::RpcTarget::All, color);
    colorTime = 0;
    // The next frame draws afresh from all four colours, so the same colour can come twice in a
    // row.
    colorNum = doColorNum = false;
    MoveGridMode::SetMoveGridRoundTime(0);
}

// Clients that are not master call this every frame of the round, so the text is set only when it
// changes. Zero or less empties it, and anything above 9 shows as 9 because the buffer holds one
// character.
void MoveGridManage::ShowDigit(int digit) {
    vorrel::Text* text = colorTimeText.Get();
    if (!text) return;
    if (digit <= 0) {
        if (!text->text.empty()) text->SetText("");
        return;
    }
    char shown[2] = {static_cast<char>('0' + std::min(digit, 9)), 0};
    if (text->text != shown) text->SetText(shown);
}

void MoveGridManage::EnterToArena() {
    RoundLifecycle::EnterToArena();
    InitBridge();
    Character* local = LocalCharacter();
    if (!local) return;
    vorrel::Random& random = Context().random;
    // With the default start line, x falls between -3.48 and 2.52 and z between -40.59 and -37.59.
    const vorrel::Vector3 scatter{random.Range(-kStartScatterX, kStartScatterX), 0,
                                  random.Range(-kStartScatterZ, kStartScatterZ)};
    local->transform().SetPosition(arenaStartLine + scatter);
}

void MoveGridManage::InitBridge() {
    realCube.clear();
    if (cube) CollectBelow(cube->transform, realCube);
    Character* local = LocalCharacter();
    netview = local ? local->netViewProcessor : nullptr;
    // The other clients stop here with their tile list ready and get their colours through
    // `RPC_AssignColor`.
    if (!Net().IsMasterClient()) return;
    grid.clear();
    for (int i = 0; i < static_cast<int>(realCube.size()); ++i) grid.push_back(i);
    // 64 tiles give 16 to each colour; 40 tiles would give 16, 16, 8 and 0.
    ColorLayout layout = DrawColorLayout(static_cast<int>(grid.size()), Context().random);
    red = std::move(layout[0]);
    blue = std::move(layout[1]);
    green = std::move(layout[2]);
    yellow = std::move(layout[3]);
    // Set before the call goes out, because `RpcTarget::All` includes this client.
    drewLayout = true;
    AddMaterials();
    if (netview)
        netview->RPC("RPC_AssignColor", vorrel::net::RpcTarget::All, vorrel::net::IntArray(red.begin(), red.end()),
                     vorrel::net::IntArray(blue.begin(), blue.end()), vorrel::net::IntArray(green.begin(), green.end()),
                     vorrel::net::IntArray(yellow.begin(), yellow.end()));
}

void MoveGridManage::RPC_AssignColor(std::vector<int> redTiles, std::vector<int> blueTiles, std::vector<int> greenTiles,
                                     std::vector<int> yellowTiles) {
    grid.clear();
    // The client that drew the layout holds it already.
    if (drewLayout) return;
    red = std::move(redTiles);
    blue = std::move(blueTiles);
    green = std::move(greenTiles);
    yellow = std::move(yellowTiles);
    AddMaterials();
}

void MoveGridManage::AddMaterials() {
    for (int colorNumber = Red; colorNumber <= Yellow; ++colorNumber) {
        // Colour numbers start at 1 and the array at 0, so Red takes entry 0. A material that
        // fails to load leaves that colour's tiles as they look now.
        auto material = vorrel::Resources::Load<vorrel::Material>(ColorMaterials[colorNumber - 1]);
        if (!material) continue;
        for (int index : *TilesOf(colorNumber))
            if (GameObject* tile = Tile(index))
                if (auto* renderer = tile->Get<vorrel::Renderer>()) renderer->SetSharedMaterial(material);
    }
}

std::vector<int>* MoveGridManage::TilesOf(int colorNumber) {
    switch (colorNumber) {
        case Red: return &red;
        case Blue: return &blue;
        case Green: return &green;
        case Yellow: return &yellow;
        default: return nullptr;
    }
}

// Null for an index outside the list and for a tile that no longer exists, so callers must check.
GameObject* MoveGridManage::Tile(int index) const {
    if (index < 0 || index >= static_cast<int>(realCube.size())) return nullptr;
    return realCube[static_cast<size_t>(index)].Get();
}

void MoveGridManage::RPC_ChangeColor(int ColorName) {
    vorrel::Text* text = colorTimeText.Get();
    if (text) {
        // A tint still running from an earlier hint would go on writing the colour and fight the
        // new one.
        vorrel::CurrentTweens().KillAll(vorrel::TweenTarget(*text));
        text->color = vorrel::Color::White();
    }
    CallLater("CloseWall", 0);
    // In the order of the colour numbers, so Green, 3, takes `changeColor3` at index 2. The tint
    // starts 2 s into the cycle and lasts 3 s, so it is complete as the tiles drop at 5 s.
    const vorrel::Color tints[] = {changeColor1, changeColor2, changeColor3, changeColor4};
    if (text && ColorName >= Red && ColorName <= Yellow)
        vorrel::ColorTo(*text, tints[ColorName - 1], TintTime).SetEase(vorrel::Ease::Linear);
}

void MoveGridManage::CloseWall() {
    if (wall) wall->SetActive(false);
}

void MoveGridManage::RPC_SetColor(int colorNumber) {
    // A number that is no colour hides nothing. Otherwise everything is hidden first and the kept
    // colour shown again.
    if (const std::vector<int>* kept = TilesOf(colorNumber)) {
        ShowEveryTile(false);
        for (int index : *kept)
            if (GameObject* tile = Tile(index)) tile->SetActive(true);
    }
    // One return of the tiles at a time: a call still pending would bring them back too early.
    CancelCall("SetTrue");
    // Each client brings the tiles back on its own timer, so they return even if the master
    // changes meanwhile. Two seconds after the drop is also when the next cycle's hint is due.
    CallLater("SetTrue", GoneTime);
}

void MoveGridManage::SetTrue() { ShowEveryTile(true); }

// Switches only the direct children of `cube`, whereas `realCube` also lists anything nested
// deeper.
void MoveGridManage::ShowEveryTile(bool shown) {
    if (!cube) return;
    for (vorrel::Transform* child : cube->transform.Children()) child->Owner().SetActive(shown);
}

void MoveGridManage::GameOver() {
    Character* local = LocalCharacter();
    MoveGridModeWindow* window = MoveGridModeWindow::mInstance;
    if (local && local->characterState() != CharacterState::Dead && !local->inputProcessor->IsDead() && window)
        ShowResult(true);
    ChangeActiveState(false);
    if (window && window->moveBtn) window->moveBtn->SetActive(false);
}

// Tiles hidden by `RPC_SetColor` are left out until `SetTrue` brings them back.
void MoveGridManage::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    if (!cube) return;
    for (const vorrel::Transform* tile : cube->transform.Children())
        if (tile->Owner().ActiveInHierarchy()) out.push_back(Footprint("tile", tile->Owner()));
}

}  // namespace Kavo::Game
