// scm opening the local service to other computers: a real TCP connection on the
// loopback address with the network settings on, password-checked for the three
// logins only and over TLS only; network access refused (socket only) for an
// empty password or settings that cannot be read; no password in the server log.
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "TestDatabase.h"
#include "common/Connection.h"
#include "platform/LocalService.h"

using platform::LocalService;

namespace {
const QString AdminPassword = QStringLiteral("adm-Secret-4711");
const QString UserPassword = QStringLiteral("usr-Secret-0815");
const QString TillPassword = QStringLiteral("till-Secret-2718");

struct ScmRun
{
    int exitCode = -1;
    QString errors;
};

ScmRun scm(const QString &action, const QString &folder)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/scm"),
                  {QStringLiteral("-action"), action, QStringLiteral("-service"), QStringLiteral("postgresql"),
                   QStringLiteral("-folder"), folder});
    process.waitForFinished(180000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Tries a TCP log-in; empty when it got in, else the server's or driver's error.
QString tcpLogIn(int port, const QString &user, const QString &password,
                 const QString &sslmode = QStringLiteral("require"))
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tcp"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5;sslmode=") + sslmode);
        if (!db.open())
            result = db.lastError().text() + QStringLiteral(" ");  // never empty on failure
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tcp"));
    return result;
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The rule lines of pg_hba.conf (comments and blank lines left out).
QStringList hbaRules(const LocalService &service)
{
    QStringList rules;
    for (const QString &line : readFile(service.dataFolder() + QStringLiteral("/pg_hba.conf")).split(u'\n')) {
        const QString rule = line.section(u'#', 0, 0).simplified();
        if (!rule.isEmpty())
            rules << rule;
    }
    return rules;
}
}  // namespace

