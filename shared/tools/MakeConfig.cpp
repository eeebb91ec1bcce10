// lvconfig: writes a Config.qcf from named fields, for scripts that stage a program folder (the demo, the
// load benchmarks). The fields are those of the device line's table; a field left out keeps its default.
//
//   lvconfig FILE interval=500 period=10
//     device table=00000 number=1 links=0,RS232 model=VR1020 name="Roof inverter"
//     serial port=1 settings=9600,n,8,1
//     usb vendor=1155 product=22352
//     tcp port=5020 host=127.0.0.1
#include "shared/ConfigFile.h"
#include "shared/Tools.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <map>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "lvconfig: %s\n", qPrintable(why));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("usage: lvconfig FILE [interval=MS] [period=S] {device|serial|usb|tcp FIELD=VALUE...}..."));

    using namespace lv;
    ConfigFile file;
    // The setter of each field of the record being filled; a record word starts a new record.
    std::map<QString, std::function<void(const QString&)>> fields;
    fields[QStringLiteral("interval")] = [&](const QString& v) { file.Interval = toLong(leadingNumber(v)); };
    fields[QStringLiteral("period")] = [&](const QString& v) { file.TimeSpend = readInteger(v); };
    const auto topFields = fields;
    try {
        for (const QString& arg : args.mid(1)) {
            if (arg == QLatin1String("device")) {
                file.Devices.emplace_back();
                fields = topFields;
                for (const DeviceField& f : kDeviceFields)
                    fields[QString::fromLatin1(f.name)] = [&file, read = f.read](const QString& v) { read(file.Devices.back(), v); };
            } else if (arg == QLatin1String("serial")) {
                file.SerialLinks.emplace_back();
                fields = topFields;
                fields[QStringLiteral("port")] = [&](const QString& v) { file.SerialLinks.back().Port = readInteger(v); };
                fields[QStringLiteral("settings")] = [&](const QString& v) { file.SerialLinks.back().Settings = v; };
            } else if (arg == QLatin1String("usb")) {
                file.UsbLinks.emplace_back();
                fields = topFields;
                fields[QStringLiteral("vendor")] = [&](const QString& v) { file.UsbLinks.back().VendorId = readInteger(v); };
                fields[QStringLiteral("product")] = [&](const QString& v) { file.UsbLinks.back().ProductId = readInteger(v); };
            } else if (arg == QLatin1String("tcp")) {
                file.TcpLinks.emplace_back();
                fields = topFields;
                fields[QStringLiteral("port")] = [&](const QString& v) {
                    file.TcpLinks.back().Port = toLong(leadingNumber(v));
                    if (file.TcpLinks.back().Port < 1 || file.TcpLinks.back().Port > 65535)
                        throw LvError(Overflow, QStringLiteral("TCP port %1 outside 1..65535").arg(v));
                };
                fields[QStringLiteral("host")] = [&](const QString& v) { file.TcpLinks.back().Host = v; };
            } else {
                const qsizetype eq = arg.indexOf(QLatin1Char('='));
                const auto field = eq > 0 ? fields.find(arg.left(eq)) : fields.end();
                if (field == fields.end())
                    return fail(QStringLiteral("unknown field \"%1\"").arg(arg));
                const QString value = arg.mid(eq + 1);
                if (value.contains(QLatin1Char('&')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
                    return fail(QStringLiteral("\"%1\": a value holds no \"&\" or line end").arg(arg));
                field->second(value);
            }
        }
    } catch (const LvError& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // The file as the settings editor writes it, so that the editor's OK without an edit changes no byte.
    if (!WriteTextFileAsIs(args[0], configText(file)))
        return fail(QStringLiteral("cannot write %1").arg(args[0]));
    return 0;
}
