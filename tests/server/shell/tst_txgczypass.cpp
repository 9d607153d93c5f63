// The password window: the old password checked against the stored hash, the
// two new entries compared, the length refused by the window, the new hash
// written, and the Enter keys moving through the fields.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "AccountSetFixture.h"
#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "common/PasswordHash.h"
#include "server/common/AppContext.h"
#include "server/shell/Txgczypass.h"

using testsupport::AccountSetFixture;
using testsupport::MessageRecorder;

namespace {
// The expected texts are compared character by character with what the window shows, so a change
// of wording or punctuation there has to be repeated here.
const QString Changed = QStringLiteral("密码已经更改，请下次用新密码登录。");
const QString WrongOld = QStringLiteral("输入的旧密码不正确。");
const QString Differ = QStringLiteral("两次输入的新密码不一至。");
const QString TooLong = QStringLiteral("新密码不能超过20个字符。");

// Looks a field up by its objectName at any depth below the window; findChild returns null when no
// QLineEdit bears that name, so renaming a field breaks the callers.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
}  // namespace

// Each test builds its own account set and logs A01 in before the window is constructed, because
// the window takes the operator it shows from the context.
class TestXgczypass : public QObject
{
    Q_OBJECT

    QString storedHash(AccountSetFixture &fx)
    {
        // Read afresh from the database, so the check sees what was really written. The operator
        // is fixed: tests using this must have added A01.
        return fx.scalar(QStringLiteral("SELECT pass FROM czyda WHERE czyid = 'A01'")).toString();
    }

private slots:
    void change_data()
    {
        // Names and types here must match the QFETCH lines in change(); passwordAfter is the plain
        // password that has to fit the stored hash afterwards.
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("passwordAfter");

        // The pair straddles the limit: 20 characters are accepted, 21 refused. A maxLength of 20
        // on the fields would cut the longer text in setText, and the refusal would never show.
        const QString twenty(20, u'x');
        const QString twentyOne(21, u'x');
        QTest::newRow("changed") << "pw1"
                                 << "neu"
                                 << "neu" << Changed << "neu";
        QTest::newRow("two equal empty entries set the empty password") << "pw1"
                                                                        << ""
                                                                        << "" << Changed << "";
        // Two errors at once, "bad" for pw1 and "a" against "b": only the message about the old
        // password may appear, which pins the order of the checks.
        QTest::newRow("wrong old password, even when the new ones differ") << "bad"
                                                                           << "a"
                                                                           << "b" << WrongOld << "pw1";
        QTest::newRow("new entries differ") << "pw1"
                                            << "a"
                                            << "b" << Differ << "pw1";
        QTest::newRow("20 characters") << "pw1" << twenty << twenty << Changed << twenty;
        QTest::newRow("21 characters refused") << "pw1" << twentyOne << twentyOne << TooLong << "pw1";
        QTest::newRow("old password is case sensitive") << "PW1"
                                                        << "x"
                                                        << "x" << WrongOld << "pw1";
    }
    // Protects: the stored hash changes only after the old password and both entries pass.
    void change()
    {
        QFETCH(QString, old);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QString, message);
        QFETCH(QString, passwordAfter);

        AccountSetFixture fx;
        fx.addOperator(QStringLiteral("A01"), QStringLiteral("pw1"));
        AppContext context;
        fx.logIn(context, QStringLiteral("A01"));
        MessageRecorder messages;

        // On the heap because WA_DeleteOnClose makes Qt delete the window once it closes; the
        // QPointer turns null at that moment and so tells whether it is gone.
        auto *window = new Txgczypass(context);
        QPointer<Txgczypass> alive(window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QCOMPARE(edit(window, "Edit1")->text(), QStringLiteral("A01"));
        QVERIFY(edit(window, "Edit1")->isReadOnly());
        edit(window, "Edit2")->setText(old);
        edit(window, "Edit3")->setText(new1);
        edit(window, "Edit4")->setText(new2);
        // Enter in the repetition acts as 确定.
        QTest::keyClick(edit(window, "Edit4"), Qt::Key_Return);

        // Comparing the whole list also proves that exactly one message was shown.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().caption, QStringLiteral("提示"));
        QCOMPARE(messages.last().icon, message == Changed ? platform::MsgIcon::Information : platform::MsgIcon::Error);
        // For a refused row this shows that pw1 is still valid, not merely that a message came up.
        QVERIFY(PasswordHash::check(passwordAfter, storedHash(fx)));
        // Deletion on close is deferred to the event loop, so success is polled for; after a
        // refusal the window must stay open for another try.
        if (message == Changed)
            QTRY_VERIFY(!alive);
        else
            QVERIFY(alive && alive->isVisible());
        // Frees the window that a refusal left open; after a success the pointer is null and the
        // delete does nothing.
        delete alive.data();
    }

    // Protects: the fields show what is typed as "*" and Enter moves old → new
    // → repetition.
    void keys_moveThroughFields()
    {
        AccountSetFixture fx;
        fx.addOperator(QStringLiteral("A01"), QStringLiteral("pw1"));
        AppContext context;
        fx.logIn(context, QStringLiteral("A01"));
        Txgczypass window(context);
        window.show();
        QApplication::setActiveWindow(&window);
        // focusWidget() returns null while no window of the application is active, so the focus
        // checks below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const char *name : {"Edit2", "Edit3", "Edit4"})
            QCOMPARE(edit(&window, name)->echoMode(), QLineEdit::Password);
        QTRY_COMPARE(QApplication::focusWidget(), edit(&window, "Edit2"));
        QTest::keyClicks(edit(&window, "Edit2"), QStringLiteral("pw1"));
        QTest::keyClick(edit(&window, "Edit2"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(&window, "Edit3"));
        QTest::keyClicks(edit(&window, "Edit3"), QStringLiteral("new"));
        QTest::keyClick(edit(&window, "Edit3"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(&window, "Edit4"));
        // Enter is not pressed here, so nothing is submitted; the extra character gives this field
        // four stars where the others have three.
        QTest::keyClicks(edit(&window, "Edit4"), QStringLiteral("new!"));
        // displayText() returns the masked text, one mark per character. The mark otherwise
        // depends on the style, so this also pins the star itself.
        QCOMPARE(edit(&window, "Edit2")->displayText(), QStringLiteral("***"));
        QCOMPARE(edit(&window, "Edit3")->displayText(), QStringLiteral("***"));
        QCOMPARE(edit(&window, "Edit4")->displayText(), QStringLiteral("****"));
    }
};

QTEST_MAIN(TestXgczypass)
#include "tst_txgczypass.moc"
