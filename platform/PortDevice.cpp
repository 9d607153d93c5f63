/*
 * Turns a port name into a device path and sends bytes to it with POSIX calls. The path comes from
 * the overrides first, then from the environment variable, then from the built-in table. A write
 * opens the path, puts a terminal into raw mode, loops until the bytes are accepted or the time is
 * up, lets the terminal's queue drain and closes. One timer covers both the loop and the draining.
 */
#include "PortDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {
QMap<QString, QString> &overrides()
{
    static QMap<QString, QString> map;
    return map;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }
}  // namespace

QStringList PortDevice::portNames()
{
    return {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
            QStringLiteral("COM4"), QStringLiteral("LPT1"), QStringLiteral("LPT2")};
}

QString PortDevice::devicePath(const QString &portName)
{
    // Brought to the form setOverride() stores, so " com1 " finds the entry for COM1.
    const QString name = portName.trimmed().toUpper();
    if (overrides().contains(name))
        return overrides().value(name);
    const QStringList entries = qEnvironmentVariable("SHOPSYS_PORT_MAP").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const int eq = entry.indexOf(QLatin1Char('='));
        // An entry needs a name before its "=", so "COM1" and "=/tmp/x" are both skipped. The
        // split is at the first "=", so a path may contain more of them.
        if (eq > 0 && entry.left(eq).trimmed().toUpper() == name)
            return entry.mid(eq + 1).trimmed();
    }
    static const QMap<QString, QString> defaults = {
        {QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0")}, {QStringLiteral("COM2"), QStringLiteral("/dev/ttyS1")},
        {QStringLiteral("COM3"), QStringLiteral("/dev/ttyS2")}, {QStringLiteral("COM4"), QStringLiteral("/dev/ttyS3")},
        {QStringLiteral("LPT1"), QStringLiteral("/dev/lp0")},   {QStringLiteral("LPT2"), QStringLiteral("/dev/lp1")},
    };
    return defaults.value(name);
}

void PortDevice::setOverride(const QString &portName, const QString &path)
{
    overrides().insert(portName.trimmed().toUpper(), path);
}

void PortDevice::clearOverrides() { overrides().clear(); }

bool PortDevice::write(const QString &portName, const QByteArray &bytes, QString *error, int timeoutMs)
{
    const QString path = devicePath(portName);
    auto fail = [&](const QString &what) {
        if (error)
            *error = QStringLiteral("端口%1(%2)%3").arg(portName, path, what);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("不存在"));

    // A plain file (a capture) is appended to; a device is opened without
    // blocking so that a missing or stalled printer cannot hang the till.
    struct stat st
    {
    };
    const bool existing = ::stat(path.toLocal8Bit().constData(), &st) == 0;
    // Missing device nodes are not created; a missing capture file is.
    const bool regular = existing ? S_ISREG(st.st_mode) : !path.startsWith(QStringLiteral("/dev/"));
    // O_NOCTTY keeps a serial line from becoming the controlling terminal of the process.
    const int flags = regular ? (O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC)
                              : (O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int fd = ::open(path.toLocal8Bit().constData(), flags, 0644);
    if (fd < 0)
        return fail(QStringLiteral("打开失败：") + systemError(errno));

    if (::isatty(fd)) {
        termios tio{};
        if (::tcgetattr(fd, &tio) == 0) {
            ::cfmakeraw(&tio);
            // CLOCAL ignores the modem control lines, so a printer that gives no carrier signal
            // can still be written to.
            tio.c_cflag |= CLOCAL;
            ::tcsetattr(fd, TCSANOW, &tio);
        }
    }

    QElapsedTimer timer;
    timer.start();
    qsizetype done = 0;
    // A device may take only a part: if 60 of 100 bytes are accepted, done is 60 and the next
    // write sends the remaining 40. A full buffer or an interrupted call goes on to the poll
    // below.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            // Kept because close() may overwrite errno.
            const int code = errno;
            ::close(fd);
            return fail(QStringLiteral("写入失败：") + systemError(code));
        }
        // The limit holds for the whole write, not for each piece: with 5000 ms allowed and 4200
        // used, poll waits at most 800.
        const qint64 left = timeoutMs - timer.elapsed();
        pollfd pfd{fd, POLLOUT, 0};
        // The flush discards what is still queued, so close() need not wait for it; earlier bytes
        // may already have left.
        if (left <= 0 || (::poll(&pfd, 1, int(left)) == 0)) {
            ::tcflush(fd, TCOFLUSH);
            ::close(fd);
            return fail(QStringLiteral("写入超时"));
        }
    }
    if (::isatty(fd)) {
        // Wait for the bytes to leave, but never longer than the time left: a
        // close with output pending could otherwise block for a long time.
        int pending = 0;
        // If the first query of the queue fails, pending stays 0 and the output counts as drained.
        while (::ioctl(fd, TIOCOUTQ, &pending) == 0 && pending > 0 && timer.elapsed() < timeoutMs)
            ::usleep(2000);
        if (pending > 0) {
            ::tcflush(fd, TCOFLUSH);
            ::close(fd);
            return fail(QStringLiteral("写入超时"));
        }
    }
    // A regular file can report a late write error at close, so there it fails the write.
    if (::close(fd) != 0 && regular)
        return fail(QStringLiteral("写入失败：") + systemError(errno));
    return true;
}

}  // namespace platform
