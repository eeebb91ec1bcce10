// Reading and writing the card setup strings.
#include "cards/frame/CardSetup.h"

#include "platform/LvError.h"

#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace lv {

namespace {

// Converts setup strings to CardSetup values and back. parseCardSetup splits at the commas, checks
// the count against the fields present, then lets the kind decide how each field is read; a field
// or count that does not fit ends in refuse, which throws before a setup is returned.
// writeCardSetup checks nothing, so its caller must supply the number of entries the kind needs.
[[noreturn]] void refuse(const QString& text, const QString& why)
{
    throw LvError(TypeMismatch, QStringLiteral("card setup \"%1\": %2").arg(text, why));
}

// A decimal integer field of 16 bits: optional minus sign and digits only.
Integer integerField(const QString& text, const QString& field)
{
    bool ok = false;
    const int value = QLocale::c().toInt(field, &ok);
    // The conversion itself would accept a leading plus, so that is refused separately. 32767
    // passes and 32768 does not.
    if (!ok || field.contains(QLatin1Char('+')) || field.contains(QLatin1Char(' ')) || value < -32768 || value > 32767)
        refuse(text, QStringLiteral("\"%1\" is no 16-bit integer").arg(field));
    return Integer(value);
}

// A single-precision field: a finite decimal number with "." as the point.
Single singleField(const QString& text, const QString& field)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(field, &ok);
    // The finite test is needed because the texts "inf" and "nan" convert without error. A plus is
    // let through, as singleText may write an exponent such as 1e+10.
    if (!ok || field.contains(QLatin1Char(' ')) || !std::isfinite(value))
        refuse(text, QStringLiteral("\"%1\" is no number").arg(field));
    return value;
}

// A width field: a single-precision number of pixels that fits a screen coordinate.
Single widthField(const QString& text, const QString& field)
{
    const Single value = singleField(text, field);
    if (value < 0 || value > kMaxCardWidth)
        refuse(text, QStringLiteral("width %1 outside 0..%2").arg(field).arg(kMaxCardWidth));
    return value;
}

QString integerText(Integer value)
{
    return QString::number(int(value));
}

} // namespace

QString singleText(Single value)
{
    char buffer[32];
    // Without a precision to_chars gives the shortest text that reads back the same. It writes no
    // terminating zero, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

CardSetup parseCardSetup(const QString& text)
{
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() < 2)
        refuse(text, QStringLiteral("no kind and count"));
    CardSetup s;
    s.kind = integerField(text, f[0]);
    const int count = integerField(text, f[1]);
    // Empty fields count too: "4,1,7," has two fields after the count of 1 and is refused.
    if (f.size() - 2 != count)
        refuse(text, QStringLiteral("%1 fields after a count of %2").arg(f.size() - 2).arg(count));
    // Comparing the count is enough to keep the indexing below in range, since the count already
    // equals the number of fields present.
    const auto expect = [&](int n) {
        if (count != n)
            refuse(text, QStringLiteral("kind %1 takes %2 fields").arg(s.kind).arg(n));
    };
    switch (s.kind) {
    case TextRowsCard:
        expect(7);
        for (int i = 0; i < 7; ++i)
            s.index << integerField(text, f[2 + i]);
        break;
    case GaugeCard:
        expect(2);
        // The maximum comes before the index here, the reverse of the chart's pairs: "1,2,350,7"
        // gives maximum 350 and index 7.
        s.maximum << singleField(text, f[2]);
        s.index << integerField(text, f[3]);
        break;
    case ChartCard: {
        if (count < 5 || count > 2 * kMaxChartLines + 3 || (count - 3) % 2 != 0)
            refuse(text, QStringLiteral("a chart takes 3 fields and two per line, one to four lines"));
        s.table = f[2];
        s.width = widthField(text, f[3]);
        s.timeType = f[4];
        if (s.timeType != QLatin1String("D") && s.timeType != QLatin1String("H"))
            refuse(text, QStringLiteral("time kind \"%1\" is neither D nor H").arg(s.timeType));
        for (int i = 5; i < f.size(); i += 2) {
            s.index << integerField(text, f[i]);
            s.maximum << singleField(text, f[i + 1]);
        }
        break;
    }
    case ValueCard:
        expect(5);
        s.width = widthField(text, f[2]);
        for (int i = 0; i < 4; ++i)
            s.index << integerField(text, f[3 + i]);
        break;
    case IlluminationCard:
    case ThermometerCard:
        expect(1);
        s.index << integerField(text, f[2]);
        break;
    default:
        refuse(text, QStringLiteral("unknown kind"));
    }
    return s;
}

QString writeCardSetup(const CardSetup& s)
{
    QStringList f{QString::number(s.kind)};
    switch (s.kind) {
    case TextRowsCard:
        f << QStringLiteral("7");
        for (Integer i : s.index)
            f << integerText(i);
        break;
    case GaugeCard:
        // A missing entry is written as 0, because value(0) does not fail on an empty list.
        f << QStringLiteral("2") << singleText(s.maximum.value(0)) << integerText(s.index.value(0));
        break;
    case ChartCard:
        // Two lines give a count of 2 x 2 + 3 = 7. The table name is written as it stands, so it
        // must hold no comma.
        f << QString::number(2 * s.index.size() + 3) << s.table << singleText(s.width) << s.timeType;
        for (qsizetype i = 0; i < s.index.size(); ++i)
            f << integerText(s.index[i]) << singleText(s.maximum.value(i));
        break;
    case ValueCard:
        f << QStringLiteral("5") << singleText(s.width);
        for (Integer i : s.index)
            f << integerText(i);
        break;
    default:
        f << QStringLiteral("1") << integerText(s.index.value(0));
        break;
    }
    return f.join(QLatin1Char(','));
}

} // namespace lv
