/*
 * Pins down when a press or release becomes visible to code that runs in a frame. Tests change the
 * client's Input between ticks or from a component's update, and a reader component writes down
 * what it sees in its own update. Edges last a single frame, while held state and axes persist
 * until changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

using namespace vorrel;

namespace {

/// What game code sees in its per-frame callback.
struct JumpReader : Component {
    std::vector<std::string> seen;
    void OnUpdate() override {
        Input& in = Input::Current();
        std::string frame;
        if (in.GetButtonDown("Jump")) frame += "down ";
        if (in.GetButton("Jump")) frame += "held ";
        if (in.GetButtonUp("Jump")) frame += "up ";
        seen.push_back(frame);
    }
};

/// A bot that presses in its own update, before the reader runs in the same frame.
struct Presser : Component {
    std::vector<int> pressFrames;
    void OnUpdate() override {
        // The list is used up from the front, so the frame numbers must be in ascending order.
        if (!pressFrames.empty() && pressFrames.front() == FrameCount()) {
            pressFrames.erase(pressFrames.begin());
            Input::Current().PressButton("Jump");
        }
    }
};

class InputTest : public ::testing::Test {
protected:
    // Declared before scope, which refers to it, so the client is built first and destroyed last.
    ClientContext ctx{"input", 1};
    ContextScope scope{ctx};
};

TEST_F(InputTest, DownAndUpLastExactlyOneFrame) {
    JumpReader* reader = CreateObject("reader")->Add<JumpReader>();
    Input& input = Input::Current();
    ctx.Tick(0.02f);
    input.PressButton("Jump");
    ctx.Tick(0.02f);
    ctx.Tick(0.02f);
    input.ReleaseButton("Jump");
    ctx.Tick(0.02f);
    ctx.Tick(0.02f);
    input.PressButton("Jump");  // a tap between two frames
    input.ReleaseButton("Jump");
    ctx.Tick(0.02f);
    ctx.Tick(0.02f);
    // One entry per tick. The tap gives both edges in the sixth frame but no "held ", because the
    // button is already up when the frame begins.
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"", "down held ", "held ", "up ", "", "down up ", ""}));
}

TEST_F(InputTest, PressDuringAFrameIsDownInTheNextFrame) {
    Presser* before = CreateObject("before")->Add<Presser>();
    JumpReader* reader = CreateObject("reader")->Add<JumpReader>();
    // The first tick is frame 1. The press in frame 2 reads as held at once, but its down edge
    // waits for frame 3, so readers that run before and after the presser see the same edge.
    before->pressFrames = {2};
    for (int i = 0; i < 4; ++i) ctx.Tick(0.02f);
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"", "held ", "down held ", "held "}));
}

TEST_F(InputTest, AxesKeysAndReleaseAll) {
    Input& input = Input::Current();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    input.SetAxis("Horizontal", -0.5f);
    input.SetAxis("Vertical", 1);
    input.PressKey(Key::Q);
    ctx.Tick(0.02f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.5f);
    EXPECT_TRUE(input.GetKeyDown(Key::Q));
    EXPECT_TRUE(input.GetKey(Key::Q));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    // Key::Count passed as a key must read as not held.
    EXPECT_FALSE(input.GetKey(Key::Count));
    ctx.Tick(0.02f);
    EXPECT_FALSE(input.GetKeyDown(Key::Q));
    // Zeroes the axes and also lets go of Q, which shows up as a normal key-up edge in the next
    // frame.
    input.ReleaseAll();
    ctx.Tick(0.02f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
    EXPECT_TRUE(input.GetKeyUp(Key::Q));
    EXPECT_FALSE(input.GetKey(Key::Q));
}

TEST_F(InputTest, ClientsHaveTheirOwnControls) {
    ClientContext other("other", 2);
    Input::Current().SetAxis("Horizontal", 1);
    Input::Current().PressButton("Jump");
    EXPECT_EQ(other.Service<Input>().GetAxis("Horizontal"), 0);
    EXPECT_FALSE(other.Service<Input>().GetButton("Jump"));
}

}  // namespace
