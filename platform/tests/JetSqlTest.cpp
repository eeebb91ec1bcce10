// The Jet dialect reader: what it writes for SQLite, and everything outside the dialect that it refuses.
#include "platform/dao/JetSql.h"
#include "platform/LvError.h"

#include <gtest/gtest.h>

using lv::dao::parseJet;
using lv::dao::parseJetCondition;

namespace {

// One condition and its translation. The name becomes part of the test's name, where GoogleTest
// takes only letters, digits and underscores.
struct Translation {
    const char* name;
    const char* jet;       // a condition
    const char* sqlite;    // what it becomes
    // In the order of the question marks in sqlite, since they are bound by position.
    QVariantList params;
};

// GoogleTest finds this by the argument's type when it reports a failing case; without it the
// struct would be printed as raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const Translation& t, std::ostream* out)
{
    *out << t.jet;
}

class JetConditions : public ::testing::TestWithParam<Translation> {};

TEST_P(JetConditions, BecomeSqliteWithBoundValues)
{
    // The whole text is compared, so a changed blank or bracket in the generated SQL fails as
    // well.
    const lv::dao::SqlCondition c = parseJetCondition(QString::fromUtf8(GetParam().jet));
    EXPECT_EQ(c.sql.toStdString(), GetParam().sqlite);
    EXPECT_EQ(c.params, GetParam().params);
}

// Values leave the text and become parameters: the doubled quote in 'it''s' is one quote in the
// bound value, and True is bound as 1. COLLATE NOCASE goes to the column whenever the other side
// is a text, even if the text stands on the left; numbers and dates get none. Brackets appear only
// where OR joins groups, so that a AND b OR c becomes (a AND b) OR (c).
INSTANTIATE_TEST_SUITE_P(
    Dialect, JetConditions,
    ::testing::Values(
        // Date literals become the stored form, blanks inside them do not matter, a date alone is midnight.
        Translation{"between_dates", "[DateAndTime]  Between #2024/3/3  00:00:00# And #2024/3/3 23:59:59#",
                    "\"DateAndTime\" BETWEEN ? AND ?",
                    {QStringLiteral("2024-03-03 00:00:00"), QStringLiteral("2024-03-03 23:59:59")}},
        Translation{"date_alone", "[date] < #2010/9/01#", "\"date\" < ?", {QStringLiteral("2010-09-01 00:00:00")}},
        // Texts compare without regard to case; the quote inside a text is a value, not SQL.
        Translation{"text_equal", "[event] = 'D5'", "\"event\" COLLATE NOCASE = ?", {QStringLiteral("D5")}},
        Translation{"text_with_quote", "[note] = 'it''s; DROP TABLE x'", "\"note\" COLLATE NOCASE = ?",
                    {QStringLiteral("it's; DROP TABLE x")}},
        Translation{"text_on_the_left", "'T' = [event]", "? = \"event\" COLLATE NOCASE", {QStringLiteral("T")}},
        Translation{"in_list", "[rept] In ('Day','W4' ,'M5')", "\"rept\" COLLATE NOCASE IN (?, ?, ?)",
                    {QStringLiteral("Day"), QStringLiteral("W4"), QStringLiteral("M5")}},
        Translation{"numbers_and_booleans", "[munber] = 12 AND [Type] = True Or [EventMun] <> -3.5",
                    "(\"munber\" = ? AND \"Type\" = ?) OR (\"EventMun\" <> ?)", {qlonglong(12), qlonglong(1), -3.5}},
        Translation{"bare_names", "DateAndTime >= #2024/3/1# AND EventMun <= 31",
                    "\"DateAndTime\" >= ? AND \"EventMun\" <= ?", {QStringLiteral("2024-03-01 00:00:00"), qlonglong(31)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JetStatements, ReadTheirParts)
{
    // Keywords are read in any mix of cases, while the names keep the spelling they were given.
    const lv::dao::JetStatement copy = parseJet(QStringLiteral("SELECT * Into [00001SpeedN] From [base]"));
    EXPECT_EQ(copy.kind, lv::dao::JetStatement::Kind::SelectInto);
    EXPECT_EQ(copy.intoTable, QStringLiteral("00001SpeedN"));
    EXPECT_EQ(copy.table, QStringLiteral("base"));

    const lv::dao::JetStatement index = parseJet(QStringLiteral("CREATE INDEX MYINDEX on 00001 (DateAndTime)"));
    EXPECT_EQ(index.kind, lv::dao::JetStatement::Kind::CreateIndex);
    // The table stays text even without brackets; read as a number, 00001 would lose its zeros and
    // name another table.
    EXPECT_EQ(index.table, QStringLiteral("00001"));
    EXPECT_EQ(index.indexColumns, QStringList{QStringLiteral("DateAndTime")});

    const lv::dao::JetStatement min = parseJet(QStringLiteral("SELECT  MIN(DateAndTime) FROM 00001"));
    // Asserted and not just expected, because the next line reads the first item and must not run
    // on an empty list.
    ASSERT_EQ(min.items.size(), 1);
    EXPECT_EQ(min.items[0].aggregate, QStringLiteral("MIN"));
    EXPECT_EQ(min.table, QStringLiteral("00001"));

    // A list of plain columns; an aggregate's word without "(" is a column name like any other.
    const lv::dao::JetStatement columns = parseJet(
        QStringLiteral("SELECT DateAndTime, [Output_power], Sum FROM Inv1SpeedH WHERE [DateAndTime] Between #2024/1/1# And #2025/1/1#"));
    ASSERT_EQ(columns.items.size(), 3);
    EXPECT_EQ(columns.items[0].column, QStringLiteral("DateAndTime"));
    EXPECT_EQ(columns.items[1].column, QStringLiteral("Output_power"));
    // Sum is followed by FROM and not by an opening bracket, so it counts as a column and its
    // aggregate stays empty.
    EXPECT_EQ(columns.items[2].column, QStringLiteral("Sum"));
    for (const lv::dao::SelectItem& item : columns.items)
        EXPECT_TRUE(item.aggregate.isEmpty());
    EXPECT_FALSE(columns.selectAll);
    // Both ends of the BETWEEN are already bound values here: the WHERE part of a statement gets
    // the same translation as a condition parsed alone.
    EXPECT_EQ(columns.where.params.size(), 2);
}

// One statement that must be refused, with the LvError number it has to raise. The number matters,
// because a statement refused for the wrong reason fails too.
struct Refusal {
    const char* name;
    const char* sql;
    int number;
};

void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.sql;
}

class JetRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(JetRefusals, FailWithAnError)
{
    try {
        parseJet(QString::fromUtf8(GetParam().sql));
        // FAIL records the failure and returns; it throws nothing, so the catch below cannot
        // swallow it. An exception of another type leaves the test and fails it as well.
        FAIL() << "accepted";
    } catch (const lv::LvError& e) {
        EXPECT_EQ(e.number(), GetParam().number) << e.what();
    }
}

// SqlNotUnderstood is for text outside the grammar, InvalidName for a statement that reads well
// but holds a name that breaks the naming rule. The place decides: a double quote around a bare
// name is a grammar error, while the one inside [a"b] is read as part of the name and then
// refused. long_name has only a letter and digits and is refused for its length alone. Dates must
// start with the year, as 5/6/2024 could be May or June. MIN is accepted above, but MAX and COUNT
// are not.
INSTANTIATE_TEST_SUITE_P(
    Dialect, JetRefusals,
    ::testing::Values(
        Refusal{"empty", "", lv::SqlNotUnderstood},
        Refusal{"second_statement", "select * from base; DROP TABLE base", lv::SqlNotUnderstood},
        Refusal{"comment", "select * from base -- x", lv::SqlNotUnderstood},
        Refusal{"double_quoted_name", "select * from \"base\"", lv::SqlNotUnderstood},
        Refusal{"drop_table", "DROP TABLE base", lv::SqlNotUnderstood},
        Refusal{"insert", "INSERT INTO base VALUES (1)", lv::SqlNotUnderstood},
        Refusal{"update", "UPDATE base SET Output_power = 1", lv::SqlNotUnderstood},
        Refusal{"columns_with_an_aggregate", "select DateAndTime, SUM(Output_power) from base", lv::SqlNotUnderstood},
        Refusal{"column_expression", "select Output_power * 2 from base", lv::SqlNotUnderstood},
        Refusal{"count", "select count(*) from base", lv::SqlNotUnderstood},
        Refusal{"max", "select MAX(DateAndTime) from base", lv::SqlNotUnderstood},
        Refusal{"order_by", "select * from base order by DateAndTime", lv::SqlNotUnderstood},
        Refusal{"like", "select * from Event where MachineName like 'R%'", lv::SqlNotUnderstood},
        Refusal{"is_null", "select * from Event where MachineName is null", lv::SqlNotUnderstood},
        Refusal{"into_with_where", "SELECT * Into [T] From [base] Where [Output_power] = 1", lv::SqlNotUnderstood},
        Refusal{"into_columns", "SELECT SUM(Output_power) Into [T] From [base]", lv::SqlNotUnderstood},
        Refusal{"unique_index", "CREATE UNIQUE INDEX MYINDEX on T (DateAndTime)", lv::SqlNotUnderstood},
        Refusal{"month_first_date", "select * from base where DateAndTime > #5/6/2024#", lv::SqlNotUnderstood},
        Refusal{"impossible_date", "select * from base where DateAndTime > #2024/2/30#", lv::SqlNotUnderstood},
        Refusal{"month_13", "select * from Event where DateANDTime < #2024/13/01#", lv::SqlNotUnderstood},
        Refusal{"unclosed_text", "select * from Event where MachineName = 'R", lv::SqlNotUnderstood},
        Refusal{"unclosed_bracket", "select * from [base", lv::SqlNotUnderstood},
        Refusal{"dangling_or", "select * from base where Output_power = 1 or", lv::SqlNotUnderstood},
        Refusal{"non_ascii_bare_name", "select * from T\xc3\xa4", lv::SqlNotUnderstood},
        Refusal{"keyword_as_name", "select * from base where and = 1", lv::SqlNotUnderstood},
        // Names from files: only letters, digits and underscore reach SQL.
        Refusal{"blank_in_name", "select * from [Roof east]", lv::InvalidName},
        Refusal{"quote_in_name", "select * from [a\"b]", lv::InvalidName},
        Refusal{"semicolon_in_name", "SELECT * Into [x;DROP] From [base]", lv::InvalidName},
        Refusal{"bad_index_name", "CREATE INDEX [MY INDEX] on T (DateAndTime)", lv::InvalidName},
        Refusal{"bad_column", "select * from base where [a-b] = 1", lv::InvalidName},
        Refusal{"long_name", "select * from T1234567890123456789012345678901234567890123456789012345678901234",
                lv::InvalidName}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
