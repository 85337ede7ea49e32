/*
 * Puts widgets on objects in a live context and checks text measuring, box geometry, listeners,
 * tweened widgets and the recycling of scroll rows. Most calls act at once and need no frame;
 * ticks are used where tweens must advance or destroyed objects must go. The scroll tests extend
 * the common fixture with a list whose callbacks create views and record each binding. Expected
 * positions there follow from rows of 40 in a viewport of 100.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/tween/widget_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_measure.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

using namespace vorrel;

namespace {

class UiTest : public ::testing::Test {
protected:
    ClientContext ctx{"ui", 5};
    ContextScope scope{ctx};
    // Comes from ctx, so it must stay declared below it. Each test gets a new context, and with it
    // its own measuring service.
    FontMeasure& measure = ctx.Service<FontMeasure>();
};

TEST_F(UiTest, MeasuredWidthGrowsWithFontSizeAndText) {
    // Stops the test here if no font was found, because widths from the fallback table would say
    // nothing about measured glyphs.
    ASSERT_TRUE(measure.UsesFontFile()) << "the DejaVu fonts are installed with the build dependencies";
    float small = measure.TextWidth("Play", 20);
    float large = measure.TextWidth("Play", 40);
    EXPECT_GT(small, 0);
    EXPECT_NEAR(large, 2 * small, 0.5f) << "unhinted advances scale with the size";
    EXPECT_GT(measure.TextWidth("Play now", 20), small);
    EXPECT_GT(measure.TextWidth("W", 20), measure.TextWidth("i", 20));
    EXPECT_EQ(measure.TextWidth("", 20), 0);
    EXPECT_FLOAT_EQ(measure.TextWidth("Play", 20), small) << "the cached advance is the measured one";
}

TEST_F(UiTest, CharactersWithoutGlyphAndMissingFontUseTheTable) {
    // DejaVu Sans has no CJK glyphs: a wide character takes a full em.
    EXPECT_FLOAT_EQ(measure.TextWidth("\xE4\xB8\xAD", 30), 30);
    measure.SetFontFolder("/nonexistent");
    EXPECT_FALSE(measure.UsesFontFile());
    // Table advances are fractions of the font size. Doubling the advance of 'a' is enough because
    // 'b' has the same one in the table.
    EXPECT_FLOAT_EQ(measure.TextWidth("ab", 10), 2 * FontMeasure::TableAdvance('a') * 10);
    EXPECT_GT(measure.TextWidth("ab", 20), measure.TextWidth("ab", 10));
    EXPECT_GT(measure.TextWidth("abc", 10), measure.TextWidth("ab", 10));
}

TEST_F(UiTest, TextWidgetShrinksUntilItFits) {
    GameObject* label = CreateObject("label");
    label->Add<RectBox>()->sizeDelta = {120, 30};
    Text* text = label->Add<Text>();
    text->text = "Einstellungen speichern";
    text->fontSize = 30;
    // The text takes its width limit from the RectBox on the same object.
    EXPECT_FLOAT_EQ(text->BoxWidth(), 120);
    EXPECT_GT(text->PreferredWidth(), text->BoxWidth());
    while (text->PreferredWidth() > text->BoxWidth() && text->fontSize > 1) --text->fontSize;
    // The loop would also stop at size 1, so this check makes sure the text fitted at a sensible
    // size and was not just shrunk to the floor.
    EXPECT_GT(text->fontSize, 5);
    EXPECT_LE(text->PreferredWidth(), 120);
}

TEST_F(UiTest, RectBoxOffsetsSizeAndAnchors) {
    GameObject* root = CreateObject("Hud");
    root->Add<Canvas>()->size = {1000, 500};
    GameObject* column = CreateObject("column", &root->transform);
    RectBox* box = column->Add<RectBox>();
    box->anchorMin = {1, 0};
    box->anchorMax = {1, 1};
    box->pivot = {1, 0.5f};
    box->sizeDelta = {200, 0};
    // Both x anchors are 1, so the width is sizeDelta alone, 200. The y anchors span the canvas,
    // so the height is 500 plus a sizeDelta of 0.
    EXPECT_EQ(box->Size(), (Vector2{200, 500}));
    // Offsets count from the anchors. This puts the left edge at 85 while the right one is still
    // at 0; the next call brings the right edge to 85 as well, which leaves a width of 0.
    box->SetOffsetMin({85, 0});
    box->SetOffsetMax({85, 0});
    EXPECT_EQ(box->Size(), (Vector2{0, 500}));
    EXPECT_EQ(box->OffsetMin(), (Vector2{85, 0}));
    EXPECT_EQ(box->OffsetMax(), (Vector2{85, 0}));
    box->SetScale({0.8f, 0.8f, 0.8f});
    EXPECT_EQ(column->transform.LocalScale(), (Vector3{0.8f, 0.8f, 0.8f}));

    // Equal offsets on a box with size move it without resizing.
    RectBox* tile = CreateObject("tile", &root->transform)->Add<RectBox>();
    tile->sizeDelta = {100, 50};
    Vector2 min = tile->OffsetMin(), max = tile->OffsetMax();
    tile->SetOffsetMin(min + Vector2{85, 0});
    tile->SetOffsetMax(max + Vector2{85, 0});
    EXPECT_EQ(tile->sizeDelta, (Vector2{100, 50}));
    EXPECT_EQ(tile->anchoredPosition, (Vector2{85, 0}));
}

TEST_F(UiTest, DisabledOrInactiveButtonIgnoresClicks) {
    GameObject* object = CreateObject("play");
    Button* button = object->Add<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    // Each obstacle is lifted before the next is set, so every refusal below has a single cause.
    button->interactable = true;
    object->SetActive(false);
    EXPECT_FALSE(button->Click());
    object->SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ListenersAddedOrRemovedDuringACallWaitForTheNext) {
    Button* button = CreateObject("b")->Add<Button>();
    std::vector<int> heard;
    // Filled in after the first listener is added. The listener captures it by reference and so
    // sees the real id by the time of the click.
    int second = 0;
    button->onClick.Add([&] {
        heard.push_back(1);
        button->onClick.Remove(second);
        button->onClick.Add([&] { heard.push_back(3); });
    });
    second = button->onClick.Add([&] { heard.push_back(2); });
    button->Click();
    // The removed listener is still heard in this call and the added one is not. Walking the live
    // list instead would give 1 and 3.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST_F(UiTest, ToggleTellsChangesOnly) {
    Toggle* toggle = CreateObject("t")->Add<Toggle>();
    std::vector<bool> heard;
    toggle->onValueChanged.Add([&](bool on) { heard.push_back(on); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    // The click turns the toggle off and is heard; the repeated SetIsOn(true) before it changed
    // nothing and stays silent.
    toggle->Click();
    toggle->interactable = false;
    toggle->Click();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(UiTest, InputFieldTypesWithinLimitAndSubmits) {
    InputField* field = CreateObject("nick")->Add<InputField>();
    field->characterLimit = 4;
    std::vector<std::string> changes, ends;
    field->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });
    // Three characters in five bytes, so one place is left under the limit of 4 and only the first
    // letter of "abc" fits.
    field->Type("\xC3\xA9t\xC3\xA9");
    field->Type("abc");
    // The literal is split before the last "a" because that letter is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(field->Text(), "\xC3\xA9t\xC3\xA9" "a") << "the limit counts characters, not bytes";
    EXPECT_TRUE(field->Submit());
    field->interactable = false;
    EXPECT_FALSE(field->Type("x"));
    EXPECT_FALSE(field->Submit());
    // One notice for each accepted Type call, not for each character; the refused one adds none.
    EXPECT_EQ(changes, (std::vector<std::string>{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9" "a"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"\xC3\xA9t\xC3\xA9" "a"}));
}

TEST_F(UiTest, WidgetColourTweensAndTyping) {
    GameObject* hud = CreateObject("hud");
    // Image and text share one object, so a single Destroy ends the tweens of both.
    Image* mask = hud->Add<Image>();
    mask->color = {1, 0, 0, 0};
    Text* dots = hud->Add<Text>();
    ColorTo(*mask, {1, 0, 0, 0.4f}, 0.2f);
    TypeText(*dots, "...", 1.5f);
    for (int i = 0; i < 20; ++i) ctx.Tick(0.1f);
    EXPECT_NEAR(mask->color.a, 0.4f, 1e-5f);
    EXPECT_EQ(dots->text, "...");
    // This fade is only just started when its object is destroyed, and one frame has to be enough
    // to drop it.
    FadeTo(*mask, 0, 1.0f);
    Destroy(hud);
    ctx.Tick(0.1f);
    EXPECT_EQ(ctx.Service<TweenService>().ActiveCount(), 0);
}

TEST_F(UiTest, RowGrowsToFitWrappedText) {
    GameObject* row = CreateObject("row");
    RectBox* box = row->Add<RectBox>();
    box->sizeDelta = {200, 10};
    Text* msg = row->Add<Text>();
    msg->fontSize = 20;
    row->Add<FitHeightToText>();
    msg->text = "Player: hi";
    // The height is read only after an explicit rebuild, which replaces the 10 set above with the
    // height of the text.
    RebuildLayout(*box);
    float oneLine = box->Height();
    EXPECT_NEAR(oneLine, measure.LineHeight(20), 1e-4f);
    msg->text = "Player: this message is long enough to need several lines in a narrow row";
    RebuildLayout(*box);
    EXPECT_GE(box->Height(), 3 * oneLine);
    // The fitting changes the height alone; the width has to stay fixed for the text to wrap at
    // it.
    EXPECT_EQ(box->Width(), 200);
}

// Sets up a list with 40-unit rows in a 100-unit viewport. The tests call the list directly, so
// rows are checked without running frames.
class ScrollListTest : public UiTest {
protected:
    void SetUp() override {
        list = CreateObject("chat")->Add<ScrollList>();
        list->itemHeight = 40;
        list->viewportHeight = 100;
        list->createView = [this] {
            GameObject* view = CreateObject("row", &list->transform());
            view->Add<RectBox>();
            return view;
        };
        list->bindView = [this](GameObject& view, int index) { bindings.push_back({&view, index}); };
    }
    std::vector<int> BoundIndices() const {
        std::vector<int> out;
        for (const auto& row : list->Rows()) out.push_back(row.index);
        return out;
    }
    ScrollList* list = nullptr;
    // Every bind call in order. Tests clear it just before the step whose bindings they count.
    std::vector<std::pair<GameObject*, int>> bindings;
};

TEST_F(ScrollListTest, BindsOnlyVisibleRowsAndRecyclesViews) {
    list->SetTotalCount(20);
    list->RefillCells(0);
    EXPECT_EQ(BoundIndices(), (std::vector<int>{0, 1, 2})) << "100 units show rows 0 to 2";
    EXPECT_EQ(list->CreatedViewCount(), 3);
    GameObject* firstView = list->ViewFor(0);

    bindings.clear();
    // The window now runs from 90 to 190. 90 / 40 is 2.25 and 190 / 40 is 4.75, so rows 2, 3 and 4
    // show.
    list->SetScrollPosition(90);  // rows 2 to 4
    EXPECT_EQ(BoundIndices(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(bindings.size(), 2u) << "row 2 keeps its view and binding";
    EXPECT_EQ(list->CreatedViewCount(), 3) << "rows 3 and 4 reuse the views of rows 0 and 1";
    EXPECT_TRUE(list->ViewFor(3) == firstView || list->ViewFor(4) == firstView);

    list->JumpToEnd();
    // The content is 800 high, so the last position is 700. That falls inside row 17, which
    // therefore shows in part.
    EXPECT_EQ(list->ScrollPosition(), 20 * 40 - 100);
    EXPECT_EQ(BoundIndices(), (std::vector<int>{17, 18, 19}));
    // Four is the bound because a window of 100 can touch four rows: from 30 to 130 it covers rows
    // 0 to 3.
    EXPECT_LE(list->CreatedViewCount(), 4);
    for (const auto& row : list->Rows()) EXPECT_TRUE(row.view->ActiveSelf());
}

TEST_F(ScrollListTest, RefillRebindsAndShrinkingHidesRows) {
    list->SetTotalCount(2);
    list->RefillCells();
    EXPECT_EQ(BoundIndices(), (std::vector<int>{0, 1}));
    bindings.clear();
    // The record was cleared before this call, so the count of 3 below also shows that changing
    // the total and refilling do not bind a row twice.
    list->SetTotalCount(3);
    list->RefillCells();
    EXPECT_EQ(bindings.size(), 3u) << "a refill binds every visible row afresh";
    // Kept now, because the view can no longer be looked up by index once row 2 is gone.
    GameObject* last = list->ViewFor(2);
    // Shrinking takes effect at once, with no refill.
    list->SetTotalCount(1);
    EXPECT_EQ(BoundIndices(), (std::vector<int>{0}));
    EXPECT_FALSE(last->ActiveSelf()) << "an unused view waits hidden in the pool";
    list->SetTotalCount(0);
    EXPECT_TRUE(list->Rows().empty());
}

TEST_F(ScrollListTest, ADestroyedViewIsReplaced) {
    list->SetTotalCount(3);
    list->RefillCells();
    Destroy(list->ViewFor(1));
    // The frame lets the destruction take effect before the list looks at its rows again.
    ctx.Tick(0.016f);
    list->RefreshCells();
    EXPECT_EQ(BoundIndices(), (std::vector<int>{0, 1, 2}));
    // The count covers every view ever created: three at first and one replacement.
    EXPECT_EQ(list->CreatedViewCount(), 4);
}

}  // namespace
