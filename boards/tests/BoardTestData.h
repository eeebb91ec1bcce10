// Texts and flags the board tests feed their boards: names "Name i", units "u<i>" and raised alarms
// "Alarm i" by text number.
#pragma once

#include "shared/LanguageTexts.h"

#include <QList>
#include <initializer_list>

namespace lv::test {

inline LangTextArray numberedTexts()
{
    LangTextArray texts;
    for (int i = 0; i < 50; ++i) {
        texts[size_t(i)] = QStringLiteral("Name %1").arg(i);
        texts[size_t(360 + i)] = QStringLiteral("u%1").arg(i);
    }
    for (int i = 0; i < 64; ++i)
        texts[size_t(100 + i)] = QStringLiteral("Alarm %1").arg(i);
    return texts;
}

// 64 alarm flags with the given ones raised.
inline QList<bool> flags(std::initializer_list<int> raised = {})
{
    QList<bool> out(64, false);
    for (int i : raised)
        out[i] = true;
    return out;
}

} // namespace lv::test
