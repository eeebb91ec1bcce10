// What the windows of the programs under test show, read as a screen reader reads it: through the desktop's
// accessibility bus (AT-SPI over D-Bus), which Qt serves for every widget. Each test gets its own session bus
// (a dbus-daemon that activates nothing) and its own accessibility bus started by at-spi-bus-launcher on
// that session bus, in a runtime folder of its own; the programs under test join them through the
// environment that `addTo` gives them.
//
// The accessible tree of a program is walked over D-Bus with QtDBus: the program is found on the
// accessibility bus by its process id, its windows by their titles, and every name and text
// below a window is collected.
#pragma once

#include "tests/support/PrivateHome.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <functional>
#include <sys/prctl.h>

namespace lv::test {

// One object of a program's accessible tree: the bus name of its program and its path.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};

inline const QDBusArgument& operator>>(const QDBusArgument& argument, AccessibleRef& ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}
inline QDBusArgument& operator<<(QDBusArgument& argument, const AccessibleRef& ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

} // namespace lv::test

Q_DECLARE_METATYPE(lv::test::AccessibleRef)

namespace lv::test {

// What an accessible object shows: its role ("push button", "label", "table cell"...), its name, and its
// text where it is a text field.
struct AccessibleNode {
    AccessibleRef ref;
    QString role;
    QString name;
    QString text;
    int depth = 0;
};

class AccessibilityBus {
public:
    // Starts the buses for programs shown on `display`; `ok()` tells whether both run.
    explicit AccessibilityBus(const QString& display)
    {
        qDBusRegisterMetaType<AccessibleRef>();
        qDBusRegisterMetaType<QList<AccessibleRef>>();
        qDBusRegisterMetaType<QList<uint>>();
        const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
        if (!runtime_.isValid() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !QFile::exists(launcher))
            return;
        // A session bus that starts no service of its own: nothing of the desktop joins the test.
        const QString config = runtime_.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir="
                   + runtime_.path().toUtf8()
                   + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LUMIVOLTA_HOME")); // the buses are not programs of the suite
        env.insert(privateHome(runtime_.filePath(QStringLiteral("home"))));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory")); // no settings daemon
        // The buses end with the test, also when it dies (the registry ends with the accessibility bus).
        for (QProcess* p : {&session_, &launcher_})
            p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        session_.setProcessEnvironment(env);
        session_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address")});
        if (!QTest::qWaitFor([&] { return session_.canReadLine() || session_.state() == QProcess::NotRunning; }, 15000)
            || !session_.canReadLine())
            return;
        sessionAddress_ = QString::fromUtf8(session_.readLine()).trimmed();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress_);
        launcher_.setProcessEnvironment(env);
        launcher_.start(launcher, {QStringLiteral("--launch-immediately")});
        const QString name = QUuid::createUuid().toString(QUuid::Id128);
        QDBusConnection session = QDBusConnection::connectToBus(sessionAddress_, QStringLiteral("session-") + name);
        QString address;
        (void)QTest::qWaitFor([&] {
            const QDBusReply<QString> reply = session.call(
                QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                               QStringLiteral("GetAddress")));
            if (reply.isValid())
                address = reply.value();
            return !address.isEmpty() || launcher_.state() == QProcess::NotRunning;
        }, 15000);
        QDBusConnection::disconnectFromBus(QStringLiteral("session-") + name);
        if (address.isEmpty())
            return;
        busName_ = QStringLiteral("a11y-") + name;
        a11y_ = QDBusConnection::connectToBus(address, busName_);
    }
    ~AccessibilityBus()
    {
        if (!busName_.isEmpty())
            QDBusConnection::disconnectFromBus(busName_);
        // The launcher ends its accessibility bus, and with it the registry that bus started.
        for (QProcess* p : {&launcher_, &session_}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill(), p->waitForFinished(2000);
        }
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool ok() const { return a11y_.isConnected(); }

    // What a program started with `env` needs to serve its accessible tree on these buses.
    void addTo(QProcessEnvironment& env) const
    {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress_);
        // Served whether or not a screen reader says it listens.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    }

    // The bus name of the program with process id `pid`; empty while it has not joined.
    QString serviceOf(qint64 pid) const
    {
        const QDBusReply<QStringList> names = a11y_.interface()->registeredServiceNames();
        for (const QString& name : names.value())
            if (name.startsWith(QLatin1Char(':')) && a11y_.interface()->servicePid(name).value() == uint(pid))
                return name;
        return {};
    }

    // The top-level objects of a program (its windows) with their names (the windows' titles).
    QList<std::pair<AccessibleRef, QString>> windows(const QString& service) const
    {
        QList<std::pair<AccessibleRef, QString>> list;
        for (const AccessibleRef& ref : children({service, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))}))
            list.append({ref, property(ref, "org.a11y.atspi.Accessible", "Name").toString()});
        return list;
    }

    // What shows below `top` (itself included), depth first, at most `limit` objects: objects that are not
    // on the screen are left out with everything below them. With `lists`, the items of a list box are
    // read too, which a screen reader offers whether or not the list is open (long lists make it slow).
    QList<AccessibleNode> tree(const AccessibleRef& top, bool lists = false, int limit = 3000) const
    {
        QList<AccessibleNode> nodes;
        std::function<void(const AccessibleRef&, int, bool)> walk = [&](const AccessibleRef& ref, int depth, bool listed) {
            if (nodes.size() >= limit || (!listed && !showing(ref)))
                return;
            AccessibleNode node;
            node.ref = ref;
            node.depth = depth;
            node.role = call<QString>(ref, "org.a11y.atspi.Accessible", "GetRoleName");
            // One property at a time: Qt's bridge of this version ends the program on a GetAll.
            node.name = property(ref, "org.a11y.atspi.Accessible", "Name").toString();
            if (node.role == QLatin1String("text") || node.role == QLatin1String("entry"))
                node.text = call<QString>(ref, "org.a11y.atspi.Text", "GetText", {0, -1});
            nodes.append(node);
            const bool list = node.role == QLatin1String("combo box");
            if (list && !lists)
                return;
            for (const AccessibleRef& child : children(ref))
                walk(child, depth + 1, listed || list);
        };
        walk(top, 0, false);
        return nodes;
    }

    // What shows in the window of `pid` titled `title` (tree); empty while the program has no such window
    // on the bus.
    QList<AccessibleNode> window(qint64 pid, const QString& title, bool lists = false) const
    {
        const QString service = serviceOf(pid);
        if (!service.isEmpty())
            for (const auto& [ref, name] : windows(service))
                if (name == title)
                    return tree(ref, lists);
        return {};
    }

    // Every name and text of `nodes`, each once, in order.
    static QStringList texts(const QList<AccessibleNode>& nodes)
    {
        QStringList all;
        for (const AccessibleNode& node : nodes)
            for (const QString& s : {node.name, node.text})
                if (!s.isEmpty() && !all.contains(s))
                    all << s;
        return all;
    }

    // Where an object stands on the screen.
    QRect extents(const AccessibleRef& ref) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path.path(), QStringLiteral("org.a11y.atspi.Component"),
                                                              QStringLiteral("GetExtents"));
        message.setArguments({uint(0)}); // screen coordinates
        const QDBusMessage reply = a11y_.call(message, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        int x = 0, y = 0, w = 0, h = 0;
        const QDBusArgument box = reply.arguments().constFirst().value<QDBusArgument>();
        box.beginStructure();
        box >> x >> y >> w >> h;
        box.endStructure();
        return QRect(x, y, w, h);
    }

