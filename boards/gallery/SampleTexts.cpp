// The gallery's sample texts.
#include "boards/gallery/SampleTexts.h"

#include <map>
#include <vector>

namespace lv {

namespace {

// Builds the texts that fill the boards when the gallery draws them. Names, alarms and the title
// sit in a table with one row per text number and one column per language, while units sit in a
// separate map because they do not change with the language. The lookup walks both tables and
// writes each entry into a text array under its own number, so a number without a row stays
// untouched. Adding a language means a new column here, a code in the list and a branch in the
// lookup.
struct Sample {
    int number;
    const char16_t* en;
    const char16_t* de;
    const char16_t* ja;
    const char16_t* zh;
};

// Value names (0..49), alarm texts (100 + flag), the plant-total title (342) and units (360 + value).
const std::vector<Sample>& samples()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // good and later languages reuse the same table.
    static const std::vector<Sample> table = {
        {0, u"Output power", u"Ausgangsleistung", u"出力電力", u"輸出功率"},
        {1, u"AC voltage R", u"AC-Spannung R", u"AC電圧 R", u"交流電壓 R"},
        {4, u"AC current L1", u"AC-Strom L1", u"AC電流 L1", u"交流電流 L1"},
        {6, u"AC frequency", u"AC-Frequenz", u"AC周波数", u"交流頻率"},
        {11, u"DC1 voltage", u"DC1-Spannung", u"DC1電圧", u"DC1電壓"},
        {12, u"DC2 voltage", u"DC2-Spannung", u"DC2電圧", u"DC2電壓"},
        {13, u"DC1 current", u"DC1-Strom", u"DC1電流", u"DC1電流"},
        {14, u"DC2 current", u"DC2-Strom", u"DC2電流", u"DC2電流"},
        {15, u"Input power 1", u"Eingangsleistung 1", u"入力電力1", u"輸入功率1"},
        {16, u"Input power 2", u"Eingangsleistung 2", u"入力電力2", u"輸入功率2"},
        {17, u"Total energy", u"Gesamtenergie", u"積算発電量", u"累計發電量"},
        {20, u"Illumination", u"Einstrahlung", u"日射量", u"日照強度"},
        {22, u"Temperature", u"Temperatur", u"温度", u"溫度"},
        {25, u"Illumination 2", u"Einstrahlung 2", u"日射量2", u"日照強度2"},
        {27, u"Temperature 2", u"Temperatur 2", u"温度2", u"溫度2"},
        {30, u"Illumination 3", u"Einstrahlung 3", u"日射量3", u"日照強度3"},
        {32, u"Temperature 3", u"Temperatur 3", u"温度3", u"溫度3"},
        {34, u"CO2 saved", u"CO2-Einsparung", u"CO2削減量", u"CO2減排量"},
        {41, u"UPS load", u"USV-Last", u"UPS負荷", u"UPS負載"},
        {42, u"UPS battery", u"USV-Batterie", u"UPSバッテリー", u"UPS電池容量"},
        {43, u"UPS voltage", u"USV-Spannung", u"UPS出力電圧", u"UPS輸出電壓"},
        {44, u"UPS frequency", u"USV-Frequenz", u"UPS出力周波数", u"UPS輸出頻率"},
        {47, u"Total energy production of the plant", u"Energieerzeugung der Anlage", u"発電所の総発電量", u"電廠總發電量"},
        {49, u"CO2 emission saved by the plant", u"CO2-Einsparung der Anlage", u"発電所のCO2削減量", u"電廠CO2減排量"},
        {100, u"Grid voltage out of range", u"Netzspannung außerhalb des Bereichs", u"系統電圧範囲外", u"市電電壓超出範圍"},
        {103, u"Insulation fault", u"Isolationsfehler", u"絶縁異常", u"絕緣故障"},
        {118, u"Battery discharging", u"Batterie entlädt", u"バッテリー放電中", u"電池放電中"},
        {119, u"Battery low", u"Batterie schwach", u"バッテリー低下", u"電池電量低"},
        {133, u"Inverter over temperature", u"Übertemperatur Wechselrichter", u"インバーター過熱", u"逆變器過熱"},
        {342, u"Plant total", u"Anlage gesamt", u"発電所合計", u"电站总计"},
    };
    return table;
}

// Units are the same in every language here.
const std::map<int, const char16_t*>& units()
{
    // Keyed by value number, not by text number; the 360 is added when the units are copied.
    static const std::map<int, const char16_t*> table = {
        {0, u"kW"},  {1, u"V"},    {4, u"A"},    {6, u"Hz"},   {11, u"V"},  {12, u"V"},   {13, u"A"},   {14, u"A"},
        {15, u"kW"}, {16, u"kW"},  {17, u"kWh"}, {20, u"W/m²"}, {22, u"°C"}, {25, u"W/m²"}, {27, u"°C"}, {30, u"W/m²"},
        {32, u"°C"}, {34, u"kg"},  {41, u"%"},   {42, u"%"},   {43, u"V"},  {44, u"Hz"},  {47, u"kWh"}, {49, u"kg"},
    };
    return table;
}

} // namespace

QStringList sampleLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("ja"), QStringLiteral("zh")};
}

// Unit numbers start at 360, above the highest number in the sample table (342), so the two passes
// never write the same entry.
LangTextArray sampleTexts(const QString& language)
{
    LangTextArray texts;
    for (const Sample& s : samples()) {
        // Codes are compared exactly, case included: "DE" matches no branch and falls through to
        // English.
        const char16_t* text = language == QLatin1String("de")   ? s.de
                               : language == QLatin1String("ja") ? s.ja
                               : language == QLatin1String("zh") ? s.zh
                                                                 : s.en;
        texts[size_t(s.number)] = QString::fromUtf16(text);
    }
    // Value 17 puts "kWh" at text 377; the highest value, 49, reaches text 409, which the array
    // must be able to hold.
    for (const auto& [value, unit] : units())
        texts[size_t(360 + value)] = QString::fromUtf16(unit);
    return texts;
}

QString sampleFontName(const QString& language)
{
    return language == QLatin1String("ja") ? japaneseFontName() : latinFontName();
}

} // namespace lv
