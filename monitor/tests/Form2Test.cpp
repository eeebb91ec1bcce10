// The export window: a cancelled save dialog writes nothing; an export writes the devices' sections through
// the file writer; a file that cannot be written is told; a calendar closed without a choice leaves the
// date; a click on a day sets it.
#include "monitor/Form2.h"
#include "monitor/Form3.h"
#include "platform/Messages.h"
#include "shared/Language.h"
#include "tests/support/DaoFixture.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace lv {
namespace {

class Form2Test : public test::DaoTest {
protected:
    Form2Test()
    {
        ship(QStringLiteral("Data1.mdb"));
        Messages::clearShown();
    }
    ~Form2Test() override
    {
        Messages::scriptFileNames({});
        language() = LanguageGlobals{};
    }
    std::vector<CsvDevice> devices{{QStringLiteral("00001"), QStringLiteral("Roof")}};
};

TEST_F(Form2Test, CancelWritesNothingAndAnExportWritesTheSections)
{
    Form2 window([this] { return devices; }, [] { return nullptr; });
    window.StartDate = QDate(2024, 5, 6);
    window.EndDate = QDate(2024, 5, 7);
    const QString target = folder.file(QStringLiteral("out.csv"));

    Messages::scriptFileNames({QString()});
    window.exportClicked();
    EXPECT_FALSE(QFile::exists(target));

    Messages::scriptFileNames({target});
    window.exportClicked();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              csvExportText(folder.file(QStringLiteral("database/Data1.mdb")), devices, QDate(2024, 5, 6), QDate(2024, 5, 7),
                            language().LangText)
                  + "\r\n");
}

TEST_F(Form2Test, AFileThatCannotBeWrittenIsToldAndKeepsTheWindow)
{
    // The main program's texts, read as it reads them.
    ship(QStringLiteral("LangData.mdb"));
    ASSERT_TRUE(LoadLanguageTable());
    ApplyLanguage(0);
    Form2 window([] { return std::vector<CsvDevice>(); }, [] { return nullptr; });
    const QString kept = folder.file(QStringLiteral("kept.csv"));
    folder.write(QStringLiteral("kept.csv"), "old export\r\n");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const struct {
        const char* name;
        QString path;
        rlim_t sizeLimit; // a full disk: writes stop after the first byte
    } cases[] = {
        {"read-only place", QStringLiteral("/proc/self/export.csv"), saved.rlim_cur},
        {"full disk", kept, 1},
    };
    for (const auto& c : cases) {
        Messages::clearShown();
        Messages::scriptFileNames({c.path});
        auto* previous = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = c.sizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        window.exportClicked();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);
        ASSERT_EQ(Messages::shown().size(), 1u) << c.name;
        EXPECT_EQ(Messages::shown()[0].text, c.path + QStringLiteral(" could not be written.")) << c.name;
    }
    // The old file stays whole, and no half-written file is left beside it.
    EXPECT_EQ(folder.read(QStringLiteral("kept.csv")), "old export\r\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.csv")});
}

TEST_F(Form2Test, TheCalendarWritesTheChosenDay)
{
    Form3 calendar;
    Form2 window([this] { return devices; }, [&] { return &calendar; });
    window.StartDate = QDate(2024, 2, 10);
    // Closed without a choice: the date stays.
    QTimer::singleShot(0, &calendar, [&] { calendar.reject(); });
    window.dateClicked(0);
    EXPECT_EQ(window.StartDate, QDate(2024, 2, 10));
    // A click on day 29 (cell 39) sets it.
    QTimer::singleShot(0, &calendar, [&] { calendar.cellClicked(39); });
    window.dateClicked(0);
    EXPECT_EQ(window.StartDate, QDate(2024, 2, 29));
    // A click on a weekday label does nothing; the calendar stays open until closed.
    const QDate end = window.EndDate;
    QTimer::singleShot(0, &calendar, [&] {
        calendar.cellClicked(2);
        EXPECT_TRUE(calendar.isVisible());
        calendar.reject();
    });
    window.dateClicked(1);
    EXPECT_EQ(window.EndDate, end);
}

TEST_F(Form2Test, AShutdownWhileTheCalendarIsOpenLeavesNothingBehind)
{
    Form3 calendar;
    auto* window = new Form2([this] { return devices; }, [&] { return &calendar; });
    window->show();
    // The shutdown unloads the export window while the calendar is modal over it; a use of the unloaded
    // window after the calendar returns would show up under the address sanitizer.
    QTimer::singleShot(0, &calendar, [&] {
        delete window;
        calendar.cellClicked(20);
    });
    window->dateClicked(0);
    EXPECT_FALSE(calendar.isVisible());
}

} // namespace
} // namespace lv
