/*
 * Drives the settings window from loading to OK or closing and checks the files and database
 * tables it leaves behind. The WindowTest fixture fills a program folder with Config.qcf, Set.qcf,
 * panel.qcf and two databases; load() then makes a Form2 and runs Form_Load on them. A test that
 * needs other files must write them before load(). Command1_Click adds a device and makes its
 * tables at once, while Command2_Click is OK and writes the files. Program starts are recorded
 * instead of carried out, and messages are answered from a script.
 */
#include "settings/window/Form2.h"
#include "settings/sheet/MachineTables.h"
#include "settings/sheet/OptSheetObj.h"
#include "settings/row/SetClass.h"
#include "platform/Messages.h"
#include "platform/system/Processes.h"
#include "shared/gallery/TextFit.h"
#include "tests/support/DaoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using namespace lv;
using namespace lv::test;

namespace {

// Works in bytes, since files are written and compared byte by byte here.
QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* l : lines)
        text += QByteArray(l) + "\r\n";
    return text;
}

// The two devices name serial entries 0 and 1 and share the rates 0.25 (money) and 0.5 (CO2). The
// final "" is the empty line that the editor's own write ends with, so an unedited file can come
// back the same.
const QByteArray kConfig = crlf({"500", "10", "2", "00000&1&F&1&1&0,RS232&VR1020&Roof&0.25&0.5&-1",
                                 "00001&2&F&1&1&1,RS232&VR1020&Shed&0.25&0.5&-1", "2", "1&9600,n,8,1",
                                 "2&9600,n,8,1", "0", "0", ""});

// Set.qcf with every line telling its number, the web switch off and the unit "EUR".
QByteArray setFile(int lineCount = 18)
{
    QByteArray text;
    // A smaller count cuts the file short: 14 lines end before the web switch, 16 end right after
    // the unit.
    for (int i = 0; i < lineCount; ++i)
        text += (i == 14 ? QByteArray("F") : i == 15 ? QByteArray("EUR") : "line " + QByteArray::number(i)) + "\r\n";
    return text;
}

class WindowTest : public DaoTest {
protected:
    WindowTest()
    {
        Messages::setMode(Messages::Mode::Scripted);
        // The list of shown messages outlives a test, so it is emptied before and after each one.
        Messages::clearShown();
        // Notes the program's path and starts nothing.
        Processes::setStarter([this](const ProcessStart& s) {
            started << s.program;
            return qint64(7);
        });
        ship(QStringLiteral("Data1.mdb"));
        ship(QStringLiteral("LangData.mdb"));
        // All three files must be in place before Form_Load reads them; tests overwrite them here
        // when they need other contents.
        folder.write(QStringLiteral("Config.qcf"), kConfig);
        folder.write(QStringLiteral("Set.qcf"), setFile());
        folder.write(QStringLiteral("panel.qcf"), "my layout");
    }
    ~WindowTest() override
    {
        // The starter holds a pointer to this fixture and writes to `started`, which is destroyed
        // before `form`. It must be gone before either of them.
        Processes::setStarter(nullptr);
        Messages::clearShown();
    }
    Form2& load(Integer language = 0)
    {
        // On a second call the new window is built before the old one is destroyed. References
        // from the earlier call are dead from then on.
        form = std::make_unique<Form2>(&tables);
        form->setClosingWait(0);
        // EXPECT rather than ASSERT, because ASSERT may only be used in a function that returns
        // nothing.
        EXPECT_TRUE(form->Form_Load(language));
        return *form;
    }
    QStringList tableNames() const
    {
        // Opened afresh on each call, so the list shows what the window has done up to now, and
        // closed again before the test goes on.
        Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
        QStringList names = db.TableDefs();
        db.Close();
        return names;
    }
    // A file whose lines all end in CR LF gives one string more than it has lines, the last one
    // empty.
    QStringList setLines() const { return QString::fromUtf8(folder.read(QStringLiteral("Set.qcf"))).split(QStringLiteral("\r\n")); }

