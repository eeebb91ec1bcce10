#include "platform/gui/DesktopMessages.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(DesktopMessages, NoDialogsWithoutADesktop)
{
    // The tests run on the offscreen platform: a box there would wait for a click nobody can give.
    EXPECT_FALSE(DesktopMessages::install());
}

TEST(DesktopMessages, ClassicFiltersBecomeQtFilters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CSV|*.CSV", "CSV (*.CSV)"},
        {"Text (*.txt)|*.txt|All files|*.*", "Text (*.txt);;All files (*.*)"},
        {"Pictures|*.bmp;*.jpg", "Pictures (*.bmp *.jpg)"},
        {"Already Qt (*.csv)", "Already Qt (*.csv)"},
    };
    for (const auto& [classic, qt] : cases)
        EXPECT_EQ(DesktopMessages::qtFilter(QString::fromUtf8(classic)), QString::fromUtf8(qt)) << classic;
}
