// A pseudo-terminal pair that stands in for the far end of a serial line: the simulator reads and writes
// the master side, and the slave side is what a serial port opens, usually through a symbolic link such as
// <program folder>/dev/COM1. The slave stays open here in raw mode, so the master never sees a hang-up
// while no port is open and the line settings hold before the first open.
#pragma once

#include "platform/FailureLog.h"

#include <QByteArray>
#include <QString>

namespace lv {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    // Closes both sides and removes the link made by linkAs, if it still points here.
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the pair; false on failure (logged).
    bool open();
    bool isOpen() const { return master_ >= 0; }
    // The slave device, such as /dev/pts/3.
    QString slavePath() const { return slavePath_; }
    // The non-blocking master descriptor, for a socket notifier.
    int masterDescriptor() const { return master_; }

    // Makes `path` a symbolic link to the slave, creating its folder and replacing an older link or file
    // there; false on failure (logged).
    bool linkAs(const QString& path);
    QString linkPath() const { return link_; }

    // Master side: everything the slave side has written so far, and bytes for the slave side to read.
    QByteArray readAvailable();
    bool write(const QByteArray& bytes);

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString link_;
    FailureLog log_;
};

} // namespace lv
