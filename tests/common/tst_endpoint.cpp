/*
 * Passes typed server names to connection::endpoint and compares the host and port it returns.
 * parse_data supplies the rows, and Qt Test runs parse once for each.
 */
#include <QTest>

#include "common/Connection.h"

// The server name typed at log-in: host, host:port, an IPv6 address bare or bracketed with a port.
class TestEndpoint : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "shop-server"
                              << "shop-server" << 5432;
        QTest::newRow("host and port") << " 192.168.1.10:5433 "
                                       << "192.168.1.10" << 5433;
        // Text after the colon that is no usable port is not cut off: the whole input becomes the
        // host, with port 5432.
        QTest::newRow("bad port stays whole") << "host:abc"
                                              << "host:abc" << 5432;
        QTest::newRow("port out of range") << "host:70000"
                                           << "host:70000" << 5432;
        // Splitting at the last colon would give host ":" and port 1, so a bare address must be
        // kept whole.
        QTest::newRow("bare ipv6") << "::1"
                                   << "::1" << 5432;
        QTest::newRow("bracketed ipv6") << "[::1]"
                                        << "::1" << 5432;
        QTest::newRow("bracketed ipv6 and port") << "[fe80::2]:5433"
                                                 << "fe80::2" << 5433;
        // Here the brackets already mark the host, so the bad port is dropped and 5432 used.
        QTest::newRow("bracketed ipv6 bad port") << "[::1]:x"
                                                 << "::1" << 5432;
    }
    void parse()
    {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(int, port);
        const connection::Endpoint e = connection::endpoint(name);
        QCOMPARE(e.host, host);
        QCOMPARE(e.port, port);
    }
};

QTEST_GUILESS_MAIN(TestEndpoint)
#include "tst_endpoint.moc"
