// The CSV export window.
#include "monitor/Form2.h"

#include "controls/ControlFont.h"
#include "monitor/Form3.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/gui/WindowRegistry.h"
#include "shared/Data1Tables.h"
#include "shared/Language.h"
#include "shared/Tools.h"

#include <QLocale>
#include <QPointer>

namespace lv {

namespace {

// Indexes into the current language's LangText array.
constexpr int kCaption = 483;
constexpr int kStartLabel = 484;
constexpr int kEndLabel = 485;
constexpr int kExportButton = 486;
constexpr int kNotWritten = 492; // "%1 could not be written."

} // namespace

// Either callback may be empty: without a calendar the date buttons do nothing, and without a
// device list the export runs over an empty one.
Form2::Form2(DeviceList devices, std::function<Form3*()> calendar, QWidget* parent)
    : PictureBox(parent), devices_(std::move(devices)), calendar_(std::move(calendar))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 4110 x 1980 twips.
    resize(274, 132);
    BackPic = QImage(QStringLiteral(":/monitor/monitor-band.png"));
    for (int i = 0; i < 2; ++i) {
        Label1[size_t(i)] = new QLabel(this);
        Label1[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Rows are 34 pixels apart, so row 0 starts at y 12 and row 1 at y 46. Each button below
        // shares its label's row.
        Label1[size_t(i)]->setGeometry(8, 12 + 34 * i, 104, 26);
        Command1[size_t(i)] = new QPushButton(this);
        Command1[size_t(i)]->setGeometry(118, 12 + 34 * i, 146, 26);
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { dateClicked(i); });
    }
    Command2 = new QPushButton(this);
    Command2->setGeometry(118, 90, 146, 30);
    connect(Command2, &QPushButton::clicked, this, [this] {
        // An exception must not escape into Qt's event dispatch, so it ends here as a log line and
        // the window stays open.
        try {
            exportClicked();
        } catch (const std::exception& e) {
            qInfo("CSV export: %s", e.what());
        }
    });

    paintBackground();
    // Font and texts come after the labels and buttons are created, because InitLanguage
    // dereferences them.
    SetFont(language().LanguageFont);
    InitLanguage();
    // Both days start as today by the program's clock, so an export without picking covers that
    // single day. GetDate stays null until a calendar writes it.
    StartDate = EndDate = lv::now().toQDateTime().date();
    ShowDates();
}

void Form2::paintBackground()
{
    // The band picture is stretched over the whole client area, so it is drawn anew after each
    // resize.
    clear();
    if (!BackPic.isNull())
        paintPicture(BackPic, QRectF(0, 0, width(), height()));
}

void Form2::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    paintBackground();
}

void Form2::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
}

void Form2::InitLanguage()
{
    const LangTextArray& texts = language().LangText;
    setWindowTitle(texts[kCaption]);
    Label1[0]->setText(texts[kStartLabel]);
    Label1[1]->setText(texts[kEndLabel]);
    Command2->setText(texts[kExportButton]);
}

void Form2::ShowDates()
{
    // The dates follow the system's locale, not the language chosen in the program.
    Command1[0]->setText(QLocale::system().toString(StartDate, QLocale::ShortFormat));
    Command1[1]->setText(QLocale::system().toString(EndDate, QLocale::ShortFormat));
}

void Form2::dateClicked(int i)
{
    Form3* calendar = calendar_ ? calendar_() : nullptr;
    if (!calendar)
        return;
    // exec runs a nested event loop in which this window can be destroyed. The guarded pointer
    // turns null then, and both the callback and the check after exec rely on it.
    QPointer<Form2> self(this);
    // Remembered so that a window that was hidden from the start is not mistaken for one unloaded
    // during the calendar.
    const bool shown = isVisible();
    // start calls the callback at once with the day passed in. Closing the calendar without a
    // choice therefore leaves GetDate at that day, and the date stays unchanged.
    calendar->start(i == 0 ? StartDate : EndDate, [self](const QDate& day) {
        if (self)
            self->GetDate = day;
    });
    calendar->exec();
    // The shutdown may have unloaded this window while the calendar was open.
    if (!self || (shown && !self->isVisible()))
        return;
    (i == 0 ? StartDate : EndDate) = GetDate;
    ShowDates();
}

void Form2::exportClicked()
{
    const QString path = Messages::saveFileName(language().LangText[kCaption], QString(), QStringLiteral("CSV|*.CSV;*.csv"));
    if (path.isEmpty())
        return; // cancelled: nothing is written and the window stays
    // The devices are fetched after the file dialog has closed, so the export uses the list as it
    // is then and a cancelled dialog costs nothing.
    std::vector<CsvDevice> devices = devices_ ? devices_() : std::vector<CsvDevice>();
    QByteArray text = csvExportText(Data1::path(), devices, StartDate,
                                       EndDate, language().LangText);
    // A file that cannot be written (a read-only folder, a full disk) is said, and the window stays for
    // another place; the writer has logged why.
    if (!WriteTextFileUtf8(path, std::move(text))) {
        Messages::show(language().LangText[kNotWritten].arg(path), windowTitle());
        return;
    }
    // The registry is asked by object name, which the constructor sets to Form2. When it reports
    // false, the window closes itself. No member is used afterwards, since unloading may end the
    // window's life.
    if (!WindowRegistry::unload(objectName()))
        close();
}

} // namespace lv
