// The page tags: texts of the current language, live values of one device or of all, the buttons, the
// hourly values, and how the expansion resumes and stops.
#include "web/TemplateEngine.h"

#include "platform/Clock.h"
#include "web/WebState.h"
#include "web/tests/WebTestSupport.h"

namespace lv {
namespace {

// Expands small pages against a fake plant and a web state that each test fills by hand, without a
// server or a request. The helpers wrap a tag name into a page, run the engine over it and give
// back the text together with the error, if the caller wants it. What a test sets in the plant,
// the state or the language before a call decides the text, so the order of feeding, choosing and
// expanding matters.
class Tags : public test::WebTest {
protected:
    // The expansion of `page`, and the error number it stopped with (0 when it went through).
    QString expand(const QString& page, int* error = nullptr)
    {
        // A copy, because the engine rewrites its argument in place. After a failure it shows how
        // far the expansion came.
        QString text = page;
        const int number = test::errorOf([&] { engine.ExpandTemplate(text); });
        // A caller that passes no error pointer claims that the page expands without one, so a
        // failure is reported here with the page.
        if (error)
            *error = number;
        else
            EXPECT_EQ(number, 0) << page.toStdString();
        return text;
    }
    // The name goes in as it is: an empty one makes a tag with nothing inside, and a leading blank
    // stays part of the name.
    QString tag(const char* name) { return expand(QStringLiteral("<%") + QString::fromUtf8(name) + QStringLiteral("%>")); }
    // Sets the choice as a post would leave it, percent escapes included. The device number counts
    // from 0, so "01" is the second device, and "-1" means all.
    void choose(const char* webArg) { state.WebArg = QString::fromUtf8(webArg); }

    // Three inverters: 100 kW, 200.25 kW and 0 kW; the second one is the "1234.5" case when fed again.
    void threeDevices()
    {
        test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv1"), QStringLiteral("A")), 100, 1000);
        // This device has factors of its own, 0.1 and 0.5, while the others use 0.5 and 0.25. A
        // sum that applied one factor to the total of all would show: 4020 x 0.5 is 2010, not 810.
        test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv2"), QStringLiteral("B"), false, 0.1, 0.5), 200.25, 3000);
        test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv3"), QStringLiteral("C")), 0, 20);
    }

