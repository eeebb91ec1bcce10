// Log lines: what is escaped and what stays, and that the installed handler hands on the escaped text.
#include "platform/LogLines.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace lv {
namespace {

// Compares each text with the form it should have in the log; c.name tells which case failed. The
// printable text and the letters of other scripts come back as they went in, and a lone surrogate
// becomes U+FFFD.
TEST(LogLines, WritesOutWhatIsNotPrintable)
{
    // The NUL case passes a length of 6 because fromUtf16 would otherwise stop at the embedded
    // zero. Its literal is split before "c", which would otherwise be read as another digit of the
    // escape \x7f.
    const struct {
        const char* name;
        QString text;
        QString logged;
    } cases[] = {
        {"plain", QStringLiteral("panel layout: line 3 skipped: row 12"), QStringLiteral("panel layout: line 3 skipped: row 12")},
        {"line ends and tab", QStringLiteral("a\nforged line\r\n\tb"), QStringLiteral("a\\nforged line\\r\\n\\tb")},
        {"terminal escape", QStringLiteral("\x1b[2J\x1b[31mred"), QStringLiteral("\\x1b[2J\\x1b[31mred")},
        {"NUL, DEL and C1", QString::fromUtf16(u"a\0b\x7f" u"c\x85", 6), QStringLiteral("a\\x00b\\x7fc\\x85")},
        {"right-to-left override", QString::fromUtf16(u"file\x202Etxt.exe"), QStringLiteral("file\\u{202e}txt.exe")},
        {"other scripts stay", QString::fromUtf16(u"電廠 Ölwerk ÿ"), QString::fromUtf16(u"電廠 Ölwerk ÿ")},
        {"lone surrogate", QString(QChar(0xD800)) + QLatin1Char('x'), QString(QChar(0xFFFD)) + QLatin1Char('x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogLines::escaped(c.text), c.logged) << c.name;
}

// Collects the lines in a static list because a Qt message handler is a plain function pointer, so
// the lambda below can capture nothing.
QStringList& handed()
{
    static QStringList lines;
    return lines;
}

TEST(LogLines, TheInstalledHandlerHandsOnTheEscapedLine)
{
    // The recording handler goes in before install(), so that it is the one the escaped line is
    // handed on to.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        handed() << text;
    });
    LogLines::install();
    qWarning("junk from panel.qcf: %s", "\x1b[31m\n0,5,X");
    qInstallMessageHandler(before);
    EXPECT_EQ(handed(), QStringList{QStringLiteral("junk from panel.qcf: \\x1b[31m\\n0,5,X")});
}

} // namespace
} // namespace lv
