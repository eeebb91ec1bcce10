// Tag expansion of the web pages.
#include "web/TemplateEngine.h"

#include "platform/Clock.h"
#include "web/HourBars.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "device/PlantSums.h"
#include "shared/SettingsGlobals.h"
#include "web/WebHost.h"
#include "web/WebState.h"
#include "web/WebTexts.h"

#include <QHash>
#include <numeric>

namespace lv {

namespace {

// Tags that stand for one language text.
const QHash<QString, int>& textTags()
{
    // The numbers are handed to webText(). byName() looks here first and returns on a hit.
    static const QHash<QString, int> tags = {
        {QStringLiteral("ToutpowerStr"), 17},
        {QStringLiteral("outpowerStr"), 0},
        {QStringLiteral("Co2SaveStr"), 34},
        {QStringLiteral("MoneySaveStr"), 33},
        {QStringLiteral("MondayStr"), 206},
        {QStringLiteral("TuesdayStr"), 207},
        {QStringLiteral("WednesdayStr"), 208},
        {QStringLiteral("ThursdayStr"), 209},
        {QStringLiteral("FridayStr"), 210},
        {QStringLiteral("SaturdayStr"), 211},
        {QStringLiteral("SundayStr"), 212},
        {QStringLiteral("TodayStr"), 273},
        {QStringLiteral("DateStr"), 214},
        {QStringLiteral("MachineIndexStr"), 215},
        {QStringLiteral("NameStr"), 216},
        {QStringLiteral("EventStr"), 217},
        {QStringLiteral("OperatorInformationStr"), 274},
        {QStringLiteral("GraphicInformationStr"), 275},
        {QStringLiteral("EventLogStr"), 276},
        {QStringLiteral("AboutStr"), 277},
    };
    return tags;
}

// The sensor captions: given for a device with a sensor, and for all devices whenever there is one.
const QHash<QString, int>& sensorTags()
{
    static const QHash<QString, int> tags = {
        {QStringLiteral("TemperatureStr"), 22},
        {QStringLiteral("IlluminationStr"), 20},
        {QStringLiteral("TemperatureUnit"), 382},
        {QStringLiteral("IlluminationUnit"), 380},
    };
    return tags;
}

constexpr int kAllDevicesText = 342;

} // namespace

// The fragments enclose three values in this order: the argument of postdata(), the caption and
// the button's name. deviceButtons() puts them together.
const std::array<QString, 4>& TemplateEngine::ButtonHtml()
{
    static const std::array<QString, 4> fragments = {
        QStringLiteral("<p align=\"center\"><input type=\"button\"  onclick = \"postdata('"),
        QStringLiteral("');\" value=\""),
        QStringLiteral("\" name=\""),
        QStringLiteral("\"></p>"),
    };
    return fragments;
}

// `texts` ends up one longer than `tags`, and `tagStarts` runs parallel to `tags`. "a<%X%>b" gives
// the texts "a" and "b", the tag "X" and the start 1. An empty text still gives one empty piece,
// so ExpandPage() can take texts[0] without a test.
TemplateEngine::Page TemplateEngine::Split(const QString& text)
{
    Page page;
    page.raw = text;
    qsizetype search = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<%"), search);
        if (open < 0)
            break;
        // The search starts behind the opening mark, so the percent sign in "<%>" cannot serve
        // both marks. The name between them is not trimmed: blanks stay part of it, and such a
        // name matches no table.
        const qsizetype close = text.indexOf(QLatin1String("%>"), open + 2);
        if (close < 0) {
            page.unclosedAt = open;
            break;
        }
        page.texts.push_back(text.mid(search, open - search));
        page.tags.push_back(text.mid(open + 2, close - open - 2));
        page.tagStarts.push_back(open);
        search = close + 2;
    }
    // The last piece stops before an unclosed tag, whose text ExpandPage() appends from `raw`.
    page.texts.push_back(text.mid(search, (page.unclosedAt < 0 ? text.size() : page.unclosedAt) - search));
    return page;
}

// Null is allowed: CalBar then fills the bars through BuildHourBars(). The calendar is given the
// same pointer, so the two must be set together here.
void TemplateEngine::setData1(Data1Link* data1)
{
    data1_ = data1;
    calendar_.setData1(data1);
}

