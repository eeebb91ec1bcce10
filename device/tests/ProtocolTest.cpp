// What each family's description tells the poll loop: the steps of each link's cycle (with a pending
// command), which families write the schedule's command, and whose frames travel inside USB reports.
#include "device/ModelTable.h"

#include <gtest/gtest.h>
#include <array>

using namespace lv;

namespace {

struct FamilyCase {
    Integer type;
    std::array<Integer, 3> steps;            // links 0, 1, 2 without a pending command
    std::array<Integer, 3> stepsWithCommand; // the same with one pending
    bool writesT;
    bool inUsbReport;
};

const FamilyCase families[] = {
    {JbusInverter, {3, 2, 2}, {3, 2, 2}, false, true},
    {AsciiInverter, {1, 1, 1}, {1, 1, 1}, false, false},
    {AsciiBatteryInverter, {1, 1, 1}, {1, 1, 1}, false, false},
    {HybridInverter, {3, 3, 2}, {3, 4, 2}, true, false},
};

TEST(Families, StepsCommandsAndUsbForm)
{
    for (const FamilyCase& c : families) {
        const DeviceProtocol& p = protocolOf(c.type);
        EXPECT_EQ(p.machineType(), c.type);
        for (Integer link = 0; link < 3; ++link) {
            EXPECT_EQ(p.stepCount(link, 0), c.steps[size_t(link)]) << c.type << " link " << link;
            EXPECT_EQ(p.stepCount(link, 1), c.stepsWithCommand[size_t(link)]) << c.type << " link " << link;
            EXPECT_EQ(p.readSteps(link), c.steps[size_t(link)]) << "a command's write refreshes no values";
        }
        EXPECT_EQ(p.writesCommand(QStringLiteral("T")), c.writesT) << c.type;
        EXPECT_FALSE(p.writesCommand(QStringLiteral("t"))) << "commands compare exactly";
        EXPECT_EQ(p.framesInUsbReport(), c.inUsbReport) << c.type;
    }
}

} // namespace