    // Declared before `form`, so the tables are still there while the window that was given their
    // address is destroyed.
    MachineTables tables;
    std::unique_ptr<Form2> form;
    QStringList started;
};

TEST_F(WindowTest, LoadFillsRowsRatesUnitAndCaptions)
{
    Form2& f = load(7);
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder().size(), 2u);
    // The boxes stand in the opposite order to the file: box 0 shows field 9, the CO2 rate, and
    // box 1 shows field 8, the money rate.
    EXPECT_EQ(f.Text1(0).text(), "0.5");
    EXPECT_EQ(f.Text1(1).text(), "0.25");
    EXPECT_EQ(f.Text1(2).text(), "EUR");
    EXPECT_FALSE(f.Check1().isChecked());
    // Language 7 is German.
    EXPECT_EQ(f.Command1().text(), "Gerät hinzufügen");
    EXPECT_EQ(f.Command2().text(), "OK");
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder()[0]->Label1(1).text(), "Name");
    EXPECT_DOUBLE_EQ(f.OptSheetObj1().MoneyRate, 0.25);
    EXPECT_TRUE(Messages::shown().empty());
}

// The window keeps its one size: the texts along its foot (currency unit, web switch, add button) and the
// rows' captions fit it in every language of the table.
TEST_F(WindowTest, EveryTextFitsInEveryLanguage)
{
    for (Integer language = 0; language < 11; ++language) {
        Form2& f = load(language);
        // The texts are measured on a window that is really shown, so that its layout and fonts
        // are settled.
        f.show();
        const QStringList clipped = gallery::clippedTexts(f);
        EXPECT_TRUE(clipped.isEmpty()) << "language " << language << ": " << clipped.join(QStringLiteral("; ")).toStdString();
        // Destroyed before the next language is loaded; load() alone would build the next window
        // while this one still exists.
        form.reset();
    }
}

// Han characters take the forms of the chosen language: its own Noto CJK face stands for the design's font.
TEST_F(WindowTest, LoadChoosesTheFaceOfTheLanguage)
{
    const std::pair<Integer, const char*> cases[] = {
        {1, "Noto Sans CJK TC"}, {2, "Noto Sans CJK SC"}, {3, "Noto Sans CJK KR"}, {7, "DejaVu Sans"}};
    for (const auto& [language, face] : cases) {
        load(language);
        // Qt keeps family names in lower case.
        EXPECT_EQ(QFont::substitutes(latinFontName()).value(0), QString::fromLatin1(face).toLower()) << language;
    }
}

