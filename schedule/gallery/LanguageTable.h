// The texts of one language read straight from the language table's source (data/lang/LangData.tsv: a
// header line, then TextNumber and Lang0..Lang10 separated by tabs), for the gallery and the window's
// tests, which run without a staged LangData.mdb.
#pragma once

#include "shared/LanguageTexts.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace lv {

inline LangTextArray languageTableTexts(const QString& path, int languageIndex)
{
    LangTextArray texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int number = fields.value(0).toInt(&ok);
        if (ok && number >= 0 && number < kTextCount)
            texts[size_t(number)] = fields.value(languageIndex + 1).remove(QLatin1Char('\r'));
    }
    return texts;
}

} // namespace lv
