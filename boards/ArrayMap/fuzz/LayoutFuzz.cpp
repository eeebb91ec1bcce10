// Fuzz target of the array map's layout reader: one input is a layout text as `panel.qcf` may hold it.
// The map loads it, writes it out, and a fresh map loading what was written must write the same text
// again: whatever the reader made of the input, saving and loading never changes or loses a panel.
#include "boards/ArrayMap/Area.h"
#include "shared/Tools.h"

#include <QApplication>
#include <cstdlib>

namespace {

QApplication* application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Skipped lines are logged; thousands of runs would only fill the output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    application = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString layout = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString written;
    {
        lv::Area first;
        first.resize(400, 300);
        first.Initobj(layout);
        written = first.GetSetupString();
    }
    // Stored as the monitor window stores it: trailing line ends removed.
    QString stored = written;
    lv::TrimLineEnds(stored);
    lv::Area second;
    second.resize(400, 300);
    second.Initobj(stored);
    if (second.GetSetupString() != written)
        std::abort();
    return 0;
}