class TestScm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    int m_port = 0;
    std::unique_ptr<testsupport::SettingsSandbox> m_settings;

    void setNetwork(const QString &addresses, const QString &networks, const QString &adminPassword,
                    const QString &userPassword, const QString &tillPassword = TillPassword)
    {
        QVERIFY(connection::TillPassword.write(tillPassword));
        QVERIFY(connection::ListenAddresses.write(addresses));
        QVERIFY(connection::AllowedNetworks.write(networks));
        QVERIFY(connection::ServicePort.write(QString::number(m_port)));
        QVERIFY(connection::AdminPassword.write(adminPassword));
        QVERIFY(connection::UserPassword.write(userPassword));
    }

    // Stops the service and starts it again through scm with the settings as they are.
    ScmRun restart()
    {
        const ScmRun stop = scm(QStringLiteral("2"), m_folder);
        if (stop.exitCode != 0)
            return stop;
        return scm(QStringLiteral("1"), m_folder);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (::geteuid() == 0)
            QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()}), 0);
        m_folder = m_dir.path() + QStringLiteral("/DATFILE");
        m_settings = std::make_unique<testsupport::SettingsSandbox>();
        m_port = freePort();
        QVERIFY(m_port > 0);
    }

    void cleanupTestCase() { LocalService(m_folder).stop(); }

    // With the network settings on, the logins get in over TCP with their
    // passwords only; nothing else gets in, and no rule lets anyone in without one.
    void network_passwordCheckedLoginsOnly()
    {
        setNetwork(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.0/8"), AdminPassword, UserPassword);
        const ScmRun run = restart();
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));

        QCOMPARE(tcpLogIn(m_port, QStringLiteral("shop_user"), UserPassword), QString());
        QCOMPARE(tcpLogIn(m_port, QStringLiteral("shop_admin"), AdminPassword), QString());
        QCOMPARE(tcpLogIn(m_port, QStringLiteral("shop_till"), TillPassword), QString());
        QVERIFY(!tcpLogIn(m_port, QStringLiteral("shop_till"), UserPassword).isEmpty());
        QVERIFY(!tcpLogIn(m_port, QStringLiteral("shop_user"), QStringLiteral("wrong")).isEmpty());
        QVERIFY(!tcpLogIn(m_port, QStringLiteral("shop_user"), QString()).isEmpty());
        QVERIFY(!tcpLogIn(m_port, QStringLiteral("shop_user"), AdminPassword).isEmpty());
        // The superuser never comes in over the network, with or without a password.
        QVERIFY(!tcpLogIn(m_port, QStringLiteral("postgres"), QString()).isEmpty());

        const QStringList rules = hbaRules(LocalService(m_folder));
        QVERIFY(!rules.isEmpty());
        for (const QString &rule : rules) {
            if (rule.startsWith(QStringLiteral("host")))
                QVERIFY2(rule.startsWith(QStringLiteral("hostssl ")) && rule.endsWith(QStringLiteral(" scram-sha-256"))
                             && rule.contains(QStringLiteral("shop_till")),
                         qPrintable(rule));
            else
                QVERIFY2(rule.startsWith(QStringLiteral("local ")), qPrintable(rule));
        }
    }

    // Over the network the traffic is encrypted: a connection without TLS is
    // refused, one with TLS gets in, and the programs' own connections ask for
    // it. The service's key and certificate are its owner's alone, and stay
    // the same over a restart (a workstation's copy keeps matching).
    void network_tlsOnly()
    {
        setNetwork(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.0/8"), AdminPassword, UserPassword);
        QCOMPARE(restart().exitCode, 0);
        QVERIFY(!tcpLogIn(m_port, QStringLiteral("shop_user"), UserPassword, QStringLiteral("disable")).isEmpty());
        QCOMPARE(tcpLogIn(m_port, QStringLiteral("shop_user"), UserPassword, QStringLiteral("require")), QString());

        const QString server = QStringLiteral("127.0.0.1:%1").arg(m_port);
        QVERIFY(connection::UserPassword.write(UserPassword));
        QSqlError error;
        QVERIFY2(connection::open(QStringLiteral("programs"), server, QStringLiteral("postgres"),
                                  connection::Login::User, &error),
                 qPrintable(error.text()));
        QSqlQuery ssl(QSqlDatabase::database(QStringLiteral("programs")));
        QVERIFY(ssl.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && ssl.next());
        QVERIFY(ssl.value(0).toBool());
        ssl.finish();
        QSqlDatabase::database(QStringLiteral("programs")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("programs"));
        QCOMPARE(connection::connectOptions(QStringLiteral(".")), QStringLiteral("connect_timeout=5"));

        // A workstation with a copy of the certificate checks that the server holds it.
        LocalService service(m_folder);
        const QString copy = m_dir.filePath(QStringLiteral("server-copy.crt"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(service.certificateFile(), copy));
        QVERIFY(connection::ServerCertificate.write(copy));
        QCOMPARE(tcpLogIn(m_port, QStringLiteral("shop_user"), UserPassword,
                          QStringLiteral("verify-ca sslrootcert=") + copy),
                 QString());
        QVERIFY(connection::open(QStringLiteral("checked"), server, QStringLiteral("postgres"), connection::Login::User,
                                 &error));
        QSqlDatabase::database(QStringLiteral("checked")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("checked"));
        QVERIFY(connection::ServerCertificate.write(QString()));

        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther;
        for (const QString &file : {service.keyFile(), service.certificateFile()}) {
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
        }
        const QString certificate = readFile(service.certificateFile());
        QVERIFY(certificate.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----")));
        QCOMPARE(restart().exitCode, 0);
        QCOMPARE(readFile(service.certificateFile()), certificate);
    }

    // What keeps the network closed: the service starts on its socket, scm says why.
    void network_refused_data()
    {
        QTest::addColumn<QString>("addresses");
        QTest::addColumn<QString>("networks");
        QTest::addColumn<QString>("userPassword");
        QTest::addColumn<QString>("tillPassword");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty user password") << "127.0.0.1"
                                             << "127.0.0.0/8"
                                             << "" << TillPassword << "shop_user has no password";
        QTest::newRow("empty till password") << "127.0.0.1"
                                             << "127.0.0.0/8" << UserPassword << ""
                                             << "shop_till has no password";
        QTest::newRow("not an address") << "127.0.0.1, 127.0.0.300"
                                        << "127.0.0.0/8" << UserPassword << TillPassword
                                        << "\"127.0.0.300\" is not an address";
        QTest::newRow("not a network") << "127.0.0.1"
                                       << "127.0.0.1" << UserPassword << TillPassword
                                       << "\"127.0.0.1\" is not a network";
        QTest::newRow("no network") << "127.0.0.1"
                                    << "" << UserPassword << TillPassword << "no allowed network";
    }
    void network_refused()
    {
        QFETCH(QString, addresses);
        QFETCH(QString, networks);
        QFETCH(QString, userPassword);
        QFETCH(QString, tillPassword);
        QFETCH(QString, said);
        setNetwork(addresses, networks, AdminPassword, userPassword, tillPassword);
        const ScmRun run = restart();
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(said), qPrintable(run.errors));
        QVERIFY(!tcpLogIn(m_port, QStringLiteral("shop_user"), UserPassword).isEmpty());
        for (const QString &rule : hbaRules(LocalService(m_folder)))
            QVERIFY2(!rule.startsWith(QStringLiteral("host")), qPrintable(rule));
        // The socket still serves this computer.
        LocalService service(m_folder);
        service.setAccess(LocalService::readAccess({}, {}, QString::number(m_port), nullptr));
        QVERIFY2(service.ensureDatabase(QStringLiteral("master"), QStringLiteral("shop_admin"), {}),
                 qPrintable(service.errorText()));
    }

    // scm -set writes a declared setting from standard input (a password as typed)
    // and refuses a name it does not know.
    void set_writesDeclaredSettingOnly()
    {
        const auto set = [](const QString &name, const QByteArray &input) {
            QProcess process;
            process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/scm"),
                          {QStringLiteral("-set"), name});
            process.write(input);
            process.closeWriteChannel();
            process.waitForFinished(30000);
            return process.exitCode();
        };
        QCOMPARE(set(QStringLiteral("userPassword"), " pass word \n"), 0);
        QCOMPARE(connection::UserPassword.read(), QStringLiteral(" pass word "));
        QCOMPARE(set(QStringLiteral("listenAddresses"), " 127.0.0.1, ::1 \n"), 0);
        QCOMPARE(connection::ListenAddresses.read(), QStringLiteral("127.0.0.1, ::1"));
        QCOMPARE(set(QStringLiteral("serviceFolder"), "/tmp\n"), 2);
        QCOMPARE(connection::ServiceFolder.read(), QString());
    }

    // Passwords never reach the server log: not when a login is set up, not in a
    // failing statement that carries one.
    void serverLog_holdsNoPassword()
    {
        setNetwork(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.0/8"), AdminPassword, UserPassword);
        QCOMPARE(restart().exitCode, 0);
        LocalService service(m_folder);
        service.setAccess(LocalService::readAccess({}, {}, QString::number(m_port), nullptr));
        const QString refused = QStringLiteral("Refused-Pw-1234");
        // A reserved role name: the statement carrying the password fails.
        QVERIFY(!service.ensureLogin(QStringLiteral("pg_reserved_name"), refused, false));
        QVERIFY(!service.errorText().contains(refused));
        const QString log = readFile(service.logFile());
        QVERIFY2(log.contains(QStringLiteral("pg_reserved_name")), "the failing statement reached no log at all");
        for (const QString &secret : {AdminPassword, UserPassword, refused, QStringLiteral("SCRAM-SHA-256$")})
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }
};

QTEST_GUILESS_MAIN(TestScm)
#include "tst_scm.moc"
