/*
 * Runs one scenario against the registry store in a fixed order, each step relying on the keys and
 * values left by earlier ones.
 */
#include <QFileInfo>

#include "TestDatabase.h"
#include "platform/Registry.h"

using platform::Registry;

// Registry semantics: keys opened without creating fail when missing, values
// survive between instances, the two roots are separate, files are private.
class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void keysAndValues()
    {
        // Declared first, so it is destroyed after every Registry below.
        testsupport::SettingsSandbox sandbox;
        Registry machine(Registry::Root::LocalMachine);
        QVERIFY(!machine.openKey("\\Software\\server", false));
        QVERIFY(machine.openKey("\\Software\\server", true));
        QVERIFY(machine.writeString("server", "."));
        // An empty value still counts as present, which valueExists confirms below.
        QVERIFY(machine.writeString("dfdb", ""));

        // Opened while the first instance is still alive, so its writes must already be visible.
        Registry again(Registry::Root::LocalMachine);
        QVERIFY(again.openKey("\\SOFTWARE\\Server\\", false));  // paths ignore case
        QCOMPARE(again.readString("server"), QStringLiteral("."));
        QVERIFY(again.valueExists("dfdb"));
        QVERIFY(!again.valueExists("czy"));

        Registry user(Registry::Root::CurrentUser);
        QVERIFY(!user.keyExists("\\Software\\server"));
        QVERIFY(user.openKey("\\Software\\server\\grid", true));
        // The explicit length 3 matters: the data starts with a zero byte, which would otherwise
        // end it at once.
        QVERIFY(user.writeBinary("layout", QByteArray("\x00\x01\xff", 3)));
        QCOMPARE(user.readBinary("layout"), QByteArray("\x00\x01\xff", 3));

        const QFileInfo file(machine.fileName());
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
