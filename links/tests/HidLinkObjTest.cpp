// The USB HID link's report framing against adapters that stand in for the kernel device.
#include "tests/support/FrameBytes.h"
#include "links/HidLinkObj.h"
#include "platform/io/HidRawBackend.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <map>

using namespace lv;
using test::bytes;

namespace {

// One adapter as the kernel would show it: ids, report length, what was sent, what a read returns.
struct FakeAdapter {
    uint16_t vendor = 0x04D8;
    uint16_t product = 0x003F;
    int length = 47;
    bool plugged = true;
    // Fails getFeature alone: attributes and setFeature still succeed, so a failed read can be
    // tested on an adapter that is still plugged in.
    bool refuseReads = false;
    QByteArray reply;             // bytes a read of report 0 returns from byte 1 on
    std::vector<QByteArray> sent; // every feature report set
    // Raised by FakeDevice's constructor and lowered by its destructor, so a handle the link
    // forgets to release shows up here.
    int openHandles = 0;
};

// An open handle on a FakeAdapter. It keeps a reference and no copy, so a test can change
// `plugged` or `reply` under an open link, and the adapter must outlive the handle.
class FakeDevice : public HidDevice {
public:
    explicit FakeDevice(FakeAdapter& adapter) : a_(adapter) { ++a_.openHandles; }
    ~FakeDevice() override { --a_.openHandles; }
    bool attributes(int16_t& vendor, int16_t& product) override
    {
        vendor = int16_t(a_.vendor);
        product = int16_t(a_.product);
        return a_.plugged;
    }
    int featureReportLength() override { return a_.length; }
    // The report is recorded before the plugged state is looked at. An empty `sent` therefore
    // proves that the link made no call at all, not merely that a call failed.
    bool setFeature(const QByteArray& report) override
    {
        a_.sent.push_back(report);
        return a_.plugged;
    }
    bool getFeature(QByteArray& report) override
    {
        if (!a_.plugged || a_.refuseReads)
            return false;
        // Byte 0 of the caller's buffer selects the report and is left as it was. For report 0 the
        // reply overwrites bytes from 1 on, cut to the room there is, so the buffer keeps its
        // length: 5 reply bytes in a 47-byte buffer leave the last 41 untouched.
        if (report[0] == 0)
            report.replace(1, qMin(a_.reply.size(), report.size() - 1), a_.reply.left(report.size() - 1));
        else
            report.replace(1, 2, "OK");
        return true;
    }

private:
    FakeAdapter& a_;
};

// Hands the link a fixed set of adapters by path. The map holds pointers to adapters owned by the
// test, and each open makes a new FakeDevice on the same adapter. A path outside the map makes
// `at` throw.
class FakeBackend : public HidBackend {
public:
    explicit FakeBackend(std::map<QString, FakeAdapter*> adapters) : adapters_(std::move(adapters)) {}
    QStringList devicePaths() override
    {
        QStringList paths;
        for (const auto& [path, adapter] : adapters_)
            paths << path;
        return paths;
    }
    std::unique_ptr<HidDevice> open(const QString& path) override
    {
        return std::make_unique<FakeDevice>(*adapters_.at(path));
    }

private:
    std::map<QString, FakeAdapter*> adapters_;
};

class HidLinkWithAdapter : public ::testing::Test {
protected:
    void SetUp() override
    {
        other.vendor = 0x1234;
        other.product = 0x5678;
        // The map lists its paths in key order, so the adapter with the wrong ids comes first and
        // the link has to get past it to find its own.
        link = std::make_unique<HidLinkObj>(std::make_unique<FakeBackend>(
            std::map<QString, FakeAdapter*> {{QStringLiteral("/dev/hidraw0"), &other}, {QStringLiteral("/dev/hidraw1"), &adapter}}));
        link->SetDevice(0x04D8, 0x003F);
        ASSERT_TRUE(link->Connect());
    }
    // Needs at least one recorded report, since back() on an empty vector is undefined.
    const QByteArray& lastSent() const { return adapter.sent.back(); }

