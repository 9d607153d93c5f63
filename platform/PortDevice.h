#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace platform {

// The printer ports of a till (COM1-COM4, LPT1, LPT2) as device paths. The map
// defaults to /dev/ttyS0-3 and /dev/lp0-1; SHOPSYS_PORT_MAP ("COM1=/dev/ttyUSB0;LPT1=/tmp/lp.out")
// or setOverride() replaces single entries, for tests and unusual hardware.
class PortDevice
{
public:
    static QStringList portNames();
    // The device path of a port name (case ignored); empty for an unknown name.
    static QString devicePath(const QString &portName);
    static void setOverride(const QString &portName, const QString &devicePath);
    static void clearOverrides();

    // Opens the port, writes all bytes unchanged and in order, and closes it.
    // Serial devices are switched to raw mode first. A write that stalls longer
    // than timeoutMs fails instead of hanging. On failure `error` names the port.
    static bool write(const QString &portName, const QByteArray &bytes, QString *error, int timeoutMs = 5000);
};

}  // namespace platform