TEST_F(WindowTest, AddTwoDevicesThenOkWritesTheFilesAndKeepsTheTables)
{
    Form2& f = load();
    f.Check1().setChecked(true);
    f.Text1(2).setText(QStringLiteral("CHF"));
    f.Text1(1).setText(QStringLiteral("0,3")); // a decimal comma reads as a point
    // The file holds tables 00000 and 00001 and numbers 1 and 2, so the two new devices get 00002
    // and 00003 with numbers 3 and 4.
    f.Command1_Click();
    f.Command1_Click();
    // Each device has three tables, and they exist before OK is pressed.
    for (const char* t : {"00002", "00002SpeedN", "00002SpeedH", "00003", "00003SpeedN", "00003SpeedH"})
        EXPECT_TRUE(tableNames().contains(QString::fromLatin1(t))) << t;
    f.Command2_Click();
    // The changed money rate goes into all four lines, while the untouched CO2 rate stays 0.5. The
    // new rows use COM1 and share serial entry 0, so that list still has two entries.
    EXPECT_EQ(folder.read(QStringLiteral("Config.qcf")).toStdString(),
              (crlf({"500", "10", "4", "00000&1&F&1&1&0,RS232&VR1020&Roof&0.3&0.5&-1",
                    "00001&2&F&1&1&1,RS232&VR1020&Shed&0.3&0.5&-1", "00002&3&F&1&1&0,RS232&VR1020&Machine&0.3&0.5&-1",
                    "00003&4&F&1&1&0,RS232&VR1020&Machine&0.3&0.5&-1", "2", "1&9600,n,8,1", "2&9600,n,8,1", "0",
                    "0", ""})).toStdString());
    const QStringList lines = setLines();
    // That makes 19 line ends and so 20 strings, of which the last two are empty.
    ASSERT_EQ(lines.size(), 20); // 18 lines, the write's own CR LF, and nothing after it
    for (int i = 0; i < 18; ++i) {
        const QString expected = i == 14 ? "T" : i == 15 ? "CHF" : i == 17 ? "T" : "line " + QString::number(i);
        EXPECT_EQ(lines[i], expected) << i;
    }
    // Group and others may neither read nor write the file; the owner's rights are left out of the
    // comparison.
    EXPECT_EQ(QFile::permissions(folder.file(QStringLiteral("Set.qcf")))
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // Added rows set HaveChange, so OK replaces the "my layout" text.
    EXPECT_TRUE(folder.read(QStringLiteral("panel.qcf")).startsWith("0,1,Roof,0,3,5,165,0,17,33,34\r\n"));
    EXPECT_EQ(started, QStringList{folder.path() + QStringLiteral("/StartLumivolta")});
}

TEST_F(WindowTest, RemoveAskedTwiceCancelThenOk)
{
    Form2& f = load();
    f.Command1_Click();
    SetClass* added = f.OptSheetObj1().rowsInOrder().back();
    // The answer must be set before each removal, because removeRow asks while it runs.
    Messages::scriptAnswers({MessageAnswer::Cancel});
    f.OptSheetObj1().removeRow(added->FatherMun);
    // After Cancel both the row and its tables are still there.
    EXPECT_TRUE(tableNames().contains("00002"));
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder().size(), 3u);
    Messages::scriptAnswers({MessageAnswer::Ok});
    // No other row names 00002, so its tables go together with the row.
    f.OptSheetObj1().removeRow(added->FatherMun);
    EXPECT_FALSE(tableNames().contains("00002"));
    EXPECT_FALSE(tableNames().contains("00002SpeedH"));
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder().size(), 2u);
}

TEST_F(WindowTest, ALeftoverTableGivesNoHalfMadeDevice)
{
    {
        Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
        // Leaves just one of the three tables of 00002 behind. The name must count as taken
        // although the table 00002 itself doesn't exist.
        db.Execute(QStringLiteral("SELECT * Into [00002SpeedN] From [base]"));
        db.Close();
    }
    Form2& f = load();
    f.Command1_Click();
    const QStringList names = tableNames();
    // Neither of the other two tables of 00002 may have been made on the way to the name 00003.
    EXPECT_FALSE(names.contains("00002"));
    EXPECT_FALSE(names.contains("00002SpeedH"));
    EXPECT_TRUE(names.contains("00003SpeedH"));
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder().back()->getTableName(), "00003");
}

TEST_F(WindowTest, CloseWithoutOkWritesOnlyTheShowOnStartLine)
{
    Form2& f = load();
    f.Command1_Click();
    f.Text1(2).setText(QStringLiteral("USD"));
    f.close();
    EXPECT_EQ(folder.read(QStringLiteral("Config.qcf")), kConfig);
    EXPECT_EQ(folder.read(QStringLiteral("panel.qcf")), "my layout");
    const QStringList lines = setLines();
    EXPECT_EQ(lines[15], "EUR");
    // The one line that closing writes even without OK.
    EXPECT_EQ(lines[17], "T");
    EXPECT_TRUE(tableNames().contains("00002")); // made at Add, kept
    EXPECT_EQ(started.size(), 1);
    // close() has already run these steps, so a second call must not start the program again.
    f.Form_Unload(); // closing steps run once
    EXPECT_EQ(started.size(), 1);
}

