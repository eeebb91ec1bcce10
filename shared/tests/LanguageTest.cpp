// The language table: loading LangData.mdb, applying a language, and the windows that follow it.
#include "platform/FormOpen.h"
#include "shared/Language.h"
#include "shared/LanguageListeners.h"
#include "shared/SettingsGlobals.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace lv;
using Listener = LanguageListeners::Listener;

namespace {

// The text of number `n` in language `c` in the fixture table.
QString cellText(int n, int c) { return QStringLiteral("t%1-%2").arg(n).arg(c); }

// A program folder with a LangData.mdb of `rows` rows: text n of language c is cellText(n, c), except that
// text 5 is Null in language 2 only.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        language() = LanguageGlobals{};
        settings() = SettingsGlobals{};
        for (const Listener l : {Listener::MonitorWindow, Listener::MailSettingsWindow, Listener::EventLogWindow,
                                 Listener::TrayMenu, Listener::LanguagePicker})
            LanguageListeners::clear(l);
        for (const int form : {1, 5, 6})
            FormOpen::set(form, false);
    }

    void makeTable(int rows)
    {
        QDir().mkpath(folder_.file(QStringLiteral("database")));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder_.file(QStringLiteral("database/LangData.mdb"))).constData(), &db), SQLITE_OK);
        QString sql = QStringLiteral("CREATE TABLE LangData (TextNumber INTEGER");
        for (int c = 0; c < kLanguageCount; ++c)
            sql += QStringLiteral(", L%1 TEXT").arg(c);
        sql += QStringLiteral(");");
        ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 0; n < rows; ++n) {
            QString insert = QStringLiteral("INSERT INTO LangData VALUES (%1").arg(n);
            for (int c = 0; c < kLanguageCount; ++c)
                insert += n == 5 && c == 2 ? QStringLiteral(", NULL") : QStringLiteral(", '%1'").arg(cellText(n, c));
            insert += QStringLiteral(");");
            ASSERT_EQ(sqlite3_exec(db, insert.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    test::TempProgramFolder folder_;
};

TEST_F(LanguageTest, AppliedLanguageGivesItsColumnWithNullAsEmpty)
{
    makeTable(kTextCount);
    ASSERT_TRUE(LoadLanguageTable());
    const LanguageGlobals& g = language();
    EXPECT_EQ(g.LangTable[10][486], cellText(486, 10));

    ApplyLanguage(2);
    EXPECT_TRUE(g.LangText[5].isEmpty()); // Null in language 2 only
    EXPECT_EQ(g.LangText[4], cellText(4, 2));
    EXPECT_EQ(g.LangText[342], cellText(342, 2));
    EXPECT_EQ(g.LanguageFont, QStringLiteral("MS Sans Serif"));
    ApplyLanguage(3);
    EXPECT_EQ(g.LangText[5], cellText(5, 3));
}

TEST_F(LanguageTest, MoneyUnitStandsInBothMoneyUnitsInEveryLanguage)
{
    makeTable(kTextCount);
    ASSERT_TRUE(LoadLanguageTable());
    settings().MoneyUnit = QStringLiteral("NT$");
    for (Integer column : {Integer(0), Integer(10)}) {
        ApplyLanguage(column);
        EXPECT_EQ(language().LangText[393], QStringLiteral("NT$"));
        EXPECT_EQ(language().LangText[408], QStringLiteral("NT$"));
        EXPECT_EQ(language().LangText[394], cellText(394, column));
    }
}

TEST_F(LanguageTest, JapaneseTakesTheJapaneseFontName)
{
    makeTable(kTextCount);
    LoadLanguageTable();
    ApplyLanguage(10);
    const QString name = language().LanguageFont;
    ASSERT_EQ(name.size(), 8);
    const char16_t expected[] = u"\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(name[i].unicode(), expected[i]) << i;
}

TEST_F(LanguageTest, ColumnOutsideTheTableChangesNothing)
{
    makeTable(kTextCount);
    LoadLanguageTable();
    int calls = 0;
    LanguageListeners::set(Listener::TrayMenu, [&] { ++calls; });
    for (Integer column : {Integer(11), Integer(-1)}) {
        ApplyLanguage(column);
        EXPECT_TRUE(language().LangText[0].isEmpty());
        EXPECT_TRUE(language().LanguageFont.isEmpty());
        EXPECT_EQ(calls, 0);
    }
    ApplyLanguage(1);
    ApplyLanguage(42); // a later bad column keeps the language in force
    EXPECT_EQ(language().LangText[0], cellText(0, 1));
    EXPECT_EQ(calls, 1);
}

TEST_F(LanguageTest, WordListsAndGridTitlesFollowTheLanguage)
{
    makeTable(kTextCount);
    LoadLanguageTable();
    ApplyLanguage(4);
    const LanguageGlobals& g = language();
    EXPECT_EQ(g.EventGridTitles[0], cellText(164, 4));
    EXPECT_EQ(g.EventGridTitles[1], cellText(165, 4));
    const ScheduleWordLists& w = g.ScheduleWords;
    EXPECT_EQ(w.OkWord, cellText(429, 4));
    EXPECT_EQ(w.YearSuffix, cellText(431, 4));
    EXPECT_EQ(w.MonthNames[0], cellText(432, 4));
    EXPECT_EQ(w.MonthNames[11], cellText(443, 4));
    EXPECT_EQ(w.WeekdayLabels[0], cellText(444, 4));
    EXPECT_EQ(w.FrameLabels[3], cellText(454, 4));
    EXPECT_EQ(w.WeekdayRepeatWords[0], cellText(461, 4)); // W0, Sunday
    EXPECT_EQ(w.WeekdayRepeatWords[1], cellText(455, 4)); // W1, Monday
    EXPECT_EQ(w.WeekdayRepeatWords[6], cellText(460, 4));
    EXPECT_EQ(w.RepeatList[4], cellText(466, 4));
    EXPECT_EQ(w.MonthlyTemplate, cellText(467, 4));
    EXPECT_EQ(w.Caption, cellText(468, 4));
    EXPECT_EQ(w.DeleteWord, cellText(473, 4));
    EXPECT_EQ(w.EventWords[0], cellText(474, 4));
    EXPECT_EQ(w.EventWords[8], cellText(482, 4));
}

TEST_F(LanguageTest, OpenWindowsFollowInOrderAndAlreadySeeTheNewWords)
{
    makeTable(kTextCount);
    LoadLanguageTable();
    QStringList calls;
    LanguageListeners::set(Listener::LanguagePicker, [&] {
        calls << QStringLiteral("picker");
        LanguageListeners::clear(Listener::LanguagePicker); // the picker closes itself
    });
    LanguageListeners::set(Listener::EventLogWindow, [&] { calls << QStringLiteral("events ") + language().ScheduleWords.Caption; });
    LanguageListeners::set(Listener::MonitorWindow, [&] { calls << QStringLiteral("monitor ") + language().ScheduleWords.Caption; });
    LanguageListeners::set(Listener::TrayMenu, [&] { calls << language().LangText[426] + QLatin1Char('/') + language().LangText[427]; });
    LanguageListeners::set(Listener::MailSettingsWindow, [&] { calls << QStringLiteral("mail"); });
    FormOpen::set(1, true);
    FormOpen::set(6, true); // the mail settings window is not loaded

    ApplyLanguage(7);
    EXPECT_EQ(calls, QStringList({QStringLiteral("monitor ") + cellText(468, 7), QStringLiteral("events ") + cellText(468, 7),
                                  cellText(426, 7) + QLatin1Char('/') + cellText(427, 7), QStringLiteral("picker")}));
    EXPECT_FALSE(LanguageListeners::isSet(Listener::LanguagePicker));

    // A window closed since is left alone; it takes the new texts when it next loads.
    FormOpen::set(6, false);
    calls.clear();
    ApplyLanguage(8);
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(LanguageTest, FailingWindowEndsTheRoundAfterTheWordsAreSet)
{
    makeTable(kTextCount);
    LoadLanguageTable();
    bool trayCalled = false;
    LanguageListeners::set(Listener::MonitorWindow, [] { throw std::runtime_error("board refused the texts"); });
    LanguageListeners::set(Listener::TrayMenu, [&] { trayCalled = true; });
    FormOpen::set(1, true);
    ApplyLanguage(9);
    EXPECT_EQ(language().LangText[10], cellText(10, 9));
    EXPECT_EQ(language().ScheduleWords.Caption, cellText(468, 9));
    EXPECT_FALSE(trayCalled);
}

TEST_F(LanguageTest, MissingDatabaseLeavesEveryTextEmpty)
{
    EXPECT_FALSE(LoadLanguageTable());
    ApplyLanguage(0);
    EXPECT_TRUE(language().LangText[342].isEmpty());
    EXPECT_EQ(language().LanguageFont, QStringLiteral("MS Sans Serif"));
}

// The table in the journal mode it ships in is read without leaving a file beside it: a reader could not
// remove the journal's files again, and on a full volume they would take the room of Data1.mdb's rows. A
// table with pages in a journal beside it (another program writing it) is read through the journal.
TEST_F(LanguageTest, LoadingLeavesNoFileBesideTheTableAndReadsAJournalsPages)
{
    makeTable(kTextCount);
    const QString file = folder_.file(QStringLiteral("database/LangData.mdb"));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);

    ASSERT_TRUE(LoadLanguageTable());
    EXPECT_EQ(language().LangTable[0][4], cellText(4, 0));
    for (const char* side : {"-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(file + QLatin1String(side))) << side;

    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA wal_autocheckpoint=0; UPDATE LangData SET L0 = 'changed' WHERE TextNumber = 4",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(LoadLanguageTable());
    EXPECT_EQ(language().LangTable[0][4], QStringLiteral("changed"));
    sqlite3_close(writer);
}

TEST_F(LanguageTest, ShortTableKeepsTheRowsItHas)
{
    makeTable(100);
    EXPECT_FALSE(LoadLanguageTable());
    ApplyLanguage(0);
    EXPECT_EQ(language().LangText[99], cellText(99, 0));
    EXPECT_TRUE(language().LangText[100].isEmpty());
}

// The LangData.mdb that the build stages from data/lang/LangData.tsv gives back every text of the source,
// in text-number order, with Null where the source has no text, to the reading that the programs do: so
// every text a program shows (each has all eleven languages in the source) is one it has read.
TEST(ShippedLanguageTable, ProgramsReadEveryTextOfTheSourceInOrder)
{
    test::TempProgramFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("database")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LV_PROGRAM_DIR "/database/LangData.mdb"), folder.file(QStringLiteral("database/LangData.mdb"))));
    language() = LanguageGlobals{};
    ASSERT_TRUE(LoadLanguageTable());

    QFile source(QStringLiteral(LV_LANG_TSV));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    lines.removeFirst(); // the column names
    const auto& table = language().LangTable;
    for (int n = 0; n < kTextCount; ++n) {
        const QStringList cells = lines[n].split(QLatin1Char('\t'));
        for (int c = 0; c < kLanguageCount; ++c)
            ASSERT_EQ(table[c][n], cells[c + 1]) << "text " << n << " language " << c;
    }
    EXPECT_EQ(table[0][431], QStringLiteral(" ")) << "the blank year suffix survives the build";

    settings().MoneyUnit = QStringLiteral("EUR");
    ApplyLanguage(1);
    EXPECT_EQ(language().LangText[342], QString::fromUtf8("電站總計"));
    EXPECT_EQ(language().LangText[393], QStringLiteral("EUR"));
    EXPECT_EQ(language().ScheduleWords.MonthNames[2], QString::fromUtf8("三月"));
    language() = LanguageGlobals{};
    settings() = SettingsGlobals{};
}

} // namespace
