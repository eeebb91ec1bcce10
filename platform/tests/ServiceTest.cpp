/*
 * Checks how a service object turns process signals into Qt signals, writes event log entries and
 * asks for its own unit to be stopped. Signals are raised in the test process itself and reach the
 * connected slots only once the event loop runs. Catching is exclusive to one object at a time,
 * and the object's destruction restores the earlier handlers. For the log and the stop request the
 * tests install a writer and a starter that record the calls, and both must be reset before the
 * vectors they fill go out of scope.
 */
#include "platform/system/Processes.h"
#include "tests/support/ScopedEnvironment.h"
#include "platform/system/Service.h"

#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <syslog.h>

using namespace lv;
using lv::test::ScopedEnvironment;

namespace {

// Counts the requests that arrived. The thread flag starts true and stays false after a single
// delivery on another thread.
struct Received {
    int stops = 0;
    int pauses = 0;
    int continues = 0;
    bool onGuiThread = true;
};

// The slots keep a reference to received, so it must outlive the connections or be disconnected
// first. They are connected without a context object and therefore run directly in the emitting
// thread, which makes the thread check meaningful.
void watch(Service& service, Received& received)
{
    auto note = [&received](int Received::*counter) {
        // The member pointer is captured by value because the parameter is gone when the slot
        // runs.
        return [&received, counter] {
            ++(received.*counter);
            received.onGuiThread = received.onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    };
    QObject::connect(&service, &Service::stopRequested, note(&Received::stops));
    QObject::connect(&service, &Service::pauseRequested, note(&Received::pauses));
    QObject::connect(&service, &Service::continueRequested, note(&Received::continues));
}

// A volatile sig_atomic_t is the type a signal handler may write to portably.
volatile sig_atomic_t g_earlierHandlerRan = 0;
extern "C" void earlierHandler(int) { g_earlierHandlerRan = 1; }

} // namespace

TEST(Service, SignalsBecomeQtSignalsOnTheGuiThread)
{
    struct Case {
        int signal;
        Received expected;
    };
    // The numbers are the expected stops, pauses and continues, so each signal must raise its own
    // request and neither of the others.
    const Case cases[] = {{SIGTERM, {1, 0, 0}}, {SIGUSR1, {0, 1, 0}}, {SIGUSR2, {0, 0, 1}}};
    Service service;
    ASSERT_TRUE(service.catchSignals());
    for (const Case& c : cases) {
        Received received;
        watch(service, received);
        // In a single thread raise returns only after the handler has run, so the zero counts
        // below are no matter of timing.
        ASSERT_EQ(::raise(c.signal), 0);
        // The handler only noted the signal; the work waits for the event loop.
        EXPECT_EQ(received.stops + received.pauses + received.continues, 0);
        // Several passes leave room for the notice to travel through the event loop, and would
        // also reveal a request delivered twice.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(received.stops, c.expected.stops) << c.signal;
        EXPECT_EQ(received.pauses, c.expected.pauses) << c.signal;
        EXPECT_EQ(received.continues, c.expected.continues) << c.signal;
        EXPECT_TRUE(received.onGuiThread);
        // The counters end with this pass of the loop, and a slot left connected would write to
        // them in the next one.
        QObject::disconnect(&service, nullptr, nullptr, nullptr);
    }
}

TEST(Service, OneObjectCatchesAtATimeAndGivesTheSignalsBack)
{
    struct sigaction earlier {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction before {};
    // The handler is in place before the service catches anything, so there is something
    // recognisable to give back. The previous action is saved and restored later in the test.
    ASSERT_EQ(::sigaction(SIGUSR1, &earlier, &before), 0);
    {
        // The block ends the life of the first object, which is what gives the signals back.
        Service first;
        ASSERT_TRUE(first.catchSignals());
        Service second;
        EXPECT_FALSE(second.catchSignals());
        ::raise(SIGUSR1);
        EXPECT_EQ(g_earlierHandlerRan, 0);
    }
    ::raise(SIGUSR1);
    // Had the handler not been restored, the default action of SIGUSR1 would have ended the test
    // process.
    EXPECT_EQ(g_earlierHandlerRan, 1);
    ::sigaction(SIGUSR1, &before, nullptr);

    // The next object can catch them again.
    Service next;
    Received received;
    watch(next, received);
    ASSERT_TRUE(next.catchSignals());
    ::raise(SIGUSR2);
    QCoreApplication::processEvents();
    EXPECT_EQ(received.continues, 1);
}

TEST(Service, AStopHandlerMayEndTheServiceObject)
{
    auto* service = new Service;
    ASSERT_TRUE(service->catchSignals());
    // The slot deletes the sender in the middle of its own emission, so the service may not use
    // its members after emitting.
    QObject::connect(service, &Service::stopRequested, [service] { delete service; });
    ::raise(SIGTERM);
    ::raise(SIGTERM); // the second one finds nobody listening any more
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Deferred deletions are not carried out by processEvents outside a running event loop, so
    // they are flushed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The signals are free to be caught again.
    Service next;
    EXPECT_TRUE(next.catchSignals());
}

TEST(Service, EventLogEntriesCarryTypeNumberAndText)
{
    struct Entry {
        int priority;
        QString identifier;
        QString line;
    };
    std::vector<Entry> written;
    Service::setEventWriter([&](int priority, const QString& identifier, const QString& line) { written.push_back({priority, identifier, line}); });
    Service service;
    service.setDisplayName(QStringLiteral("Lumivolta"));
    service.logEvent(1, 109, QStringLiteral("Service Paused"));
    service.logEvent(4, 110, QStringLiteral("Service Continued"));
    // 109 is not a known type, so the entry falls back to LOG_NOTICE. The brackets at the start of
    // the text are passed through unchanged.
    service.logEvent(109, 1, QStringLiteral("[6] Overflow"));
    // The writer refers to the local vector, so it is removed before the first ASSERT that could
    // leave the test.
    Service::setEventWriter(nullptr);

    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].line, QStringLiteral("[type 1, event 109] Service Paused"));
    EXPECT_EQ(written[0].priority, LOG_ERR);
    EXPECT_EQ(written[0].identifier, QStringLiteral("Lumivolta"));
    EXPECT_EQ(written[1].line, QStringLiteral("[type 4, event 110] Service Continued"));
    EXPECT_EQ(written[1].priority, LOG_INFO);
    EXPECT_EQ(written[2].line, QStringLiteral("[type 109, event 1] [6] Overflow"));
    EXPECT_EQ(written[2].priority, LOG_NOTICE);

