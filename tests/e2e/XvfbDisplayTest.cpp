// The tests' private display keeps its state when its last client leaves: a server that reset then would
// refuse the clients arriving during the reset, as a program started just after an xdotool call.
#include "tests/e2e/XvfbDisplay.h"

#include <gtest/gtest.h>

namespace {

// The root window's property `name` as a number, set first when `value` is given; nullopt when unset or
// when the display refused the connection.
std::optional<uint32_t> rootProperty(const QString& display, const char* name, std::optional<uint32_t> value = {})
{
    xcb_connection_t* c = xcb_connect(display.toUtf8().constData(), nullptr);
    std::optional<uint32_t> result;
    if (xcb_connection_has_error(c) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (value)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &*value);
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (p && xcb_get_property_value_length(p) == 4)
            result = *static_cast<const uint32_t*>(xcb_get_property_value(p));
        std::free(p);
        std::free(atom);
    }
    xcb_disconnect(c);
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

} // namespace
