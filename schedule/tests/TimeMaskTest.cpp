// The time box's mask, key by key: which digits each position takes, Backspace, the mouse press on the
// colon, and the texts OK accepts.
#include "schedule/TimeMask.h"

#include <gtest/gtest.h>

using lv::TimeMask;

namespace {

struct KeyCase {
    const char* name;
    const char* before;
    int caret;
    char key; // '\b' is Backspace
    const char* after;
    int caretAfter;
};

class TimeMaskKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TimeMaskKeys, KeepsTheClockShape)
{
    const KeyCase& c = GetParam();
    TimeMask mask;
    mask.text = QString::fromLatin1(c.before);
    mask.caret = c.caret;
    if (c.key == '\b')
        mask.backspace();
    else
        mask.typeCharacter(QLatin1Char(c.key));
    EXPECT_EQ(mask.text, QString::fromLatin1(c.after));
    EXPECT_EQ(mask.caret, c.caretAfter);
}

const KeyCase kKeyCases[] = {
    // The hour's tens: 0 and 1 whatever the units digit, 2 only before 0..3, nothing above.
    {"tens_1_before_9", "09:00", 0, '1', "19:00", 1},
    {"tens_0_before_9", "19:00", 0, '0', "09:00", 1},
    {"tens_2_before_9_refused", "09:00", 0, '2', "09:00", 0},
    {"tens_2_before_3", "13:00", 0, '2', "23:00", 1},
    {"tens_3_refused", "12:00", 0, '3', "12:00", 0},
    // The hour's units: 4..9 refused after a 2 only.
    {"units_4_after_2_refused", "20:00", 1, '4', "20:00", 1},
    {"units_3_after_2", "20:00", 1, '3', "23:00", 2},
    {"units_9_after_1", "10:00", 1, '9', "19:00", 2},
    // At the colon the caret steps over it; the minute's tens take 0..5.
    {"colon_steps_over", "12:00", 2, '4', "12:40", 4},
    {"minute_tens_6_refused", "12:00", 2, '6', "12:00", 3},
    {"minute_tens_5", "12:00", 3, '5', "12:50", 4},
    {"minute_units", "12:00", 4, '9', "12:09", 5},
    {"end_swallows", "12:34", 5, '1', "12:34", 5},
    {"letter_swallowed", "12:34", 0, 'a', "12:34", 0},
    {"colon_swallowed", "12:34", 1, ':', "12:34", 1},
    // Backspace writes "0" before the caret and steps onto it; the colon is only stepped over.
    {"backspace_at_0", "12:34", 0, '\b', "12:34", 0},
    {"backspace_at_1", "12:34", 1, '\b', "02:34", 0},
    {"backspace_at_2", "12:34", 2, '\b', "10:34", 1},
    {"backspace_at_3", "12:34", 3, '\b', "12:34", 2},
    {"backspace_at_4", "12:34", 4, '\b', "12:04", 3},
    {"backspace_at_5", "12:34", 5, '\b', "12:30", 4},
};

INSTANTIATE_TEST_SUITE_P(Keys, TimeMaskKeys, ::testing::ValuesIn(kKeyCases),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(TimeMask, TypedDigitsGiveAnyClockTime)
{
    TimeMask mask;
    for (char c : {'1', '9', '3', '0'})
        mask.typeCharacter(QLatin1Char(c));
    EXPECT_EQ(mask.text, QStringLiteral("19:30"));
    mask.press(0);
    for (char c : {'0', '7', '0', '5'})
        mask.typeCharacter(QLatin1Char(c));
    EXPECT_EQ(mask.text, QStringLiteral("07:05"));
}

TEST(TimeMask, PressOnTheColonMovesPastIt)
{
    TimeMask mask;
    mask.press(2);
    EXPECT_EQ(mask.caret, 3);
    mask.press(4);
    EXPECT_EQ(mask.caret, 4);
}

TEST(TimeMask, OnlyClockTimesAreAccepted)
{
    for (const char* good : {"00:00", "09:05", "19:00", "23:59"})
        EXPECT_TRUE(TimeMask::isClockTime(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "9:00", "24:00", "12:60", "12.00", "12:00 ", "ab:cd", "12:5"})
        EXPECT_FALSE(TimeMask::isClockTime(QString::fromLatin1(bad))) << bad;
}

} // namespace
