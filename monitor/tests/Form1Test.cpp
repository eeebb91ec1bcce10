// The monitor window over fake devices on a temporary program folder: the default layout, the toolbar by
// edition, loading and unloading with panel.qcf, tab selection, the settings button and ReNewBar.
#include "boards/ArrayMap/Area.h"
#include "boards/hybrid/HybridObj.h"
#include "boards/plant/NewSingle.h"
#include "boards/plant/TotalObj.h"
#include "monitor/Form1.h"
#include "monitor/tests/FakeDevice.h"
#include "platform/FormOpen.h"
#include "platform/Messages.h"
#include "platform/system/Processes.h"
#include "shared/Language.h"
#include "shared/SettingsGlobals.h"
#include "tests/support/TempProgramFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace lv {
namespace {

using test::FakeDevice;

// Drives a real Form1 through its public methods, with a host that hands out fake devices and
// counts close requests. The fixture gives each test a new program folder and sets the language
// texts before a window is built. Most window tests then write panel.qcf, add devices, construct
// the window and check its widgets, the recorded messages or the saved file. Language, settings,
// messages and the process starter are global, so what a test changes there outlives its window.
// The first two tests check the layout and toolbar functions without a window.
class FakeHost : public MonitorHost {
public:
    MonitorDeviceList list;
    Integer machineMax = 0;
    QString editionWord = QStringLiteral("Quintar");
    int closes = 0;

    MonitorDeviceList devices() const override { return list; }
    Integer MachineMax() const override { return machineMax; }
    QString ProgramName() const override { return QStringLiteral("Lumivolta"); }
    QString edition() const override { return editionWord; }
    // Counts the request and lets the test go on, so a test can tell whether the window asked for
    // the program to close.
    void CloseProgram_Click() override { ++closes; }

