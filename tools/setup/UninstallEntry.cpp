// The uninstall entry fixer.
#include "tools/setup/UninstallEntry.h"

#include "platform/ProgramFolder.h"

namespace lv {

namespace {
const QString kDisplayName = QStringLiteral("DisplayName");
const QString kUninstallString = QStringLiteral("UninstallString");
// Entry numbers run from 1 to this value, both included, so a key such as "ST6UNST #21" is not
// looked at.
constexpr int kEntries = 20;
} // namespace

QString uninstallKey()
{
    return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
}

// Goes through the numbers upwards, so the lowest matching one wins. A gap in the numbering, or an
// entry without a DisplayName, is passed over and does not end the search.
QString FindMyReg(const QString& FindName)
{
    for (int n = 1; n <= kEntries; ++n) {
        const QString entry = QStringLiteral("ST6UNST #%1").arg(n);
        const auto name = Registry::queryValue(RegistryRoot::LocalMachine, uninstallKey() + QLatin1Char('\\') + entry, kDisplayName);
        // ValueOutput puts "Data=" right before the text, so looking for both together ties the
        // name to the start: "Setup of Lumivolta 2.1" gives "Data=Setup of ..." and does not
        // match.
        if (name && ValueOutput(*name).contains(QStringLiteral("Data=") + FindName))
            return entry;
    }
    return {};
}

QString GetOringVal(const QString& TestF)
{
    const auto value = Registry::queryValue(RegistryRoot::LocalMachine, uninstallKey() + QLatin1Char('\\') + TestF, kUninstallString);
    return value ? TurnString(*value) : QString();
}

void WriteNewUninstall(const QString& TestF, const QString& NewVal)
{
    if (!Registry::setText(RegistryRoot::LocalMachine, uninstallKey() + QLatin1Char('\\') + TestF, kUninstallString, NewVal))
        qWarning("RegSetup: the uninstall entry %s could not be written", qPrintable(TestF));
}

QString CalKXPath(const QString& KXPath)
{
    // The folder's last part, whichever separator the path uses.
    const qsizetype cut = std::max(KXPath.lastIndexOf(QLatin1Char('\\')), KXPath.lastIndexOf(QLatin1Char('/')));
    // Without a separator `cut` is -1 and mid(0) is the whole path, so the second condition leaves
    // a bare "QLN" as it is; in "/opt/QLN" the cut is 4 and "/opt" remains.
    if (KXPath.mid(cut + 1) == QLatin1String("QLN") && cut >= 0)
        return KXPath.left(cut);
    return KXPath;
}

QString TurnString(const RegistryValue& value)
{
    // RunRegSetup relies on this empty result, which reaches it through GetOringVal, to leave an
    // entry without a text value alone.
    if (value.type != RegText && value.type != RegExpandText)
        return {};
    return Registry::expandEnvironment(registryText(value));
}

QString ValueOutput(const RegistryValue& value)
{
    switch (value.type) {
    case RegText:
    case RegExpandText:
        return QStringLiteral("Type=String, Data=") + TurnString(value);
    case RegBinary: {
        // Each byte's hexadecimal digits through the number format "00": a single decimal digit gets its
        // leading zero; digits with a letter stay as they are.
        QString out = QStringLiteral("Type=Byte Array, Data=");
        for (const char c : value.data) {
            // The cast to uchar comes first because a byte FF in a signed char would widen to
            // FFFFFFFF.
            const QString hex = QString::number(uint(uchar(c)), 16).toUpper();
            out += hex.size() == 1 && hex[0].isDigit() ? QLatin1Char('0') + hex : hex;
        }
        return out;
    }
    case RegDword:
    case RegDwordBigEndian:
        return QStringLiteral("Type=Long, Data=") + QString::number(registryLong(value));
    case RegMultiText: {
        QString out = QStringLiteral("Type=MultiString, Data=");
        for (const QString& text : registryTextList(value))
            out += text + QStringLiteral(", ");
        return out;
    }
    default:
        return {};
    }
}

QString newUninstallString(const QString& oldValue, const QString& programFolder)
{
    qsizetype headEnd = -1;
    if (oldValue.startsWith(QLatin1Char('"'))) {
        const qsizetype close = oldValue.indexOf(QLatin1Char('"'), 1);
        // A quote that is not closed makes the whole value the program, which leaves no arguments.
        headEnd = close < 0 ? oldValue.size() : close + 1;
    } else {
        headEnd = oldValue.indexOf(QLatin1Char(' '));
        if (headEnd < 0)
            headEnd = oldValue.size();
    }
    // The tail keeps its leading blank and can be joined to the new path directly: "st6unst.exe -n
    // log" is cut at 11 and leaves " -n log".
    const QString tail = oldValue.mid(headEnd);
    QString path = resolveCaseInsensitive(CalKXPath(programFolder) + QStringLiteral("/Uninstall"));
    // Without the quotes a path with a blank would end at that blank when the value is split again
    // by the rule above.
    if (path.contains(QLatin1Char(' ')))
        path = QLatin1Char('"') + path + QLatin1Char('"');
    return path + tail;
}

bool RunRegSetup(const QString& programFolder)
{
    const QString entry = FindMyReg(QStringLiteral("Lumivolta"));
    if (entry.isEmpty())
        return false;
    const QString oldValue = GetOringVal(entry);
    if (oldValue.isEmpty())
        return false;
    WriteNewUninstall(entry, newUninstallString(oldValue, programFolder));
    return true;
}

} // namespace lv
