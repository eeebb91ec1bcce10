// One service for message boxes and file dialogs. On a desktop it shows a real dialog; headless or as a
// service it writes a log line and answers with the default (never blocks); tests script the answers.
// While the program stops, nothing waits for an answer: every box is answered as cancelled.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace lv {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRecord {
    QString text;
    QString title;
    MessageButtons buttons;
};

class Messages {
public:
    enum class Mode { Desktop, Headless, Scripted };

    // Desktop when a GUI application with a real platform runs, headless otherwise.
    static Mode mode();
    static void setMode(Mode mode);

    // Shows a message and returns the answer. Headless: logs and returns the first button's answer.
    // Stopping: logs and returns the cancelling answer.
    static MessageAnswer show(const QString& text, const QString& title = {}, MessageButtons buttons = MessageButtons::Ok);
    // Asks for a file to open or save; empty when cancelled, headless or stopping.
    static QString openFileName(const QString& title, const QString& folder, const QString& filter);
    static QString saveFileName(const QString& title, const QString& folder, const QString& filter);

    // The answer of a box closed without a choice: Cancel, else No, else OK (a box with OK alone).
    static MessageAnswer cancelAnswer(MessageButtons buttons);

    // The program stops: from now on no box or file dialog shows (each is answered as cancelled at once),
    // and the boxes, dialogs and modal windows open now close as cancelled, so that every handler waiting
    // on one returns. Turned off again only by tests.
    static void setStopping(bool stopping);
    static bool stopping();

    // Scripted mode: answers are taken in order (the default answer once they run out); every message is kept.
    static void scriptAnswers(std::deque<MessageAnswer> answers);
    static void scriptFileNames(std::deque<QString> names);
    static const std::vector<MessageRecord>& shown();
    static void clearShown();

    // Installs the desktop implementation (done by programs that link Qt Widgets).
    using DesktopShow = std::function<MessageAnswer(const MessageRecord&)>;
    using DesktopFile = std::function<QString(bool save, const QString& title, const QString& folder, const QString& filter)>;
    // Closes every open box, dialog and modal window as cancelled.
    using DesktopCancel = std::function<void()>;
    static void installDesktop(DesktopShow show, DesktopFile file, DesktopCancel cancelOpen = {});
};

} // namespace lv
