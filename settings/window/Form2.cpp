// The settings editor's window: load, OK, Add and the closing steps.
#include "settings/window/Form2.h"

#include "boards/ArrayMap/PanelLayout.h"
#include "controls/ControlFont.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/ClassicFont.h"
#include "platform/system/Processes.h"
#include "shared/Edition.h"
#include "settings/sheet/OptSheetObj.h"
#include "shared/ConfigFile.h"
#include "shared/FontSubstitutes.h"
#include "shared/Language.h"
#include "shared/SetFile.h"
#include "shared/Tools.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>

namespace lv {

namespace {

QString rateText(double value) { return QString::number(value, 'g', 15); }

} // namespace

Form2::Form2(DeviceTables* tables, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Config")); // a fixed caption, the same in every language
    setFixedSize(kWidth, kHeight);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFont(classicFont(latinFontName(), 8));

    sheet_ = new OptSheetObj(this);
    sheet_->setObjectName(QStringLiteral("OptSheetObj1"));
    sheet_->setGeometry(0, 0, kWidth, 321);
    sheet_->setDeviceTables(tables);

    auto label = [this](const QString& text, QRect place, Qt::Alignment align) {
        auto* l = new QLabel(text, this);
        l->setGeometry(place);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    // The rate labels are fixed texts, the same in every language. The places leave the currency unit's
    // label, the web switch and the add button room for their longest text of the eleven languages.
    labels_[0] = label(QStringLiteral("1 kWh = "), QRect(8, 328, 56, 21), Qt::AlignRight);
    labels_[1] = label(QStringLiteral("kg CO2"), QRect(158, 328, 60, 21), Qt::AlignLeft);
    labels_[2] = label(QStringLiteral("1 kWh = "), QRect(8, 352, 56, 21), Qt::AlignRight);
    label2_ = label(QStringLiteral("Label2"), QRect(210, 352, 116, 21), Qt::AlignLeft);
    const QRect boxes[] = {QRect(64, 328, 90, 21), QRect(64, 352, 90, 21), QRect(158, 352, 48, 21)};
    const char* designTexts[] = {"0.638", "3.360", ""};
    // Fixed tool tips of the original: the Chinese words for rate and for unit.
    const QString tips[] = {QStringLiteral("費率"), QStringLiteral("費率"), QStringLiteral("單位")};
    for (int i = 0; i < 3; ++i) {
        texts_[size_t(i)] = new QLineEdit(QString::fromLatin1(designTexts[i]), this);
        texts_[size_t(i)]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        texts_[size_t(i)]->setGeometry(boxes[i]);
        texts_[size_t(i)]->setAlignment(Qt::AlignRight);
        texts_[size_t(i)]->setToolTip(tips[i]);
        connect(texts_[size_t(i)], &QLineEdit::textChanged, this, [this] { takeRates(); });
    }
    web_ = new QCheckBox(QStringLiteral("Check1"), this);
    web_->setGeometry(330, 328, 218, 21);
    add_ = new QPushButton(QStringLiteral("Command1"), this);
    add_->setGeometry(330, 351, 142, 24);
    ok_ = new QPushButton(QStringLiteral("Command2"), this);
    ok_->setGeometry(476, 351, 72, 24);
    connect(add_, &QPushButton::clicked, this, [this] { guardBoundary("Setting Add", [this] { Command1_Click(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { guardBoundary("Setting OK", [this] { Command2_Click(); }); });
}

Form2::~Form2() = default;

void Form2::SetFont(const QString& FontString)
{
    sheet_->SetFont(FontString);
    for (QWidget* w : std::initializer_list<QWidget*>{labels_[0], labels_[1], labels_[2], label2_, texts_[0], texts_[1],
                                                      texts_[2], web_, add_, ok_})
        passOver([&] {
            QFont font = w->font();
            setFontName(font, FontString);
            w->setFont(font);
        });
}

bool Form2::Form_Load(Integer languageIndex)
{
    LanguageIndex = languageIndex;
    // The design's font names stand for the faces of this language (Chinese and Korean take their own Noto
    // CJK face, whose Han characters have the forms their readers expect).
    installFontSubstitutes(LanguageIndex >= 0 && LanguageIndex < kLanguageCount ? LanguageIndex : 0);
    const QString font = LanguageIndex == 10 ? japaneseFontName() : latinFontName();
    sheet_->SetFont(font);
    SetFont(font);
    sheet_->SetOEMVersion(OEMVersion);
    if (!ReadSettingFiles())
        return false;
    LoadLanguage();
    if (OEMVersion == QLatin1String("KX-Basic")) {
        web_->hide();
        web_->setChecked(false);
    } else if (OEMVersion != QLatin1String("Quintar") && OEMVersion != QLatin1String("KX-Advance") &&
               OEMVersion != QLatin1String("Pelda") && OEMVersion != QLatin1String("Tovany") &&
               OEMVersion != QLatin1String("Brightgard")) {
        Messages::show(QStringLiteral("Not find Setting.OEMVersion in Setting Form"));
    }
    update();
    return true;
}

bool Form2::ReadSettingFiles()
{
    try {
        // In the code page of the language the main program hands over, as the main program reads it.
        const ConfigRead read = ReadConfigFileText(LanguageIndex);
        if (read.failure)
            throw *read.failure;
        // Written back as read: the editor has no box for them. The reader's range is the main program's.
        pollIntervalLine_ = read.lines.Interval;
        savePeriodLine_ = read.lines.TimeSpend;
        if (!read.file.Devices.empty()) {
            texts_[0]->setText(rateText(read.file.Devices.front().CO2Rate));
            texts_[1]->setText(rateText(read.file.Devices.front().MoneyRate));
        }
        // The rows load with the rates the boxes show, so that lines keep their own rates until a box changes.
        takeRates();
        sheet_->LoadSet(configText(read.lines));
    } catch (const LvError& e) {
        qWarning("Setting: Config.qcf: %s", e.what());
        Messages::show(QStringLiteral("Load Config.qcf Fail!"));
        return false;
    }
    QString problem;
    setLines_ = ReadSetFileLines(&problem);
    if (!problem.isEmpty())
        qWarning("Setting: Set.qcf %s", qPrintable(problem));
    if (setLines_.size() < kMoneyUnitLine + 1) {
        Messages::show(QStringLiteral("Load Set.qcf Fail!"));
        return false;
    }
    web_->setChecked(setLines_[kWebEnabledLine] == QLatin1String("T"));
    texts_[2]->setText(setLines_[kMoneyUnitLine]);
    takeRates();
    return true;
}

void Form2::LoadLanguage()
{
    const bool complete = LoadLanguageTable();
    LangText_ = language().LangTable[size_t(std::clamp<int>(LanguageIndex, 0, kLanguageCount - 1))];
    sheet_->InitLanguage(LangText_);
    ok_->setText(LangText_[70]);
    add_->setText(LangText_[344]);
    label2_->setText(LangText_[345]);
    web_->setText(LangText_[346]);
    if (!complete)
        Messages::show(QStringLiteral("Load Language Error!"));
}

void Form2::takeRates()
{
    sheet_->Co2Rate = CommatoDot(texts_[0]->text());
    sheet_->MoneyRate = CommatoDot(texts_[1]->text());
}

void Form2::Command1_Click() { sheet_->MAkePanel(); }

void Form2::Command2_Click()
{
    if (sheet_->CalConnectUSBAmount() >= 2) {
        Messages::show(LangText_[489]);
        return;
    }
    const Integer shared = sheet_->MachineNumberOverlap();
    if (shared != -1) {
        QString message = LangText_[490];
        message.replace(QLatin1Char('0'), QString::number(shared));
        Messages::show(message);
        return;
    }
    SaveSetLines();
    SaveConfigFile();
    close();
}

void Form2::SaveSetLines()
{
    while (setLines_.size() < kSetFileLineCount)
        setLines_.append(QString());
    setLines_[kShowOnStartLine] = QStringLiteral("T");
    setLines_[kWebEnabledLine] = web_->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    setLines_[kMoneyUnitLine] = texts_[2]->text();
    SaveSetFileLines(setLines_);
}

void Form2::SaveConfigFile()
{
    ConfigLines lines = sheet_->setupLines();
    lines.Interval = pollIntervalLine_;
    lines.TimeSpend = savePeriodLine_;
    lv::SaveConfigFile(lines);
    if (!sheet_->HaveChange)
        return;
    // The layout names each device by the number and name its line says.
    QList<LayoutMachine> machines;
    for (const DeviceLine& d : readConfigText(configText(lines)).file.Devices)
        machines.append({d.Number, d.HumanName});
    WriteTextFile(ProgramFolder::file(QStringLiteral("\\panel.qcf")), settingsPanelLayout(machines, LangText_[342]));
}

void Form2::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    passOver([this] {
        while (setLines_.size() < kSetFileLineCount)
            setLines_.append(QString());
        setLines_[kShowOnStartLine] = QStringLiteral("T");
        SaveSetFileLines(setLines_);
    });
    passOver([this] { sheet_->UnloadMe(); });
    // The wait handles no window events, as the design has it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() <= closingWaitMs_ && closingWaitMs_ > 0)
        QThread::msleep(20);
    passOver([] { StartLumivolta(); });
}

void Form2::closeEvent(QCloseEvent* event)
{
    guardBoundary("Setting close", [this] { Form_Unload(); });
    event->accept();
}

void Form2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(225, 248, 253));
    const int y = sheet_->height();
    painter.setPen(Qt::black);
    painter.drawLine(0, y + 1, width(), y + 1);
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(0, y + 2, width(), y + 2);
}

Integer languageArgument(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return 0;
    const double n = leadingNumber(arguments.first());
    return n >= 0 && n <= 10 ? Integer(n) : Integer(0);
}

void StartLumivolta() { Processes::start(ProgramFolder::file(QStringLiteral("\\StartLumivolta"))); }

} // namespace lv
