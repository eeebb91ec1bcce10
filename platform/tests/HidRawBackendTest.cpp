/*
 * Runs the hidraw backend on a temporary folder that stands in for the sys and dev trees, so no
 * adapter has to be plugged in. Devices are found through their entries under sys, opened through
 * the node of the same name under dev, and sized from the report descriptor. The nodes are plain
 * files, which is enough to open them but not to exchange reports.
 */
#include "platform/io/HidRawBackend.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

using namespace lv;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray a;
    // The values come as int so that bytes above 127 can be written as they are; the cast keeps
    // the low eight bits.
    for (int v : values)
        a.append(char(v));
    return a;
}

// A vendor-defined adapter with one feature report of 46 data bytes and no report ids.
const QByteArray adapterDescriptor = bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
                                            0x75, 0x08, 0x95, 0x2E, 0x09, 0x01, 0xB1, 0x02, 0xC0});

// Lays out <root>/sys/class/hidraw/<name>/device/report_descriptor and, when asked, <root>/dev/<name>.
void addHidraw(const test::TempProgramFolder& root, const QString& name, const QByteArray& descriptor, bool node = true)
{
    root.write(QStringLiteral("sys/class/hidraw/%1/device/report_descriptor").arg(name), descriptor);
    if (node)
        root.write(QStringLiteral("dev/%1").arg(name), "");
}

} // namespace

TEST(HidRawBackend, DevicesAreListedInKernelOrder)
{
    test::TempProgramFolder root;
    // Created out of order on purpose. Sorted as text, hidraw10 would come before hidraw2, so the
    // number has to be compared as a number.
    for (const char* name : {"hidraw10", "hidraw2", "hidraw0"})
        addHidraw(root, QString::fromLatin1(name), adapterDescriptor);
    HidRawBackend backend(root.file(QStringLiteral("sys")), root.file(QStringLiteral("dev")));
    EXPECT_EQ(backend.devicePaths(), QStringList({root.file(QStringLiteral("dev/hidraw0")), root.file(QStringLiteral("dev/hidraw2")),
                                                  root.file(QStringLiteral("dev/hidraw10"))}));

    // A sys tree that does not exist means no devices and is not an error.
    HidRawBackend empty(root.file(QStringLiteral("nothing")), root.file(QStringLiteral("dev")));
    EXPECT_TRUE(empty.devicePaths().isEmpty());
}

TEST(HidRawBackend, OpensANodeAndTakesItsReportLengthFromSysfs)
{
    test::TempProgramFolder root;
    addHidraw(root, QStringLiteral("hidraw0"), adapterDescriptor);
    // This one has a descriptor under sys but no node under dev, so opening it must give null.
    addHidraw(root, QStringLiteral("hidraw1"), adapterDescriptor, false);
    HidRawBackend backend(root.file(QStringLiteral("sys")), root.file(QStringLiteral("dev")));

    EXPECT_EQ(backend.open(root.file(QStringLiteral("dev/hidraw1"))), nullptr);
    auto device = backend.open(root.file(QStringLiteral("dev/hidraw0")));
    ASSERT_NE(device, nullptr);
    // The 46 data bytes plus one leading byte for the report id, which is counted even when the
    // device uses no ids.
    EXPECT_EQ(device->featureReportLength(), 47);
    // A plain file is not a hidraw node: it cannot be asked for ids or reports, so it never matches.
    int16_t vendor = 0;
    int16_t product = 0;
    EXPECT_FALSE(device->attributes(vendor, product));
    QByteArray report(47, '\0');
    EXPECT_FALSE(device->getFeature(report));
    EXPECT_FALSE(device->setFeature(report));
}

TEST(HidRawBackend, FeatureReportLengthFromDescriptor)
{
    struct Case {
        const char* name;
        QByteArray descriptor;
        int length;
    } cases[] = {
        {"adapter_46_bytes", adapterDescriptor, 47},
        {"no_feature_report", bytes({0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x91, 0x02}), 0},
        {"longest_of_two_report_ids",
         bytes({0x85, 0x01, 0x75, 0x08, 0x95, 0x0A, 0xB1, 0x02, 0x85, 0x05, 0x95, 0x2E, 0xB1, 0x02}), 47},
        {"items_of_one_report_add_up", bytes({0x75, 0x01, 0x95, 0x03, 0xB1, 0x02, 0x75, 0x08, 0x95, 0x01, 0xB1, 0x02}), 3},
        {"pop_restores_pushed_globals",
         bytes({0x75, 0x08, 0x95, 0x04, 0xA4, 0x95, 0x40, 0xB4, 0xB1, 0x02}), 5},
        {"long_item_skipped", bytes({0xFE, 0x02, 0x10, 0xB1, 0xB1, 0x75, 0x08, 0x95, 0x02, 0xB1, 0x02}), 3},
        {"truncated_item_ends_parsing", bytes({0x75, 0x08, 0x95, 0x02, 0xB1, 0x02, 0x96, 0x01}), 3},
        {"empty", QByteArray(), 0},
    };
    // The length is that of the longest feature report plus the id byte, so 46 gives 47, but
    // without a feature report it is 0 and not 1. Reports with different ids are not added up;
    // items of the same report are. A descriptor that breaks off in the middle of an item keeps
    // what was counted before it: that case expects 3, not 0.
    for (const Case& c : cases)
        EXPECT_EQ(featureReportByteLength(c.descriptor), c.length) << c.name;
}