    // Both adapters are declared before the link and so destroyed after it; the link's open handle
    // still writes to `openHandles` when it goes.
    FakeAdapter adapter;
    FakeAdapter other;
    std::unique_ptr<HidLinkObj> link;
};

} // namespace

TEST_F(HidLinkWithAdapter, ConnectOpensOnlyTheMatchingAdapter)
{
    EXPECT_EQ(adapter.openHandles, 1);
    EXPECT_EQ(other.openHandles, 0);
    EXPECT_TRUE(link->TestConnect());
    EXPECT_EQ(link->GetMemorySize(), 47);
    ASSERT_TRUE(link->Connect()); // a second Connect replaces the handle, it does not add one
    EXPECT_EQ(adapter.openHandles, 1);
}

TEST_F(HidLinkWithAdapter, UnplugAndDisconnect)
{
    link->SetIsSetting(true);
    adapter.plugged = false;
    // The set-up flag is read after TestConnect on purpose: noticing the lost adapter is what is
    // expected to clear it, so that the set-up is sent anew after a reconnect.
    EXPECT_FALSE(link->TestConnect());
    EXPECT_FALSE(link->GetIsSetting());
    EXPECT_FALSE(link->Connect()); // the adapter no longer answers with its ids
    adapter.plugged = true;
    ASSERT_TRUE(link->Connect());
    link->SetIsSetting(true);
    link->DisConnect();
    EXPECT_FALSE(link->GetIsSetting());
    EXPECT_EQ(adapter.openHandles, 0);
    EXPECT_FALSE(link->TestConnect());
    link->SendCommandB(bytes({0, 0, 8}), true); // no adapter: no effect
    EXPECT_TRUE(adapter.sent.empty());
}

TEST_F(HidLinkWithAdapter, SendCommandFraming)
{
    link->SendCommand(QStringLiteral("Q1\r"), true);
    // Layout for a text command: 05, then 00 when a reply is expected or 02 when none is, the
    // character count, the characters, and zeros. Here 6 + 41 = 47 bytes.
    QByteArray expected = bytes({0x05, 0x00, 0x03, 0x51, 0x31, 0x0D});
    expected.append(41, '\0');
    ASSERT_EQ(adapter.sent.size(), 1u);
    EXPECT_EQ(lastSent(), expected);

    link->SendCommand(QStringLiteral("Q1\r"), false);
    EXPECT_EQ(lastSent()[1], 2);

    link->SendCommand(QString(44, QLatin1Char('A')), true); // 44 = L - 3 characters still fit
    EXPECT_EQ(adapter.sent.size(), 3u);
    // One character more would need 48 bytes. Such a command is dropped whole, not cut, and so is
    // one with a character that has no 8-bit form; the count of reports stays at 3.
    link->SendCommand(QString(45, QLatin1Char('A')), true);
    link->SendCommand(QStringLiteral("\u20AC"), true); // not an 8-bit character
    EXPECT_EQ(adapter.sent.size(), 3u);
}

TEST_F(HidLinkWithAdapter, SendCommandBSendsExactlyOneReport)
{
    QByteArray setup = bytes({0x00, 0x01, 0x08, 0x00, 0x06, 0x19, 0x64, 0x00, 0x03, 0x8E, 0x99});
    setup.append(36, '\0');
    link->SendCommandB(setup, true);
    EXPECT_EQ(lastSent(), setup);

    const QByteArray ascii = bytes({0x02, 0x30, 0x31, 0x33, 0x31, 0x52, 0x61, 0x03, 0x33});
    link->SendCommandB(ascii, true); // unwrapped frames go out padded to the report length
    EXPECT_EQ(lastSent(), ascii + QByteArray(38, '\0'));

    // Unlike text commands, a byte frame that is too long is cut: of 60 bytes the first 47 go out,
    // and no second report carries the rest.
    link->SendCommandB(QByteArray(60, '\x7F'), true);
    EXPECT_EQ(lastSent(), QByteArray(47, '\x7F'));
}

