// Message routing. The platform core links Qt Core only, so the desktop dialogs are installed by the
// widget layer at program start; until then every message is a log line.
#include "platform/Messages.h"

#include <QDebug>

namespace lv {

namespace {
struct State {
    Messages::Mode mode = Messages::Mode::Headless;
    // False until setMode is called; while it is false, mode() ignores the field above and derives
    // its answer.
    bool modeSet = false;
    bool stopping = false;
    std::deque<MessageAnswer> answers;
    std::deque<QString> fileNames;
    std::vector<MessageRecord> shown;
    Messages::DesktopShow desktopShow;
    Messages::DesktopFile desktopFile;
    Messages::DesktopCancel desktopCancel;
};

// Built on first use, so a message shown while other static objects are still being constructed
// finds a ready state.
State& state()
{
    static State s;
    return s;
}

// The affirmative answer, unlike cancelAnswer: for YesNo this gives Yes, cancelAnswer gives No.
MessageAnswer defaultAnswer(MessageButtons buttons)
{
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok : MessageAnswer::Yes;
}
} // namespace

Messages::Mode Messages::mode()
{
    State& s = state();
    if (s.modeSet)
        return s.mode;
    // Installing the dialogs is what turns an unset mode into Desktop.
    return s.desktopShow ? Mode::Desktop : Mode::Headless;
}

void Messages::setMode(Mode mode)
{
    // From here on the set mode holds, even if desktop dialogs are installed later.
    state().mode = mode;
    state().modeSet = true;
}

MessageAnswer Messages::show(const QString& text, const QString& title, MessageButtons buttons)
{
    State& s = state();
    const MessageRecord record{text, title, buttons};
    // Tested before the mode, so while stopping even a scripted message is neither recorded nor
    // takes an answer from the queue.
    if (s.stopping) {
        qInfo().noquote() << "message not shown, the program stops:" << (title.isEmpty() ? QString() : title + QStringLiteral(": ")) + text;
        return cancelAnswer(buttons);
    }
    switch (mode()) {
    case Mode::Desktop:
        // Desktop chosen through setMode needs installDesktop first: calling an empty
        // std::function throws.
        return s.desktopShow(record);
    case Mode::Scripted: {
        // Recorded before an answer is picked, so messages beyond the end of the script are kept
        // too.
        s.shown.push_back(record);
        if (s.answers.empty())
            return defaultAnswer(buttons);
        const MessageAnswer a = s.answers.front();
        s.answers.pop_front();
        return a;
    }
    case Mode::Headless:
        break;
    }
    qInfo().noquote() << "message:" << (title.isEmpty() ? QString() : title + QStringLiteral(": ")) + text;
    return defaultAnswer(buttons);
}

// An empty name stands for a cancelled dialog in every mode. Scripted requests take the next name,
// or an empty one when none is left, and are not added to shown().
static QString askFile(bool save, const QString& title, const QString& folder, const QString& filter)
{
    State& s = state();
    if (s.stopping) {
        qInfo().noquote() << "file dialog not shown, the program stops:" << title;
        return {};
    }
    switch (Messages::mode()) {
    case Messages::Mode::Desktop:
        return s.desktopFile(save, title, folder, filter);
    case Messages::Mode::Scripted: {
        if (s.fileNames.empty())
            return {};
        QString name = s.fileNames.front();
        s.fileNames.pop_front();
        return name;
    }
    case Messages::Mode::Headless:
        break;
    }
    qInfo().noquote() << "file dialog not shown (headless):" << title;
    return {};
}

QString Messages::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    return askFile(false, title, folder, filter);
}

QString Messages::saveFileName(const QString& title, const QString& folder, const QString& filter)
{
    return askFile(true, title, folder, filter);
}

MessageAnswer Messages::cancelAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel: break;
    }
    return MessageAnswer::Cancel;
}

void Messages::setStopping(bool stopping)
{
    State& s = state();
    // The flag goes up before the open boxes close: a handler released by the closing may ask its
    // next question at once, and that one must already be answered as cancelled.
    s.stopping = stopping;
    if (stopping && s.desktopCancel && mode() == Mode::Desktop)
        s.desktopCancel();
}

bool Messages::stopping()
{
    return state().stopping;
}

void Messages::scriptAnswers(std::deque<MessageAnswer> answers)
{
    setMode(Mode::Scripted);
    // Replaces what was left of an earlier script; the recorded messages stay until clearShown().
    state().answers = std::move(answers);
}

void Messages::scriptFileNames(std::deque<QString> names)
{
    setMode(Mode::Scripted);
    state().fileNames = std::move(names);
}

// Refers to the live list, which later scripted messages extend; copy it to keep a snapshot.
const std::vector<MessageRecord>& Messages::shown()
{
    return state().shown;
}

void Messages::clearShown()
{
    state().shown.clear();
}

void Messages::installDesktop(DesktopShow show, DesktopFile file, DesktopCancel cancelOpen)
{
    // Without a cancelOpen function, setStopping still refuses new boxes but leaves open ones
    // alone.
    state().desktopShow = std::move(show);
    state().desktopFile = std::move(file);
    state().desktopCancel = std::move(cancelOpen);
}

} // namespace lv
