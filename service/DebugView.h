// The debug view: the main window as it shows itself when the program starts with "\Debug". The frame log
// List1 (newest line first, the newest 1000 kept), the counters Label1(0..13) refreshed after every poll
// tick, and the button Command2 ("Paus/Go") that switches Timer1 off and on. Every log line also goes to
// the program's log, so a headless run shows the same lines. Closing the view ends the program.
#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;

namespace lv {

class PollLoop;

class DebugView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKeptLines = 1000;

    explicit DebugView(PollLoop& poll, QWidget* parent = nullptr);

    // Puts a line at the top of the log.
    void addLine(const QString& line);
    void refreshLabels();

    QListWidget* List1;
    std::array<QLabel*, 14> Label1{};
    QPushButton* Command2;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PollLoop& poll_;
    std::array<QString, 14> captions_;
};

} // namespace lv
