// hidraw nodes and their sysfs entries. Only this file knows the ioctls and the sysfs layout.
#include "platform/io/HidRawBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace lv {

namespace {

// Owns the descriptor that HidRawBackend::open hands over and closes it when destroyed. The
// feature report length is fixed at construction, so asking for it does not touch the device.
class HidRawDevice : public HidDevice {
public:
    HidRawDevice(int fd, QString path, int featureLength)
        : fd_(fd), path_(std::move(path)), featureLength_(featureLength)
    {
    }
    ~HidRawDevice() override { ::close(fd_); }

    bool attributes(int16_t& vendorId, int16_t& productId) override
    {
        hidraw_devinfo info {};
        if (ioctl(fd_, HIDIOCGRAWINFO, &info) < 0) {
            log_.report("ioctl", path_ + QStringLiteral(", HIDIOCGRAWINFO"), errno);
            return false;
        }
        // Ids of 0x8000 and above come out negative, for example 0xFFFF as -1, so they must be
        // compared with equally signed values.
        vendorId = info.vendor;
        productId = info.product;
        return true;
    }

    int featureReportLength() override { return featureLength_; }

    bool setFeature(const QByteArray& report) override
    {
        QByteArray buffer = report; // the ioctl takes a writable buffer
        if (buffer.isEmpty() || ioctl(fd_, HIDIOCSFEATURE(buffer.size()), buffer.data()) < 0) {
            log_.report("ioctl", path_ + QStringLiteral(", HIDIOCSFEATURE"), errno);
            return false;
        }
        log_.clear();
        return true;
    }

    bool getFeature(QByteArray& report) override
    {
        // The ioctl fills a copy, so a refused read leaves the caller's array alone. The copy also
        // carries the report number in byte 0 and sets how many bytes are asked for.
        QByteArray buffer = report;
        if (buffer.isEmpty() || ioctl(fd_, HIDIOCGFEATURE(buffer.size()), buffer.data()) < 0) {
            log_.report("ioctl", path_ + QStringLiteral(", HIDIOCGFEATURE"), errno);
            return false;
        }
        log_.clear();
        report = buffer;
        return true;
    }

private:
    int fd_;
    QString path_;
    int featureLength_;
    FailureLog log_;
};

} // namespace

HidRawBackend::HidRawBackend(const QString& sysfsRoot, const QString& deviceRoot)
    : sysfsRoot_(sysfsRoot), deviceRoot_(deviceRoot)
{
}

QStringList HidRawBackend::devicePaths()
{
    QStringList names = QDir(sysfsRoot_ + QStringLiteral("/class/hidraw"))
                            .entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    // hidraw2 before hidraw10: the order the kernel numbered them.
    const auto number = [](const QString& name) {
        // Walks back over the trailing digits: "hidraw10" stops at index 6 and gives 10. A name
        // without trailing digits gives an empty text, which counts as 0.
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit())
            --digits;
        return name.mid(digits).toLongLong();
    };
    // Comparing by name alone would put hidraw10 before hidraw2. The name only settles equal
    // numbers, which keeps the order the same from call to call.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return std::pair(number(a), a) < std::pair(number(b), b);
    });
    QStringList paths;
    for (const QString& name : names)
        paths << deviceRoot_ + QLatin1Char('/') + name;
    return paths;
}

std::unique_ptr<HidDevice> HidRawBackend::open(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        log_.report("open", path, errno);
        return nullptr;
    }
    log_.clear();
    const QString descriptorPath =
        sysfsRoot_ + QStringLiteral("/class/hidraw/") + QFileInfo(path).fileName() + QStringLiteral("/device/report_descriptor");
    QFile descriptor(descriptorPath);
    // An unreadable descriptor does not fail the open: the device is still returned, with length
    // 0, just as if it declared no feature report.
    int length = 0;
    if (descriptor.open(QIODevice::ReadOnly))
        length = featureReportByteLength(descriptor.readAll());
    else
        log_.report(QStringLiteral("open(%1): %2").arg(descriptorPath, descriptor.errorString()));
    return std::make_unique<HidRawDevice>(fd, path, length);
}

// Walks the descriptor item by item, remembers the current size, count and id, and adds up bits at
// each Feature item. For the bytes 75 08 95 40 B1 02 the size is 8 and the count 64, so 512 bits
// give 64 bytes, plus one is 65.
int featureReportByteLength(const QByteArray& descriptor)
{
    struct Globals {
        uint32_t reportSize = 0;
        uint32_t reportCount = 0;
        uint32_t reportId = 0;
    };
    Globals globals;
    std::vector<Globals> pushed;
    std::map<uint32_t, uint64_t> featureBits; // by report id
    const auto* d = reinterpret_cast<const uint8_t*>(descriptor.constData());
    const qsizetype size = descriptor.size();
    qsizetype i = 0;
    while (i < size) {
        const uint8_t prefix = d[i];
        // Must be tested before the short item decoding: the low two bits of 0xFE would otherwise
        // pass for a short item with two data bytes.
        if (prefix == 0xFE) { // long item: size byte, tag byte, data
            if (i + 1 >= size)
                break;
            i += 3 + d[i + 1];
            continue;
        }
        // The two size bits are a code, not a plain count: 3 stands for four data bytes.
        const int dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // A descriptor cut off inside an item ends the walk here, before any read past its end;
        // the bits counted so far still stand.
        if (i + 1 + dataSize > size)
            break;
        uint32_t value = 0;
        // Data bytes come lowest first, so 00 02 reads as 512.
        for (int k = 0; k < dataSize; ++k)
            value |= uint32_t(d[i + 1 + k]) << (8 * k);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 1) { // global items
            // These values stay in force for all following items until replaced, so they are not
            // reset after a Feature item. A pop without an earlier push is ignored.
            switch (tag) {
            case 7: globals.reportSize = value; break;
            case 8: globals.reportId = value; break;
            case 9: globals.reportCount = value; break;
            case 10: pushed.push_back(globals); break;
            case 11:
                if (!pushed.empty()) {
                    globals = pushed.back();
                    pushed.pop_back();
                }
                break;
            default: break;
            }
        } else if (type == 0 && tag == 11) { // main item Feature
            // Several Feature items with the same id are parts of one report and add up; without
            // ids they all gather under 0. The product is taken in 64 bits because two 32-bit
            // factors can overflow.
            featureBits[globals.reportId] += uint64_t(globals.reportSize) * globals.reportCount;
        }
        i += 1 + dataSize;
    }
    uint64_t longest = 0;
    for (const auto& [id, bits] : featureBits)
        longest = std::max(longest, bits);
    // Bits are rounded up to whole bytes before the report number byte is added: 12 bits give 2 +
    // 1 = 3.
    return longest == 0 ? 0 : int((longest + 7) / 8 + 1);
}

} // namespace lv
