// Value arrays and a language table as the monitor's refresh hands them to the cards: value n has the text
// "v<n>" and the number n, its name "name<n>" and its unit "u<n>".
#pragma once

#include "platform/Values.h"

#include <QList>
#include <QStringList>

namespace lv::test {

struct CardValues {
    QList<Single> mun;
    QStringList str;
    QList<bool> errors = QList<bool>(64, false);
};

inline CardValues cardValues()
{
    CardValues v;
    for (int n = 0; n <= 50; ++n) {
        v.mun << Single(n);
        v.str << QStringLiteral("v%1").arg(n);
    }
    return v;
}

inline QStringList cardLanguage(int size = 501)
{
    QStringList table;
    for (int n = 0; n < size; ++n)
        table << (n >= 360 && n < 410 ? QStringLiteral("u%1").arg(n - 360) : QStringLiteral("name%1").arg(n));
    return table;
}

} // namespace lv::test
