// The language picker, the About box and the add-component dialog on a temporary program folder: their
// edition tables, the About caption, a language click that re-texts the open monitor window and writes
// Set.qcf, and cards added through the map's add button, to a panel or on a new one.
#include "boards/ArrayMap/Area.h"
#include "boards/plant/TotalObj.h"
#include "cards/panel/TilePanel.h"
#include "monitor/Form1.h"
#include "monitor/Form16.h"
#include "monitor/LanguageForm.h"
#include "monitor/MonitorDialogs.h"
#include "monitor/ObjectLIst.h"
#include "monitor/tests/FakeDevice.h"
#include "platform/Messages.h"
#include "platform/gui/WindowRegistry.h"
#include "shared/Language.h"
#include "shared/LanguageListeners.h"
#include "shared/SettingsGlobals.h"
#include "tests/support/TempProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QFont>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace lv {
namespace {

class Host : public MonitorHost {
public:
    MonitorDeviceList list;
    MonitorDeviceList devices() const override { return list; }
    Integer MachineMax() const override { return Integer(list.size()); }
    QString ProgramName() const override { return QStringLiteral("Lumivolta"); }
    QString edition() const override { return QStringLiteral("Quintar"); }
    void CloseProgram_Click() override {}
};

QStringList shownMessages()
{
    QStringList out;
    for (const MessageRecord& m : Messages::shown())
        out << m.text;
    return out;
}

// The value names of languages 0 (English) and 7 (German) for a few values, and the dialog's texts.
void fillLanguageTable()
{
    LanguageGlobals& g = language();
    for (auto& column : g.LangTable)
        column.fill(QString());
    for (int n = 0; n < 50; ++n) {
        g.LangTable[0][size_t(n)] = QStringLiteral("Value %1").arg(n);
        g.LangTable[7][size_t(n)] = QStringLiteral("Wert %1").arg(n);
    }
    // Two values with equal names: the choice must still be the chosen value.
    g.LangTable[0][13] = g.LangTable[0][14] = QStringLiteral("DC current");
    const std::pair<int, const char*> texts[] = {{70, "OK"}, {71, "Close"}, {90, "Value list"}, {92, "Dial gauge"},
                                                 {93, "Irradiance"}, {94, "Thermometer"}, {95, "Chart"},
                                                 {96, "At most seven"}, {97, "Time span"}, {98, "One day"},
                                                 {99, "One hour"}, {342, "Plant total"}, {343, "New panel"},
                                                 {428, "(none)"}, {60, "Array map"}};
    for (const auto& [n, t] : texts)
        g.LangTable[0][size_t(n)] = QLatin1String(t);
    ApplyLanguage(0);
}

class MonitorDialogsTest : public ::testing::Test {
protected:
    MonitorDialogsTest()
    {
        Messages::clearShown();
        settings() = SettingsGlobals{};
        fillLanguageTable();
        auto roof = test::awkwardDevice(QStringLiteral("Roof"), 3);
        host.list.push_back(roof);
        // Device 0 (machine number 3): a Modbus inverter with sensor 0 for both values; 13 and 14 share
        // a name in English.
        for (int v : {0, 1, 4, 6, 11, 12, 13, 14, 15, 16, 17, 20, 22, 33, 34, 35})
            roofValues.HaveInfomation[size_t(v)] = true;
        roofValues.TableName = QStringLiteral("Inv3");
        roofValues.HumanName = QStringLiteral("Roof");

        WindowRegistry::define(QStringLiteral("Form1"), [this] { return new Form1(host); }, Form1::kFormNumber);
        LanguageListeners::set(LanguageListeners::Listener::MonitorWindow, [] {
            if (auto* w = qobject_cast<Form1*>(WindowRegistry::loaded(QStringLiteral("Form1"))))
                w->InitLanguage();
        });
        MonitorDialogSources sources;
        sources.edition = QStringLiteral("Quintar");
        sources.programName = [] { return QStringLiteral("Lumivolta"); };
        sources.webUrl = [this] { return webUrl; };
        sources.device = [this](Integer index) {
            ++deviceReads;
            lastDeviceIndex = index;
            return index == 0 ? roofValues : ComponentDevice{};
        };
        defineMonitorDialogs(std::move(sources));
        folder.write(QStringLiteral("panel.qcf"), "0,3,Roof ,0,3,5,165,0,17,33,34\r\n2,-1,Plant total,0,3,5,350,46,47,48,49");
    }
    ~MonitorDialogsTest() override
    {
        for (const char* name : {"ObjectLIst", "LanguageForm", "Form16", "Form1"})
            WindowRegistry::unload(QLatin1String(name));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::reset();
        LanguageListeners::clear(LanguageListeners::Listener::MonitorWindow);
        LanguageListeners::clear(LanguageListeners::Listener::LanguagePicker);
        settings() = SettingsGlobals{};
    }

