/*
 * Runs the window registry through a fake window registered as "Form5" with flag number 5,
 * checking after each step that the registry's pointer and the FormOpen flag agree. The fixture
 * registers a counting factory before each test and resets the registry afterwards, so a test
 * starts with nothing loaded. Tests steer the window through its refusal switch and close
 * callback, which lets them look at the registry's state in the middle of a close. Several read a
 * window after its unload, so they depend on destruction being deferred.
 */
#include "platform/FormOpen.h"
#include "platform/WaitingEvents.h"
#include "platform/gui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// A window whose close handler can refuse, and which counts its closes.
class TestWindow : public QWidget {
public:
    bool refuse = false;
    int closeEvents = 0;
    // Runs after the count and before refuse is read, so it sees the registry in mid-close.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        if (onClose)
            onClose();
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

class WindowRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory captures the fixture, so it must not be called once the test is over.
        WindowRegistry::define(QStringLiteral("Form5"), [this] {
            ++builds;
            return last = new TestWindow;
        }, 5);
    }
    void TearDown() override
    {
        WindowRegistry::reset();
        // Deletions posted with deleteLater would otherwise wait for an event loop that these
        // tests mostly never start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int builds = 0;
    TestWindow* last = nullptr;
};

} // namespace

TEST_F(WindowRegistryTest, AWindowIsBuiltOnFirstUseAndFormOpenFollowsIt)
{
    EXPECT_EQ(WindowRegistry::loaded(QStringLiteral("Form5")), nullptr);
    EXPECT_FALSE(FormOpen::isSet(5));
    QWidget* window = WindowRegistry::load(QStringLiteral("Form5"));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible()); // loaded, not shown
    EXPECT_TRUE(FormOpen::isSet(5));
    EXPECT_EQ(WindowRegistry::show(QStringLiteral("Form5")), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(builds, 1);

    EXPECT_TRUE(WindowRegistry::unload(QStringLiteral("Form5")));
    EXPECT_FALSE(FormOpen::isSet(5));
    EXPECT_EQ(WindowRegistry::loaded(QStringLiteral("Form5")), nullptr);
    // Comparing addresses proves a new window only while the old one still holds its memory; a
    // freed address could be handed out again.
    EXPECT_NE(WindowRegistry::load(QStringLiteral("Form5")), window); // a fresh one
    EXPECT_EQ(builds, 2);
}

TEST_F(WindowRegistryTest, WindowsThatWereNeverLoadedAreSimplyAbsent)
{
    // True means that nothing is left loaded, not that a window was closed, so unknown names
    // succeed too.
    EXPECT_TRUE(WindowRegistry::unload(QStringLiteral("Form5")));
    EXPECT_TRUE(WindowRegistry::unload(QStringLiteral("NotDefined")));
    EXPECT_EQ(WindowRegistry::load(QStringLiteral("NotDefined")), nullptr);
    EXPECT_EQ(builds, 0);
}

TEST_F(WindowRegistryTest, AWindowMayRefuseToCloseAndKeepsItsFlag)
{
    auto* window = static_cast<TestWindow*>(WindowRegistry::load(QStringLiteral("Form5")));
    window->refuse = true;
    // Starts true so that the check below fails if the close handler never runs.
    bool flagDuringClose = true;
    window->onClose = [&] { flagDuringClose = FormOpen::isSet(5); };
    EXPECT_FALSE(WindowRegistry::unload(QStringLiteral("Form5")));
    EXPECT_FALSE(flagDuringClose); // cleared while the close handler runs, as the unload begins
    EXPECT_TRUE(FormOpen::isSet(5));
    EXPECT_EQ(WindowRegistry::loaded(QStringLiteral("Form5")), window);

    window->refuse = false;
    EXPECT_TRUE(WindowRegistry::unload(QStringLiteral("Form5")));
    // One refused close and one accepted close make two events.
    EXPECT_EQ(window->closeEvents, 2);
}

TEST_F(WindowRegistryTest, TheUsersCloseUnloadsLikeAnyOther)
{
    QWidget* window = WindowRegistry::show(QStringLiteral("Form5"));
    // No unload is called here: the registry has to notice the accepted close by itself.
    ASSERT_TRUE(window->close());
    EXPECT_FALSE(FormOpen::isSet(5));
    EXPECT_EQ(WindowRegistry::loaded(QStringLiteral("Form5")), nullptr);
}

TEST_F(WindowRegistryTest, UnloadFromTheWindowsOwnHandlerDestroysItOnlyAfterTheHandler)
{
    auto* window = static_cast<TestWindow*>(WindowRegistry::show(QStringLiteral("Form5")));
    auto* button = new QPushButton(QStringLiteral("OK"), window);
    QPointer<QWidget> watched(window);
    bool usedAfterUnload = false;
    // The handler unloads its own window, lets waiting events run, and then still uses its window.
    QObject::connect(button, &QPushButton::clicked, window, [&, window, button] {
        // The close handler asking for the unload again finds it under way.
        window->onClose = [] { EXPECT_TRUE(WindowRegistry::unload(QStringLiteral("Form5"))); };
        // The inner unload, made from the close handler, must also return true without sending a
        // second close event; the count of 1 below checks that.
        EXPECT_TRUE(WindowRegistry::unload(QStringLiteral("Form5")));
        // Destroying the window during these events would also destroy its child button and leave
        // both captured pointers dangling.
        letWaitingEventsRun();
        usedAfterUnload = button->text() == QStringLiteral("OK") && window->closeEvents == 1;
    });
    // Click from inside the running event loop, as a user would.
    QEventLoop loop;
    QTimer::singleShot(0, button, [button] { button->click(); });
    // Queued after the click. Even if it fires while the handler lets events run, exec returns
    // only after the handler has.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(usedAfterUnload);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(WindowRegistryTest, AWindowBeingBuiltIsNotBuiltTwiceAndShowsWhenDone)
{
    // A non-null marker that is never dereferenced, so the null seen later can only come from the
    // nested show.
    QWidget* nested = reinterpret_cast<QWidget*>(1);
    WindowRegistry::define(QStringLiteral("Form1"), [&] {
        // The load lets events run; a tray double click arrives meanwhile.
        nested = WindowRegistry::show(QStringLiteral("Form1"));
        return new QWidget;
    }, 1);
    QWidget* window = WindowRegistry::load(QStringLiteral("Form1"));
    EXPECT_EQ(nested, nullptr);
    ASSERT_NE(window, nullptr);
    // Only load was called from outside, so the visibility comes from the show requested during
    // the build.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(FormOpen::isSet(1));
}

TEST_F(WindowRegistryTest, AWindowDeletedWithoutClosingIsForgotten)
{
    // A direct delete bypasses closeEvent, so the registry must learn of the loss in another way.
    delete WindowRegistry::load(QStringLiteral("Form5"));
    EXPECT_FALSE(FormOpen::isSet(5));
    EXPECT_EQ(WindowRegistry::loaded(QStringLiteral("Form5")), nullptr);
}

TEST_F(WindowRegistryTest, TheProgramOutlivesItsLastWindow)
{
    // This is an application-wide setting, which Qt turns on by default.
    WindowRegistry::keepRunningWithoutWindows();
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}
