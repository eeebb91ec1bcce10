// Service events by signal, event-log entries by syslog, and the stop of the unit through systemctl.
#include "platform/system/Service.h"

#include "platform/LvError.h"
#include "platform/system/Processes.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

namespace lv {

namespace {

// SIGINT (Ctrl-C, or a script's interrupt, even where the starting shell had it ignored) stops like SIGTERM.
constexpr std::array<int, 4> caughtSignals{SIGTERM, SIGINT, SIGUSR1, SIGUSR2};

// State shared with the signal handler: it only reads the pipe's write end.
volatile sig_atomic_t g_signalWriteFd = -1;
volatile sig_atomic_t g_stopSignalled = 0;
int g_signalReadFd = -1;
Service* g_signalOwner = nullptr;
bool g_readingSignals = false;
std::array<struct sigaction, caughtSignals.size()> g_previousActions{};

Service::EventWriter g_eventWriter;

extern "C" void onServiceSignal(int number)
{
    const int savedErrno = errno;
    if (number == SIGTERM || number == SIGINT)
        g_stopSignalled = 1;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe drops the signal; the reader is then already behind with the same kind of news.
    [[maybe_unused]] const ssize_t written = ::write(g_signalWriteFd, &byte, 1);
    errno = savedErrno;
}

void writeSyslog(int priority, const QString& identifier, const QString& line)
{
    // openlog keeps the pointer to the identifier, so the bytes live here until the next change.
    static QByteArray openedAs;
    static bool opened = false;
    const QByteArray wanted = identifier.toUtf8();
    if (!opened || openedAs != wanted) {
        if (opened)
            ::closelog();
        openedAs = wanted;
        ::openlog(openedAs.constData(), LOG_PID, Service::runsAsService() ? LOG_DAEMON : LOG_USER);
        opened = true;
    }
    ::syslog(priority, "%s", line.toUtf8().constData());
}

} // namespace

Service::Service(QObject* parent)
    : QObject(parent), displayName_(QCoreApplication::applicationName())
{
}

Service::~Service()
{
    releaseSignals();
}

bool Service::runsAsService()
{
    return !unitName().isEmpty();
}

QString Service::unitName()
{
    return qEnvironmentVariable("LUMIVOLTA_SERVICE");
}

QString Service::displayName() const
{
    return displayName_;
}

void Service::setDisplayName(const QString& name)
{
    displayName_ = name;
}

bool Service::stopSignalled()
{
    return g_stopSignalled != 0;
}

bool Service::catchSignals()
{
    if (g_signalOwner == this)
        return true;
    if (g_signalOwner) {
        qWarning("Service::catchSignals: the signals are already caught by another object");
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("pipe2: %s", strerror(errno));
        return false;
    }
    g_signalReadFd = fds[0];
    g_signalWriteFd = fds[1];
    g_signalOwner = this;
    notifier_ = new QSocketNotifier(g_signalReadFd, QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { guardBoundary("Service::signal", [this] { readSignals(); }); });

    struct sigaction action {};
    action.sa_handler = onServiceSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < caughtSignals.size(); ++i) {
        if (::sigaction(caughtSignals[i], &action, &g_previousActions[i]) != 0) {
            qWarning("sigaction(%d): %s", caughtSignals[i], strerror(errno));
            for (size_t j = 0; j < i; ++j)
                ::sigaction(caughtSignals[j], &g_previousActions[j], nullptr);
            closeSignalPipe();
            return false;
        }
    }
    return true;
}

void Service::releaseSignals()
{
    if (g_signalOwner != this)
        return;
    for (size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &g_previousActions[i], nullptr);
    closeSignalPipe();
}

void Service::closeSignalPipe()
{
    // Inside readSignals the notifier is the sender of the signal being handled: it goes later.
    notifier_->setEnabled(false);
    notifier_->disconnect();
    if (g_readingSignals)
        notifier_->deleteLater();
    else
        delete notifier_;
    notifier_ = nullptr;
    const int writeFd = g_signalWriteFd;
    g_signalWriteFd = -1;
    ::close(writeFd);
    ::close(g_signalReadFd);
    g_signalReadFd = -1;
    g_signalOwner = nullptr;
}

void Service::readSignals()
{
    g_readingSignals = true;
    const auto done = qScopeGuard([] { g_readingSignals = false; });
    unsigned char bytes[64];
    ssize_t count;
    while ((count = ::read(g_signalReadFd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            switch (bytes[i]) {
            case SIGTERM:
            case SIGINT: emit stopRequested(); break;
            case SIGUSR1: emit pauseRequested(); break;
            case SIGUSR2: emit continueRequested(); break;
            default: break;
            }
            // A handler may have ended the catching (the stop ends the program).
            if (g_signalOwner != this)
                return;
        }
    }
}

QString Service::eventLine(Integer type, Long number, const QString& text)
{
    return QStringLiteral("[type %1, event %2] %3").arg(type).arg(number).arg(text);
}

int Service::eventPriority(Integer type)
{
    switch (type) {
    case 1: return LOG_ERR;
    case 2:
    case 16: return LOG_WARNING;
    case 4:
    case 8: return LOG_INFO;
    default: return LOG_NOTICE;
    }
}

void Service::logEvent(Integer type, Long number, const QString& text) const
{
    const QString line = eventLine(type, number, text);
    if (g_eventWriter)
        g_eventWriter(eventPriority(type), displayName_, line);
    else
        writeSyslog(eventPriority(type), displayName_, line);
}

bool Service::stopUnitWithoutWaiting() const
{
    const QString unit = unitName();
    if (unit.isEmpty())
        return false;
    // "--" ends the options, so whatever the variable holds is taken as a unit name.
    return Processes::start(QStringLiteral("systemctl"), {QStringLiteral("stop"), QStringLiteral("--no-block"), QStringLiteral("--"), unit}) != 0;
}

void Service::setEventWriter(EventWriter writer)
{
    g_eventWriter = std::move(writer);
}

} // namespace lv
