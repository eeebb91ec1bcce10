// The texts that ship in data/lang/LangData.tsv: the shape the database build relies on, a text in every
// language for every text number the suite uses, and the rules of the places the texts go.
#include "shared/LanguageTexts.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

constexpr int kZhTW = 1 + 1, kZhCN = 2 + 1, kJa = 10 + 1; // cell positions: column 0 holds the number

// The text numbers that some window, board, card, page, message or program shows or sends.
QSet<int> usedTextNumbers()
{
    QSet<int> used;
    const auto add = [&](int first, int last) {
        for (int n = first; n <= last; ++n)
            used.insert(n);
    };
    // Value names of ValueIndex (0..49) that some value fills; 18, 19, 21, 23, 24, 26, 28, 29, 31 and 45
    // stay empty, and so do their units.
    for (const int v : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 22, 25, 27, 30, 32, 33, 34, 35, 36,
                        37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 48, 49}) {
        used.insert(v);
        if (v != 33 && v != 48) // the money units are the currency unit of Set.qcf
            used.insert(360 + v);
    }
    add(50, 52); used.insert(60);                                 // monitor window (52: the settings editor did not start)
    add(70, 71); used.insert(90); add(92, 99); used.insert(343); used.insert(428); // add-component dialog
    add(100, 165);                                                // alarm texts raised, grid titles
    add(184, 192); add(194, 212); add(214, 220);                  // SMS sender, mail window, event log
    add(221, 222);                                                // messages: month unreadable, program not started
    add(224, 277);                                                // SMS window, SMS sender, status words, web
    add(278, 342);                                                // alarm texts cleared, plant total
    add(344, 356);                                                // settings editor
    add(410, 427);                                                // toolbar hints, trend viewer, tray menu
    add(429, 474);                                                // schedule words (action words: "T" only)
    add(483, 490);                                                // CSV export, settings editor
    add(491, 492);                                                // messages: a file not read, not written
    return used;
}

struct Table {
    QStringList header;
    QList<QStringList> rows; // each row: number, then languages 0..10
};

Table readTable()
{
    QFile file(QStringLiteral(LV_LANG_TSV));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << LV_LANG_TSV;
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast();
    Table table;
    table.header = lines.takeFirst().split(QLatin1Char('\t'));
    for (const QString& line : lines)
        table.rows << line.split(QLatin1Char('\t'));
    return table;
}

class LangDataTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { table_ = readTable(); }
    // Every non-empty text with its number and column, for the rules below.
    template <typename Check>
    static void forEachText(Check check)
    {
        for (const QStringList& row : table_.rows)
            for (int c = 1; c < row.size(); ++c)
                if (!row[c].isEmpty())
                    check(row[0].toInt(), c - 1, row[c]);
    }
    static Table table_;
};
Table LangDataTexts::table_;

TEST_F(LangDataTexts, OneRowPerTextNumberInOrderWithTwelveColumns)
{
    // The column names of table LangData: the text number, then languages 0 (English) to 10 (Japanese).
    QStringList header{QStringLiteral("TextNumber")};
    for (int c = 0; c < lv::kLanguageCount; ++c)
        header << QStringLiteral("Lang%1").arg(c);
    EXPECT_EQ(table_.header, header);
    ASSERT_EQ(table_.rows.size(), lv::kTextCount);
    for (int n = 0; n < table_.rows.size(); ++n) {
        EXPECT_EQ(table_.rows[n].size(), 1 + lv::kLanguageCount) << "row " << n << ": a tab inside a text?";
        EXPECT_EQ(table_.rows[n].value(0), QString::number(n));
    }
}

TEST_F(LangDataTexts, EveryUsedNumberHasAllElevenTextsAndNoOtherHasAny)
{
    const QSet<int> used = usedTextNumbers();
    for (const QStringList& row : table_.rows) {
        const int n = row[0].toInt();
        for (int c = 1; c < row.size(); ++c)
            EXPECT_EQ(row[c].isEmpty(), !used.contains(n)) << "text " << n << " language " << c - 1;
    }
}

