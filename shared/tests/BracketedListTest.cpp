#include "shared/BracketedList.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(BracketedList, JoinsFieldsAndReadsThemBack)
{
    const QStringList fields{QStringLiteral("mail.example"), QString(), QStringLiteral("a\tb\r\nc"), QStringLiteral("[x")};
    const QString list = joinBracketedList(fields);
    EXPECT_EQ(list, QStringLiteral("[mail.example][][a\tb\r\nc][[x]"));
    EXPECT_EQ(splitBracketedList(list, 4), fields);
}

TEST(BracketedList, ClosingBracketInAFieldCannotShiftTheLaterFields)
{
    const QString list = joinBracketedList({QStringLiteral("Inverter [3]"), QStringLiteral("next")});
    EXPECT_EQ(list, QStringLiteral("[Inverter [3)][next]"));
    EXPECT_EQ(splitBracketedList(list, 2), (QStringList{QStringLiteral("Inverter [3)"), QStringLiteral("next")}));
}

TEST(BracketedList, MissingClosingBracketGivesNothing)
{
    EXPECT_FALSE(splitBracketedList(QStringLiteral("[a][b"), 2));
    EXPECT_FALSE(splitBracketedList(QStringLiteral("[a]"), 2));
    EXPECT_FALSE(splitBracketedList(QString(), 1));
    // Only the asked fields count; what follows them is not looked at.
    EXPECT_EQ(splitBracketedList(QStringLiteral("[a][b]tail"), 2), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(BracketedList, FieldsStartTwoCharactersAfterTheBracketThatClosedTheOneBefore)
{
    // The opening brackets are skipped by position, not looked for.
    EXPECT_EQ(splitBracketedList(QStringLiteral("xab]xyz]"), 2), (QStringList{QStringLiteral("ab"), QStringLiteral("yz")}));
}