TEST_F(WindowTest, ReorderOnlyKeepsTheLayoutARenameRewritesIt)
{
    Form2& f = load();
    SetClass* shed = f.OptSheetObj1().row(1);
    emit shed->MouseDown(1, 0, 10, 10);
    // Gripped at 10 and moved to -60, the row goes up 70 pixels from 138 to 68. With nothing
    // scrolled, DragReorder gets 68 - 60 = 8, which lies in the first row (0 to 138) above its
    // middle at 69, so the dragged row goes in front of it.
    emit shed->MouseMove(1, 0, 10, 10 - 70); // up onto the first row's upper half
    emit shed->MouseUp(1, 0, 10, 10);
    f.Command2_Click();
    // A new order alone doesn't set HaveChange, so panel.qcf is left as it is.
    EXPECT_EQ(folder.read(QStringLiteral("panel.qcf")), "my layout");
    // The lines change places, but Shed still names serial entry 1: the link lists keep their
    // order.
    EXPECT_TRUE(folder.read(QStringLiteral("Config.qcf")).contains("10\r\n2\r\n00001&2&F&1&1&1,RS232&VR1020&Shed"));

    // The first OK has written the new order into the file, so the second half needs the original
    // again.
    folder.write(QStringLiteral("Config.qcf"), kConfig);
    Form2& g = load();
    g.OptSheetObj1().row(0)->Text1().setText(QStringLiteral("Roof east"));
    g.Command2_Click();
    // One line for each device in display order, then one for the plant total.
    EXPECT_EQ(folder.read(QStringLiteral("panel.qcf")),
              "0,1,Roof east,0,3,5,165,0,17,33,34\r\n0,2,Shed,0,3,5,165,0,17,33,34\r\n2,-1,Plant total,0,3,5,350,46,47,48,49\r\n");
}

TEST_F(WindowTest, OkIsRefusedForTwoUsbLinksOrASharedNumber)
{
    Form2& f = load();
    std::vector<SetClass*> rows = f.OptSheetObj1().rowsInOrder();
    for (SetClass* r : rows) {
        r->Combo2().setCurrentIndex(1);
        // setCurrentIndex doesn't send `activated`, which Qt keeps for a choice made by the user,
        // so the test sends it itself.
        emit r->Combo2().activated(1);
    }
    f.Command2_Click();
    ASSERT_EQ(Messages::shown().size(), 1u);
    // Two devices on USB are refused with text 489. Their numbers still differ, so this is the
    // only message.
    EXPECT_EQ(Messages::shown()[0].text, f.LangText()[489]);
    rows[1]->Combo2().setCurrentIndex(0);
    // Entry 0 is device number 1, which the first row already has. The second row is back on a
    // serial link, so the shared number is now the only thing wrong.
    rows[1]->Combo7().setCurrentIndex(0);
    f.Command2_Click();
    ASSERT_EQ(Messages::shown().size(), 2u);
    EXPECT_EQ(Messages::shown()[1].text, "Device number 1 is used by more than one device.");
    EXPECT_EQ(folder.read(QStringLiteral("Config.qcf")), kConfig);
    EXPECT_EQ(setLines()[17], "line 17");
}

struct LoadFailure {
    const char* name;
    const char* file;
    QByteArray text; // null: the file is removed
    const char* message;
};

class WindowLoadFails : public WindowTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(WindowLoadFails, ShowsItsMessageAndWritesNothing)
{
    const LoadFailure& c = GetParam();
    // A default QByteArray is null, which is not the same as an empty text; only the null one
    // removes the file.
    if (c.text.isNull())
        QFile::remove(folder.file(QString::fromLatin1(c.file)));
    else
        folder.write(QString::fromLatin1(c.file), c.text);
    // Read after the case has changed or removed its file, so the comparison covers only what
    // Form_Load does.
    const QByteArray setBefore = folder.read(QStringLiteral("Set.qcf"));
    // Not made with load(), which expects Form_Load to succeed.
    Form2 f(&tables);
    EXPECT_FALSE(f.Form_Load(0));
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(Messages::shown().empty());
    EXPECT_EQ(Messages::shown().back().text, c.message);
    EXPECT_EQ(folder.read(QStringLiteral("Set.qcf")), setBefore);
}

