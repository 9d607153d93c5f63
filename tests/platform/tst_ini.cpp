#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Ini.h"

using platform::IniFile;

class TestIni : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeFile(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("t%1.ini").arg(m_count++));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    QByteArray readFile(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    int m_count = 0;

private slots:
    // Keys with blanks and values with commas are read whole, sections and keys without regard to case.
    void read_windowsSemantics()
    {
        const QString path = writeFile(
            "; comment\r\n[POS]\r\nSERVER NAME = 127.0.0.1 \r\nUSER NAME=sa\r\n"
            "[COMMAND]\r\nKQX=27,112,0,100,150\r\nHTS=编码      单价\r\nEMPTY=\r\n");
        const IniFile ini(path);
        QCOMPARE(ini.readString("pos", "server name"), QStringLiteral("127.0.0.1"));
        QCOMPARE(ini.readString("COMMAND", "KQX"), QStringLiteral("27,112,0,100,150"));
        QCOMPARE(ini.readString("COMMAND", "HTS"), QStringLiteral("编码      单价"));
        QCOMPARE(ini.readString("COMMAND", "EMPTY", "x"), QString());  // present but empty: not the default
        QVERIFY(ini.valueExists("COMMAND", "EMPTY"));
        QCOMPARE(ini.readString("COMMAND", "MISSING", "dflt"), QStringLiteral("dflt"));
        QCOMPARE(ini.readString("NOSECTION", "KQX", "dflt"), QStringLiteral("dflt"));
        QCOMPARE(ini.readInteger("POS", "USER NAME", 7), 7);
        QCOMPARE(ini.sections(), QStringList({"POS", "COMMAND"}));
    }

    // A write changes its one line and keeps comments, order and every other line.
    void write_keepsTheRest()
    {
        const QString path = writeFile("; kept\r\n[B]\r\nx=1\r\n\r\n[A]\r\nSERVER NAME=old\r\nv=1,2,3\r\n");
        IniFile ini(path);
        QVERIFY(ini.writeString("a", "server name", "new host"));
        QVERIFY(ini.writeString("B", "y y", "a,,b"));  // new key after the section's last key
        QVERIFY(ini.writeString("C", "k", "v"));       // new section at the end
        QCOMPARE(readFile(path), QByteArray("; kept\r\n[B]\r\nx=1\r\ny y=a,,b\r\n\r\n[A]\r\nSERVER NAME=new host\r\n"
                                            "v=1,2,3\r\n[C]\r\nk=v\r\n"));
        const IniFile again(path);
        QCOMPARE(again.readString("B", "Y Y"), QStringLiteral("a,,b"));
        QCOMPARE(again.sections(), QStringList({"B", "A", "C"}));
        QCOMPARE(again.keys("A"), QStringList({"SERVER NAME", "v"}));
    }

    // A file the settings class of Qt would mangle (blank in a key, commas in a value) survives a round trip.
    void roundTrip_fromNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("new.ini"));
        IniFile ini(path);
        QVERIFY(!ini.exists());
        QVERIFY(ini.writeString("SERVER", "DATABASE NAME", "server"));
        QVERIFY(ini.writeString("COMMAND", "BKBG", "28,33,00001100"));
        QVERIFY(ini.writeString("SERVER", "PASSWORD", ""));
        const IniFile again(path);
        QCOMPARE(again.readString("SERVER", "DATABASE NAME"), QStringLiteral("server"));
        QCOMPARE(again.readString("COMMAND", "BKBG"), QStringLiteral("28,33,00001100"));
        QCOMPARE(again.keys("SERVER"), QStringList({"DATABASE NAME", "PASSWORD"}));
    }

    // Two writers of one file: the second keeps what the first wrote.
    void write_twoWriters()
    {
        const QString path = m_dir.filePath(QStringLiteral("two.ini"));
        IniFile a(path), b(path);
        QVERIFY(a.writeString("S", "one", "1"));
        QVERIFY(b.writeString("S", "two", "2"));
        const IniFile check(path);
        QCOMPARE(check.readString("S", "one"), QStringLiteral("1"));
        QCOMPARE(check.readString("S", "two"), QStringLiteral("2"));
    }

    void write_ownerOnly()
    {
        const QString path = m_dir.filePath(QStringLiteral("secret.ini"));
        IniFile ini(path);
        ini.setOwnerOnly(true);
        QVERIFY(ini.writeString("S", "PASSWORD", "x"));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
