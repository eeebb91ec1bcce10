// The debug view of the main window.
#include "service/DebugView.h"

#include "platform/Clock.h"
#include "platform/LvError.h"
#include "service/PollLoop.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace lv {

// Shows what the poll loop is doing and lets the user pause it. Log lines and finished ticks
// arrive as signals from `poll_`, which lead to `addLine` and `refreshLabels`; the button acts the
// other way and flips the loop's timer. The view keeps only a reference to the loop, so the loop
// must outlive it.
DebugView::DebugView(PollLoop& poll, QWidget* parent)
    : QWidget(parent), List1(new QListWidget(this)), Command2(new QPushButton(QStringLiteral("Paus/Go"), this)), poll_(poll)
{
    setWindowTitle(QStringLiteral("Debug"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(List1, 0, 0, 1, 3);
    // Three columns: caption, count, share of the sends.
    for (int i = 0; i < 14; ++i)
        Label1[size_t(i)] = new QLabel(this);
    layout->addWidget(Label1[0], 1, 0, 1, 3);
    // Labels 2 to 13 fill the grid column by column: row 1 of column 2 takes Label1[2 + 8 + 1],
    // which is Label1[11].
    layout->addWidget(Label1[1], 2, 0, 1, 3);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            layout->addWidget(Label1[size_t(2 + 4 * column + row)], 3 + row, column);
    layout->addWidget(Command2, 7, 2);

    connect(Command2, &QPushButton::clicked, this,
            [this] { guardBoundary("Command2", [this] { poll_.Timer1.setEnabled(!poll_.Timer1.enabled()); }); });
    connect(&poll_, &PollLoop::DebugLine, this, &DebugView::addLine);
    connect(&poll_, &PollLoop::TickDone, this, &DebugView::refreshLabels);
}

void DebugView::addLine(const QString& line)
{
    qInfo().noquote() << line;
    List1->insertItem(0, line);
    // takeItem hands ownership of the oldest item to the caller, so it must be deleted here.
    while (List1->count() > kKeptLines)
        delete List1->takeItem(List1->count() - 1);
}

void DebugView::refreshLabels()
{
    poll_.refreshLabels(captions_, now());
    for (size_t i = 0; i < Label1.size(); ++i)
        Label1[i]->setText(captions_[i]);
}

void DebugView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

} // namespace lv