// The two numbers are one above the largest signed 32-bit and 16-bit values. A Set.qcf of 14 lines
// lacks the web switch and the unit. The last case gives its byte count of 6 because a C string
// would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(Cases, WindowLoadFails, ::testing::Values(
    LoadFailure{"no_config", "Config.qcf", QByteArray(), "Load Config.qcf Fail!"},
    LoadFailure{"interval_beyond_32_bits", "Config.qcf", crlf({"2147483648", "10", "0", "0", "0", "0"}), "Load Config.qcf Fail!"},
    LoadFailure{"save_period_beyond_16_bits", "Config.qcf", crlf({"500", "32768", "0", "0", "0", "0"}), "Load Config.qcf Fail!"},
    LoadFailure{"no_set_file", "Set.qcf", QByteArray(), "Load Set.qcf Fail!"},
    LoadFailure{"set_file_of_14_lines", "Set.qcf", setFile(14), "Load Set.qcf Fail!"},
    LoadFailure{"set_file_that_is_no_text", "Set.qcf", setFile().replace("line 3", QByteArray("line\0\x01", 6)), "Load Set.qcf Fail!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files the main program reads, each with what the editor's rows cannot show or would write otherwise.
struct AcceptedFile {
    const char* name;
    QByteArray text;
};

// googletest finds this overload by the type's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const AcceptedFile& file, std::ostream* out) { *out << file.name; }

class OkWithoutAnEdit : public WindowTest, public ::testing::WithParamInterface<AcceptedFile> {};

// Loading alone must not count as a change: each field returns as it was read, even where the row
// shows something else, and panel.qcf isn't rewritten.
TEST_P(OkWithoutAnEdit, WritesConfigBackByteForByte)
{
    folder.write(QStringLiteral("Config.qcf"), GetParam().text);
    Form2& f = load();
    EXPECT_TRUE(Messages::shown().empty());
    f.Command2_Click();
    // The text after << is built only when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(Messages::shown().empty()) << Messages::shown().front().text.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Config.qcf")).toStdString(), GetParam().text.toStdString());
    EXPECT_EQ(folder.read(QStringLiteral("panel.qcf")), "my layout");
}

// The example of the file's format: a VR1020 on serial port 1, a hybrid over TCP with its sensors on port
// 2, and the empty line the editor's write ends with; 177 bytes.
const QByteArray kFormatExample = crlf({"500", "5", "2", "00000&1&F&1&1&0,RS232&VR1020&Machine&3.36&0.638&-1",
                                        "00001&2&T&3&5&0,RJ45,1,RS232&Hybrid&Roof&3.36&0.638&33", "2",
                                        "1&9600,n,8,1", "2&9600,n,8,1", "0", "1", "1000&192.168.1.20", ""});

// Each file holds something a row can't show or would write differently: 9600 baud where the
// W58A's own rate is 19200, a host name for which the address boxes stay empty, sensor number 300
// above the limit of 255, UPS 70 above 64, or "007" for 7. In the USB case the device names serial
// entry 2, whose text equals entry 1, and must not be moved to the earlier one. The last three
// files differ only in what follows the lists.
INSTANTIATE_TEST_SUITE_P(Cases, OkWithoutAnEdit, ::testing::Values(
    AcceptedFile{"format_example", kFormatExample},
    AcceptedFile{"w58a_at_9600_baud", crlf({"500", "10", "1", "00001&7&F&1&1&0,RS232&W58A&Garage&0.25&0.638&-1",
                                            "1", "2&9600,n,8,1", "0", "0"})},
    AcceptedFile{"tcp_ports_above_32767_and_a_host_name",
                 crlf({"500", "10", "2", "00000&1&F&1&1&0,RJ45&VR1020&A&0.25&0.638&-1",
                       "00001&2&T&1&2&1,RJ45,0,RJ45&Hybrid&B&0.25&0.638&33", "0", "0", "2", "40000&10.0.0.5",
                       "65535&inverter.local", ""})},
    AcceptedFile{"links_that_name_no_entry",
                 crlf({"500", "10", "3", "00000&1&F&1&1&4,RS232&VR1020&Past the list&0.25&0.638&-1",
                       "00001&2&F&1&1&0,CAN&VR1020&Unknown type&0.25&0.638&-1",
                       "00002&3&T&1&2&0,RS232,7,RJ45&VR1020&Sensor past the list&0.25&0.638&-1", "1",
                       "1&9600,n,8,1", "0", "0", ""})},
    AcceptedFile{"rates_per_device_with_decimal_commas",
                 crlf({"500", "10", "2", "00000&1&F&1&1&0,RS232&VR1020&A&0,25&0,638&-1",
                       "00001&2&F&1&1&0,RS232&VR1020&B&0.30&0.5&-1", "1", "1&9600,n,8,1", "0", "0", ""})},
    AcceptedFile{"usb_ids_unused_and_repeated_entries",
                 crlf({"500", "10", "2", "00000&1&F&1&1&2,RS232&VR1020&A&0.25&0.638&-1",
                       "00001&2&F&1&1&0,USB&VR1020&B&0.25&0.638&-1", "3", "3&9600,n,8,1", "1&9600,n,8,1",
                       "1&9600,n,8,1", "1", "1155&22352", "1", "502&10.0.0.9", ""})},
    AcceptedFile{"values_the_rows_cannot_show",
                 crlf({"500", "10", "5", "00000&250&F&300&7&0,RS232&VR1020&Number 250, shown as 1&0.25&0.638&-1",
                       "00001&1&t&0&0&0,RS232&Miravo 3 TL&Another edition's model&0.25&0.638&33",
                       "00002&0&F&1&1&0,RS232&Hybrid&UPS 70&0.25&0.638&70",
                       "00003&3&F&1&1&0,RS232&Hybrid&UPS 5&0.25&0.638&5",
                       "00004&4&F&1&1&0,RS232,0,RS232&VR1020&Extra field&0.25&0.638&-1&kept", "1",
                       "1&9600,n,8,1", "0", "0", ""})},
    AcceptedFile{"poll_interval_60000_and_numbers_with_zeros",
                 crlf({"60000", "010", "01", "00000&007&F&1&1&00,RS232&VR1020&A&0.250&0.638&-01", "1",
                       "01&9600,n,8,1", "0", "0", ""})},
    AcceptedFile{"no_empty_line_at_the_end", crlf({"500", "10", "0", "0", "0", "0"})},
    AcceptedFile{"no_line_end_at_the_end", crlf({"500", "10", "0", "0", "0", "0"}).chopped(2)},
    AcceptedFile{"lines_after_the_lists", crlf({"500", "10", "0", "0", "0", "0", "", "a note", ""})}),
    [](const auto& info) { return std::string(info.param.name); });

// A Config.qcf saved by a Linux editor loads as the editor's own, and OK writes it with CR LF.
TEST_F(WindowTest, LinuxLineEndsLoadAndOkWritesCrLf)
{
    // Copied first, because replace changes the array it is called on.
    folder.write(QStringLiteral("Config.qcf"), QByteArray(kConfig).replace("\r\n", "\n"));
    Form2& f = load();
    EXPECT_TRUE(Messages::shown().empty()) << Messages::shown().front().text.toStdString();
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder().size(), 2u);
    f.Command2_Click();
    EXPECT_EQ(folder.read(QStringLiteral("Config.qcf")).toStdString(), kConfig.toStdString());
}