    const std::pair<Integer, int> priorities[] = {{1, LOG_ERR}, {2, LOG_WARNING}, {4, LOG_INFO}, {8, LOG_INFO}, {16, LOG_WARNING}, {0, LOG_NOTICE}};
    for (const auto& [type, priority] : priorities)
        EXPECT_EQ(Service::eventPriority(type), priority) << type;
}

TEST(Service, NetStopStopsTheUnitWithoutWaitingOnlyWhenRunningAsAService)
{
    std::vector<ProcessStart> started;
    // Records the start instead of running anything, and returns 7 as the process number so that
    // the start counts as successful.
    Processes::setStarter([&](const ProcessStart& s) { started.push_back(s); return qint64(7); });
    Service service;
    {
        ScopedEnvironment unset("LUMIVOLTA_SERVICE", QByteArray());
        EXPECT_FALSE(Service::runsAsService());
        EXPECT_FALSE(service.stopUnitWithoutWaiting());
        EXPECT_TRUE(started.empty());
    }
    {
        ScopedEnvironment set("LUMIVOLTA_SERVICE", "lumivolta.service");
        EXPECT_TRUE(Service::runsAsService());
        EXPECT_TRUE(service.stopUnitWithoutWaiting());
    }
    Processes::setStarter(nullptr);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, QStringLiteral("systemctl"));
    // With --no-block systemctl returns at once, as a service waiting for its own stop would hold
    // that stop up. The -- ends the options, so the unit name cannot be taken for one.
    EXPECT_EQ(started[0].arguments, (QStringList{QStringLiteral("stop"), QStringLiteral("--no-block"), QStringLiteral("--"), QStringLiteral("lumivolta.service")}));
}