TEST_F(HidLinkWithAdapter, GetReceiveBFraming)
{
    QByteArray got;
    // False does not mean an empty array here: the report was read, holds nothing but zeros, and
    // is still handed over at full length.
    EXPECT_FALSE(link->GetReceiveB(got)); // all-zero report
    EXPECT_EQ(got, QByteArray(47, '\0'));

    adapter.reply = bytes({0x01, 0x03, 0x28, 0x00, 0x10});
    EXPECT_TRUE(link->GetReceiveB(got));
    // The report number stays in front of the reply, so the length is 1 + 5 + 41 = 47. Taking that
    // byte off is left to the caller.
    EXPECT_EQ(got, bytes({0x00, 0x01, 0x03, 0x28, 0x00, 0x10}) + QByteArray(41, '\0'));
    EXPECT_TRUE(link->GetReceiveForSolar(got));

    adapter.refuseReads = true;
    EXPECT_FALSE(link->GetReceiveB(got));
    // After a refused read the array is zeros again, so the previous reply cannot be taken for a
    // new one.
    EXPECT_EQ(got, QByteArray(47, '\0'));
}

TEST_F(HidLinkWithAdapter, GetReceiveReadsReportOneAsText)
{
    const QString text = link->GetReceive();
    // The text covers the whole report, number and padding included: 3 characters and 44 NULs.
    ASSERT_EQ(text.size(), 47);
    EXPECT_EQ(text.left(3), QStringLiteral("\x01OK"));
    EXPECT_EQ(text.mid(3), QString(44, QChar(0)));
    link->DisConnect();
    EXPECT_EQ(link->GetReceive(), QString());
}

TEST(HidLinkObj, IdsFromTheUpperHalfAreGivenSigned)
{
    FakeAdapter adapter;
    adapter.vendor = 0x8001;
    HidLinkObj link(std::make_unique<FakeBackend>(std::map<QString, FakeAdapter*> {{QStringLiteral("a"), &adapter}}));
    // -32767 and 0x8001 are the same 16 bits (65536 - 32767 = 32769). The match must hold although
    // one side is written signed and the other unsigned.
    link.SetDevice(int16_t(-32767), 0x003F);
    EXPECT_TRUE(link.Connect());
}

TEST(HidLinkObj, NoAdapter)
{
    HidLinkObj link(std::make_unique<FakeBackend>(std::map<QString, FakeAdapter*> {}));
    link.SetDevice(0x04D8, 0x003F);
    EXPECT_FALSE(link.Connect());
    EXPECT_FALSE(link.TestConnect());
    EXPECT_EQ(link.GetMemorySize(), 0);
    QByteArray got;
    EXPECT_FALSE(link.GetReceiveB(got));
    // Passes by not throwing: sending without an adapter has no effect.
    link.SendCommand(QStringLiteral("Q1\r"), true);
}

TEST(HidLinkObj, HidrawNodesThatCannotBeAskedNeverMatch)
{
    // A fake sysfs tree whose device node is a plain file: the hidraw ioctls fail on it, so the link finds
    // no adapter and stays closed, without a failure reaching the caller.
    test::TempProgramFolder root;
    root.write(QStringLiteral("sys/class/hidraw/hidraw0/device/report_descriptor"), bytes({0x75, 0x08, 0x95, 0x2E, 0xB1, 0x02}));
    root.write(QStringLiteral("dev/hidraw0"), "");
    HidLinkObj link(std::make_unique<HidRawBackend>(root.file(QStringLiteral("sys")), root.file(QStringLiteral("dev"))));
    // Ids left at zero by a failed query would equal the ids asked for here, so the match has to
    // depend on the query's success as well.
    link.SetDevice(0, 0);
    EXPECT_FALSE(link.Connect());
    EXPECT_FALSE(link.TestConnect());
}
