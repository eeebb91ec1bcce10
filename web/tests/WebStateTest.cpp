// The device and date arguments that the pages post.
#include "web/WebState.h"

#include "tests/support/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

using test::errorOf;

// Reads that succeed and reads that fall back are mixed here: a text too short for two characters
// gives "00", so a bad argument selects device 0 instead of raising an error.
TEST(WebArgument, MachineIsTheFirstTwoCharacters)
{
    WebState s;
    EXPECT_EQ(s.WebArgMachine(), QStringLiteral("00"));
    EXPECT_EQ(s.MachineIndex(), 0);
    s.WebArg = QStringLiteral("-1&T1=2010%2F8");
    EXPECT_EQ(s.WebArgMachine(), QStringLiteral("-1"));
    EXPECT_EQ(s.MachineIndex(), -1);
    s.WebArg = QStringLiteral("02");
    EXPECT_EQ(s.MachineIndex(), 2);
    // A single digit is not padded to "07"; it is too short, so the result is device 0, not device
    // 7.
    s.WebArg = QStringLiteral("7");
    EXPECT_EQ(s.WebArgMachine(), QStringLiteral("00"));
    // Two characters that form no number also give index 0.
    s.WebArg = QStringLiteral("<s");
    EXPECT_EQ(s.MachineIndex(), 0);
}

TEST(WebArgument, MonthArgumentKeepsTheDay)
{
    WebState s;
    s.WebDay = 17;
    // The argument arrives still percent-encoded: "%2F" is the slash, so T1 holds 2010/8.
    s.ParseMonthArg(QStringLiteral("-1&T1=2010%2F8"));
    EXPECT_EQ(s.WebYear, 2010);
    EXPECT_EQ(s.WebMonth, 8);
    EXPECT_EQ(s.WebDay, 17);
}

TEST(WebArgument, DateArgumentReadsTheNumberAtTheStartOfEachPart)
{
    WebState s;
    s.ParseDateArg(QStringLiteral("00&T1=2011%2F3x%2F05junk"));
    EXPECT_EQ(s.WebYear, 2011);
    EXPECT_EQ(s.WebMonth, 3);
    EXPECT_EQ(s.WebDay, 5);
    // Both separators are present, so there are three empty parts, and each reads as 0. Parsing
    // alone does not check the calendar; TakePost refuses such dates.
    s.ParseDateArg(QStringLiteral("00&T1=%2F%2F"));
    EXPECT_EQ(s.WebYear, 0);
    EXPECT_EQ(s.WebMonth, 0);
    EXPECT_EQ(s.WebDay, 0);
}

TEST(WebArgument, WithoutT1NothingChanges)
{
    WebState s;
    s.WebYear = 2020;
    s.ParseDateArg(QStringLiteral("01"));
    // A parameter under another name counts as no T1.
    s.ParseMonthArg(QStringLiteral("01&x=1"));
    EXPECT_EQ(s.WebYear, 2020);
}

TEST(WebArgument, UnreadableDatesFailAndChangeNothing)
{
    WebState s;
    s.WebYear = 2010;
    s.WebMonth = 8;
    s.WebDay = 5;
    EXPECT_EQ(errorOf([&] { s.ParseDateArg(QStringLiteral("T1=2011%2F9%2F6")); }), SubscriptOutOfRange);
    // A date needs three parts and a month two, so 2012/4 fails here and 2013 alone fails below.
    EXPECT_EQ(errorOf([&] { s.ParseDateArg(QStringLiteral("00&T1=2012%2F4")); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { s.ParseMonthArg(QStringLiteral("00&T1=2013")); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { s.ParseMonthArg(QStringLiteral("00&T1=2014%2F99999")); }), Overflow);
    // The failing arguments carry the years 2011 to 2014, so a year stored before a later part
    // failed would show up here.
    EXPECT_EQ(s.WebYear, 2010);
    EXPECT_EQ(s.WebMonth, 8);
    EXPECT_EQ(s.WebDay, 5);
}

// A post is taken whole or not at all: a device that is not there or a date off the calendar would break
// the pages of every browser.
TEST(WebArgument, PostsOutOfRangeChangeNothing)
{
    using Date = WebState::PostedDate;
    struct Case {
        const char* arg;
        Date date;
        bool taken;
    };
    // With three devices, "00" to "02" and "-1" are accepted and "03" is the first refused. Month
    // 13 passes under Date::None because T1 is not checked there. The year cases put 1000 inside
    // the range and 999 and 9999 outside it; 29 February passes in 2012, a leap year, but not in
    // 2011.
    const Case cases[] = {
        {"-1", Date::None, true},           {"02", Date::None, true},           {"03", Date::None, false},
        {"99", Date::None, false},          {"-5", Date::None, false},          {"01&T1=2010%2F13", Date::None, true}, // no date page
        {"01&T1=2010%2F12", Date::Month, true}, {"01&T1=2010%2F13", Date::Month, false}, {"01&T1=2010%2F0", Date::Month, false},
        {"01&T1=999%2F1", Date::Month, false},  {"01&T1=9999%2F1", Date::Month, false}, {"01&T1=1000%2F1", Date::Month, true},
        {"01&T1=2012%2F2%2F29", Date::Day, true}, {"01&T1=2011%2F2%2F29", Date::Day, false}, {"01&T1=2011%2F4%2F31", Date::Day, false},
        {"01&T1=2011%2F4%2F0", Date::Day, false}, {"01&T1=2011%2F4%2F-3", Date::Day, false}, {"09&T1=2011%2F4%2F3", Date::Day, false},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps an accepted post from hiding a later failure.
        WebState s;
        s.WebArg = QStringLiteral("00");
        s.WebYear = 2010;
        s.WebMonth = 8;
        s.WebDay = 31; // a month post keeps the day, also where the new month is shorter
        const QString arg = QString::fromLatin1(c.arg);
        if (c.taken) {
            s.TakePost(arg, c.date, 3);
            EXPECT_EQ(s.WebArg, arg) << c.arg;
        } else {
            EXPECT_EQ(errorOf([&] { s.TakePost(arg, c.date, 3); }), SubscriptOutOfRange) << c.arg;
            // In the bad-date cases device 01 is itself valid, so this shows that the device is
            // not stored ahead of the date check.
            EXPECT_EQ(s.WebArg, QStringLiteral("00")) << c.arg;
            EXPECT_EQ(s.WebYear, 2010) << c.arg;
            EXPECT_EQ(s.WebMonth, 8) << c.arg;
            EXPECT_EQ(s.WebDay, 31) << c.arg;
        }
    }
    // With a device count of 0 even "00" is refused, while "-1" stays valid because it names no
    // single device.
    WebState empty;
    EXPECT_EQ(errorOf([&] { empty.TakePost(QStringLiteral("00"), Date::None, 0); }), SubscriptOutOfRange) << "no devices";
    empty.TakePost(QStringLiteral("-1"), Date::None, 0);
    EXPECT_EQ(empty.MachineIndex(), -1);
}

} // namespace
} // namespace lv