QString& TemplateEngine::ExpandTemplate(QString& text)
{
    // The page holds its own copy of the text, so ExpandPage() can overwrite `text` while reading
    // from the page. When it throws, `text` holds what was expanded so far and the rest as
    // written.
    const Page page = Split(text);
    ExpandPage(page, text);
    return text;
}

void TemplateEngine::ExpandPage(const Page& page, QString& out)
{
    // The device list is fetched once per page, and the choice cached for the page before is
    // dropped with it, since that pointer may not belong to the new list.
    machines_ = host_.Machines();
    chosen_.reset();
    out = page.texts[0];
    // Tags are expanded from left to right, and the order counts: CalBar fills HourBars, which
    // BAPW and TDOP tags read. Placed ahead of CalBar, they show what the bars held before.
    for (size_t i = 0; i < page.tags.size(); ++i) {
        try {
            // replacement() returns a finished string, so a tag that throws has added nothing to
            // `out` yet.
            out += replacement(page.tags[i]);
        } catch (...) {
            // The failing tag and everything behind it stay as written.
            out += QStringView(page.raw).mid(page.tagStarts[i]);
            throw;
        }
        out += page.texts[i + 1];
    }
    // An unclosed tag is reported only after all complete tags before it have been expanded. If
    // one of those fails, the rest of `raw` appended there already contains the unclosed part.
    if (page.unclosedAt >= 0) {
        out += QStringView(page.raw).mid(page.unclosedAt);
        throw LvError(InvalidCall, QStringLiteral("tag without its closing %>"));
    }
}

// A name that no table knows gives an empty string, so the tag vanishes from the page without an
// error.
QString TemplateEngine::replacement(const QString& name)
{
    // Three tables, one after the other; a later one overrides when it knows the name.
    QString out;
    byName(name, out);
    sensorCaption(name, out);
    byPrefix(name, out);
    return out;
}

void TemplateEngine::byName(const QString& name, QString& out)
{
    if (const auto row = textTags().constFind(name); row != textTags().constEnd()) {
        out = webText(*row);
        return;
    }
    if (name == QLatin1String("TotalPowerStr")) {
        const Machine* m = chosenMachine();
        // Device names are escaped because they go into HTML; the language text is inserted as it
        // is.
        out = m ? m->GetHumanName().toHtmlEscaped() : webText(kAllDevicesText);
    } else if (name == QLatin1String("GetListButton")) {
        out = deviceButtons();
    } else if (name == QLatin1String("GETTime")) {
        out = now().time().toString(QStringLiteral("HH:mm:ss"));
    } else if (name == QLatin1String("MoneyUnitStr")) {
        out = settings().MoneyUnit;
    } else if (name == QLatin1String("MachineNum")) {
        out = state_.WebArgMachine().toHtmlEscaped();
    } else if (name == QLatin1String("CalBar")) {
        // With a data link the bars are built by the member hourBars_, otherwise by the free
        // function; both fill the same HourBars in the state.
        if (data1_)
            hourBars_.build(host_, *data1_, state_.HourBars, state_.MachineIndex(), state_.WebYear, state_.WebMonth,
                            state_.WebDay);
        else
            BuildHourBars(host_, state_.HourBars, state_.MachineIndex(), state_.WebYear, state_.WebMonth, state_.WebDay);
        out.clear(); // the tag only fills HourBars
    } else if (name == QLatin1String("ForceYear")) {
        out = QString::number(state_.WebYear);
    } else if (name == QLatin1String("ForceMonth")) {
        out = QString::number(state_.WebMonth);
    } else if (name == QLatin1String("ForceDay")) {
        out = QString::number(state_.WebDay);
    } else if (name == QLatin1String("EventTable")) {
        out = calendar_.BuildMonthCalendar(state_.WebYear, state_.WebMonth);
    } else if (name == QLatin1String("DayEventTable")) {
        out = calendar_.BuildDayEventTable(state_.WebYear, state_.WebMonth, state_.WebDay);
    }
}

void TemplateEngine::sensorCaption(const QString& name, QString& out)
{
    const auto row = sensorTags().constFind(name);
    // For other names `out` keeps what byName() put there.
    if (row == sensorTags().constEnd())
        return;
    const Machine* m = chosenMachine();
    // With no device chosen, a non-empty list is enough: the devices are not asked for a sensor
    // here.
    const bool shown = m ? m->HaveSensor() : !machines_.empty();
    out = shown ? webText(*row) : QString();
}

