// The panel stand-in: reading and writing its line, hosting its cards and the pointer events.
#include "cards/panel/TilePanel.h"

#include "cards/chart/OscillographObj.h"
#include "cards/panel/CardFactory.h"
#include "platform/LvError.h"
#include "platform/gui/ClassicFont.h"

#include <QMouseEvent>
#include <algorithm>

namespace lv {

namespace {

const QColor kFace(236, 244, 252);
const QColor kTitleStrip(70, 110, 160);
const QColor kEdge(40, 60, 90);

constexpr int kButtonSize = 18;
constexpr int kMinWidth = 3 * kButtonSize + 2 * TilePanel::kMargin + 8; // room for a title and both buttons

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

TilePanel::~TilePanel()
{
    removeCards();
}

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

QStringList TilePanel::cards() const
{
    QStringList out;
    for (const HostedCard& hosted : hosted_)
        out << (hosted.card ? hosted.card->GetSetupString() : hosted.text);
    return out;
}

TilePanel::HostedCard TilePanel::host(const QString& text)
{
    HostedCard hosted{text};
    std::unique_ptr<Card> card;
    try {
        card = makeCard(text, this);
    } catch (const std::exception& e) {
        qWarning("panel \"%s\": card \"%s\" not made, kept as written: %s", qPrintable(title_), qPrintable(text),
                 e.what());
        return hosted;
    }
    Card* c = card.release();
    hosted.card = c;
    // While a chart's grip is dragged the panel is not to be moved: PanelState follows the chart's ObjState.
    auto* chart = qobject_cast<OscillographObj*>(c);
    const auto state = [this, chart] { PanelState = chart ? chart->ObjState : Integer(0); };
    connect(c, &Card::MouseDown, this, [this, c, state](Integer Button, Integer Shift, Single X, Single Y) {
        state();
        emit PanelMouseDown(Button, Shift, X + Single(c->x()), Y + Single(c->y()));
    });
    connect(c, &Card::MouseMove, this, [this, c, state](Integer Button, Integer Shift, Single X, Single Y) {
        state();
        emit PanelMouseMove(Button, Shift, X + Single(c->x()), Y + Single(c->y()));
    });
    connect(c, &Card::MouseUp, this, [this, c, state](Integer Button, Integer Shift, Single X, Single Y) {
        state();
        emit PanelMouseUp(Button, Shift, X + Single(c->x()), Y + Single(c->y()));
    });
    if (chart)
        connect(chart, &OscillographObj::OscillographReSize, this, [this] { fitToCards(); });
    connect(c, &Card::KillMe, this, [this, c] { removeCard(c); });
    c->installEventFilter(this); // a card that changes its own width (the chart's grip) relays the panel out
    if (!font_.isEmpty())
        runCardMember(hosted, "SetFont", [&] { c->SetFont(font_); });
    if (!language_.isEmpty())
        runCardMember(hosted, "InitLanguage", [&] { c->InitLanguage(language_); });
    c->show();
    return hosted;
}

void TilePanel::removeCards()
{
    for (HostedCard& hosted : hosted_)
        delete hosted.card;
    hosted_.clear();
}

void TilePanel::removeCard(Card* card)
{
    // Called from inside the card's own event: the card goes from the panel now and is deleted later.
    for (qsizetype i = 0; i < hosted_.size(); ++i) {
        if (hosted_[i].card != card)
            continue;
        hosted_.removeAt(i);
        card->removeEventFilter(this);
        card->disconnect(this);
        card->hide();
        card->deleteLater();
        fitToCards();
        return;
    }
}

void TilePanel::runCardMember(HostedCard& hosted, const char* member, const std::function<void()>& call)
{
    try {
        call();
        hosted.failing = false;
    } catch (const std::exception& e) {
        if (!hosted.failing)
            qWarning("panel \"%s\": card \"%s\" %s failed: %s", qPrintable(title_),
                     qPrintable(hosted.card ? hosted.card->GetSetupString() : hosted.text), member, e.what());
        hosted.failing = true;
    }
}

void TilePanel::LoadPanelLine(const QString& line)
{
    const QStringList fields = withoutLineBreaks(line).split(QLatin1Char(',')).mid(1); // the row field is the host's
    const Integer machine = readInteger(fields.value(0));
    head_ = fields.mid(0, 3);
    machine_ = machine;
    title_ = fields.value(1);
    titleLabel_.setText(title_);
    removeCards();
    for (const QString& card : splitCards(fields.mid(3)))
        hosted_ << host(card);
    fitToCards();
}

void TilePanel::AddComponent(const QString& Component)
{
    // A panel read from a short line gets the fields a card must stand behind.
    while (head_.size() < 3)
        head_ << (head_.size() == 2 ? QStringLiteral("0") : QString());
    hosted_ << host(withoutLineBreaks(Component));
    fitToCards();
}

QString TilePanel::GetSetupString() const
{
    return (head_ + cards()).join(QLatin1Char(','));
}

void TilePanel::InData(const QList<Single>& MunData, const QStringList& TxtData, Long, const QList<bool>& ErrorOut)
{
    fedTexts_ = TxtData;
    ++feedCount_;
    for (HostedCard& hosted : hosted_)
        if (hosted.card)
            runCardMember(hosted, "ShowData", [&] { hosted.card->ShowData(MunData, TxtData, ErrorOut); });
}

void TilePanel::InitLanguage(const LangTextArray& Language)
{
    hasLanguage_ = true;
    language_ = QStringList(Language.begin(), Language.end());
    for (HostedCard& hosted : hosted_)
        if (hosted.card)
            runCardMember(hosted, "InitLanguage", [&] { hosted.card->InitLanguage(language_); });
}

void TilePanel::SetFont(const QString& FontString)
{
    font_ = FontString;
    for (QWidget* own : std::initializer_list<QWidget*>{&titleLabel_, &add_, &close_}) {
        passOver([&] {
            QFont font = own->font();
            setFontName(font, FontString);
            own->setFont(font);
        });
    }
    for (HostedCard& hosted : hosted_)
        if (hosted.card)
            runCardMember(hosted, "SetFont", [&] { hosted.card->SetFont(FontString); });
}

void TilePanel::ReleasePanel()
{
    // A released panel raises no further events to its host.
    blockSignals(true);
}

bool TilePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && qobject_cast<Card*>(watched))
        fitToCards();
    return PictureBox::eventFilter(watched, event);
}

void TilePanel::fitToCards()
{
    int width = 2 * kMargin;
    for (const HostedCard& hosted : hosted_) {
        if (!hosted.card)
            continue;
        hosted.card->move(width - kMargin, kTitleHeight);
        width += hosted.card->width();
    }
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
    titleLabel_.setGeometry(6, 2, std::max(0, w - 2 * kButtonSize - 14), kTitleHeight - 4);
    add_.move(w - 2 * kButtonSize - 4, 2);
    close_.move(w - kButtonSize - 2, 2);
}

void TilePanel::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit PanelMouseDown(classicButtons(event->button()), classicShift(event->modifiers()), Single(p.x()), Single(p.y()));
}

void TilePanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit PanelMouseMove(classicButtons(event->buttons()), classicShift(event->modifiers()), Single(p.x()),
                        Single(p.y()));
}

void TilePanel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit PanelMouseUp(classicButtons(event->button()), classicShift(event->modifiers()), Single(p.x()), Single(p.y()));
}

} // namespace lv
