// The pages in a real browser: headless Chromium loads them from the server, runs their script (served
// with the minimal header) and the DOM it builds shows the plant's values.
#include "web/WebServer.h"

#include "web/tests/WebTestSupport.h"
#include "tests/support/PrivateHome.h"

#include <QStandardPaths>
#include <QTemporaryDir>

namespace lv {
namespace {

class BrowserTest : public test::WebTest {
protected:
    BrowserTest()
    {
        test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv1"), QStringLiteral("Roof"), true), 12.34, 5000, 25, 800);
        test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv2"), QStringLiteral("Barn")), 3.5, 1000);
        Database db = data1();
        test::ensureDeviceTables(db, QStringLiteral("Inv2"));
        test::addRow(db, QStringLiteral("Inv2SpeedH"), QStringLiteral("2010/8/5 08:00:00"), 1.5);
        test::addRow(db, QStringLiteral("Inv2SpeedH"), QStringLiteral("2010/8/5 09:00:00"), 2.25);
        db.Close();
        server.state().WebYear = 2010;
        server.state().WebMonth = 8;
        server.state().WebDay = 5;
        server.StartWebServer(0);
    }

    // The DOM after the page has loaded and its scripts have run.
    QString dom(const char* path)
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty()) {
            ADD_FAILURE() << "chromium is not installed (scripts/setup-deps installs it)";
            return {};
        }
        // Its profile and a home of its own: the browser keeps its crash reports in its configuration folder
        // (not the profile), and its desktop libraries their settings cache in the cache folder.
        QTemporaryDir profile;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(test::privateHome(profile.filePath(QStringLiteral("home"))));
        const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(server.listeningPort()).arg(QLatin1String(path));
        return QString::fromUtf8(test::runClient(
            chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                       QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                       QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.filePath(QStringLiteral("profile")),
                       QStringLiteral("--dump-dom"), url},
            120000, env));
    }

    WebServer server{plant};
};

TEST_F(BrowserTest, LiveValuesPage)
{
    const QString page = dom("/index.htm");
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 id=\"device\">Roof</h1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span id=\"power\">12.34</span> kW")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span id=\"energy\">5000</span> kWh")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span id=\"money\">2500.0</span> EUR")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span id=\"temperature\">25</span> text 382")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span id=\"illumination\">800</span> text 380")));
    EXPECT_EQ(page.count(QStringLiteral("type=\"button\"")), 3) << "all devices, Roof and Barn";
    EXPECT_FALSE(page.contains(QStringLiteral("display: none"))) << "Roof has its sensor rows";
}

TEST_F(BrowserTest, GraphPageDrawsTheHourlyBars)
{
    server.state().WebArg = QStringLiteral("01&T1=2010%2F8%2F5");
    const QString page = dom("/GraphicShow.htm");
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 id=\"device\">Barn</h1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span id=\"hour8\">1.5</span>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span id=\"total\">3.8</span>")));
    // The page's script sized the bars against the highest hour (2.3 of 200 px).
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"bar\" style=\"height: 130px;\"></div><span id=\"hour8\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"bar\" style=\"height: 200px;\"></div><span id=\"hour9\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"bar\" style=\"height: 0px;\"></div><span id=\"hour10\">")));
}

} // namespace
} // namespace lv
