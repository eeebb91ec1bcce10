// The device and date arguments that the pages post.
#include "web/WebState.h"

#include "tests/support/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

using test::errorOf;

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
    s.WebArg = QStringLiteral("7");
    EXPECT_EQ(s.WebArgMachine(), QStringLiteral("00"));
    s.WebArg = QStringLiteral("<s");
    EXPECT_EQ(s.MachineIndex(), 0);
}

TEST(WebArgument, MonthArgumentKeepsTheDay)
{
    WebState s;
    s.WebDay = 17;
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
    EXPECT_EQ(errorOf([&] { s.ParseDateArg(QStringLiteral("00&T1=2012%2F4")); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { s.ParseMonthArg(QStringLiteral("00&T1=2013")); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { s.ParseMonthArg(QStringLiteral("00&T1=2014%2F99999")); }), Overflow);
    EXPECT_EQ(s.WebYear, 2010);
    EXPECT_EQ(s.WebMonth, 8);
    EXPECT_EQ(s.WebDay, 5);
}

} // namespace
} // namespace lv