TEST_F(WindowTest, TheFormatExampleIs177Bytes) { EXPECT_EQ(kFormatExample.size(), 177); }

// One device row as the operator enters it.
struct EnteredRow {
    // The fields stand in the order of InitObj's arguments; only the table name is missing, as the
    // row already has one.
    Integer number;
    const char *name, *model, *linkType, *link, *sensors;
    Integer thermometer, illuminanceMeter;
    const char *sensorLinkType, *sensorLink;
    Integer ups;
};

class PlantEntered : public WindowTest {
protected:
    // The Config.qcf that the editor writes for a plant entered row by row (Add, then the row's values) on
    // a file without devices whose first two lines are those of `file`.
    QByteArray writtenFor(const QByteArray& file, const std::vector<EnteredRow>& plant, const char* money, const char* co2)
    {
        // Each plant starts from a database without device tables, so its rows get the names 00000, 00001, ...
        QFile::remove(folder.file(QStringLiteral("database/Data1.mdb")));
        ship(QStringLiteral("Data1.mdb"));
        // Splitting at LF leaves the CR on each piece, so adding "\n" below restores the full line
        // end. The file must have at least two lines.
        const QList<QByteArray> head = file.split('\n');
        folder.write(QStringLiteral("Config.qcf"), head[0] + "\n" + head[1] + "\n" + crlf({"0", "0", "0", "0", ""}));
        Form2& f = load();
        for (const EnteredRow& r : plant) {
            f.Command1_Click();
            SetClass* row = f.OptSheetObj1().rowsInOrder().back();
            // Overwrites the default values of the row just added but hands back its own table
            // name, so the lines are named in the order of entry.
            row->InitObj(r.number, row->TableName, r.name, r.model, r.linkType, r.link, r.sensors, r.thermometer,
                         r.illuminanceMeter, r.sensorLinkType, r.sensorLink, r.ups);
        }
        // The two rates belong to the whole plant; OK writes them into every device line.
        f.Text1(0).setText(QString::fromLatin1(co2));
        f.Text1(1).setText(QString::fromLatin1(money));
        f.Command2_Click();
        return folder.read(QStringLiteral("Config.qcf"));
    }

