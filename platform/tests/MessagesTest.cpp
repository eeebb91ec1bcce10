/*
 * Checks how message boxes and file dialogs are answered without a user: from a script, in
 * headless mode and while the program stops. Mode, scripted answers, shown list and stopping flag
 * are static state shared by the tests, so a test that changes the mode or the flag sets it back.
 */
#include "platform/Messages.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(Messages, ScriptedAnswersAreTakenInOrderThenDefault)
{
    Messages::clearShown();
    Messages::scriptAnswers({MessageAnswer::No});
    EXPECT_EQ(Messages::show(QStringLiteral("Delete?"), QStringLiteral("Q"), MessageButtons::YesNo), MessageAnswer::No);
    // The script held one answer and the first box took it, so this one gets the default, which is
    // Yes for YesNo.
    EXPECT_EQ(Messages::show(QStringLiteral("Again?"), {}, MessageButtons::YesNo), MessageAnswer::Yes);
    ASSERT_EQ(Messages::shown().size(), 2u);
    EXPECT_EQ(Messages::shown()[0].text, QStringLiteral("Delete?"));
}

TEST(Messages, HeadlessNeverBlocks)
{
    Messages::setMode(Messages::Mode::Headless);
    EXPECT_EQ(Messages::show(QStringLiteral("Not find Setting.OEMVersion in Main")), MessageAnswer::Ok);
    EXPECT_TRUE(Messages::openFileName(QStringLiteral("Open"), QStringLiteral("/"), QStringLiteral("*")).isEmpty());
    Messages::setMode(Messages::Mode::Scripted);
}

TEST(Messages, WhileStoppingNothingShowsAndEveryBoxIsAnsweredAsCancelled)
{
    // The queued Ok and Yes differ from the Cancel and No expected below, so an answer taken from
    // the script would show up as a failure. The same holds for the queued file name.
    Messages::clearShown();
    Messages::scriptAnswers({MessageAnswer::Ok, MessageAnswer::Yes});
    Messages::scriptFileNames({QStringLiteral("/tmp/export.csv")});
    Messages::setStopping(true);
    const std::pair<MessageButtons, MessageAnswer> cases[] = {{MessageButtons::Ok, MessageAnswer::Ok},
                                                              {MessageButtons::OkCancel, MessageAnswer::Cancel},
                                                              {MessageButtons::YesNo, MessageAnswer::No},
                                                              {MessageButtons::YesNoCancel, MessageAnswer::Cancel}};
    for (const auto& [buttons, answer] : cases)
        EXPECT_EQ(Messages::show(QStringLiteral("Go on?"), {}, buttons), answer) << int(buttons);
    EXPECT_TRUE(Messages::saveFileName(QStringLiteral("Export"), QStringLiteral("/"), QStringLiteral("*")).isEmpty());
    Messages::setStopping(false);
    EXPECT_TRUE(Messages::shown().empty());
}
