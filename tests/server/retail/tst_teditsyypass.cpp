// The cashier password window: the Enter steps through the fields, the old
// password checked against the stored hash (an empty stored password matching
// only an empty entry), the two new entries compared, the new hash written.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "WindowFixture.h"
#include "common/PasswordHash.h"
#include "server/retail/RetailWindows.h"
#include "server/retail/TEditsyypass.h"

using testsupport::WindowFixture;

namespace {
// These texts also steer change(): a row carrying WrongOld takes the refused path, and Changed
// decides whether the window must close and which hash must be stored.
const QString WrongOld = QStringLiteral("输入的旧密码不正确。");
const QString Differ = QStringLiteral("两次输入的新密码不一至。");
const QString Changed = QStringLiteral("密码已经更改。");

// The name must be that of a line edit inside the window; findChild gives null otherwise, and the
// callers use the result directly.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
}  // namespace

class TestEditsyypass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerRetailWindows(); }
    // QTest runs this after each data row too, even when a failed check has returned from the test
    // early.
    void cleanup() { WindowFixture::closeAll(); }

    // QTest runs change() once per row. The values follow the column order, and the column names
    // and types must match the QFETCH lines.
    void change_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nameShown");

        // 999 is not inserted, so the name stays empty, and "pw" is refused although it is right
        // for 001.
        QTest::newRow("unknown cashier") << "999"
                                         << "pw"
                                         << "n"
                                         << "n" << WrongOld << "";
        QTest::newRow("wrong old password") << "001"
                                            << "bad"
                                            << "n"
                                            << "n" << WrongOld << "张三";
        // The old password is right here, so the row passes that check and is stopped only when
        // "a" meets "b".
        QTest::newRow("new entries differ") << "001"
                                            << "pw"
                                            << "a"
                                            << "b" << Differ << "张三";
        QTest::newRow("changed") << "001"
                                 << "pw"
                                 << "new"
                                 << "new" << Changed << "张三";
        // Nothing is typed as the old password; Enter alone must pass the check.
        QTest::newRow("empty stored password, empty entry") << "002"
                                                            << ""
                                                            << "new"
                                                            << "new" << Changed << "李四";
        // An empty stored password must not let every entry through: "x" is refused.
        QTest::newRow("empty stored password, typed entry") << "002"
                                                            << "x"
                                                            << "new"
                                                            << "new" << WrongOld << "李四";
    }
    // Protects: only the checked old password enables 确定, and the hash changes
    // only after both new entries agree; the passwords show as "*".
    void change()
    {
        QFETCH(QString, code);
        QFETCH(QString, old);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QString, message);
        QFETCH(QString, nameShown);

        WindowFixture f;
        // Cashier 001 starts with the hash of "pw", 002 with an empty string instead of a hash.
        f.set().exec(QStringLiteral("INSERT INTO skyda (skyid, skyname, skypass) VALUES ('001', '张三', :h), "
                                    "('002', '李四', '')"),
                     {{QStringLiteral("h"), PasswordHash::make(QStringLiteral("pw"))}});
        auto *w = f.open<TEditsyypass>(QStringLiteral("N67"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("更改收银员密码"));
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks below depend on this wait.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        QVERIFY(!ok->isEnabled());

        edit(w, "Edit1")->setFocus();
        QTest::keyClicks(edit(w, "Edit1"), code);
        QTest::keyClick(edit(w, "Edit1"), Qt::Key_Return);
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label5"))->text(), nameShown);
        // A known cashier moves on to the old password; an unknown one stays.
        QCOMPARE(QApplication::focusWidget(), edit(w, nameShown.isEmpty() ? "Edit1" : "Edit2"));

        // Needed for the unknown cashier, whose focus is still in Edit1.
        edit(w, "Edit2")->setFocus();
        QTest::keyClicks(edit(w, "Edit2"), old);
        // The password fields show what is typed as "*".
        QCOMPARE(edit(w, "Edit2")->displayText(), QString(old.size(), u'*'));
        // The expectation is set before the key press because the message comes up while Enter is
        // being handled.
        if (message == WrongOld)
            f.messages().expect(WrongOld);
        QTest::keyClick(edit(w, "Edit2"), Qt::Key_Return);
        // An unknown cashier and a wrong password end alike: same message, entry cleared, focus
        // back on the code.
        if (message == WrongOld) {
            QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
            QCOMPARE(f.messages().last().caption, QStringLiteral("提示"));
            QVERIFY(!ok->isEnabled());
            QVERIFY(edit(w, "Edit2")->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), edit(w, "Edit1"));
            // Enter in the repetition does nothing while 确定 is disabled.
            edit(w, "Edit3")->setText(new1);
            // In each refused row the two new entries are equal, so a save wrongly let through
            // would show in the stored passwords checked at the end.
            edit(w, "Edit4")->setText(new2);
            QTest::keyClick(edit(w, "Edit4"), Qt::Key_Return);
        } else {
            QVERIFY(ok->isEnabled());
            QCOMPARE(QApplication::focusWidget(), edit(w, "Edit3"));
            QTest::keyClicks(edit(w, "Edit3"), new1);
            QTest::keyClick(edit(w, "Edit3"), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), edit(w, "Edit4"));
            QTest::keyClicks(edit(w, "Edit4"), new2);
            QCOMPARE(edit(w, "Edit3")->displayText(), QString(new1.size(), u'*'));
            QCOMPARE(edit(w, "Edit4")->displayText(), QString(new2.size(), u'*'));
            f.messages().expect(message);
            // Closing may delete the window. The QPointer then turns null, so the check after
            // Enter does not touch a dead object.
            QPointer<QWidget> alive(w);
            QTest::keyClick(edit(w, "Edit4"), Qt::Key_Return);
            QCOMPARE(f.messages().last().icon,
                     message == Changed ? platform::MsgIcon::Information : platform::MsgIcon::Error);
            // Only a successful change closes the window; after differing entries it stays
            // visible.
            QCOMPARE(alive.isNull() || !alive->isVisible(), message == Changed);
        }

        const QString stored1 =
            f.set().scalar(QStringLiteral("SELECT skypass FROM skyda WHERE skyid = '001'")).toString();
        const QString stored2 =
            f.set().scalar(QStringLiteral("SELECT skypass FROM skyda WHERE skyid = '002'")).toString();
        const bool changed = message == Changed;
        // For code 001 with Changed, stored1 must match "new". For 002 with Changed, stored1 must
        // still match "pw" and stored2 must match "new". Code 999 counts as not first, but is
        // never changed.
        const bool first = code == QLatin1String("001");
        // The cashier changed has the new password; the other, and a refused change, keep theirs.
        QVERIFY(PasswordHash::check(first && changed ? QStringLiteral("new") : QStringLiteral("pw"), stored1));
        // In the other rows 002 keeps its empty string, which Qt compares as equal to a null
        // QString.
        if (!first && changed)
            QVERIFY(PasswordHash::check(QStringLiteral("new"), stored2));
        else
            QCOMPARE(stored2, QString());
    }

    // Protects: typing another code takes back the check of the old password.
    void typingCode_disablesOk()
    {
        WindowFixture f;
        // With an empty stored password, Enter in Edit2 is enough to enable the button.
        f.set().exec(QStringLiteral("INSERT INTO skyda (skyid, skyname, skypass) VALUES ('001', '张三', '')"));
        auto *w = f.open<TEditsyypass>(QStringLiteral("N67"));
        QVERIFY(w);
        // QTest sends keys straight to the given widget, so this test, which checks no focus, does
        // not wait for activation.
        QTest::keyClicks(edit(w, "Edit1"), QStringLiteral("001"));
        QTest::keyClick(edit(w, "Edit1"), Qt::Key_Return);
        QTest::keyClick(edit(w, "Edit2"), Qt::Key_Return);
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        QVERIFY(ok->isEnabled());
        // One keystroke is enough, without Enter: the button goes off and the name is cleared, so
        // neither outlives the code it belonged to.
        QTest::keyClick(edit(w, "Edit1"), Qt::Key_1);
        QVERIFY(!ok->isEnabled());
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("Label5"))->text().isEmpty());
    }
};

QTEST_MAIN(TestEditsyypass)
#include "tst_teditsyypass.moc"
