// Moves a scene's anchored interface elements in from the screen edges once, on its first frame,
// when the scene asks for it (phones whose corners or notches cover the edges), and shrinks the
// side columns on landscape screens that are nearly square, where they would crowd the view.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace Kavo::Game {

class UIAdapter : public vorrel::Component {
public:
    using NodeList = std::vector<vorrel::Weak<vorrel::GameObject>>;

    /// Objects with these tags join the top-right and bottom-right lists when the adapter is created.
    static constexpr const char* TopRightTag = "UITopRightNode";
    static constexpr const char* BottomRightTag = "UIBottomRightNode";
    /// The home scene keeps its right column where it is.
    static constexpr const char* HomeSceneName = "MG_Home";
    /// A landscape screen narrower than this many heights is nearly square.
    static constexpr float WideScreenRatio = 1.51f;
    static constexpr float NarrowColumnScale = 0.85f;

    /// `isNeedAdapt`: move the elements in from the edges; `isPortrait`: the interface stands upright.
    UIAdapter(bool isNeedAdapt, bool isPortrait) : isNeedAdapt(isNeedAdapt), isPortrait(isPortrait) {}

    // Every listed object carries a RectBox; offsets are added to its anchored position.
    NodeList topLeftNodeObjList;
    NodeList topRightNodeObjList;
    NodeList bottomLeftNodeObjList;
    NodeList bottomRightNodeObjList;
    NodeList bottomNodeObjList;
    NodeList leftNodeObjList;
    NodeList rightNodeObjList;
    NodeList topNodeObjList;

    void OnCreate() override;
    void OnStart() override;

private:
    /// Shrinks the side columns of a nearly square landscape screen and moves them outwards.
    void NarrowColumns();
    void MoveInFromEdges();

    bool isNeedAdapt;
    bool isPortrait;
};

}  // namespace Kavo::Game
