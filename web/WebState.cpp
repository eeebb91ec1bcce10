// Reading the device and date arguments that the pages post.
#include "WebState.h"

#include "LvError.h"

#include <QStringList>

namespace lv {

namespace {

// The date parts of an argument, or nothing to do when it names no date.
QStringList dateParts(const QString& arg)
{
    const QStringList pieces = arg.split(QLatin1Char('&'));
    if (pieces.size() < 2)
        throw LvError(SubscriptOutOfRange, QStringLiteral("date argument without its date"));
    QString date = pieces[1];
    date.remove(QStringLiteral("T1="));
    return date.split(QStringLiteral("%2F"));
}

Integer part(const QStringList& parts, int index)
{
    if (index >= parts.size())
        throw LvError(SubscriptOutOfRange, QStringLiteral("date argument without part %1").arg(index + 1));
    return toInteger(leadingNumber(parts[index]));
}

} // namespace

QString WebState::WebArgMachine() const
{
    return WebArg.size() < 2 ? QStringLiteral("00") : WebArg.left(2);
}

Integer WebState::MachineIndex() const
{
    return toInteger(leadingNumber(WebArgMachine()));
}

void WebState::ParseMonthArg(const QString& arg)
{
    if (!arg.contains(QLatin1String("T1")))
        return;
    const QStringList parts = dateParts(arg);
    const Integer year = part(parts, 0);
    const Integer month = part(parts, 1);
    WebYear = year;
    WebMonth = month;
}

void WebState::ParseDateArg(const QString& arg)
{
    if (!arg.contains(QLatin1String("T1")))
        return;
    const QStringList parts = dateParts(arg);
    const Integer year = part(parts, 0);
    const Integer month = part(parts, 1);
    const Integer day = part(parts, 2);
    WebYear = year;
    WebMonth = month;
    WebDay = day;
}

} // namespace lv
