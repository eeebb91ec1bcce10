// The one interface of the three link controls (serial, USB HID, TCP): a link only moves bytes. It has no
// timer, raises no event and never waits; a frame goes out on one poll tick and its reply is collected on a
// later one. Failures become False, an empty result or no effect, except where a control's own header says
// that a member reports them (throws LvError).
//
// `SetDevice` is not here: its arguments differ by kind, and start-up calls it through the control's own
// class. The poll loop needs only these members.
#pragma once

#include <QByteArray>
#include <QString>

namespace lv {

class LinkPort {
public:
    virtual ~LinkPort() = default;

    // True when the link can carry a frame now; False also clears the set-up-done flag.
    virtual bool TestConnect() = 0;
    // Starts (or makes) the connection; True when the start was accepted.
    virtual bool Connect() = 0;
    // Sends the characters of a text (8-bit codes).
    virtual void SendCommand(const QString& Command, bool HasReceive) = 0;
    // The text received so far, taken out of the link.
    virtual QString GetReceive() = 0;
    // Sends the bytes of a frame.
    virtual void SendCommandB(const QByteArray& Command, bool HasReceive) = 0;
    // True when a reply was received; `RecByte` then holds it (what it holds on False is the control's own).
    virtual bool GetReceiveB(QByteArray& RecByte) = 0;
    // Takes out and returns the bytes still waiting from an earlier exchange (a reply that came after its
    // read), so that the next request's read does not take them for its reply. A link whose replies are
    // no byte stream (a USB adapter's feature report) has none.
    virtual QByteArray DiscardWaiting() { return {}; }
    // Closes the connection and clears the set-up-done flag.
    virtual void DisConnect() = 0;
    // The set-up-done flag: True once the link's one-time set-up frame went out since it last connected.
    virtual bool GetIsSetting() = 0;
    virtual void SetIsSetting(bool Argument) = 0;
    // The length of the whole reports the link moves (a USB adapter's feature report); 0 for a link that
    // moves bytes. UsbReport.h frames a device's requests and replies by it.
    virtual int ReportLength() const { return 0; }
};

} // namespace lv