private:
    // Whether the object is on the screen (the state "showing", bit 25 of the state set).
    bool showing(const AccessibleRef& ref) const
    {
        const QList<uint> states = call<QList<uint>>(ref, "org.a11y.atspi.Accessible", "GetState");
        return !states.isEmpty() && (states.constFirst() & (1u << 25)) != 0;
    }
    QList<AccessibleRef> children(const AccessibleRef& ref) const
    {
        return call<QList<AccessibleRef>>(ref, "org.a11y.atspi.Accessible", "GetChildren");
    }
    template <typename T>
    T call(const AccessibleRef& ref, const char* interface, const char* method, const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path.path(), QLatin1String(interface), QLatin1String(method));
        message.setArguments(arguments);
        const QDBusReply<T> reply = a11y_.call(message, QDBus::Block, 10000);
        return reply.isValid() ? reply.value() : T{};
    }
    QVariant property(const AccessibleRef& ref, const char* interface, const char* name) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Get"));
        message.setArguments({QLatin1String(interface), QLatin1String(name)});
        const QDBusReply<QDBusVariant> reply = a11y_.call(message, QDBus::Block, 10000);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    QTemporaryDir runtime_;
    QProcess session_;
    QProcess launcher_;
    QString sessionAddress_;
    QString busName_;
    QDBusConnection a11y_{QString()};
};

} // namespace lv::test
