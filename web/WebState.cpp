// Reading the device and date arguments that the pages post.
#include "web/WebState.h"

#include "platform/DateTime.h"
#include "platform/LvError.h"

#include <QStringList>
#include <array>
#include <optional>

namespace lv {

namespace {

// The first `count` numbers of the date of an argument "<machine>&T1=<year>%2F<month>[%2F<day>]", all read
// before any is used; nothing when the argument names no date.
std::optional<std::array<Integer, 3>> readDate(const QString& arg, int count)
{
    // An argument without "T1", such as "01", leaves here as "no date"; otherwise it would fail
    // the piece check below.
    if (!arg.contains(QLatin1String("T1")))
        return std::nullopt;
    const QStringList pieces = arg.split(QLatin1Char('&'));
    if (pieces.size() < 2)
        throw LvError(SubscriptOutOfRange, QStringLiteral("date argument without its date"));
    QString date = pieces[1];
    date.remove(QStringLiteral("T1="));
    // The separator is matched in its percent-encoded form: "T1=2010%2F8%2F5" has become
    // "2010%2F8%2F5" and splits into 2010, 8 and 5.
    const QStringList parts = date.split(QStringLiteral("%2F"));
    std::array<Integer, 3> numbers{};
    for (int i = 0; i < count; ++i) {
        if (i >= parts.size())
            throw LvError(SubscriptOutOfRange, QStringLiteral("date argument without part %1").arg(i + 1));
        numbers[size_t(i)] = toInteger(leadingNumber(parts[i]));
    }
    return numbers;
}

} // namespace

QString WebState::WebArgMachine() const
{
    // The cut goes by position, not by the "&": "01&T1=..." gives "01", while "1&T1=..." gives
    // "1&", from which MachineIndex still reads 1.
    return WebArg.size() < 2 ? QStringLiteral("00") : WebArg.left(2);
}

Integer WebState::MachineIndex() const
{
    return toInteger(leadingNumber(WebArgMachine()));
}

void WebState::ParseMonthArg(const QString& arg)
{
    if (const auto date = readDate(arg, 2)) {
        WebYear = (*date)[0];
        WebMonth = (*date)[1];
    }
}

void WebState::ParseDateArg(const QString& arg)
{
    if (const auto date = readDate(arg, 3)) {
        WebYear = (*date)[0];
        WebMonth = (*date)[1];
        WebDay = (*date)[2];
    }
}

void WebState::TakePost(const QString& arg, PostedDate date, size_t devices)
{
    // Parsing and checking work on a copy, so a throw anywhere before the final assignments leaves
    // the shared choice untouched.
    WebState next = *this;
    next.WebArg = arg;
    bool dated = false;
    // The same "T1" test as in readDate, so `dated` is set just when posted numbers replace the
    // copied date; a date kept from earlier is not checked again.
    if (date != PostedDate::None && arg.contains(QLatin1String("T1"))) {
        dated = true;
        if (date == PostedDate::Month)
            next.ParseMonthArg(arg);
        else
            next.ParseDateArg(arg);
    }
    const Integer machine = next.MachineIndex();
    // Negative values are settled before the cast, which would turn them into huge indexes. With 2
    // devices, -1, 0 and 1 pass and 2 is refused.
    if (machine != -1 && (machine < 0 || size_t(machine) >= devices))
        throw LvError(SubscriptOutOfRange, QStringLiteral("posted device %1 of %2").arg(machine).arg(devices));
    if (dated) {
        if (next.WebYear < kFirstYear || next.WebYear > kLastYear)
            throw LvError(SubscriptOutOfRange, QStringLiteral("posted year %1").arg(next.WebYear));
        if (next.WebMonth < 1 || next.WebMonth > 12)
            throw LvError(SubscriptOutOfRange, QStringLiteral("posted month %1").arg(next.WebMonth));
        // The month has already passed its check, so month - 1 is a valid index. Day 29 of
        // February fails for 2010 (28 days) and passes for 2012.
        if (date == PostedDate::Day &&
            (next.WebDay < 1 || next.WebDay > monthLengths(next.WebYear)[size_t(next.WebMonth - 1)]))
            throw LvError(SubscriptOutOfRange, QStringLiteral("posted day %1").arg(next.WebDay));
    }
    // Reached only when every check has passed. HourBars is not copied back, as a POST does not
    // touch it.
    WebArg = next.WebArg;
    WebYear = next.WebYear;
    WebMonth = next.WebMonth;
    WebDay = next.WebDay;
}

} // namespace lv
