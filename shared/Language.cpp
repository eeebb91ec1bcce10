// Loading the language table and applying a language.
#include "shared/Language.h"

#include "shared/LanguageListeners.h"
#include "platform/LvError.h"
#include "platform/ProgramFolder.h"
#include "shared/SettingsGlobals.h"
#include "platform/dao/Database.h"

namespace lv {

LanguageGlobals& language()
{
    static LanguageGlobals globals;
    return globals;
}

bool LoadLanguageTable(int textCount)
{
    LanguageGlobals& g = language();
    textCount = qBound(0, textCount, kTextCount);
    try {
        Database db = Database::OpenReadOnly(ProgramFolder::file(QStringLiteral("\\database\\LangData.mdb")));
        Recordset rows = db.OpenRecordset(QStringLiteral("SELECT  *  FROM LangData"));
        for (int number = 0; number < textCount; ++number) {
            for (int column = 0; column < kLanguageCount; ++column) {
                Field cell = rows.Fields(column + 1);
                g.LangTable[column][number] = cell.IsNull() ? QString() : cell.Value().toString();
            }
            rows.MoveNext();
        }
        rows.Close();
        db.Close();
        return true;
    } catch (const std::exception& e) {
        qWarning("LoadLanguageTable: %s", e.what());
        return false;
    }
}

void SplitEventTexts()
{
    LanguageGlobals& g = language();
    g.EventGridTitles = {g.LangText[164], g.LangText[165]};
}

void ApplyLanguage(Integer index)
{
    try {
        LanguageGlobals& g = language();
        if (index < 0 || index >= kLanguageCount)
            throw LvError(SubscriptOutOfRange, QStringLiteral("language column %1").arg(index));
        g.LangText = g.LangTable[index];
        g.LanguageFont = index == 10 ? japaneseFontName() : latinFontName();
        g.LangText[393] = settings().MoneyUnit; // units of the saved money of a device and of the plant
        g.LangText[408] = settings().MoneyUnit;
        SplitEventTexts();
        // The word lists are filled before the windows are re-texted, so a window that reads them while it
        // takes its new texts already finds the new language.
        g.ScheduleWords = scheduleWordsFrom(g.LangText);
        LanguageListeners::notifyAll();
    } catch (const std::exception& e) {
        qWarning("ApplyLanguage: %s", e.what());
    }
}

} // namespace lv