TEST_F(LangDataTexts, TextsFitThePlacesTheyGo)
{
    forEachText([](int n, int language, const QString& text) {
        SCOPED_TRACE(QStringLiteral("text %1 language %2: %3").arg(n).arg(language).arg(text).toStdString());
        // Only the year suffix may be or end in a blank (it stands between the year and the month name).
        if (n != 431) {
            EXPECT_EQ(text, text.trimmed());
        }
        // Brackets would end a field of the TextSender and e-mail command lines; <, >, & and " would break
        // the web pages, which put the texts in unescaped.
        static const QRegularExpression breaking(QStringLiteral("[\\[\\]<>&\"]"));
        EXPECT_FALSE(text.contains(breaking));
        // Names and units go into comma-separated headers and layout lines.
        if (n < 50 || (n >= 360 && n < 410) || n == 342) {
            EXPECT_FALSE(text.contains(QLatin1Char(',')));
        }
        // Weekday labels fill calendar cells of 33 pixels at 6 points.
        if (n >= 444 && n <= 450) {
            EXPECT_LE(text.size(), 3);
        }
        // Every "0" of these stands for a number: the day of the month, the shared device number.
        if (n == 467 || n == 490) {
            EXPECT_EQ(text.count(QLatin1Char('0')), 1);
        }
        // The mail window hides alarm rows whose text is "Reserve": every alarm of the table is shown.
        if (n >= 100 && n < 164) {
            EXPECT_NE(text, QStringLiteral("Reserve"));
        }
    });
}

TEST_F(LangDataTexts, ValueNamesAreDistinctWithinALanguage)
{
    // The add-component dialog finds the chosen value again by its name.
    for (int c = 1; c <= lv::kLanguageCount; ++c) {
        QSet<QString> names;
        for (int n = 0; n < 50; ++n) {
            const QString name = table_.rows[n][c];
            if (name.isEmpty())
                continue;
            EXPECT_FALSE(names.contains(name)) << "duplicate " << name.toStdString();
            names.insert(name);
        }
    }
}

TEST_F(LangDataTexts, ChineseColumnsKeepToTheirScript)
{
    // Pairs of traditional and simplified forms that occur in the texts.
    const QString traditional = QStringLiteral("電設備體網時間資訊開關錯誤過連線動變報號碼選項數據錄總計載輸頻壓溫節減費單發傳態遞統閘測");
    const QString simplified = QStringLiteral("电设备体网时间资讯开关错误过连线动变报号码选项数据录总计载输频压温节减费单发传态递统闸测");
    ASSERT_EQ(traditional.size(), simplified.size());
    QString onlyTraditional, onlySimplified;
    for (int i = 0; i < traditional.size(); ++i)
        if (traditional[i] != simplified[i]) {
            onlyTraditional += traditional[i];
            onlySimplified += simplified[i];
        }
    // Japanese writes some characters as simplified Chinese does (温, 号, 数, ...); the others must not occur.
    QString notJapanese = onlySimplified;
    for (const QChar shared : QStringLiteral("温体号数据"))
        notJapanese.remove(shared);
    for (const QStringList& row : table_.rows) {
        for (const QChar ch : row[kZhTW])
            EXPECT_FALSE(onlySimplified.contains(ch)) << "text " << row[0].toStdString() << " traditional: " << row[kZhTW].toStdString();
        for (const QChar ch : row[kZhCN])
            EXPECT_FALSE(onlyTraditional.contains(ch)) << "text " << row[0].toStdString() << " simplified: " << row[kZhCN].toStdString();
        for (const QChar ch : row[kJa])
            EXPECT_FALSE(notJapanese.contains(ch)) << "text " << row[0].toStdString() << " Japanese: " << row[kJa].toStdString();
    }
}

} // namespace
