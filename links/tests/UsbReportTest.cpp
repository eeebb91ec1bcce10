// USB report framing: which frames travel in a report, the report around a request, and the Modbus reply
// taken out of one.
#include "links/UsbReport.h"
#include "tests/support/FrameBytes.h"

#include <gtest/gtest.h>

using lv::test::bytes;
using lv::test::withCrc;
namespace usbreport = lv::usbreport;

namespace {

TEST(UsbReport, FramesTravelInAReportOfTheLinksLengthOnlyWhereTheirFamilySays)
{
    const QByteArray frame = bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5});
    const QByteArray report = usbreport::RequestOnLink(true, 47, frame);
    EXPECT_EQ(report, bytes({0x00, 0x00, 0x08}) + frame + QByteArray(36, '\0'));
    EXPECT_EQ(usbreport::RequestOnLink(true, 64, frame).size(), 64) << "the length is the link's";
    EXPECT_EQ(usbreport::WrapSetup(frame, 47).left(3), bytes({0x00, 0x01, 0x08}));
    EXPECT_EQ(usbreport::RequestOnLink(false, 47, frame), frame);
    EXPECT_EQ(usbreport::RequestOnLink(true, 0, frame), frame) << "a byte link";
    // The reply comes out of the report only where the request went in one.
    EXPECT_EQ(usbreport::ReplyFromLink(true, 47, report), usbreport::Unwrap(report));
    EXPECT_EQ(usbreport::ReplyFromLink(false, 47, report), report);
}

TEST(UsbReply, CutToTheModbusFramesOwnLength)
{
    const QByteArray reply = withCrc(bytes({0x01, 0x03, 0x04, 0x00, 0x0A, 0x00, 0x0B}));
    QByteArray report = bytes({0x00}) + reply;
    report.append(QByteArray(47 - report.size(), '\0'));
    EXPECT_EQ(lv::usbreport::Unwrap(report), reply);

    const QByteArray exception = withCrc(bytes({0x01, 0x83, 0x02}));
    EXPECT_EQ(lv::usbreport::Unwrap(bytes({0x00}) + exception + QByteArray(30, '\0')), exception);
    const QByteArray echo = withCrc(bytes({0x04, 0x06, 0x15, 0xB0, 0x01, 0x00}));
    EXPECT_EQ(lv::usbreport::Unwrap(bytes({0x00}) + echo + QByteArray(30, '\0')), echo);
    // A count that claims more than the report holds leaves the report's length.
    EXPECT_EQ(lv::usbreport::Unwrap(bytes({0x00, 0x01, 0x03, 0xFF, 0x01})), bytes({0x01, 0x03, 0xFF, 0x01, 0x00}));
}

} // namespace