    // Returns the same object that the list holds, so a test can change the device after the
    // window has been built.
    std::shared_ptr<FakeDevice> add(const QString& name, Single number, Integer type = 0)
    {
        auto d = test::awkwardDevice(name, number);
        d->machineType = type;
        list.push_back(d);
        // Keeps the count in step with the list; the default layout goes by this count and not by
        // the length of the list.
        machineMax = Integer(list.size());
        return d;
    }
};

class Form1Test : public ::testing::Test {
protected:
    Form1Test()
    {
        language().LangText[342] = QStringLiteral("Plant total");
        language().LangText[60] = QStringLiteral("Array map");
        language().LangText[50] = QStringLiteral("No layout");
        language().LangText[52] = QStringLiteral("Setting did not start");
        language().LangText[424] = QStringLiteral("Close for the settings?");
        language().LanguageFont = latinFontName();
        // The record of shown messages is shared by the whole process; without this a test would
        // also see those of the test before it.
        Messages::clearShown();
    }
    ~Form1Test() override
    {
        // A test's starter refers to local variables of that test, so it must not stay installed
        // after the test has ended.
        Processes::setStarter(nullptr);
        Messages::scriptAnswers({});
    }
    QStringList messages() const
    {
        QStringList out;
        for (const MessageRecord& m : Messages::shown())
            out << m.text;
        return out;
    }
    // Starts without a panel.qcf, so a test that writes none meets the default layout.
    test::TempProgramFolder folder;
    FakeHost host;
};

TEST(DefaultLayout, DevicesDealtOverThreeRowsThenThePlantPanel)
{
    const QString plant = QStringLiteral("Plant total");
    EXPECT_EQ(Form1::defaultLayout({}, 0, plant), QStringLiteral("2,-1,Plant total,0,3,5,350,46,47,48,49"));
    // Element 0 of a configuration without devices is not laid out.
    EXPECT_EQ(Form1::defaultLayout({std::make_shared<FakeDevice>()}, 0, plant),
              QStringLiteral("2,-1,Plant total,0,3,5,350,46,47,48,49"));
    // A device's title gets a trailing blank, "Roof ", while the plant title is used as it is.
    EXPECT_EQ(Form1::defaultLayout({test::awkwardDevice(QStringLiteral("Roof"), 12)}, 1, plant),
              QStringLiteral("0,12,Roof ,0,3,5,165,0,17,33,34\r\n2,-1,Plant total,0,3,5,350,46,47,48,49"));
    MonitorDeviceList four;
    // The machine numbers 10 to 40 differ from the positions 1 to 4, so a mix-up of the two would
    // show in the text.
    for (int i = 1; i <= 4; ++i)
        four.push_back(test::awkwardDevice(QStringLiteral("Inv %1").arg(i), Single(i * 10)));
    // Position i goes to row (i - 1) mod 3: devices 1 to 4 land in rows 0, 1, 2 and 0. The lines
    // keep the device order and are not sorted by row.
    EXPECT_EQ(Form1::defaultLayout(four, 4, plant),
              QStringLiteral("0,10,Inv 1 ,0,3,5,165,0,17,33,34\r\n"
                             "1,20,Inv 2 ,0,3,5,165,0,17,33,34\r\n"
                             "2,30,Inv 3 ,0,3,5,165,0,17,33,34\r\n"
                             "0,40,Inv 4 ,0,3,5,165,0,17,33,34\r\n"
                             "2,-1,Plant total,0,3,5,350,46,47,48,49"));
}

TEST(Toolbar, VisibilityByEditionAndHybridPresence)
{
    struct Case {
        const char* edition;
        bool hybrid;
        const char* shown; // button indexes shown
    };
    const Case cases[] = {
        {"Quintar", false, "01234567"}, {"Quintar", true, "012345678"}, {"DORVALE", false, "01234567"},
        {"KX-Advance", true, "012345678"}, {"Pelda", false, "01234567"}, {"KX-Basic", false, "01267"},
        {"KX-Basic", true, "012678"},
    };
    for (const Case& c : cases) {
        const auto shown = toolbarVisibility(QLatin1String(c.edition), c.hybrid);
        // Ends the test for an unknown edition, as the optional is dereferenced below.
        ASSERT_TRUE(shown) << c.edition;
        QString indexes;
        // Joins the shown indexes into one string, which stays unambiguous because the nine
        // indexes have one digit each.
        for (int i = 0; i < kToolbarButtons; ++i)
            if ((*shown)[size_t(i)])
                indexes += QString::number(i);
        EXPECT_EQ(indexes, QLatin1String(c.shown)) << c.edition << " " << c.hybrid;
    }
    // The edition name is compared with its case; an unknown one gives an empty optional and not
    // an empty toolbar.
    EXPECT_FALSE(toolbarVisibility(QStringLiteral("quintar"), false));

    // Five buttons centred in 1000: 375 wide from 313 on, abutting.
    const auto lefts = toolbarLefts(*toolbarVisibility(QStringLiteral("KX-Basic"), false), 1000);
    // A hidden button gets -1 and takes no room: button 6 follows button 2 directly, at 463 + 75 =
    // 538.
    EXPECT_EQ(lefts, (std::array<int, kToolbarButtons>{313, 388, 463, -1, -1, -1, 538, 613, -1}));
    // Nine buttons in 1024 would cover a logo ending at 239: they start beside it where they fit.
    const auto all = *toolbarVisibility(QStringLiteral("Quintar"), true);
    // Nine buttons are 675 wide. Centred they would start at 175, under the logo; from 239 they
    // end at 914, which still fits in 1024.
    EXPECT_EQ(toolbarLefts(all, 1024, 239)[0], 239);
    // The end at 914 is beyond 900, so they stay centred at 113 although they cover the logo.
    EXPECT_EQ(toolbarLefts(all, 900, 239)[0], 113);
    // Centred they start at 623, already clear of the logo, so nothing moves.
    EXPECT_EQ(toolbarLefts(all, 1920, 239)[0], 623);
}

TEST_F(Form1Test, LoadWithoutLayoutFileUsesTheDefaultAndUnloadWritesItBack)
{
    host.add(QStringLiteral("Roof"), 3);
    // Type 3 makes this device a hybrid: it gets the hybrid board on tab 2 and brings in the ninth
    // toolbar button.
    host.add(QStringLiteral("Shed"), 4, 3);
    {
        Form1 window(host);
        // The message comes from the constructor, as nothing else has been called yet.
        EXPECT_EQ(messages(), QStringList{QStringLiteral("No layout")});
        EXPECT_EQ(window.windowTitle(), QLatin1String("Lumivolta"));
        EXPECT_TRUE(window.timer().enabled());
        // Plant, two devices, map; the plant tab is selected and its board shows.
        ASSERT_EQ(window.tabBar().model().TabCount(), 4);
        EXPECT_EQ(window.tabBar().model().Tabs[3].Caption, QLatin1String("Array map"));
        // The plant tab answers -2, while a device tab answers the device's index from 0, as tab 1
        // does below.
        EXPECT_EQ(window.SelectedMachineIndex(), -2);
        EXPECT_FALSE(window.totalBoard().isHidden());
        // A hybrid is configured: all nine buttons.
        for (int i = 0; i < kToolbarButtons; ++i)
            EXPECT_FALSE(window.toolbarButton(i).isHidden()) << i;

        // Tab 0 comes last because it is selected at the start; this way its board has to come
        // back after having been hidden.
        const std::pair<int, QWidget*> shows[] = {{1, &window.singleBoard()}, {2, &window.hybridBoard()},
                                                  {3, &window.arrayMap()}, {0, &window.totalBoard()}};
        for (const auto& [tab, display] : shows) {
            window.selectTab(tab);
            // Checks the four displays at each step, so a board left visible from the tab before
            // is caught too.
            for (QWidget* w : std::initializer_list<QWidget*>{&window.totalBoard(), &window.singleBoard(),
                                                              &window.hybridBoard(), &window.arrayMap()})
                EXPECT_EQ(w->isHidden(), w != display) << "tab " << tab;
        }
        window.selectTab(1);
        EXPECT_EQ(window.SelectedMachineIndex(), 0);
        // Value 0 of the fake is 0.456, shown as 0.46; the rest of the caption is left out of the
        // comparison.
        EXPECT_EQ(window.singleBoard().valueLabel(0).caption().left(4), QLatin1String("0.46"));
        window.UnloadME();
    }
    // The saved text ends each line with a line break, the last one included, while defaultLayout
    // gives none after its last line.
    EXPECT_EQ(folder.read(QStringLiteral("panel.qcf")),
              QByteArray("0,3,Roof ,0,3,5,165,0,17,33,34\r\n"
                         "1,4,Shed ,0,3,5,165,0,17,33,34\r\n"
                         "2,-1,Plant total,0,3,5,350,46,47,48,49\r\n"));
}

TEST_F(Form1Test, UnknownEditionSaysSoAndShowsEveryButton)
{
    // With a layout present the "No layout" message stays away, so the edition message must be the
    // sole one. The empty line at the end must not cause a message either.
    folder.write(QStringLiteral("panel.qcf"), "2,-1,Plant total,0,3,5,350,46,47,48,49\r\n\r\n");
    host.editionWord = QStringLiteral("Other");
    host.add(QStringLiteral("Roof"), 3);
    Form1 window(host);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Not find Setting.OEMVersion in Form1")});
    for (int i = 0; i < kToolbarButtons; ++i)
        EXPECT_FALSE(window.toolbarButton(i).isHidden()) << i;
}

TEST_F(Form1Test, SettingsButtonClosesTheProgramOnlyWhenTheEditorStarted)
{
    folder.write(QStringLiteral("panel.qcf"), "2,-1,P,0,3,5,350,46,47,48,49");
    host.add(QStringLiteral("Roof"), 3);
    settings().LanguageIndex = 3;
    std::vector<ProcessStart> starts;
    qint64 pid = 0;
    // The lambda holds `pid` by reference, so the assignment further down turns the same starter
    // from failing (0) into succeeding.
    Processes::setStarter([&](const ProcessStart& s) {
        starts.push_back(s);
        return pid;
    });
    Form1 window(host);

    // Cancel in the question ends the matter before a process is started.
    Messages::scriptAnswers({MessageAnswer::Cancel});
    window.toolbarRelease(1);
    EXPECT_TRUE(starts.empty());

    // The user agrees but the start fails: the window reports text 52 and the program stays open,
    // so the user is not left without either program.
    Messages::scriptAnswers({MessageAnswer::Ok});
    window.toolbarRelease(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].program.endsWith(QLatin1String("/Setting")));
    // The language index is passed on as the argument, so the editor can open in the same
    // language.
    EXPECT_EQ(starts[0].arguments, QStringList{QStringLiteral("3")});
    EXPECT_EQ(host.closes, 0);
    EXPECT_EQ(messages().last(), QLatin1String("Setting did not start"));

