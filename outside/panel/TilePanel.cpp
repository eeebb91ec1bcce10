// The panel stand-in: reading and writing its line, the placeholder cards and the pointer events.
#include "outside/panel/TilePanel.h"

#include "boards/controls/ControlFont.h"

#include <QMouseEvent>
#include <algorithm>

namespace lv {

namespace {

const QColor kFace(236, 244, 252);
const QColor kTitleStrip(70, 110, 160);
const QColor kEdge(40, 60, 90);
const QColor kCardEdge(150, 160, 180);

constexpr int kButtonSize = 18;
constexpr int kMinWidth = 3 * kButtonSize + 2 * TilePanel::kMargin + 8; // room for a title and both buttons
constexpr int kMinCard = 16;
constexpr int kMaxCard = 4000;

// Splits the fields behind the flag into card strings: kind, count n, then n fields (fewer when the text
// ends first). A count that is no number counts as 0. Joining the strings with commas gives the text back.
QStringList splitCards(const QStringList& fields)
{
    QStringList cards;
    qsizetype at = 0;
    while (at < fields.size()) {
        const qsizetype rest = fields.size() - at;
        qsizetype take = 1;
        if (rest >= 2) {
            const double count = leadingNumber(fields[at + 1]);
            take = 2 + qsizetype(std::clamp(count, 0.0, double(rest - 2)));
        }
        cards << fields.mid(at, take).join(QLatin1Char(','));
        at += take;
    }
    return cards;
}

Integer classicButton(Qt::MouseButtons buttons)
{
    Integer out = 0;
    if (buttons & Qt::LeftButton)
        out |= 1;
    if (buttons & Qt::RightButton)
        out |= 2;
    if (buttons & Qt::MiddleButton)
        out |= 4;
    return out;
}

Integer classicShift(Qt::KeyboardModifiers modifiers)
{
    Integer out = 0;
    if (modifiers & Qt::ShiftModifier)
        out |= 1;
    if (modifiers & Qt::ControlModifier)
        out |= 2;
    if (modifiers & Qt::AltModifier)
        out |= 4;
    return out;
}

// The layout is a text of lines: a line break inside a panel's line (only a damaged file or a caller's
// text can bring one) becomes a blank, so the panel never writes a line that splits in two, or whose
// ending the host's trimming of the saved text would cut.
QString withoutLineBreaks(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace

TilePanel::TilePanel(QWidget* parent)
    : PictureBox(parent), titleLabel_(this), add_(this), close_(this)
{
    setBackColor(kFace);
    QPalette light = titleLabel_.palette();
    light.setColor(QPalette::WindowText, Qt::white);
    titleLabel_.setPalette(light);
    titleLabel_.setAttribute(Qt::WA_TransparentForMouseEvents); // pressing the title drags the panel
    add_.setText(QStringLiteral("+"));
    close_.setText(QStringLiteral("x"));
    for (QToolButton* button : {&add_, &close_})
        button->resize(kButtonSize, kButtonSize);
    connect(&add_, &QToolButton::clicked, this, [this] { emit PanelAddButton(); });
    connect(&close_, &QToolButton::clicked, this, [this] { emit PanelKill(); });
    fitToCards();
}

int TilePanel::cardWidth(const QString& card)
{
    const QStringList f = card.split(QLatin1Char(','));
    const auto field = [&f](int i) { return i < f.size() ? leadingNumber(f[i]) : 0.0; };
    double width = 120; // thermometer and illumination cards
    switch (int(field(0))) {
    case 0: width = 220; break;     // text rows: its design width
    case 1: width = 175; break;     // dial gauge
    case 2: width = field(3); break; // chart: table name, then its width
    case 3: width = field(2); break; // value card: its width first
    default: break;
    }
    return int(std::clamp(width, double(kMinCard), double(kMaxCard)));
}

void TilePanel::LoadPanelLine(const QString& line)
{
    const QStringList fields = withoutLineBreaks(line).split(QLatin1Char(',')).mid(1); // the row field is the host's
    const Integer machine = readInteger(fields.value(0));
    head_ = fields.mid(0, 3);
    cards_ = splitCards(fields.mid(3));
    machine_ = machine;
    title_ = fields.value(1);
    titleLabel_.setText(title_);
    fitToCards();
}

void TilePanel::AddComponent(const QString& Component)
{
    // A panel read from a short line gets the fields a card must stand behind.
    while (head_.size() < 3)
        head_ << (head_.size() == 2 ? QStringLiteral("0") : QString());
    cards_ << withoutLineBreaks(Component);
    fitToCards();
}

QString TilePanel::GetSetupString() const
{
    return (head_ + cards_).join(QLatin1Char(','));
}

void TilePanel::InData(const QList<Single>&, const QStringList& TxtData, Long, const QList<bool>&)
{
    fedTexts_ = TxtData;
    ++feedCount_;
}

void TilePanel::InitLanguage(const LangTextArray&)
{
    hasLanguage_ = true;
}

void TilePanel::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
}

void TilePanel::ReleasePanel()
{
    // The placeholders hold nothing to free; a released panel raises no further events to its host.
    blockSignals(true);
}

void TilePanel::fitToCards()
{
    int width = 2 * kMargin;
    for (const QString& card : cards_)
        width += cardWidth(card);
    const QSize size(std::max(width, kMinWidth), kTitleHeight + kCardHeight + kMargin);
    if (size == this->size())
        return;
    resize(size);
    if (!testAttribute(Qt::WA_WState_Visible))
        drawFace(); // a hidden widget gets its resize event only when shown
    emit PanelResize();
}

void TilePanel::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    drawFace();
}

void TilePanel::drawFace()
{
    const int w = width();
    const int h = height();
    clear();
    fillPolygon(QPolygon(QRect(0, 0, w, kTitleHeight)), kTitleStrip);
    box(0, 0, w - 1, h - 1, kEdge);
    int x = kMargin;
    for (const QString& card : cards_) {
        const int cw = cardWidth(card);
        box(x, kTitleHeight, x + cw - 1, kTitleHeight + kCardHeight - 1, kCardEdge);
        x += cw;
    }
    titleLabel_.setGeometry(6, 2, std::max(0, w - 2 * kButtonSize - 14), kTitleHeight - 4);
    add_.move(w - 2 * kButtonSize - 4, 2);
    close_.move(w - kButtonSize - 2, 2);
}

void TilePanel::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit PanelMouseDown(classicButton(event->button()), classicShift(event->modifiers()), Single(p.x()), Single(p.y()));
}

void TilePanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit PanelMouseMove(classicButton(event->buttons()), classicShift(event->modifiers()), Single(p.x()),
                        Single(p.y()));
}

void TilePanel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit PanelMouseUp(classicButton(event->button()), classicShift(event->modifiers()), Single(p.x()), Single(p.y()));
}

} // namespace lv
