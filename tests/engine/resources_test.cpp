/*
 * Checks how Resources turns a registry path into a template copy, a typed asset or a text, and
 * that a caller gets null or an empty result when it cannot. The fixture owns one ClientContext
 * with log capture on, and tests make it current with a ContextScope before they load or create.
 * Templates, assets and the assets root are set through static calls on Resources, not through a
 * context, so registrations use their own test paths and the text test puts the root back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"

using namespace vorrel;

namespace {

// Records what OnCreate could see when it ran. A hook that never ran leaves -1, and one that ran
// before the builder set the value would record 0, so both mistakes show up.
struct Speed : Component {
    float value = 0;
    float seenOnCreate = -1;
    Vector3 placeOnCreate{-1, -1, -1};
    void OnCreate() override {
        seenOnCreate = value;
        placeOnCreate = transform().Position();
    }
};

struct Shade {
    float alpha = 1;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ctx.log.enabled = ctx.log.capture = true; }
    ClientContext ctx{"resources", 3};
};

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRegistry) {
    struct Case {
        const char* path;
        bool valid;
    };
    // Dots are refused only as a whole segment: "a..b/c" passes, while "Prefabs/.." fails although
    // it climbs no higher than the root.
    const Case cases[] = {
        {"Prefabs/Character", true}, {"Language/English", true}, {"a..b/c", true},
        {"", false}, {"../x", false}, {"Prefabs/../../etc/passwd", false}, {"Prefabs/..", false},
        {"/etc/passwd", false}, {"Prefabs\\Character", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::IsValidPath(c.path), c.valid) << c.path;
    // The explicit length keeps the embedded NUL: 16 characters, the NUL and the x make 18. Passed
    // as a plain C string, the path would end at the NUL and look valid.
    EXPECT_FALSE(Resources::IsValidPath(std::string_view("Language/English\0x", 18)));

    ContextScope scope(ctx);
    EXPECT_FALSE(Resources::LoadText("../x"));
    EXPECT_EQ(Resources::Load<Shade>("../x"), nullptr);
    EXPECT_EQ(Resources::Instantiate("../x"), nullptr);
    EXPECT_TRUE(ctx.log.Contains("refused path \"../x\""));
}

TEST_F(ResourcesTest, MissingResourcesAreNone) {
    ContextScope scope(ctx);
    EXPECT_FALSE(Resources::LoadTemplate("Prefabs/NoSuchThing"));
    EXPECT_EQ(Resources::Instantiate("Prefabs/NoSuchThing", Vector3{1, 2, 3}, Quaternion::Identity()), nullptr);
    EXPECT_EQ(Resources::Load<Shade>("Materials/NoSuchThing"), nullptr);
    EXPECT_FALSE(Resources::LoadText("Language/NoSuchLanguage"));
    // A failed Instantiate must not leave an empty object behind.
    EXPECT_TRUE(ctx.world.Objects().empty());
}

TEST_F(ResourcesTest, TemplateRunsOnCreateAfterItsValuesAndPlacementAreSet) {
    Resources::RegisterTemplate("Prefabs/Test/Runner", [](GameObject& root) {
        root.tag = "Player";
        root.Add<Speed>()->value = 4;
        GameObject* child = CreateObject("Wheel", &root.transform);
        child->transform.SetLocalPosition({0, 1, 0});
        child->Add<Speed>()->value = 2;
    });
    ContextScope scope(ctx);
    GameObject* parent = CreateObject("Track");
    // The parent stands away from the origin so that world and local placement differ: read as
    // local, the position given below would come out as (15, 0, 5).
    parent->transform.SetPosition({10, 0, 0});

    GameObject* runner = Resources::Instantiate("Prefabs/Test/Runner", Vector3{5, 0, 5}, Quaternion::Identity(),
                                                &parent->transform);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->name, "Runner");
    EXPECT_EQ(runner->tag, "Player");
    EXPECT_EQ(runner->transform.Parent(), &parent->transform);
    EXPECT_EQ(runner->Get<Speed>()->seenOnCreate, 4);
    EXPECT_EQ(runner->Get<Speed>()->placeOnCreate, (Vector3{5, 0, 5}));
    Speed* wheel = runner->transform.Find("Wheel")->Owner().Get<Speed>();
    EXPECT_EQ(wheel->seenOnCreate, 2);
    // The child's local (0, 1, 0) is added to the root's (5, 0, 5), so the root had its final
    // placement before the child's OnCreate ran.
    EXPECT_EQ(wheel->placeOnCreate, (Vector3{5, 1, 5}));

    // Under a parent with no placement given, the copy keeps its local placement.
    GameObject* second = Resources::Instantiate("Prefabs/Test/Runner", &parent->transform);
    EXPECT_EQ(second->transform.Position(), (Vector3{10, 0, 0}));
}

TEST_F(ResourcesTest, FailingBuilderLeavesNothingCreated) {
    ObjectTemplate broken("Broken", [](GameObject& root) {
        // The component is added before the throw, so a half-built object exists that has to be
        // cleaned up.
        root.Add<Speed>();
        throw std::runtime_error("no mesh");
    });
    ContextScope scope(ctx);
    EXPECT_EQ(broken.Instantiate(), nullptr);
    ctx.Tick(0.02f);
    EXPECT_TRUE(ctx.world.Objects().empty());
    // The exception does not reach the caller; it is counted on the context and the result is
    // null.
    EXPECT_EQ(ctx.callbackErrors, 1);
}

TEST_F(ResourcesTest, EachClientGetsItsOwnCopyOfAnAsset) {
    Resources::Register("Materials/Test/Glass", std::make_shared<Shade>());
    ClientContext other("other", 4);
    std::shared_ptr<Shade> mine, theirs;
    {
        ContextScope scope(ctx);
        mine = Resources::Load<Shade>("Materials/Test/Glass");
        ASSERT_NE(mine, nullptr);
        mine->alpha = 0.25f;
        // Within one context a second load returns the same object, so the changed alpha is seen
        // by later loads there.
        EXPECT_EQ(Resources::Load<Shade>("Materials/Test/Glass"), mine);
    }
    {
        ContextScope scope(other);
        theirs = Resources::Load<Shade>("Materials/Test/Glass");
    }
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->alpha, 1);
    // Registered under another type, the same path is a different asset.
    ContextScope scope(ctx);
    EXPECT_EQ(Resources::Load<int>("Materials/Test/Glass"), nullptr);
}

TEST_F(ResourcesTest, TextIsReadUnderTheAssetsRootWithOrWithoutExtension) {
    const std::string saved = Resources::AssetsRoot();
    // The process id keeps test processes running side by side out of each other's folders.
    auto root = std::filesystem::temp_directory_path() / ("vorrel-resources-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Language");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(root / "Language" / "English.json") << R"({"Play":"Play"})";
    std::ofstream(root / "notes.txt") << "a\nb";
    Resources::SetAssetsRoot(root.string());

    ContextScope scope(ctx);
    EXPECT_EQ(Resources::LoadText("Language/English"), R"({"Play":"Play"})");
    EXPECT_EQ(Resources::LoadText("Language/English.json"), R"({"Play":"Play"})");
    EXPECT_EQ(Resources::LoadText("notes"), "a\nb");
    // This path exists but is a folder, which counts as no text.
    EXPECT_FALSE(Resources::LoadText("Language"));

    // The checks above are EXPECTs, which do not leave the test on failure, so the root is still
    // restored for later tests.
    Resources::SetAssetsRoot(saved);
    std::filesystem::remove_all(root);
}

}  // namespace