    // The demo's Config.qcf: the lvconfig call of scripts/demo, run with this build's lvconfig.
    QByteArray demoConfig()
    {
        QFile script(QStringLiteral(LV_SOURCE_DIR "/scripts/demo"));
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        QStringList call;
        for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
            // The call starts at the line that names the tool and goes on for as long as the line
            // before ended in a backslash. The first line after that ends the search.
            if (call.isEmpty() ? line.contains(QStringLiteral("tools/lvconfig ")) : call.last().endsWith(QLatin1Char('\\')))
                call << line;
            else if (!call.isEmpty())
                break;
        }
        EXPECT_FALSE(call.isEmpty()) << "scripts/demo has no lvconfig call";
        QString command = call.join(QLatin1Char('\n'));
        // The path in front of the tool's name is replaced too, so the lvconfig of this build runs
        // wherever the script looks for its own.
        command.replace(QRegularExpression(QStringLiteral(R"(\S*tools/lvconfig)")), QStringLiteral(LV_CONFIG_TOOL));
        QProcess bash;
        // Sets the two variables that the script's call uses. With -u any other unset variable is
        // an error, and -e stops at the first command that fails. The folder is filled in before
        // the command is appended, so a percent sign in the command stays untouched.
        bash.start(QStringLiteral("bash"), {"-euc", QStringLiteral("demo=%1 tcp_port=5020\n").arg(folder.path()) + command});
        EXPECT_TRUE(bash.waitForFinished(10000));
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        return folder.read(QStringLiteral("Config.qcf"));
    }
};

// The file the editor writes for a plant is the format's: the format's example, and the demo's plant.
TEST_F(PlantEntered, IsWrittenAsTheFormatShows)
{
    // The first device has no sensors, so its "COM1" sensor link appears nowhere in the file. The
    // hybrid's sensors add serial entry 1.
    EXPECT_EQ(writtenFor(kFormatExample,
                         {{1, "Machine", "VR1020", "RS232", "1&9600,n,8,1", "F", 1, 1, "RS232", "COM1", -1},
                          {2, "Roof", "Hybrid", "RJ45", "1000&192.168.1.20", "T", 3, 5, "RS232", "2&9600,n,8,1", 33}},
                         "3.36", "0.638")
                  .toStdString(),
              kFormatExample.toStdString());

    const QByteArray demo = demoConfig();
    // writtenFor takes the first two lines of this text, so an empty one must end the test here.
    ASSERT_FALSE(demo.isEmpty());
    // writtenFor overwrites the Config.qcf that the demo's call has just made; the comparison uses
    // the copy kept in `demo`. Port 5020 is the tcp_port that demoConfig sets.
    EXPECT_EQ(writtenFor(demo,
                         {{1, "Roof inverter", "VR1020", "RS232", "1&9600,n,8,1", "T", 2, 2, "RS232", "1&9600,n,8,1", -1},
                          {7, "Garage inverter", "W58A", "RS232", "2&19200,n,8,1", "F", 1, 1, "RS232", "COM1", -1},
                          {4, "Hybrid with battery", "Hybrid", "RJ45", "5020&127.0.0.1", "F", 1, 1, "RS232", "COM1", 33}},
                         "0.25", "0.638")
                  .toStdString(),
              demo.toStdString());
}

