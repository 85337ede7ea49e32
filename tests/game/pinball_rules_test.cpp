#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/modes/pinball/pinball_rules.h"

namespace Kavo::Game {
namespace {

TEST(PinballRulesTest, ADrawRecordReadsBackAsWrittenAndAnythingElseIsNoDraw) {
    for (const PinballDraw draw : {PinballDraw{1, 1}, PinballDraw{3, 2}, PinballDraw{125, 1}})
        EXPECT_EQ(ParsePinballDraw(FormatPinballDraw(draw)), draw);
    EXPECT_EQ(FormatPinballDraw({3, 2}), "3_2");
    for (const char* malformed : {"", "3", "_2", "3_", "3_3", "3_0", "3_22", "0_1", "-1_2", "+1_2", "a_1", "3_2_1",
                                  " 3_2", "3 _2", "99999999999_1", "3_-2"})
        EXPECT_EQ(ParsePinballDraw(malformed), std::nullopt) << "'" << malformed << "'";
}

TEST(PinballRulesTest, AnOddBetBacksOneAndAnEvenBetTwoAndTheBetStaysWhileTheStockCoversIt) {
    struct Case {
        int stock, bet, result;
        SettledBet expected;
    };
    const Case cases[] = {
        {10, 0, 1, {10, 0, 0}},   // no bet: nothing changes, and none is placed
        {10, 5, 1, {15, 5, 1}},   // odd on 1 wins
        {10, 6, 1, {4, 1, -1}},   // even on 1 loses, and 4 no longer covers 6
        {6, 4, 1, {2, 1, -1}},    // the bet drops to 1 when the stock cannot cover it
        {10, 2, 2, {12, 2, 1}},   // even on 2 wins
        {3, 3, 2, {0, 0, -1}},    // an empty stock has no bet
        {19, 1, 1, {20, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stock << " pinballs, bet " << c.bet << ", result " << c.result);
        const SettledBet settled = SettleBet(c.stock, c.bet, c.result);
        EXPECT_EQ(settled.stock, c.expected.stock);
        EXPECT_EQ(settled.bet, c.expected.bet);
        EXPECT_EQ(settled.outcome, c.expected.outcome);
    }
}

TEST(PinballRulesTest, TheStockShowsRedWhenLowGreenWhenItWinsAndWhiteBetween) {
    const std::pair<int, std::string> cases[] = {{0, "<color=#FF0000>"},  {4, "<color=#FF0000>"}, {5, "<color=#FFFFFF>"},
                                                 {19, "<color=#FFFFFF>"}, {20, "<color=#00FF00>"}, {31, "<color=#00FF00>"}};
    for (const auto& [stock, tag] : cases) EXPECT_EQ(StockColorTag(stock), tag) << stock;
}

}  // namespace
}  // namespace Kavo::Game
