// Conversions between the values callers assign and read and the forms SQLite stores, by declared type.
#include "platform/dao/ColumnValue.h"

#include "platform/LvError.h"
#include "platform/Values.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cfloat>
#include <cmath>

namespace lv::dao {

namespace {

// Turns values on their way into and out of SQLite. On the way in, toStorage chooses by column
// kind between the helpers numberOf, asText and dateOf, raises an error for what does not fit, and
// writes dates through storageText. On the way back, fromStorage reverses this and parses date
// texts with fromStorageText, and textForm renders the value it gave. The two date functions must
// agree on one 19-character layout. Until registerDateConversions has run, QVariant itself cannot
// turn an lv::DateTime into text.
bool isDateTime(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<lv::DateTime>();
}

[[noreturn]] void conversionError(const QVariant& value, const char* target)
{
    // Both arguments go in with one arg call, so a "%2" inside the value's own text is not
    // replaced.
    throw LvError(ConversionError, QStringLiteral("'%1' as %2").arg(value.toString(), QLatin1String(target)));
}

// The number a value stands for: numbers as they are, Booleans -1/0 (True is -1 in the classic types),
// texts that are a whole decimal number ("12", " 12.5 "). Nothing for anything else.
std::optional<double> numberOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        // The C locale keeps "." as the decimal point for every user. The whole trimmed text must
        // parse, so "12 mm" and a blank text give nothing.
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    // Dates end here too, so assigning one to a numeric column is a conversion error, not a day
    // count.
    default:
        return std::nullopt;
    }
}

QString numberText(double d, int digits)
{
    // Format 'g' drops trailing zeros and turns to an exponent once the digits do not reach: with
    // 7 digits, 10000000 gives "1e+07".
    return QString::number(d, 'g', digits);
}

std::optional<lv::DateTime> dateOf(const QVariant& v)
{
    // The id of a custom type is not a built-in constant, so it is tested before the switch.
    if (isDateTime(v))
        return v.value<lv::DateTime>();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return lv::DateTime::fromQDateTime(v.toDateTime());
    case QMetaType::QDate:
        return lv::DateTime::fromQDate(v.toDate());
    case QMetaType::QString:
        return lv::DateTime::parseDbText(v.toString().simplified());
    default:
        return std::nullopt;
    }
}

// The text a value becomes in a text column.
QString asText(const QVariant& v)
{
    if (isDateTime(v))
        return v.value<lv::DateTime>().toDbText();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
        // Seven digits hide the noise of widening a float: 0.1f gives "0.1", not
        // "0.100000001490116".
        return numberText(v.toFloat(), 7);
    case QMetaType::Double:
        return numberText(v.toDouble(), 15);
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return dateOf(v)->toDbText();
    default:
        return v.toString();
    }
}

} // namespace

