#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include "platform/PortDevice.h"

using platform::PortDevice;

class TestPortDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void cleanup()
    {
        PortDevice::clearOverrides();
        qunsetenv("SHOPSYS_PORT_MAP");
    }

    void devicePath_defaults_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("com4") << "com4"
                              << "/dev/ttyS3";
        QTest::newRow("LPT1") << "LPT1"
                              << "/dev/lp0";
        QTest::newRow("LPT2") << "LPT2"
                              << "/dev/lp1";
        QTest::newRow("unknown") << "COM9"
                                 << "";
    }
    void devicePath_defaults()
    {
        QFETCH(QString, port);
        QFETCH(QString, path);
        QCOMPARE(PortDevice::devicePath(port), path);
    }

    // The environment replaces single entries; an override set by the program wins over it.
    void devicePath_overrides()
    {
        qputenv("SHOPSYS_PORT_MAP", "COM1=/dev/ttyUSB0; lpt1=/tmp/lp.out");
        QCOMPARE(PortDevice::devicePath("COM1"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(PortDevice::devicePath("LPT1"), QStringLiteral("/tmp/lp.out"));
        QCOMPARE(PortDevice::devicePath("COM2"), QStringLiteral("/dev/ttyS1"));
        PortDevice::setOverride("com1", "/x");
        QCOMPARE(PortDevice::devicePath("COM1"), QStringLiteral("/x"));
    }

    // Every byte value goes out unchanged and in order; each send adds to a capture file.
    void write_bytesUnchanged()
    {
        const QString capture = m_dir.filePath("com1.out");
        PortDevice::setOverride("COM1", capture);
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QString error;
        QVERIFY2(PortDevice::write("COM1", all, &error), qPrintable(error));
        QVERIFY2(PortDevice::write("COM1", "\x1b@", &error), qPrintable(error));
        QFile f(capture);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), all + "\x1b@");
    }

    // Failures name the port, create nothing under /dev and return at once.
    void write_failuresNameThePort()
    {
        PortDevice::setOverride("COM2", "/dev/shopsys-no-such-port");
        QString error;
        QVERIFY(!PortDevice::write("COM2", "x", &error));
        QVERIFY2(error.contains("COM2") && error.contains("/dev/shopsys-no-such-port"), qPrintable(error));
        QVERIFY(!QFile::exists("/dev/shopsys-no-such-port"));

        // A device nobody listens on (a pipe without reader) fails instead of blocking.
        const QString fifo = m_dir.filePath("lpt.fifo");
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        PortDevice::setOverride("LPT1", fifo);
        QVERIFY(!PortDevice::write("LPT1", "x", &error));
        QVERIFY(error.contains("LPT1"));
    }

    // A serial device is switched to raw mode: no line-end translation, no flow-control bytes eaten.
    void write_serialDeviceRaw()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        PortDevice::setOverride("COM4", QString::fromLocal8Bit(::ptsname(master)));
        // Keep the slave open meanwhile, so its settings stay between opens.
        const int keep = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        const QByteArray bytes("\n\r\x00\x11\x13\x1b\x40\xff\x7f\x03\x04", 11);
        QString error;
        QVERIFY2(PortDevice::write("COM4", bytes, &error), qPrintable(error));
        QByteArray received(64, 0);
        const ssize_t n = ::read(master, received.data(), size_t(received.size()));
        ::close(keep);
        ::close(master);
        QCOMPARE(received.left(int(n)), bytes);
    }

    // A printer that stops taking bytes makes the write time out, never hang.
    void write_stalledDeviceTimesOut()
    {
        const QString fifo = m_dir.filePath("stalled.fifo");
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        PortDevice::setOverride("COM3", fifo);
        QString error;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!PortDevice::write("COM3", QByteArray(4 << 20, 'x'), &error, 300));
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY2(error.contains("COM3") && error.contains("超时"), qPrintable(error));
        ::close(reader);
    }
};

QTEST_GUILESS_MAIN(TestPortDevice)
#include "tst_portdevice.moc"
