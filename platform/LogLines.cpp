// The escaping of log lines in front of Qt's message handler.
#include "platform/LogLines.h"

#include <QList>
#include <QtGlobal>

namespace lv {

namespace {

QtMessageHandler g_next = nullptr;

void escapingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_next(type, context, LogLines::escaped(text));
}

} // namespace

void LogLines::install()
{
    if (g_next)
        return;
    // Qt answers its own default handler when none was installed before.
    g_next = qInstallMessageHandler(&escapingHandler);
}

QString LogLines::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Code points, a lone surrogate read as the replacement character.
    for (const uint c : text.toUcs4()) {
        if (QChar::isPrint(c)) {
            out.append(QChar::fromUcs4(c));
            continue;
        }
        switch (c) {
        case U'\n': out += QLatin1String("\\n"); break;
        case U'\r': out += QLatin1String("\\r"); break;
        case U'\t': out += QLatin1String("\\t"); break;
        default:
            out += c < 0x100 ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                             : QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace lv
