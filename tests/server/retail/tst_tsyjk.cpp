// The cashier's hand-in: the unsettled payments summed per method with exact
// decimals, the 差额 and 合计 rows, the save recording exactly the summed
// payments in one transaction, a payment uploaded after the load kept, two
// windows on one cashier giving one hand-in, and a failed save leaving nothing.
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "AccountSetFixture.h"
#include "WindowFixture.h"
#include "platform/DecimalEdit.h"
#include "server/retail/RetailWindows.h"
#include "server/retail/Tsyjk.h"

using testsupport::WindowFixture;

namespace {
const QString Question = QStringLiteral("是否现在结款？");

// Two cashiers' sales paid in cash (X1) and by card (X2); one payment of
// cashier 002 and one already settled that must not count.
void addPayments(testsupport::AccountSetFixture &set)
{
    set.exec(QStringLiteral("INSERT INTO skyda (skyid, skyname) VALUES ('001', '张三'), ('002', '李四')"));
    set.exec(QStringLiteral("INSERT INTO syfkfs (code, name) VALUES ('X1', '现金'), ('X2', '刷卡')"));
    set.exec(
        QStringLiteral("INSERT INTO spxs_m (xsid, xsrq, skyid, xsje) VALUES ('S1', now(), '001', 10), "
                       "('S2', now(), '001', 20), ('S3', now(), '002', 5)"));
    set.exec(
        QStringLiteral("INSERT INTO syfk (xsid, fkfsid, fkje, zt) VALUES ('S1', 'X1', 0.1, '未结款'), "
                       "('S1', 'X1', 0.2, '未结款'), ('S2', 'X2', 19.99, '未结款'), "
                       "('S3', 'X1', 5, '未结款'), ('S2', 'X1', 100, '已结款')"));
}

QString rowText(Tsyjk *w, int row)
{
    auto *model = w->grid()->model();
    QStringList cells;
    for (int c = 0; c < Tsyjk::ColumnCount; ++c)
        cells << model->index(row, c).data().toString();
    return cells.join(u'|');
}

// Types an amount into 实收金额 of a row and presses Enter, as the operator does.
void typeAmount(Tsyjk *w, int row, const QString &amount)
{
    QTableView *grid = w->grid();
    const QModelIndex index = grid->model()->index(row, Tsyjk::Ssje);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = grid->viewport()->findChild<platform::CalcEdit *>();
    QVERIFY(editor);
    editor->clear();
    QTest::keyClicks(editor, amount);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

Tsyjk *openFor(WindowFixture &f, const QString &cashier)
{
    auto *w = f.open<Tsyjk>(QStringLiteral("N94"));
    if (!w)
        return nullptr;
    w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(cashier);
    w->Edit1Exit();
    return w;
}

QString handIns(testsupport::AccountSetFixture &set)
{
    return set
        .scalar(QStringLiteral("SELECT string_agg(concat_ws('|', syy, fkfs, ysje, ssje, jkrq::date = current_date), "
                               "';' ORDER BY fkfs) FROM syjkb"))
        .toString();
}
}  // namespace

class TestSyjk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerRetailWindows(); }
    void cleanup() { WindowFixture::closeAll(); }

    // Protects: the sums per method are exact, 差额 and 合计 follow the typed
    // amounts, and the save records them and removes exactly the summed payments.
    void handIn_recordsRowsAndRemovesPayments()
    {
        WindowFixture f;
        addPayments(f.set());
        Tsyjk *w = openFor(f, QStringLiteral("001"));
        QVERIFY(w);
        QCOMPARE(w->methodRows(), 2);
        QCOMPARE(rowText(w, 0), QStringLiteral("刷卡|19.99|0.00|-19.99"));
        QCOMPARE(rowText(w, 1), QStringLiteral("现金|0.30|0.00|-0.30"));
        QCOMPARE(rowText(w, 2), QStringLiteral("合计|20.29|0.00|-20.29"));

        typeAmount(w, 1, QStringLiteral("1.3"));
        QCOMPARE(rowText(w, 1), QStringLiteral("现金|0.30|1.30|1.00"));
        QCOMPARE(rowText(w, 2), QStringLiteral("合计|20.29|1.30|-18.99"));
        // Enter went on to the next method's amount (the last one stays).
        QCOMPARE(w->grid()->currentIndex().column(), int(Tsyjk::Ssje));
        // Leaving the code field again for the same cashier keeps the typed amounts.
        w->Edit1Exit();
        QCOMPARE(rowText(w, 1), QStringLiteral("现金|0.30|1.30|1.00"));

        // A till uploads another payment after the load: it stays for the next hand-in.
        f.set().exec(QStringLiteral("INSERT INTO syfk (xsid, fkfsid, fkje) VALUES ('S2', 'X1', 7)"));
        f.messages().expect(Question, QMessageBox::Yes);
        w->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QCOMPARE(handIns(f.set()), QStringLiteral("001|刷卡|19.9900|0.0000|t;001|现金|0.3000|1.3000|t"));
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT string_agg(concat_ws(':', xsid, fkje, zt), ',' ORDER BY id) "
                                               "FROM syfk")),
                 QVariant(QStringLiteral("S3:5.0000:未结款,S2:100.0000:已结款,S2:7.0000:未结款")));
        QCOMPARE(w->methodRows(), 0);
        QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text().isEmpty());
    }

    // Protects: no unsettled payments, or no such cashier, leaves the grid
    // empty; answering No, or saving an empty grid, writes nothing.
    void nothingToHandIn()
    {
        WindowFixture f;
        addPayments(f.set());
        for (const QString &code : {QStringLiteral("999"), QStringLiteral("")}) {
            Tsyjk *w = openFor(f, code);
            QVERIFY(w);
            QCOMPARE(w->methodRows(), 0);
            f.messages().expect(Question, QMessageBox::Yes);
            w->Button1Click();
        }
        Tsyjk *w = openFor(f, QStringLiteral("002"));
        QCOMPARE(w->methodRows(), 1);
        f.messages().expect(Question, QMessageBox::No);
        w->Button1Click();
        QCOMPARE(w->methodRows(), 1);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM syjkb")).toInt(), 0);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM syfk")).toInt(), 5);
    }

    // Protects: two workstations loading one cashier give one hand-in; the
    // second save is rolled back with its message and reloads.
    void twoWindows_oneHandIn()
    {
        WindowFixture f;
        addPayments(f.set());
        AppContext other;
        f.set().logIn(other, QStringLiteral("SYSTEM"));
        Tsyjk *first = openFor(f, QStringLiteral("001"));
        QVERIFY(first);
        Tsyjk second(other);
        second.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("001"));
        second.Edit1Exit();
        QCOMPARE(second.methodRows(), 2);

        f.messages().expect(Question, QMessageBox::Yes);
        first->Button1Click();
        f.messages().expect(Question, QMessageBox::Yes);
        f.messages().expect(QStringLiteral("该收银员的部分付款已在别处结款,已重新读取,请重新结款."));
        second.Button1Click();
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM syjkb")).toInt(), 2);
        // Reloaded: nothing of cashier 001 is left to hand in.
        QCOMPARE(second.methodRows(), 0);
    }

    // Protects: a save refused by the database writes nothing and keeps the rows.
    void failedSave_leavesNothing()
    {
        WindowFixture f;
        addPayments(f.set());
        Tsyjk *w = openFor(f, QStringLiteral("001"));
        QVERIFY(w);
        // The second insert fails: the first must not stay behind.
        f.set().exec(QStringLiteral("ALTER TABLE syjkb ADD CONSTRAINT no_cash CHECK (fkfs <> '现金')"));
        f.messages().setMode(testsupport::MessageRecorder::Mode::Lenient);
        w->Button1Click();
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM syjkb")).toInt(), 0);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM syfk")).toInt(), 5);
        QCOMPARE(w->methodRows(), 2);
    }
};

QTEST_MAIN(TestSyjk)
#include "tst_tsyjk.moc"