    pid = 4321;
    Messages::scriptAnswers({MessageAnswer::Ok});
    window.toolbarRelease(1);
    EXPECT_EQ(host.closes, 1);

    // The trend viewer starts with the language index and the program goes on.
    window.toolbarRelease(3);
    EXPECT_TRUE(starts.back().program.endsWith(QLatin1String("/TrendView")));
    EXPECT_EQ(starts.back().arguments, QStringList{QStringLiteral("3")});
    EXPECT_EQ(host.closes, 1);
    // The settings are global, so the index goes back to 0 for the tests that follow.
    settings().LanguageIndex = 0;
}

TEST_F(Form1Test, ReNewBarMarksAnUnhealthyDevicesTab)
{
    folder.write(QStringLiteral("panel.qcf"), "2,-1,P,0,3,5,350,46,47,48,49");
    auto roof = host.add(QStringLiteral("Roof"), 3);
    Form1 window(host);
    // Tab 0 is the plant, so the first device has tab 1.
    PictureBox* tab = window.tabBar().tabPicture(1);
    ASSERT_TRUE(tab);
    // Reads the picture anew at each call and counts the pixels of exactly pure red; blended edge
    // pixels do not count.
    auto reds = [&] {
        const QImage image = tab->image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += QColor(image.pixel(x, y)) == QColor(255, 0, 0);
        return n;
    };
    // The healthy tab has no red at all, so red pixels found later can come from the mark alone.
    EXPECT_EQ(reds(), 0);
    // The host's list shares this object, so the window reads the new health in the ReNewBar call
    // below.
    roof->health = 2;
    window.ReNewBar();
    EXPECT_GT(reds(), 10);
    // Recovery has to remove the mark completely, back to the count of 0.
    roof->health = 0;
    window.ReNewBar();
    EXPECT_EQ(reds(), 0);
}

