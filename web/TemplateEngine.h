// The page template engine: replaces every "<%" name "%>" tag of a page by a text of the current language,
// a live value of one device or of all devices, the chosen date, the row of device buttons, an hourly
// energy value, or a whole table (month calendar, day event list).
//
// The search resumes behind each replacement, so nothing a replacement carries (a device name holding
// "<%") is ever taken for a tag. Device names and posted text are HTML-escaped; the language texts are
// the program's own and go in as they are.
#pragma once

#include "web/EventCalendar.h"
#include "web/HourBars.h"
#include "platform/Values.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace lv {

class Data1Link;
class Machine;
class WebHost;
struct WebState;

class TemplateEngine {
public:
    // A page split once into its texts and the names of its tags: texts[0], tag 0, texts[1], tag 1, ...
    // texts.back(). A server keeps the split of each page and expands it on every request.
    struct Page {
        QString raw;
        std::vector<QString> texts;
        std::vector<QString> tags;
        std::vector<qsizetype> tagStarts; // where each tag's "<%" stands in raw
        qsizetype unclosedAt = -1;        // a last "<%" without its "%>", behind texts.back()
    };
    static Page Split(const QString& text);

    TemplateEngine(const WebHost& host, WebState& state) : host_(host), state_(state) {}

    // Expands every tag of `text` in place and returns it. A tag without "%>", a chosen device that the
    // Machine array lacks (error 9) for a tag that reads a device, an hour outside 0..23 in "BAPW" (9), or a
    // failing calendar or day table ends the expansion at that tag with the error: `text` then holds the
    // page as expanded so far, the failing tag and everything behind it as written. Error 5 for the tag
    // without its end.
    QString& ExpandTemplate(QString& text);
    // The same for a page split before: `out` receives the expansion, as far as it got when it fails.
    void ExpandPage(const Page& page, QString& out);

    // Reads Data1.mdb for the hourly bars and the event tables through `data1`'s kept connection, with the
    // bars of the hours that are over kept; without it (nullptr) each tag opens the file itself.
    void setData1(Data1Link* data1);

    // The four fragments of a device button, joined with the argument, the label and the name between them.
    static const std::array<QString, 4>& ButtonHtml();

private:
    QString replacement(const QString& name);
    // The three tables; each sets `out` only when it knows the name.
    // First: the tag by its whole name.
    void byName(const QString& name, QString& out);
    // Second: the sensor captions.
    void sensorCaption(const QString& name, QString& out);
    // Third: the values by the first four characters of the name.
    void byPrefix(const QString& name, QString& out);

    // The chosen device, or nullptr for all devices; error 9 for an index the Machine array lacks. Worked
    // out once per page.
    Machine* chosenMachine();
    QString deviceButtons() const;

    const WebHost& host_;
    WebState& state_;
    EventCalendar calendar_;
    Data1Link* data1_ = nullptr;
    HourBarsSource hourBars_;
    std::vector<Machine*> machines_;      // the host's devices, taken once per page
    std::optional<Machine*> chosen_;      // the chosen device of the page, once known
};

} // namespace lv