TEST_F(PlantEntered, TheDemosFileComesBackUnchanged)
{
    const QByteArray demo = demoConfig();
    ASSERT_FALSE(demo.isEmpty());
    // demoConfig has left its file in the program folder, so load() reads it from there.
    load().Command2_Click();
    EXPECT_EQ(folder.read(QStringLiteral("Config.qcf")).toStdString(), demo.toStdString());
}

// An old installation's files in Big5 (language 1): read as the main program reads them, written back as
// the same text.
TEST_F(WindowTest, LegacyBig5FilesAreReadAsTheMainProgramReadsThem)
{
    const QByteArray plant = "\xb9\x71\xbc\x74"; // "電廠" in Big5
    const QByteArray dollar = "\xa4\xb8";        // "元"
    QByteArray set;
    for (int i = 0; i < 18; ++i)
        set += (i == 5 ? plant : i == 13 ? QByteArray("1") : i == 14 ? QByteArray("F") : i == 15 ? dollar : QByteArray()) + "\r\n";
    folder.write(QStringLiteral("Set.qcf"), set);
    // The name goes in as Big5 bytes between plain ASCII fields.
    const QByteArray config = crlf({"500", "10", "1", "00000&1&F&1&1&0,RS232&VR1020&" + plant + "&0.25&0.5&-1", "1",
                                    "1&9600,n,8,1", "0", "0", ""});
    folder.write(QStringLiteral("Config.qcf"), config);

    Form2& f = load(1);
    EXPECT_EQ(f.Text1(2).text(), QStringLiteral("元"));
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder()[0]->getMachineName(), QStringLiteral("電廠"));
    f.Command2_Click();
    // setLines decodes as UTF-8, so this passes only if OK has written the old line in UTF-8.
    EXPECT_EQ(setLines()[5], QStringLiteral("電廠"));
    EXPECT_EQ(setLines()[15], QStringLiteral("元"));
    // What is expected is the same file with the name's Big5 bytes exchanged for UTF-8, and
    // nothing else changed.
    EXPECT_EQ(QString::fromUtf8(folder.read(QStringLiteral("Config.qcf"))),
              QString::fromUtf8(QByteArray(config).replace(plant, QStringLiteral("電廠").toUtf8())));
}

TEST_F(WindowTest, ASetFileOf16LinesIsPaddedWhenWritten)
{
    folder.write(QStringLiteral("Set.qcf"), setFile(16));
    Form2& f = load();
    f.close();
    const QStringList lines = setLines();
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[15], "EUR");
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[17], "T");
}

TEST_F(WindowTest, WithoutLanguageTableTheWindowStillWorks)
{
    QFile::remove(folder.file(QStringLiteral("database/LangData.mdb")));
    // load() also checks that Form_Load succeeds, so the missing table costs one message but not
    // the window.
    Form2& f = load();
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, "Load Language Error!");
    EXPECT_EQ(f.OptSheetObj1().rowsInOrder().size(), 2u);
}

// Valid indexes are 0 to 10. No argument, text that is no number, and values just outside the
// range, such as 11 and -1, all give language 0.
TEST(SettingArguments, LanguageIndexFromTheOneArgument)
{
    EXPECT_EQ(languageArgument({}), 0);
    EXPECT_EQ(languageArgument({"10"}), 10);
    EXPECT_EQ(languageArgument({"7"}), 7);
    EXPECT_EQ(languageArgument({"x"}), 0);
    EXPECT_EQ(languageArgument({"11"}), 0);
    EXPECT_EQ(languageArgument({"-1"}), 0);
}

} // namespace
