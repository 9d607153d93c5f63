// The till's connection to the account set of Link.ini refuses a set of another
// schema version: it is closed again and the message names the program to run.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "LinkSettings.h"
#include "TestDatabase.h"
#include "common/Connection.h"
#include "common/SchemaVersion.h"
#include "platform/Ini.h"

class TestLinkVersion : public QObject
{
    Q_OBJECT

    testsupport::SettingsSandbox m_settings;

private slots:
    // Runs once, before the first data row: the service folder becomes the directory part of the
    // cluster host path, since QFileInfo::path() drops the last component.
    void initTestCase() { QVERIFY(connection::ServiceFolder.write(QFileInfo(testsupport::clusterHost()).path())); }

    void openAccountSet_version_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("said");  // empty: the set is used
        // The rows are counted from the expected version, so they still mean one below and one
        // above after the schema is raised.
        const int current = schema::ExpectedVersion;
        QTest::newRow("current") << current << QString();
        QTest::newRow("older") << current - 1 << QStringLiteral("bookadmin");
        QTest::newRow("newer") << current + 1 << QStringLiteral("新版本程序");
    }
    void openAccountSet_version()
    {
        QFETCH(int, version);
        QFETCH(QString, said);
        testsupport::AccountSet set;
        set.exec(QStringLiteral("UPDATE schema_version SET version = :v"), {{QStringLiteral("v"), version}});
        QTemporaryDir dir;
        platform::IniFile ini(dir.filePath(QStringLiteral("Link.ini")));
        QVERIFY(ini.writeString(QStringLiteral("SERVER"), QStringLiteral("DATABASE NAME"), set.name()));
        QVERIFY(ini.writeString(QStringLiteral("SERVER"), QStringLiteral("SERVER NAME"), QStringLiteral(".")));
        QVERIFY(ini.writeString(QStringLiteral("SERVER"), QStringLiteral("USER NAME"), testsupport::clusterUser()));

        QSqlError error;
        QString refusal;
        const bool opened = LinkSettings::openAccountSet(dir.path(), QStringLiteral("posserver-test"), &error,
                                                         &refusal);
        QCOMPARE(opened, said.isEmpty());
        // Passing false looks the connection up without opening it, so the check sees the state
        // that openAccountSet left behind.
        QCOMPARE(QSqlDatabase::database(QStringLiteral("posserver-test"), false).isOpen(), said.isEmpty());
        // Every string contains the empty text, so the accepted row passes here; a refused row has
        // to name both the program and the account set.
        QVERIFY2(refusal.contains(said) && (said.isEmpty() || refusal.contains(set.name())), qPrintable(refusal));
        // A refusal must leave the set as it was and not move its version.
        QCOMPARE(set.scalar(QStringLiteral("SELECT version FROM schema_version")).toInt(), version);
        QSqlDatabase::database(QStringLiteral("posserver-test"), false).close();
        // The name is released so that the next row can register it again; the temporary handles
        // above are already gone by then.
        QSqlDatabase::removeDatabase(QStringLiteral("posserver-test"));
    }
};

QTEST_MAIN(TestLinkVersion)
#include "tst_linkversion.moc"