    Form1& monitor() { return *qobject_cast<Form1*>(WindowRegistry::load(QStringLiteral("Form1"))); }
    ObjectLIst* dialog() { return qobject_cast<ObjectLIst*>(WindowRegistry::loaded(ObjectLIst::registryName())); }
    // The panel of the map whose machine number is `machine`.
    TilePanel* panelOf(Integer machine)
    {
        for (TilePanel* p : monitor().arrayMap().findChildren<TilePanel*>())
            if (!p->isHidden() && p->PanelMachine() == machine)
                return p;
        return nullptr;
    }
    // Chooses the entry of value `value` in a list.
    static void choose(QComboBox& list, int value)
    {
        const int i = list.findData(value);
        ASSERT_GE(i, 0) << value;
        list.setCurrentIndex(i);
    }
    static QStringList entries(QComboBox& list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.itemText(i);
        return out;
    }

    test::TempProgramFolder folder;
    Host host;
    ComponentDevice roofValues;
    QString webUrl;
    int deviceReads = 0;
    Integer lastDeviceIndex = -99;
};

TEST(DialogRules, EditionTables)
{
    struct Case {
        const char* edition;
        const char* languages; // the buttons shown; nullptr for an unknown edition
        int picture;           // -1: none
    };
    const Case cases[] = {
        {"Quintar", "0 1 2 3 4 5 6 7 8 9 10", 0}, {"DORVALE", "0 1 2 3 4 5 6 7 8 9 10", 0},
        {"KX-Basic", "0 4 5 6 7 8 9 10", 1},     {"KX-Advance", "0 4 5 6 7 8 9 10", 1},
        {"Pelda", "0 1 2 10", 2},                {"quintar", nullptr, -1},
        {"", nullptr, -1},
    };
    for (const Case& c : cases) {
        const auto shown = languageButtonVisibility(QLatin1String(c.edition));
        EXPECT_EQ(bool(shown), c.languages != nullptr) << c.edition;
        if (shown) {
            QStringList indexes;
            for (int i = 0; i < kLanguageButtons; ++i)
                if ((*shown)[size_t(i)])
                    indexes << QString::number(i);
            EXPECT_EQ(indexes.join(QLatin1Char(' ')), QLatin1String(c.languages)) << c.edition;
        }
        EXPECT_EQ(aboutPicture(QLatin1String(c.edition)).value_or(-1), c.picture) << c.edition;
    }
}

TEST(DialogRules, AboutCaption)
{
    const QString url = QStringLiteral("http://192.168.1.20:81/index.htm");
    EXPECT_EQ(aboutCaption(true, url), url);
    EXPECT_EQ(aboutCaption(true, QString()), QString());
    EXPECT_EQ(aboutCaption(false, url), QLatin1String("About"));
    EXPECT_EQ(aboutCaption(false, QString()), QLatin1String("About"));
}

TEST_F(MonitorDialogsTest, PickerAndAboutBoxFollowTheEdition)
{
    {
        LanguageForm pelda(QStringLiteral("Pelda"));
        for (int i = 0; i < kLanguageButtons; ++i)
            EXPECT_EQ(pelda.languageButton(i).isHidden(), !(i <= 2 || i == 10)) << i;
        EXPECT_EQ(pelda.languageButton(7).picture().size(), QSize(100, 35));
        EXPECT_EQ(pelda.windowTitle(), QLatin1String("Language"));
    }
    EXPECT_TRUE(Messages::shown().empty());
    LanguageForm other(QStringLiteral("Brightgard"));
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Not find Setting.OEMVersion in LangForm")});
    for (int i = 0; i < kLanguageButtons; ++i)
        EXPECT_FALSE(other.languageButton(i).isHidden()) << i;

    Messages::clearShown();
    Form16 known(AboutFacts{QStringLiteral("KX-Basic"), QStringLiteral("QLN"), false, QString()});
    EXPECT_EQ(known.pictureIndex(), 1);
    EXPECT_EQ(known.versionLabel().text(), QLatin1String(" 1.8.9VX"));
    EXPECT_EQ(known.windowTitle(), QLatin1String("About"));
    // The picture is painted over the whole client area: no pixel keeps the back colour.
    EXPECT_NE(known.pixel(10, 10), QColor(192, 255, 255));
    EXPECT_TRUE(Messages::shown().empty());
    Form16 unknown(AboutFacts{QStringLiteral("Tovany"), QStringLiteral("Lumivolta"), true, QString()});
    EXPECT_EQ(unknown.pictureIndex(), -1);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, QLatin1String("Not find Setting.OEMVersion in Form16"));
    EXPECT_EQ(Messages::shown()[0].title, QLatin1String("Lumivolta"));
    EXPECT_EQ(unknown.pixel(10, 10), QColor(192, 255, 255));
}

