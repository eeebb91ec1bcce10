// The bracketed argument list of Epistra and TextSender.
#include "shared/BracketedList.h"

namespace lv {

QString joinBracketedList(const QStringList& fields)
{
    QString list;
    // `field` is a copy, so the replacement leaves the caller's list as it was.
    for (QString field : fields)
        list += QLatin1Char('[') + field.replace(QLatin1Char(']'), QLatin1Char(')')) + QLatin1Char(']');
    return list;
}

std::optional<QStringList> splitBracketedList(const QString& list, int count)
{
    QStringList fields;
    qsizetype start = 1;
    for (int i = 0; i < count; ++i) {
        const qsizetype end = start < list.size() ? list.indexOf(QLatin1Char(']'), start) : -1;
        if (end < 0)
            return std::nullopt;
        fields << list.mid(start, end - start);
        // In "[ab][c]" the first end is 3, so start becomes 5, at "c"; the next end, 6, gives 8,
        // past the size of 7, and a third field yields nothing.
        start = end + 2;
    }
    return fields;
}

} // namespace lv
