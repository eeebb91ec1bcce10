// The hand-over between copies of the main program: the running copy answers on a per-user local socket
// named after its program and the topic "LumivoltaDDE", and a second copy sends it one execute command
// ("Show" or "close") and ends.
//
// The socket lives in a folder only this user can enter ($XDG_RUNTIME_DIR/lumivolta, else
// <temp>/lumivolta-<uid>, mode 0700, checked to be ours), is itself user-only, and the server drops peers
// of another user id. A socket file left behind by a copy that died is cleaned up when the next copy
// starts answering.
//
// On the wire a command is a 4-byte big-endian length and the UTF-8 text; the server acknowledges each
// command with one byte and then acts on it from the event loop, so a "close" is acknowledged even though
// it ends the server. Every command is acknowledged, also those that do nothing.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace lv {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 5000; // the classic DDE link time-out
    static constexpr int MaxCommandBytes = 4096;

    explicit SingleInstance(const QString& application, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts answering. False when another copy already answers under this name (that copy is left
    // alone), or when the socket folder is unsafe or the socket cannot be made (logged).
    bool listen();
    // Stops answering, so a command sent afterwards cannot reach this copy.
    void close();
    bool isListening() const;

    // Client side. True when a copy of `application` answers.
    static bool isRunning(const QString& application);
    // Sends one execute command to the copy that answers, waiting up to `timeoutMs` for each step.
    // True when a copy was there to take it; false (and the command lost) when none answers.
    static bool sendCommand(const QString& application, const QString& command, int timeoutMs = DefaultTimeoutMs);

    // Where the socket of `application` lives; empty when the folder is missing and cannot be made safe.
    static QString socketPath(const QString& application);

signals:
    // The command "Show" arrived (compared exactly, letter case included).
    void showRequested();
    // The command "close" arrived (compared exactly).
    void closeRequested();

private:
    void acceptConnections();
    void readCommands(QLocalSocket* socket);
    void execute(const QString& command);

    QString application_;
    QLocalServer* server_ = nullptr;
};

} // namespace lv