TEST_F(MonitorDialogsTest, AboutCaptionReadsTheWebSwitchAndAddressAtEachOpening)
{
    struct Case {
        bool web;
        const char* url;
        const char* caption;
    };
    const Case cases[] = {{true, "http://10.0.0.5:81/index.htm", "http://10.0.0.5:81/index.htm"},
                          {true, "", ""},
                          {false, "http://10.0.0.5:81/index.htm", "About"}};
    for (const Case& c : cases) {
        settings().WebEnabled = c.web;
        webUrl = QLatin1String(c.url);
        QWidget* about = WindowRegistry::show(Form16::registryName());
        ASSERT_TRUE(about);
        EXPECT_EQ(about->windowTitle(), QLatin1String(c.caption)) << c.web << " " << c.url;
        // The outer size is held, also against a resize.
        EXPECT_EQ(about->frameGeometry().size(), Form16::kOuterSize);
        about->resize(300, 200);
        EXPECT_EQ(about->frameGeometry().size(), Form16::kOuterSize);
        ASSERT_TRUE(WindowRegistry::unload(Form16::registryName()));
    }
}

TEST_F(MonitorDialogsTest, ToolbarButtonsOpenThePickerAndTheAboutBox)
{
    Form1& window = monitor();
    window.toolbarRelease(0);
    ASSERT_TRUE(WindowRegistry::loaded(LanguageForm::registryName()));
    EXPECT_TRUE(WindowRegistry::loaded(LanguageForm::registryName())->isVisible());
    window.toolbarRelease(6);
    ASSERT_TRUE(WindowRegistry::loaded(Form16::registryName()));
    EXPECT_TRUE(WindowRegistry::loaded(Form16::registryName())->isVisible());
}

