// TextSender: sends one SMS message through one of three gateways and ends.
//
//   TextSender "[gateway][user][password][phone][text][api id][T or F][language]"
//   TextSender < list        (the same list on standard input, as the main program hands it over)
//
// With "T" the window shows the progress and the outcome until OK is pressed; otherwise the run is hidden.
// Exit status: 0 the gateway took the message, 1 it did not (or the list was incomplete).
#include "platform/LogLines.h"
#include "platform/gui/DesktopMessages.h"
#include "platform/gui/ScreenPlacement.h"
#include "tools/textsender/SmsCommandLine.h"
#include "tools/textsender/TextSenderRun.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The argument text: the program's arguments as one text, else standard input (never a terminal).
QString argumentText(int argc, char** argv)
{
    if (argc >= 2) {
        QStringList parts;
        for (int i = 1; i < argc; ++i)
            parts << QString::fromLocal8Bit(argv[i]);
        return parts.join(QLatin1Char(' '));
    }
    if (isatty(STDIN_FILENO))
        return {};
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.read(64 * 1024));
}

} // namespace

int main(int argc, char** argv)
{
    lv::LogLines::install();
    lv::SmsCommandLine fields;
    const lv::SplitResult split = lv::AnsyStr(argumentText(argc, argv), fields);
    if (split == lv::SplitResult::NumberTooLarge) {
        std::fprintf(stderr, "TextSender: the gateway or language number does not fit 16 bits; nothing sent\n");
        return 1;
    }
    if (split != lv::SplitResult::Complete)
        return 1; // an incomplete list ends the program silently

    std::unique_ptr<QCoreApplication> app;
    if (fields.show) {
        app = std::make_unique<QApplication>(argc, argv);
        lv::DesktopMessages::install();
        lv::keepWindowsOnScreen();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    lv::TextSenderRun run(fields);
    QObject::connect(&run, &lv::TextSenderRun::ended, app.get(), [](int status) { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    QTimer::singleShot(0, &run, [&run] { run.start(); });
    return app->exec();
}
