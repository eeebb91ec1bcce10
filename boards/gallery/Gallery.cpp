// The board gallery: builds each board as the monitor window does (font, texts, machine, data), sizes
// it and grabs it.
#include "boards/gallery/Gallery.h"

#include "boards/ArrayMap/Area.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "boards/hybrid/HybridObj.h"
#include "boards/plant/NewSingle.h"
#include "boards/ArrayMap/PanelLayout.h"
#include "boards/gallery/GalleryTexts.h"
#include "boards/plant/TotalObj.h"
#include "shared/gallery/TextFit.h"

#include <QDir>
#include <QPixmap>

namespace lv {

namespace {

QStringList sampleValues()
{
    QStringList values;
    for (int i = 0; i <= 50; ++i)
        values << QString();
    const std::pair<int, const char*> shown[] = {
        {0, "3.52"},  {1, "231"},   {4, "15.2"},  {6, "50.0"},  {11, "356"}, {12, "349"},  {13, "5.1"},
        {14, "4.9"},  {15, "1.82"}, {16, "1.71"}, {17, "12850"}, {20, "845"}, {22, "31.5"}, {25, "832"},
        {27, "30.8"}, {30, "851"},  {32, "32.1"}, {33, "3855"},  {34, "9011"}, {41, "42"},  {42, "87"},
        {43, "230"},  {44, "50.0"}, {46, "14.1"}, {47, "58214"}, {48, "17465"}, {49, "40826"},
    };
    for (const auto& [i, text] : shown)
        values[i] = QString::fromLatin1(text);
    return values;
}

QList<bool> flags(std::initializer_list<int> raised)
{
    QList<bool> out(64, false);
    for (int i : raised)
        out[i] = true;
    return out;
}

// Sizes the board as the monitor window does: a host window holds the boards, and only this one shows.
void place(QWidget& board, QSize size)
{
    QWidget* host = board.parentWidget();
    for (QWidget* other : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        other->setVisible(other == &board);
    host->resize(size);
    board.setGeometry(QRect(QPoint(0, 0), size));
}

QString grab(QWidget& board, QSize size, const QString& path)
{
    place(board, size);
    if (!board.grab().save(path))
        return QString();
    gallery::reportClippedTexts(board, path);
    return path;
}

// The four boards as the monitor window holds them.
class Boards {
public:
    explicit Boards(QWidget& host, const LangTextArray& texts) : total(&host), single(&host), hybrid(&host), map(&host)
    {
        map.Initobj(defaultPanelLayout(machines, texts[342]));
    }

    // What the monitor window does at its load and at a change of language: each board's font and texts.
    void setLanguage(const QString& language, const LangTextArray& texts)
    {
        const QString font = sampleFontName(language);
        // The monitor window gives these two boards the reference face where the language uses the plain one.
        const QString chainFont = font == latinFontName() ? QStringLiteral("MS Reference Sans Serif") : font;
        total.SetFont(chainFont);
        total.InitLanguage(texts);
        single.SetFont(chainFont);
        single.InitLanguage(texts);
        hybrid.SetFont(font);
        hybrid.InitLanguage(texts);
        map.SetFont(font);
        map.InitLanguage(texts);
    }

    // What the monitor window's refresh gives them each second.
    void feed(const LangTextArray& texts)
    {
        const QStringList values = sampleValues();
        total.InitMachine(texts[342], QString(), QString(), true);
        total.InData(values, flags({}), true);
        single.InitMachine(QStringLiteral("Inverter 1"), QString(), QString(), true);
        single.InData(values, flags({0, 33}), true);
        hybrid.InitMachine(QStringLiteral("Hybrid 2"), 3);
        hybrid.InData(values, flags({3, 18, 19}), flags({}), true);
        const QList<Single> numbers(51, 0);
        for (const LayoutMachine& m : machines)
            map.InData(m.MachineMun, numbers, values, 100, flags({}));
        map.InData(-1, numbers, values, 100, flags({}));
    }

    // Grabs each board at the size into <board>-<suffix>.
    QStringList grabAll(QSize size, const QString& folder, const QString& suffix)
    {
        return {grab(total, size, folder + QStringLiteral("/total-") + suffix),
                grab(single, size, folder + QStringLiteral("/single-") + suffix),
                grab(hybrid, size, folder + QStringLiteral("/hybrid-") + suffix),
                grab(map, size, folder + QStringLiteral("/arraymap-") + suffix)};
    }

    // The array map with the default layout of a four-device plant.
    const QList<LayoutMachine> machines = {{1, QStringLiteral("Inverter 1")}, {2, QStringLiteral("Inverter 2")},
                                           {3, QStringLiteral("Hybrid 3")}, {4, QStringLiteral("Inverter 4")}};
    TotalObj total;
    NewSingle single;
    HybridObj hybrid;
    Area map;
};

} // namespace

QList<QSize> gallerySizes()
{
    return {QSize(799, 452), QSize(1200, 700), QSize(560, 330), QSize(1280, 914)};
}

namespace {

// Draws the four boards at the gallery's fixed time on a shown host, laid out first with `firstTexts`;
// `draw` sets them up and grabs them. The pictures written, in order.
template <typename Draw>
QStringList drawBoards(const QString& folder, const LangTextArray& firstTexts, Draw&& draw)
{
    if (!QDir().mkpath(folder))
        return {};
    // A fixed time, so the clock reads the same in every render.
    const ManualClock clock(DateTime(2024, 6, 21, 12, 30, 45));
    Clock::setInstance(&clock);
    QWidget host;
    host.show();
    Boards boards(host, firstTexts);
    QStringList written = draw(boards);
    Clock::setInstance(nullptr);
    written.removeAll(QString());
    return written;
}

} // namespace

QStringList renderGallery(const QString& folder, const QString& language, const LangTextArray& texts,
                          const QList<QSize>& sizes)
{
    return drawBoards(folder, texts, [&](Boards& boards) {
        boards.setLanguage(language, texts);
        boards.feed(texts);
        QStringList written;
        for (const QSize& size : sizes)
            written << boards.grabAll(size, folder,
                                      QStringLiteral("%1-%2x%3.png").arg(language).arg(size.width()).arg(size.height()));
        return written;
    });
}

QStringList renderSwitchedGallery(const QString& folder, const QString& language, const LangTextArray& english,
                                  const LangTextArray& texts, QSize size)
{
    // Laid out in English first; every board then takes the new language where it stands.
    return drawBoards(folder, english, [&](Boards& boards) {
        boards.setLanguage(QStringLiteral("en"), english);
        boards.feed(english);
        for (QWidget* board : std::initializer_list<QWidget*>{&boards.total, &boards.single, &boards.hybrid, &boards.map})
            place(*board, size);
        boards.setLanguage(language, texts);
        boards.feed(texts);
        return boards.grabAll(size, folder,
                              QStringLiteral("%1-switched-%2x%3.png").arg(language).arg(size.width()).arg(size.height()));
    });
}

} // namespace lv