TEST_F(MonitorDialogsTest, LanguageClickRetextsTheMonitorWindowAndWritesSetQcf)
{
    Form1& window = monitor();
    EXPECT_EQ(window.totalBoard().nameLabel(0).caption(), QLatin1String("Value 0"));
    settings().MoneyUnit = QStringLiteral("EUR");

    for (int round = 0; round < 2; ++round) { // the current language clicked again is applied and written again
        QWidget* picker = WindowRegistry::show(LanguageForm::registryName());
        ASSERT_TRUE(picker);
        folder.write(QStringLiteral("Set.qcf"), "");
        QTest::mouseClick(&static_cast<LanguageForm*>(picker)->languageButton(7), Qt::LeftButton);
        EXPECT_EQ(WindowRegistry::loaded(LanguageForm::registryName()), nullptr) << round;
        const QList<QByteArray> lines = folder.read(QStringLiteral("Set.qcf")).split('\n');
        ASSERT_GE(lines.size(), 18) << round;
        EXPECT_EQ(lines[13], QByteArray("7\r")) << round;
        EXPECT_EQ(lines[15], QByteArray("EUR\r"));
        EXPECT_EQ(settings().LanguageIndex, 7);
        EXPECT_EQ(window.totalBoard().nameLabel(0).caption(), QLatin1String("Wert 0"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(language().LanguageFont, latinFontName());

    // Chinese (simplified): the design's font name stands for the simplified Chinese face from now on.
    static_cast<LanguageForm*>(WindowRegistry::show(LanguageForm::registryName()))->Picture1_Click(2);
    EXPECT_EQ(QFont::substitutes(latinFontName()).value(0), QStringLiteral("noto sans cjk sc")); // Qt's lower case

    // Japanese: the font of language 10 for the windows opened afterwards.
    auto* picker = static_cast<LanguageForm*>(WindowRegistry::show(LanguageForm::registryName()));
    picker->Picture1_Click(10);
    EXPECT_EQ(language().LanguageFont, japaneseFontName());
    EXPECT_EQ(folder.read(QStringLiteral("Set.qcf")).split('\n').value(13), QByteArray("10\r"));

    // The close box changes nothing.
    picker = static_cast<LanguageForm*>(WindowRegistry::show(LanguageForm::registryName()));
    folder.write(QStringLiteral("Set.qcf"), "untouched");
    picker->close();
    EXPECT_EQ(folder.read(QStringLiteral("Set.qcf")), QByteArray("untouched"));
    EXPECT_EQ(settings().LanguageIndex, 10);
}

TEST_F(MonitorDialogsTest, TheMapsAddButtonOpensTheDialogForThePanelsDevice)
{
    monitor();
    TilePanel* roof = panelOf(3);
    ASSERT_TRUE(roof);
    roof->addButton().click();
    ObjectLIst* d = dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(lastDeviceIndex, 0);
    EXPECT_EQ(d->windowTitle(), QLatin1String("Roof "));
    EXPECT_EQ(d->MyMachineMun, 3);
    EXPECT_EQ(d->MyMachineIndex, 0);
    EXPECT_EQ(d->SelectedSection(), 0);
    // Rows only for the delivered values; sensor sections shown with sensor 0.
    for (int k = 0; k < kTextRowBoxes; ++k)
        EXPECT_EQ(d->rowBox(k).isHidden(), !roofValues.delivers(RowValues[size_t(k)])) << k;
    EXPECT_EQ(d->rowLabel(11).text(), QLatin1String("Value 35"));
    EXPECT_EQ(entries(d->list(1)).size(), 8);
    EXPECT_EQ(entries(d->list(2)), QStringList{QStringLiteral("Value 20")});
    EXPECT_EQ(entries(d->list(3)), QStringList{QStringLiteral("Value 22")});
    EXPECT_FALSE(d->section(2).isHidden());
    EXPECT_FALSE(d->section(3).isHidden());
    EXPECT_EQ(entries(d->list(5)).first(), QLatin1String("(none)"));
    EXPECT_EQ(d->addButton().text(), QLatin1String("OK"));
    EXPECT_EQ(d->newPanelButton().text(), QLatin1String("New panel"));
    // The start choices give the chart string of the device's table.
    EXPECT_EQ(d->cardString(4).value_or(QString()), QLatin1String("2,5,Inv3,300,D,0,5"));

    // The gauge: its list takes the focus (selecting its section), value 14 is chosen, whose English
    // name equals that of value 13; Add.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(&d->list(1), &focus);
    EXPECT_EQ(d->SelectedSection(), 1);
    choose(d->list(1), 14);
    QTest::mouseClick(&d->addButton(), Qt::LeftButton);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(roof->cards(), (QStringList{QStringLiteral("3,5,165,0,17,33,34"), QStringLiteral("1,2,30,14")}));
    EXPECT_TRUE(roof->hasLanguage());

    // Again: a double click on the thermometer's title adds its card at once.
    roof->addButton().click();
    ASSERT_TRUE(dialog());
    QTest::mouseDClick(&dialog()->sectionTitle(3), Qt::LeftButton);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(roof->cards().last(), QLatin1String("5,1,22"));

    // Closing adds nothing.
    roof->addButton().click();
    ASSERT_TRUE(dialog());
    QTest::mouseClick(&dialog()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(roof->cards().size(), 3);

    // The layout saved at the monitor window's unload holds the new cards.
    ASSERT_TRUE(WindowRegistry::unload(QStringLiteral("Form1")));
    EXPECT_TRUE(folder.read(QStringLiteral("panel.qcf")).startsWith("0,3,Roof ,0,3,5,165,0,17,33,34,1,2,30,14,5,1,22\r\n"))
        << folder.read(QStringLiteral("panel.qcf")).constData();
}

TEST_F(MonitorDialogsTest, TextRowsOnANewPanelOfThePlantPanel)
{
    monitor();
    // A dialog still open for another panel gives way to a fresh one for this panel.
    panelOf(3)->addButton().click();
    QPointer<ObjectLIst> first = dialog();
    ASSERT_TRUE(first);
    TilePanel* plant = panelOf(-1);
    ASSERT_TRUE(plant);
    plant->addButton().click();
    ObjectLIst* d = dialog();
    ASSERT_TRUE(d);
    EXPECT_NE(d, first.data());
    EXPECT_EQ(d->MyMachineMun, -1);
    EXPECT_EQ(d->windowTitle(), QLatin1String("Plant total"));
    EXPECT_EQ(lastDeviceIndex, 0); // no device has number -1: the lists are those of device 0

    // Seven rows, checked in another order than the boxes; the eighth is refused with text 96.
    for (int k : {12, 0, 11, 1, 2})
        QTest::mouseClick(&d->rowBox(k), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(&d->rowLabel(3), Qt::LeftButton);
    QTest::mouseClick(&d->rowLabel(4), Qt::LeftButton);
    EXPECT_TRUE(Messages::shown().empty());
    QTest::mouseClick(&d->rowBox(5), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(d->rowBox(5).isChecked());
    QTest::mouseClick(&d->rowLabel(6), Qt::LeftButton);
    EXPECT_FALSE(d->rowBox(6).isChecked());
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("At most seven"), QStringLiteral("At most seven")}));
    // Unchecking by its label gives room again.
    QTest::mouseClick(&d->rowLabel(1), Qt::LeftButton);
    EXPECT_FALSE(d->rowBox(1).isChecked());
    EXPECT_EQ(d->cardString(0).value_or(QString()), QLatin1String("0,7,0,4,6,11,35,20,-1"));

    const int panelsBefore = int(monitor().arrayMap().findChildren<TilePanel*>().size());
    QTest::mouseClick(&d->newPanelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(int(monitor().arrayMap().findChildren<TilePanel*>().size()), panelsBefore + 1);
    // The new panel stands first (leftmost) in row 0, which the layout text writes last of the row.
    EXPECT_TRUE(monitor().arrayMap().GetSetupString().startsWith(
        QStringLiteral("0,3,Roof ,0,3,5,165,0,17,33,34\r\n0,-1,Roof,1,0,7,0,4,6,11,35,20,-1\r\n")))
        << qPrintable(monitor().arrayMap().GetSetupString());
}

TEST_F(MonitorDialogsTest, SensorSectionsHideWithoutTheirSensor)
{
    roofValues.HaveInfomation[20] = roofValues.HaveInfomation[22] = false;
    roofValues.Machine_Type = 3;
    monitor();
    panelOf(3)->addButton().click();
    ObjectLIst* d = dialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->section(2).isHidden());
    EXPECT_TRUE(d->section(3).isHidden());
    QStringList line1 = entries(d->list(4));
    EXPECT_EQ(line1.last(), QLatin1String("Value 43"));
    EXPECT_FALSE(line1.contains(QStringLiteral("Value 12")));
}

TEST_F(MonitorDialogsTest, TheDialogClosesWithTheMonitorWindowAndAddsNothingAfterwards)
{
    monitor();
    panelOf(3)->addButton().click();
    QPointer<ObjectLIst> d = dialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(WindowRegistry::unload(QStringLiteral("Form1")));
    EXPECT_EQ(dialog(), nullptr);
    if (d)
        d->addCard(1); // a late add reaches no map
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d);
    EXPECT_EQ(folder.read(QStringLiteral("panel.qcf")),
              QByteArray("0,3,Roof ,0,3,5,165,0,17,33,34\r\n2,-1,Plant total,0,3,5,350,46,47,48,49\r\n"));

    // A dialog whose map is gone adds nothing and still closes.
    auto* area = new Area;
    AddComponentRequest request;
    request.map = area;
    auto* orphan = new ObjectLIst(request, roofValues);
    QPointer<ObjectLIst> watch(orphan);
    orphan->setAttribute(Qt::WA_DeleteOnClose);
    delete area;
    orphan->addCard(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);
}

TEST_F(MonitorDialogsTest, ANewPanelWhoseEventsCloseTheMonitorWindow)
{
    monitor();
    panelOf(3)->addButton().click();
    QPointer<ObjectLIst> d = dialog();
    ASSERT_TRUE(d);
    // The new panel lets waiting events run: among them the monitor window's unload.
    QTimer::singleShot(0, [] { WindowRegistry::unload(QStringLiteral("Form1")); });
    d->selectSection(1);
    d->addCardOnNewPanel();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(WindowRegistry::loaded(QStringLiteral("Form1")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d);
}

} // namespace
} // namespace lv