    WebState state;
    // Built before a test changes the plant or the state, yet it must see those changes. It is
    // declared behind the state so that the state exists first and is destroyed last.
    TemplateEngine engine{plant, state};
};

struct TextTagCase {
    const char* tag;
    const char* text;
};

// Tags already brings the test base class, so only the parameter interface is added; TestWithParam
// would bring that base in a second time.
class TextTags : public Tags, public ::testing::WithParamInterface<TextTagCase> {};

TEST_P(TextTags, GiveTheirLanguageText)
{
    state.WebYear = 2010;
    state.WebMonth = 8;
    state.WebDay = 5;
    EXPECT_EQ(tag(GetParam().tag), QString::fromUtf8(GetParam().text));
}

// Names match by exact letters: "outpowerStr" gives text 0, while "OutpowerStr" and the one with a
// leading blank are unknown and give nothing, without an error. "MachineNum" gives "00" here
// because no device has been chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTags,
    ::testing::Values(TextTagCase{"outpowerStr", "text 0"}, TextTagCase{"OutpowerStr", ""},
                      TextTagCase{"ToutpowerStr", "text 17"}, TextTagCase{"Co2SaveStr", "text 34"},
                      TextTagCase{"MoneySaveStr", "text 33"}, TextTagCase{"MoneyUnitStr", "EUR"},
                      TextTagCase{"MondayStr", "text 206"}, TextTagCase{"SundayStr", "text 212"},
                      TextTagCase{"TodayStr", "text 273"}, TextTagCase{"DateStr", "text 214"},
                      TextTagCase{"MachineIndexStr", "text 215"}, TextTagCase{"NameStr", "text 216"},
                      TextTagCase{"EventStr", "text 217"}, TextTagCase{"OperatorInformationStr", "text 274"},
                      TextTagCase{"GraphicInformationStr", "text 275"}, TextTagCase{"EventLogStr", "text 276"},
                      TextTagCase{"AboutStr", "text 277"}, TextTagCase{"ForceYear", "2010"},
                      TextTagCase{"ForceMonth", "8"}, TextTagCase{"ForceDay", "5"}, TextTagCase{"MachineNum", "00"},
                      TextTagCase{"", ""}, TextTagCase{"NoSuchTag", ""}, TextTagCase{" outpowerStr", ""}),
    [](const ::testing::TestParamInfo<TextTagCase>& info) {
        // The index keeps names unique and not empty: the empty tag becomes "21_" and the one with
        // a leading blank "23__outpowerStr".
        std::string name = std::to_string(info.index) + "_" + info.param.tag;
        // The cast matters because isalnum is undefined for negative char values.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(Tags, ValuesOfOneDeviceOrOfAll)
{
    threeDevices();
    choose("01");
    test::FakePlant::feed(*plant.Machines()[1], 1234.5, 3000);
    EXPECT_EQ(tag("OPNK"), QStringLiteral("1234.50"));
    // Letters behind the four of the tag do not change its value.
    EXPECT_EQ(tag("OPNKfoo"), QStringLiteral("1234.50"));
    EXPECT_EQ(tag("TOPK"), QStringLiteral("3000"));
    EXPECT_EQ(tag("SMon"), QStringLiteral("300.0"));
    EXPECT_EQ(tag("SA2O"), QStringLiteral("1500.0"));
    EXPECT_EQ(tag("TotalPowerStr"), QStringLiteral("B"));

    // Back to 200.25, so that the sum of all is 100 + 200.25 + 0 = 300.25.
    test::FakePlant::feed(*plant.Machines()[1], 200.25, 3000);
    // The date behind the device number must not disturb the choice; "MachineNum" below gives the
    // "-1" alone.
    choose("-1&T1=2010%2F8");
    EXPECT_EQ(tag("OPNK"), QStringLiteral("300.25"));
    EXPECT_EQ(tag("TOPK"), QStringLiteral("4020"));
    EXPECT_EQ(tag("SMon"), QStringLiteral("810.0"));  // 1000 x 0.5 + 3000 x 0.1 + 20 x 0.5
    EXPECT_EQ(tag("SA2O"), QStringLiteral("1755.0")); // 1000 x 0.25 + 3000 x 0.5 + 20 x 0.25
    EXPECT_EQ(tag("TotalPowerStr"), QStringLiteral("text 342"));
    EXPECT_EQ(tag("MachineNum"), QStringLiteral("-1"));
}

TEST_F(Tags, SensorValuesAndCaptions)
{
    test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv1"), QStringLiteral("A")), 1, 1);
    test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv2"), QStringLiteral("B"), true), 1, 1, 20, 800);
    test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv3"), QStringLiteral("C")), 1, 1);
    test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv4"), QStringLiteral("D"), true), 1, 1, 25, 901);
    // Has readings but no sensor. If it were counted, the mean temperature would be (20 + 25 + 99)
    // / 3 = 48 and not 22.5.
    test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv5"), QStringLiteral("E")), 1, 1, 99, 99);

    choose("-1");
    EXPECT_EQ(tag("TEMP"), QStringLiteral("23")) << "the mean 22.5 of the two devices with a sensor";
    // (800 + 901) / 2 = 850.5 goes up to 851, as 22.5 does to 23; rounding halves to even would
    // give 850 and 22.
    EXPECT_EQ(tag("ILLU"), QStringLiteral("851"));
    EXPECT_EQ(tag("TemperatureStr"), QStringLiteral("text 22"));
    EXPECT_EQ(tag("IlluminationUnit"), QStringLiteral("text 380"));

    // The first device has no sensor: its values and captions vanish from the page, and the
    // expansion does not stop.
    choose("00");
    EXPECT_EQ(tag("TEMP"), QString());
    EXPECT_EQ(tag("TemperatureStr"), QString());
    EXPECT_EQ(tag("IlluminationStr"), QString());
    choose("03");
    EXPECT_EQ(tag("TEMP"), QStringLiteral("25"));
    EXPECT_EQ(tag("ILLU"), QStringLiteral("901"));
    EXPECT_EQ(tag("TemperatureUnit"), QStringLiteral("text 382"));
    EXPECT_EQ(tag("IlluminationStr"), QStringLiteral("text 20"));
}

TEST_F(Tags, SensorCaptionsForAllDevicesNeedOnlyADevice)
{
    choose("-1");
    EXPECT_EQ(tag("TemperatureStr"), QString()) << "no device at all";
    // A mean over no devices gives empty text, not an error.
    EXPECT_EQ(tag("TEMP"), QString());
    plant.addDevice(QStringLiteral("Inv1"), QStringLiteral("A"));
    EXPECT_EQ(tag("TemperatureStr"), QStringLiteral("text 22")) << "even though no device has a sensor";
}

TEST_F(Tags, DeviceButtons)
{
    threeDevices();
    const QString button = QStringLiteral("<p align=\"center\"><input type=\"button\"  onclick = \"postdata('%1');\" "
                                          "value=\"%2\" name=\"%3\"></p>");
    // The button for all devices comes first with name 3. Devices follow with their index plus 4,
    // and post that index in two digits.
    EXPECT_EQ(tag("GetListButton"), button.arg(QStringLiteral("-1"), QStringLiteral("text 342"), QStringLiteral("3")) +
                                        button.arg(QStringLiteral("00"), QStringLiteral("A"), QStringLiteral("4")) +
                                        button.arg(QStringLiteral("01"), QStringLiteral("B"), QStringLiteral("5")) +
                                        button.arg(QStringLiteral("02"), QStringLiteral("C"), QStringLiteral("6")));
}

TEST_F(Tags, DeviceNamesAndPostedTextAreEscaped)
{
    // No device is chosen, so the caption of the first one is used. Escaping also breaks the tag
    // inside the name, since its opening bracket is replaced.
    plant.addDevice(QStringLiteral("Inv1"), QStringLiteral("<b>\"Roof\" & <%ForceYear%>"));
    EXPECT_EQ(tag("TotalPowerStr"), QStringLiteral("&lt;b&gt;&quot;Roof&quot; &amp; &lt;%ForceYear%&gt;"));
    EXPECT_TRUE(tag("GetListButton").contains(QStringLiteral("value=\"&lt;b&gt;&quot;Roof&quot; &amp; &lt;%ForceYear%&gt;\"")));
    choose("<i");
    EXPECT_EQ(tag("MachineNum"), QStringLiteral("&lt;i"));
}

TEST_F(Tags, TextInsideAReplacementIsNeverExpanded)
{
    state.WebYear = 2010;
    // Language texts go into the page unescaped, unlike device names, so only the place where the
    // search resumes keeps this inner tag from being expanded.
    language().LangText[0] = QStringLiteral("a<%ForceYear%>b");
    EXPECT_EQ(expand(QStringLiteral("<%outpowerStr%>|<%ForceYear%>")), QStringLiteral("a<%ForceYear%>b|2010"));
}

TEST_F(Tags, TagsRightBehindShortReplacementsExpand)
{
    state.WebDay = 5;
    state.HourBars[3] = 1.25;
    // "CalBar" gives no text but resets the hours, so the total behind it is 0.0 although hour 3
    // held 1.25. The hour is therefore set again below.
    EXPECT_EQ(expand(QStringLiteral("<%CalBar%><%TDOP%>")), QStringLiteral("0.0"));
    state.HourBars[3] = 1.25;
    // Each 12-character day tag shrinks to "5". A search resuming at the old end of the tag would
    // jump over the start of the next one. The result is "5", "5", nothing and 1.25 rounded to
    // "1.3".
    EXPECT_EQ(expand(QStringLiteral("<%ForceDay%><%ForceDay%><%%><%BAPW3%>")), QStringLiteral("551.3"));
}

TEST_F(Tags, HourValues)
{
    for (int h = 0; h < 24; ++h)
        state.HourBars[size_t(h)] = h * 0.5;
    EXPECT_EQ(tag("BAPW7"), QStringLiteral("3.5"));
    EXPECT_EQ(tag("BAPW07"), QStringLiteral("3.5"));
    // Without digits the tag means hour 0.
    EXPECT_EQ(tag("BAPW"), QStringLiteral("0.0"));
    // The sum of 0 to 23 is 276, and half of it 138.
    EXPECT_EQ(tag("TDOP"), QStringLiteral("138.0"));
}

TEST_F(Tags, FailureStopsTheExpansionAtTheTag)
{
    threeDevices();
    state.WebYear = 2010;
    int error = 0;
    // The second tag has no end: what was expanded before it stays, and the rest is left as
    // written.
    EXPECT_EQ(expand(QStringLiteral("<%ForceYear%> <%ForceYear"), &error), QStringLiteral("2010 <%ForceYear"));
    EXPECT_EQ(error, InvalidCall);

    // Index 9 with three devices. The year behind the failing tag stays unexpanded too, and the
    // sensor caption fails in the same way because it has to look the device up.
    choose("09");
    EXPECT_EQ(expand(QStringLiteral("<%ForceYear%> <%OPNK%> <%ForceYear%>"), &error), QStringLiteral("2010 <%OPNK%> <%ForceYear%>"));
    EXPECT_EQ(error, SubscriptOutOfRange);
    EXPECT_EQ(expand(QStringLiteral("<%TemperatureStr%>"), &error), QStringLiteral("<%TemperatureStr%>"));
    EXPECT_EQ(error, SubscriptOutOfRange);

    choose("00");
    // 23 is the last valid hour and 24 the first one outside.
    EXPECT_EQ(expand(QStringLiteral("<%BAPW23%>|<%BAPW24%>|<%ForceYear%>"), &error), QStringLiteral("0.0|<%BAPW24%>|<%ForceYear%>"));
    EXPECT_EQ(error, SubscriptOutOfRange);
}

TEST_F(Tags, CurrentTime)
{
    {
        const InstalledManualClock clock(DateTime(2024, 3, 5, 8, 7, 9));
        EXPECT_EQ(tag("GETTime"), QStringLiteral("08:07:09"));
    }
    const InstalledManualClock clock(DateTime(2024, 3, 5, 23, 0, 1));
    EXPECT_EQ(tag("GETTime"), QStringLiteral("23:00:01"));
}

} // namespace
} // namespace lv