TEST_F(Form1Test, HoverShowsTheHintBelowTheButtonUntilThePointerLeavesIt)
{
    folder.write(QStringLiteral("panel.qcf"), "2,-1,P,0,3,5,350,46,47,48,49");
    // Text 483 is the hint of button 7.
    language().LangText[483] = QStringLiteral("CSV export");
    Form1 window(host);
    window.resize(1000, 700);
    window.toolbarHover(7);
    EXPECT_EQ(window.HotButton(), 7);
    EXPECT_FALSE(window.hintBox().isHidden());
    EXPECT_EQ(window.hintLabel().text(), QLatin1String("CSV export"));
    // QRect's bottom is its last row of pixels, y + height - 1, so one more pixel puts the hint
    // directly below the button without overlap.
    EXPECT_EQ(window.hintBox().geometry().topLeft(), window.toolbarButton(7).geometry().bottomLeft() + QPoint(0, 1));
    window.surfaceHover();
    EXPECT_EQ(window.HotButton(), -1);
    EXPECT_TRUE(window.hintBox().isHidden());
    // Leaving downwards, over the hint box onto the tab bar, never crosses the window's surface.
    window.toolbarHover(2);
    QEvent leave(QEvent::Leave);
    // The event goes straight to the button, without surfaceHover, so the button's own leave
    // handling must hide the hint.
    QCoreApplication::sendEvent(&window.toolbarButton(2), &leave);
    EXPECT_EQ(window.HotButton(), -1);
    EXPECT_TRUE(window.hintBox().isHidden());
}

TEST_F(Form1Test, ALanguageChangeLaysTheWindowOutAsAFreshStartInThatLanguage)
{
    folder.write(QStringLiteral("panel.qcf"), "2,-1,P,0,3,5,350,46,47,48,49");
    host.add(QStringLiteral("Roof"), 3);
    language().LangText[34] = QStringLiteral("CO2");
    // Changes the texts in place, as a language switch does, with a longer name for value 34 so
    // that the width of its label matters.
    const auto german = [] {
        language().LangText[34] = QStringLiteral("CO2-Einsparung");
        language().LangText[342] = QStringLiteral("Anlage gesamt");
    };
    // What the single-inverter board and the tab bar show after a switch, and after a fresh start.
    const auto shows = [](Form1& window) {
        return std::pair{window.singleBoard().nameLabel(34).geometry(), window.tabBar().model().Tabs[0].Caption};
    };
    std::pair<QRect, QString> switched;
    {
        Form1 window(host);
        // A maximised or full-screen window would not keep the size set next, and label positions
        // can be compared just between windows of equal size.
        window.setWindowState(Qt::WindowNoState);
        window.resize(1000, 700);
        window.show();
        window.selectTab(1);
        german();
        // The board of tab 1 is already laid out with the old texts, so this call has to measure
        // and place its labels again.
        window.followLanguage();
        switched = shows(window);
        EXPECT_EQ(window.tabBar().model().SelectedTab, 1);
        window.UnloadME();
    }
    // Built after the German texts were set and after the first window is gone, so it shows what a
    // start in that language gives. State, size and tab repeat the steps above, or the geometries
    // would not be comparable.
    Form1 fresh(host);
    fresh.setWindowState(Qt::WindowNoState);
    fresh.resize(1000, 700);
    fresh.show();
    fresh.selectTab(1);
    EXPECT_EQ(switched, shows(fresh));
    // Equality alone would also hold if both windows showed the same wrong caption.
    EXPECT_EQ(switched.second, QStringLiteral("Anlage gesamt"));
}

} // namespace
} // namespace lv
