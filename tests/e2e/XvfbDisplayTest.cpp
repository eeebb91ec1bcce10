// The tests' private display keeps its state when its last client leaves: a server that reset then would
// refuse the clients arriving during the reset, as a program started just after an xdotool call. Every
// close it sends reaches the window, also when it hangs up at once. A window that goes while the windows
// of a process are looked for does not hide the others.
#include "tests/e2e/XvfbDisplay.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The root window's property `name` as a number, set first when `value` is given; nullopt when unset or
// when the display refused the connection.
std::optional<uint32_t> rootProperty(const QString& display, const char* name, std::optional<uint32_t> value = {})
{
    const lv::test::XConnection x(display);
    if (!x.ok())
        return std::nullopt;
    const xcb_atom_t atom = x.atom(name);
    if (value)
        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, x.root(), atom, XCB_ATOM_CARDINAL, 32, 1, &*value);
    std::optional<uint32_t> result;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(x.get(), xcb_get_property(x.get(), 0, x.root(), atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    if (p && xcb_get_property_value_length(p) == 4)
        result = *static_cast<const uint32_t*>(xcb_get_property_value(p));
    std::free(p);
    return result;
}

TEST(XvfbDisplay, KeepsItsStateWhenItsLastClientLeaves)
{
    lv::test::XvfbDisplay display(320, 240);
    ASSERT_TRUE(display.ok()) << qPrintable(display.report());
    ASSERT_EQ(rootProperty(display.name(), "LV_TEST_MARK", 47), 47u);
    // A reset would come as the last client left; the next client would find the property gone.
    QTest::qWait(300);
    EXPECT_EQ(rootProperty(display.name(), "LV_TEST_MARK"), 47u);
    EXPECT_TRUE(display.running());
}

TEST(XvfbDisplay, EveryCloseItSendsReachesTheWindow)
{
    lv::test::XvfbDisplay display(320, 240);
    ASSERT_TRUE(display.ok()) << qPrintable(display.report());
    // A window of a program that stays connected; the closes come to the program that made it.
    lv::test::XConnection program(display.name());
    ASSERT_TRUE(program.ok());
    const xcb_window_t window = xcb_generate_id(program.get());
    xcb_create_window(program.get(), XCB_COPY_FROM_PARENT, window, program.root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    ASSERT_TRUE(program.sync());
    // Each close is sent on a connection of its own that ends right after it: the way a lost close looks.
    constexpr int kCloses = 200;
    for (int i = 0; i < kCloses; ++i)
        ASSERT_TRUE(display.closeWindow(QString::number(window)));
    int received = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(program.get())) {
            received += (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE;
            std::free(event);
        }
        return received == kCloses;
    }, 5000)) << received << " of " << kCloses << " closes arrived";
}

// A shown window of process `pid`, with a title and a class as a program's window has.
xcb_window_t showWindowOf(const lv::test::XConnection& x, uint32_t pid)
{
    const xcb_window_t window = xcb_generate_id(x.get());
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      0, nullptr);
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 6, "Dialog");
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 12, "test\0Dialog");
    xcb_map_window(x.get(), window);
    return window;
}

TEST(XvfbDisplay, WindowsGoingDuringASearchDoNotHideTheOthers)
{
    lv::test::XvfbDisplay display(320, 240);
    ASSERT_TRUE(display.ok()) << qPrintable(display.report());
    constexpr uint32_t kPid = 4242;
    lv::test::XConnection program(display.name());
    ASSERT_TRUE(program.ok());
    const QString kept = QString::number(showWindowOf(program, kPid));
    ASSERT_TRUE(program.sync());
    // Meanwhile the process's dialogs come and go, as a box just answered does.
    std::atomic<bool> searching{true};
    std::thread dialogs([&] {
        const lv::test::XConnection x(display.name());
        while (searching) {
            const xcb_window_t dialog = showWindowOf(x, kPid);
            xcb_destroy_window(x.get(), dialog);
            x.sync();
        }
    });
    int lost = 0;
    for (int i = 0; i < 30; ++i)
        lost += !display.windowsOf(kPid).contains(kept);
    searching = false;
    dialogs.join();
    EXPECT_EQ(lost, 0) << "of 30 searches";
}

} // namespace
