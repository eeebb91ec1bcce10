/*
 * Checks how AnsyStr() splits a bracketed list into an SmsCommandLine and which SplitResult it
 * reports. One test follows the text fields of a full list; the other runs a table of short lists
 * through the number, flag and error rules. Each list gets a fresh SmsCommandLine, so no value
 * carries over from an earlier one.
 */
#include "tools/textsender/SmsCommandLine.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(SmsCommandLine, SplitsTheEightFields)
{
    SmsCommandLine f;
    // The message ends at the first "]", which leaves " alarm]" over; the split must still come
    // out complete.
    ASSERT_EQ(AnsyStr(QStringLiteral("[0][plant][s3cret][886912345678][Inverter [2] alarm][][T][1]"), f), SplitResult::Complete);
    EXPECT_EQ(f.severmun, 0);
    EXPECT_EQ(f.name, QStringLiteral("plant"));
    EXPECT_EQ(f.PASS, QStringLiteral("s3cret"));
    EXPECT_EQ(f.PhoneMun, QStringLiteral("886912345678"));
    // A "[" inside a field stays; the field ends at the next "]" only.
    EXPECT_EQ(f.msg, QStringLiteral("Inverter [2"));
}

TEST(SmsCommandLine, ReadsNumbersAndTheShowFlag)
{
    // 1.5 and 2.5 both read as 2, and 32768 is the first number above the 16-bit range.
    struct Case {
        const char* list;
        SplitResult result;
        int gateway;
        bool show;
        int language;
    } cases[] = {
        {"[0][u][p][8][m][][T][1]", SplitResult::Complete, 0, true, 1},
        {"[][u][p][8][m][][F][0]", SplitResult::Complete, 0, false, 0},       // empty number reads 0
        {"[ 2][u][p][8][m][][t][10]", SplitResult::Complete, 2, false, 10},   // "t" is not "T"
        {"[\n1][u][p][8][m][][TRUE][3]tail", SplitResult::Complete, 1, false, 3},
        {"[1.5][u][p][8][m][][T][2.5]", SplitResult::Complete, 2, true, 2},  // halves to the even neighbour
        {"[x][u][p][8][m][a][T][11]", SplitResult::Complete, 0, true, 11},
        {"[-1][u][p][8][m][][F][0]", SplitResult::Complete, -1, false, 0},
        {"[0][u][p][8][m][][T][1", SplitResult::MissingBracket, 0, false, 0}, // last "]" missing
        {"[0][u][p][8][m][][T]", SplitResult::MissingBracket, 0, false, 0},
        {"", SplitResult::MissingBracket, 0, false, 0},
        {"[32768][u][p][8][m][][F][0]", SplitResult::NumberTooLarge, 0, false, 0},
        {"[0][u][p][8][m][][F][-40000]", SplitResult::NumberTooLarge, 0, false, 0},
    };
    for (const Case& c : cases) {
        SmsCommandLine f;
        const SplitResult result = AnsyStr(QString::fromUtf8(c.list), f);
        EXPECT_EQ(result, c.result) << c.list;
        // The fields are compared only after a complete split, so the 0, false, 0 in the failing
        // rows are mere fillers.
        if (result != SplitResult::Complete)
            continue;
        EXPECT_EQ(f.severmun, c.gateway) << c.list;
        EXPECT_EQ(f.show, c.show) << c.list;
        EXPECT_EQ(f.language, c.language) << c.list;
    }
}