void TemplateEngine::byPrefix(const QString& name, QString& out)
{
    // Only the first four characters choose the value, with letter case: "TemperatureStr" begins
    // with "Temp", not "TEMP", so its caption is not replaced by a reading. What follows the
    // prefix is ignored except for BAPW.
    const QString prefix = name.left(4);
    // The sums over the chosen device or over all of them; a sensor reading of the chosen device, or the
    // mean over the devices with a sensor, empty without one. A failing getter stops its tag.
    auto sums = [this] {
        std::vector<const Machine*> devices(machines_.begin(), machines_.end());
        if (const Machine* m = chosenMachine())
            devices = {m};
        return sumPlant(devices, PlantSensorRule::MeanOverSensors, FailedReading::Fails);
    };
    // A missing reading gives empty text, so it cannot be mistaken for a measured 0.
    auto sensorText = [](const std::optional<double>& reading) {
        return reading ? formatNumber(*reading, QStringLiteral("0")) : QString();
    };

    if (prefix == QLatin1String("OPNK")) {
        out = formatNumber(sums().outputPower.value(), QStringLiteral("0.00"));
    } else if (prefix == QLatin1String("TOPK")) {
        out = formatNumber(sums().totalPower.value(), QStringLiteral("0"));
    } else if (prefix == QLatin1String("SMon")) {
        out = formatNumber(sums().saveMoney.value(), QStringLiteral("0.0"));
    } else if (prefix == QLatin1String("SA2O")) {
        out = formatNumber(sums().saveCO2.value(), QStringLiteral("0.0"));
    } else if (prefix == QLatin1String("BAPW")) {
        const Integer hour = toInteger(leadingNumber(name.mid(4)));
        // Tested before the cast, since a negative hour would turn into a huge index. Hours 0 to
        // 23 pass; 24 throws, and ExpandPage() then leaves the tag and the rest of the page as
        // written.
        if (hour < 0 || hour > 23)
            throw LvError(SubscriptOutOfRange, QStringLiteral("hour %1").arg(hour));
        out = formatNumber(state_.HourBars[size_t(hour)], QStringLiteral("0.0"));
    } else if (prefix == QLatin1String("TDOP")) {
        // The start value 0.0 makes the sum run in double; an integer 0 would cut off the fraction
        // at each step.
        out = formatNumber(std::accumulate(state_.HourBars.begin(), state_.HourBars.end(), 0.0), QStringLiteral("0.0"));
    } else if (prefix == QLatin1String("TEMP")) {
        out = sensorText(sums().temperature);
    } else if (prefix == QLatin1String("ILLU")) {
        out = sensorText(sums().illumination);
    }
}

Machine* TemplateEngine::chosenMachine()
{
    // The cache has three states: no value means not looked up yet, a null pointer means all
    // devices, and another pointer is the chosen device.
    if (chosen_)
        return *chosen_;
    const Integer index = state_.MachineIndex();
    if (index == -1) {
        chosen_ = nullptr;
        return nullptr;
    }
    // The negative test comes first, because the cast would make such an index large. With three
    // devices 0 to 2 are valid and 3 throws. Nothing is cached in that case.
    if (index < 0 || size_t(index) >= machines_.size())
        throw LvError(SubscriptOutOfRange, QStringLiteral("device %1").arg(index));
    chosen_ = machines_[size_t(index)];
    return *chosen_;
}

QString TemplateEngine::deviceButtons() const
{
    const auto& b = ButtonHtml();
    // The first button posts "-1", the index that chosenMachine() takes as all devices.
    QString out = b[0] + QStringLiteral("-1") + b[1] + webText(kAllDevicesText) + b[2] + QStringLiteral("3") + b[3];
    // Button names go on from the 3 used above: the device at index 0 posts "00" and is named "4",
    // the one at index 1 posts "01" and is named "5".
    for (size_t i = 0; i < machines_.size(); ++i)
        out += b[0] + formatNumber(double(i), QStringLiteral("00")) + b[1] + machines_[i]->GetHumanName().toHtmlEscaped() +
               b[2] + QString::number(i + 4) + b[3];
    return out;
}

} // namespace lv