ColumnType ColumnType::fromDeclared(const QString& declared)
{
    // Compiled once and shared by later calls. "VARCHAR(20)" gives Text with width 20; VARCHAR
    // without a number does not match and stays Unknown.
    static const QRegularExpression varchar(QStringLiteral(R"(^VARCHAR\s*\(\s*(\d+)\s*\)$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString d = declared.trimmed().toUpper();
    ColumnType t;
    if (d == QLatin1String("SMALLINT"))
        t.kind = Integer;
    else if (d == QLatin1String("INTEGER"))
        t.kind = Long;
    else if (d == QLatin1String("FLOAT"))
        t.kind = Single;
    else if (d == QLatin1String("DOUBLE"))
        t.kind = Double;
    else if (d == QLatin1String("BOOLEAN"))
        t.kind = Boolean;
    else if (d == QLatin1String("TEXT"))
        t.kind = Text;
    else if (d == QLatin1String("DATETIME"))
        t.kind = DateTime;
    else if (d == QLatin1String("DATE"))
        t.kind = Date;
    else if (const auto m = varchar.match(d); m.hasMatch()) {
        t.kind = Text;
        t.width = m.captured(1).toInt();
    }
    return t;
}

QString storageText(const lv::DateTime& t)
{
    const QDate d = t.date();
    // Zero padding gives each part a fixed place for four-digit years. Text order is then time
    // order, and readStorageText can read by position.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

namespace {

// The month must be 1 to 12, since it indexes the table; readStorageText tests that first. 1900 is
// no leap year, 2000 is one.
int daysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a date of the Gregorian calendar (also before its introduction, as QDate counts).
constexpr int64_t daysFromCivil(int64_t year, int month, int day)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end.
    year -= month <= 2;
    // Rounds down for negative years too, which keeps yearOfEra within 0..399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Day counted from 1 March as 0: for 30 December, (153 * 9 + 2) / 5 is 275, plus 29 gives 304.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    // An era of 400 years has 146097 days, and 719468 moves the origin to 1970. For 1899-12-30: 4
    // * 146097 + 299 * 365 + 74 - 2 + 304 - 719468 = -25569.
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

// The zero date of lv::DateTime, 1899-12-30.
constexpr int64_t kZeroDateDays = daysFromCivil(1899, 12, 30);

// Reads "YYYY-MM-DD HH:MM:SS" by position from any run of characters (UTF-16 or the engine's UTF-8).
template <typename At>
std::optional<lv::DateTime> readStorageText(qsizetype size, At at)
{
    // The size is tested first, so at() is not called beyond the end of a shorter text.
    if (size != 19 || at(4) != '-' || at(7) != '-' || at(10) != ' ' || at(13) != ':' || at(16) != ':')
        return std::nullopt;
    int parts[6];
    const int starts[6] = {0, 5, 8, 11, 14, 17};
    const int lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int p = 0; p < 6; ++p) {
        int value = 0;
        for (int k = 0; k < lengths[p]; ++k) {
            const char16_t c = at(starts[p] + k);
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts[p] = value;
    }
    const int year = parts[0], month = parts[1], day = parts[2];
    // The order matters: the month is known to be valid before daysInMonth uses it. "2023-02-29
    // 00:00:00" fails here although its layout is right.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || parts[3] > 23
        || parts[4] > 59 || parts[5] > 59)
        return std::nullopt;
    // Seconds since the zero date: 1900-01-01 12:00:00 is 2 * 86400 + 43200 = 216000. Earlier
    // dates give negative day counts.
    return lv::DateTime::fromSeconds((daysFromCivil(year, month, day) - kZeroDateDays) * 86400
                                     + int64_t(parts[3]) * 3600 + parts[4] * 60 + parts[5]);
}

} // namespace

std::optional<lv::DateTime> fromStorageText(const QString& text)
{
    // Fixed layout: read by position, which is what every row read of a date costs.
    return readStorageText(text.size(), [&](qsizetype i) { return char16_t(text[i].unicode()); });
}

std::optional<lv::DateTime> fromStorageText(QByteArrayView utf8)
{
    // Any byte outside ASCII fails the layout, so the bytes are read as they are.
    return readStorageText(utf8.size(), [&](qsizetype i) { return char16_t(uchar(utf8[i])); });
}

QVariant toStorage(const QVariant& value, const ColumnType& type)
{
    // Null is stored as null whatever the column kind. An lv::DateTime is exempt and goes on to be
    // converted.
    if (value.isNull() && !isDateTime(value))
        return QVariant();
    switch (type.kind) {
    case ColumnType::Integer:
    case ColumnType::Long: {
        // True arrives as -1 from numberOf and is stored so here, whereas a Boolean column stores
        // 1.
        const auto n = numberOf(value);
        if (!n)
            conversionError(value, "a whole number");
        // Rounds halves to the even neighbour and fails with 6 outside the type's range.
        return qlonglong(type.kind == ColumnType::Integer ? lv::toInteger(*n) : lv::toLong(*n));
    }
    case ColumnType::Single: {
        const auto n = numberOf(value);
        if (!n)
            conversionError(value, "a number");
        // A finite number too large for a float is refused before the cast; infinities and NaN
        // pass.
        if (std::isfinite(*n) && std::fabs(*n) > FLT_MAX)
            throw LvError(Overflow, QStringLiteral("%1 in a single-precision column").arg(*n));
        // Going through float drops the digits a Single cannot hold, so the column stores exactly
        // the value of the nearest float.
        return double(float(*n));
    }
    case ColumnType::Double: {
        const auto n = numberOf(value);
        if (!n)
            conversionError(value, "a number");
        return *n;
    }
    case ColumnType::Boolean: {
        // numberOf knows no words, so these texts are matched first. Other texts must be numbers:
        // "-1" stores 1, "yes" fails.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return qlonglong(1);
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return qlonglong(0);
        }
        const auto n = numberOf(value);
        if (!n)
            conversionError(value, "True or False");
        return qlonglong(*n != 0);
    }
    case ColumnType::Text: {
        const QString s = asText(value);
        // The length is that of the converted text in UTF-16 units, and nothing is cut off: True
        // needs a width of 4.
        if (type.width > 0 && s.size() > type.width)
            throw LvError(FieldTooSmall, QStringLiteral("%1 characters into a column of %2").arg(s.size()).arg(type.width));
        return s;
    }
    case ColumnType::DateTime:
    case ColumnType::Date: {
        const auto t = dateOf(value);
        if (!t)
            conversionError(value, "a date");
        // A Date column takes dayStart but keeps the full layout with its time part, so both kinds
        // are read back alike.
        return storageText(type.kind == ColumnType::Date ? t->dayStart() : *t);
    }
    case ColumnType::Unknown:
        break;
    }
    // A column without a known type stores numbers and texts as they come.
    if (isDateTime(value))
        return storageText(value.value<lv::DateTime>());
    if (value.typeId() == QMetaType::Bool)
        return qlonglong(value.toBool());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return value.toDouble();
    // Fractional types have returned above, so toLongLong loses no decimals. Texts are excluded to
    // stay texts: "12" is not turned into a number.
    if (const auto n = numberOf(value); n && value.typeId() != QMetaType::QString)
        return value.toLongLong();
    return value.toString();
}

QVariant fromStorage(const QVariant& stored, const ColumnType& type)
{
    if (stored.isNull())
        return QVariant();
    switch (type.kind) {
    case ColumnType::Integer:
    case ColumnType::Long:
        // SQLite lets a column hold text despite a numeric declaration; such text reaches the
        // reader unchanged instead of becoming 0.
        if (stored.typeId() == QMetaType::QString)
            return stored;
        // The narrowing keeps whatever toStorage wrote, because toInteger and toLong have already
        // limited the range.
        return int(stored.toLongLong());
    case ColumnType::Single:
    case ColumnType::Double:
        if (stored.typeId() == QMetaType::QString)
            return stored;
        return stored.toDouble();
    case ColumnType::Boolean:
        return stored.toLongLong() != 0;
    case ColumnType::Text:
        return stored.toString();
    case ColumnType::DateTime:
    case ColumnType::Date:
        if (stored.typeId() == QMetaType::QString) {
            if (const auto t = fromStorageText(stored.toString()))
                return QVariant::fromValue(*t);
        }
        // Text outside the storage layout is handed over as it is, so a reader of a date column
        // can receive a QString.
        return stored;
    case ColumnType::Unknown:
        break;
    }
    if (stored.typeId() == QMetaType::LongLong) {
        const qlonglong v = stored.toLongLong();
        // Small numbers come back as int, as from the typed whole-number columns; 3000000000 stays
        // a qlonglong.
        if (v >= INT_MIN && v <= INT_MAX)
            return int(v);
    }
    return stored;
}

QString textForm(const QVariant& value, const ColumnType& type)
{
    if (value.isNull())
        return QString();
    if (isDateTime(value)) {
        const auto t = value.value<lv::DateTime>();
        return type.kind == ColumnType::Date ? t.toDbDateText() : t.toDbText();
    }
    // The value read is a double widened from a float, so it needs the Single's 7 digits here;
    // asText would use 15.
    if (type.kind == ColumnType::Single)
        return numberText(value.toDouble(), 7);
    return asText(value);
}

void registerDateConversions()
{
    // The static's initializer runs once, even with several threads calling, so Qt is not asked to
    // register the same converter twice.
    static const bool registered = [] {
        QMetaType::registerConverter<lv::DateTime, QString>(&lv::DateTime::toDbText);
        QMetaType::registerConverter<lv::DateTime, QDateTime>(&lv::DateTime::toQDateTime);
        return true;
    }();
    (void)registered;
}

} // namespace lv::dao
