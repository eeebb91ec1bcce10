// One service for message boxes and file dialogs. On a desktop it shows a real dialog; headless or as a
// service it writes a log line and answers with the default (never blocks); tests script the answers.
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
    static MessageAnswer show(const QString& text, const QString& title = {}, MessageButtons buttons = MessageButtons::Ok);
    // Asks for a file to open or save; empty when cancelled or headless.
    static QString openFileName(const QString& title, const QString& folder, const QString& filter);
    static QString saveFileName(const QString& title, const QString& folder, const QString& filter);

    // Scripted mode: answers are taken in order (the default answer once they run out); every message is kept.
    static void scriptAnswers(std::deque<MessageAnswer> answers);
    static void scriptFileNames(std::deque<QString> names);
    static const std::vector<MessageRecord>& shown();
    static void clearShown();

    // Installs the desktop implementation (done by programs that link Qt Widgets).
    using DesktopShow = std::function<MessageAnswer(const MessageRecord&)>;
    using DesktopFile = std::function<QString(bool save, const QString& title, const QString& folder, const QString& filter)>;
    static void installDesktop(DesktopShow show, DesktopFile file);
};

} // namespace lv
