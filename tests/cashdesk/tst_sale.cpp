/*
 * Drives the main window of a till through typed codes, keys and modal dialogs, then compares the
 * till database, the labels on screen and the bytes sent to the printer. Before each test function
 * and each data row, init() builds a fresh folder, database, printer and window, and cleanup()
 * takes them down again. A modal dialog blocks the call that opens it, so its answer has to be
 * queued before the key or menu call that brings it up. Printer output is captured in a file that
 * is removed on reading, so a test also reads it just to discard earlier output.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "ReceiptPrinter.h"
#include "Sale.h"
#include "SaleDialogs.h"
#include "SaleGrid.h"
#include "SaleNumber.h"
#include "TMain.h"
#include "Till.h"
#include "TillDatabase.h"
#include "Tsyjk.h"
#include "common/PasswordHash.h"
#include "platform/Ini.h"
#include "platform/PortDevice.h"

namespace {
const QString kPassCode = QStringLiteral("8888");  // the supervisor pass code of a new till
}

// The sale screen driven as a cashier drives it: typed codes and keys, answered
// dialogs; checked in `spxs_t`, the sale rows and the printed bytes.
class TestSale : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    testsupport::MessageRecorder *m_messages = nullptr;
    ReceiptPrinter *m_printer = nullptr;
    TMain *m_main = nullptr;

    // The connection is looked up by name on each use and not kept in a member: a QSqlDatabase
    // copy still alive in cleanup() would leave the connection in use when it is removed.
    QSqlDatabase pos() const { return QSqlDatabase::database(TillDatabase::kConnection); }
    // Values are bound to the question marks in order. A failed check here returns from this
    // helper alone: the test is marked as failed, but the calling function runs on.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(pos());
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text() + " | " + sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text() + " | " + sql));
    }
    QString scalar(const QString &sql)
    {
        QSqlQuery q(pos());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Rows of a query as "a|b|c" lines, numbers read exactly.
    QStringList rows(const QString &sql)
    {
        QSqlQuery q(pos());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QStringList out;
        // The error text comes back as the single row, so the failed comparison in the test shows
        // why the query did not run.
        if (!q.exec(sql))
            return {q.lastError().text()};
        while (q.next()) {
            QStringList cells;
            // Cells are trimmed, so blanks around a stored value make no difference to a
            // comparison; blanks inside it do.
            for (int i = 0; i < q.record().count(); ++i)
                cells.append(q.value(i).toString().trimmed());
            out.append(cells.join(u'|'));
        }
        return out;
    }
    QString capturePath() const { return m_dir->filePath("com1.out"); }
    // What was printed since the last call, as text: the Chinese-mode switches
    // around runs of Chinese are left out, other commands decode as control characters.
    QString printed()
    {
        QFile f(capturePath());
        QByteArray data;
        if (f.open(QIODevice::ReadOnly))
            data = f.readAll();
        f.close();
        // Removing the file is what limits the next call to later output. If nothing has been
        // printed since, the file cannot be opened, data stays empty and the result is an empty
        // string.
        QFile::remove(capturePath());
        // The switches are taken out of the bytes before decoding, so that a search text can run
        // across Chinese and ASCII, as in "矿泉水550ml".
        data.replace(QByteArray("\x1c\x26"), QByteArray()).replace(QByteArray("\x1c\x2e"), QByteArray());
        QStringDecoder decoder("GBK");
        return decoder.decode(data);
    }

    void key(QWidget *w, Qt::Key k) { QTest::keyClick(w, k); }
    // setText() replaces the whole content without sending key events, so the field's key handling
    // first sees the key that the test sends afterwards.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
    }
    // Code, Enter, quantity, Enter: one line as the cashier enters it.
    void sell(const QString &code, const QString &quantity = QStringLiteral("1"), Qt::Key confirm = Qt::Key_Return)
    {
        // The first Enter looks the goods up and the confirming key in the quantity field adds the
        // line. A weighed barcode is already added by the first Enter, and the quantity step then
        // adds nothing more.
        type(m_main->Edit1, code);
        key(m_main->Edit1, Qt::Key_Return);
        type(m_main->RxCalcEdit1, quantity);
        key(m_main->RxCalcEdit1, confirm);
    }
    // Runs `act` on the next modal dialog once it is shown.
    void onModal(std::function<void(QWidget *)> act)
    {
        // The zero timer fires in the next event loop that runs, which is the dialog's own loop
        // once it is open. So this has to be called before the blocking call. If no modal window
        // is active on that first pass, one more try follows after 10 ms.
        QTimer::singleShot(0, this, [act] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                QTimer::singleShot(10, [act] { act(QApplication::activeModalWidget()); });
                return;
            }
            act(w);
        });
    }
    // Queues the answer to the pass code dialog and returns at once. The code is captured by value
    // because the lambda runs after this function has ended.
    void answerPass(const QString &code)
    {
        onModal([code](QWidget *w) {
            auto *edit = w->findChild<QLineEdit *>("Edit1");
            edit->setText(code);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    // RadioButton2 makes the value an amount to take off, RadioButton1 a percentage that is still
    // to be paid: 90 on a line of 10 leaves 9.
    void answerDiscount(bool amount, const QString &value)
    {
        onModal([amount, value](QWidget *w) {
            w->findChild<QRadioButton *>(amount ? "RadioButton2" : "RadioButton1")->setChecked(true);
            auto *edit = w->findChild<QLineEdit *>("RxCalcEdit1");
            edit->setText(value);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    // One menu call opens two dialogs in a row, the pass code and then the discount, so both
    // answers are arranged before the call.
    void discount(bool wholeSale, const QString &code, bool amount, const QString &value)
    {
        answerPass(code);
        // The second answer starts 30 ms later, after the pass code dialog has had its turn, or it
        // would be played into that dialog. With a wrong code no discount dialog follows, so
        // nothing is queued that could hit a later window.
        if (code == kPassCode)
            QTimer::singleShot(30, this, [this, amount, value] { answerDiscount(amount, value); });
        wholeSale ? m_main->N17Click() : m_main->N16Click();
    }
    // Checkout: tenders per payment row in order ("" leaves a row), then 结账.
    void checkout(const QStringList &tenders, bool settle = true)
    {
        onModal([tenders, settle](QWidget *w) {
            auto *dialog = qobject_cast<Tsyjk *>(w);
            QVERIFY(dialog);
            for (int i = 0; i < tenders.size(); ++i) {
                // The row is selected even for an empty tender, which then goes on to the next row
                // without entering anything.
                dialog->setCurrentRow(i);
                if (tenders.at(i).isEmpty())
                    continue;
                dialog->DBEdit1->setText(tenders.at(i));
                QTest::keyClick(dialog->DBEdit1, Qt::Key_Return);
            }
            if (settle)
                dialog->BitBtn1->click();
            // A refused settlement leaves the dialog open. It is closed here, since N15Click()
            // would otherwise not return and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        m_main->N15Click();
    }
    // Lines come in the order of entry as code, price, quantity, amount, discount and promotion
    // flag. The amount has the discount already taken off: "TEN|10|1|4.5|5.5|否" is 10 less 5.5.
    // Tests that pick one cell count these sections from 0, so section 3 is the amount.
    QStringList saleLines() { return rows("select spcode, dj, sl, je, zkje, sfcx from spxs_t order by id"); }

private slots:
    // Runs before each test function and each data row, so no test sees the sales, numbers or
    // settings of another. The port is redirected and pnt.ini written before the printer is
    // created on the same folder, and the database is open before the window starts on it.
    void init()
    {
        m_dir = new QTemporaryDir;
        m_messages = new testsupport::MessageRecorder;
        platform::PortDevice::setOverride("COM1", capturePath());
        platform::IniFile ini(m_dir->filePath("pnt.ini"));
        QVERIFY(ini.writeString("COMMAND", "YS", "0"));
        QSqlError error;
        QVERIFY2(TillDatabase::open(m_dir->path(), &error), qPrintable(error.text()));
        // Goods of the tests: 100001 retail 1.5 member 1.4; 100002 on promotion 2.2; 12345 weighed.
        exec("delete from xscx");
        // The prices are picked for their edge cases: 2.05 and 1.35 times 3 fall halfway between
        // two tenths, and 99999.5 with 0.5 makes exactly 100000. The columns lsj, hyj and cxj hold
        // the retail, member and promotion price; cxbz 1 puts goods on promotion and a member
        // price of 0 stands for none. BOTH has all three prices, 3, 2.5 and 2.
        exec(
            "insert into spda (code,name,lb,jldw,barcode,jhj,lsj,hyj,cxj,cxbz,sybz,zhsp,czsp) "
            "values ('P205','二块零五','x','个','',1,2.05,0,0,0,1,0,0),"
            "('P135','一块三五','x','个','',1,1.35,0,0,0,1,0,0),"
            "('P24','二十四块五','x','千克','',1,24.5,0,0,0,1,0,0),"
            "('BIG','大件','x','件','',1,99999.5,0,0,0,1,0,0),"
            "('HALF','半块','x','件','',1,0.5,0,0,0,1,0,0),"
            "('TEN','十块','x','件','',1,10,0,0,0,1,0,0),"
            "('TWO','两块','x','件','',1,2,0,0,0,1,0,0),"
            "('BOTH','两价','x','件','',1,3,2.5,2,1,1,0,0)");
        m_printer = new ReceiptPrinter(m_dir->path());
        m_printer->initialise();
        m_main = new TMain(m_dir->path(), m_printer);
        // The session values come back in the head row of a settled sale, which
        // checkout_twoMethods() expects with mdid 1001 and with 001 for both skyid and posid.
        m_main->start({QStringLiteral("1001"), QStringLiteral("示例超市"), QStringLiteral("001"), QString(),
                       QStringLiteral("001")});
        m_main->show();
        // Discards whatever starting up has printed, so that the first read in a test holds that
        // test's own output.
        printed();
    }
    // Runs after a failed test as well. The order follows use: the window goes before the printer
    // it was given, the connection is closed and removed once the window is gone, and the folder
    // goes last because its destructor deletes the database and capture files in it.
    void cleanup()
    {
        delete m_main;
        delete m_printer;
        QSqlDatabase::database(TillDatabase::kConnection, false).close();
        QSqlDatabase::removeDatabase(TillDatabase::kConnection);
        platform::PortDevice::clearOverrides();
        delete m_messages;
        delete m_dir;
    }

    // The sale number rule the initial settings and the checkout share.
    void saleNumber_rule()
    {
        // The blanks around the given text are dropped, and the 01 follows the leading 8 of the
        // number.
        QCOMPARE(SaleNumber::first(" 01 "), QString("8011000000"));
        // The number is counted up as a whole, so the last digit carries: 09 at the end becomes
        // 10.
        QCOMPARE(SaleNumber::next("80011000009").value(), QString("80011000010"));
        QVERIFY(!SaleNumber::next(""));
        QVERIFY(!SaleNumber::next("8001A"));
        // This is the largest signed 64-bit value. Adding one would overflow, so there is no next
        // number, just as for an empty text or one with a letter.
        QVERIFY(!SaleNumber::next("9223372036854775807"));
    }

    // A till file of an older program gets the goods indexes and a hashed pass code, once.
    void upgrade_olderTillFile()
    {
        // A fresh till holds the hash of the built-in code, so discounts work on it.
        QVERIFY(PasswordHash::check(kPassCode, scalar("select passw from qx001")));
        // Turns the fresh file into an older one: one of the two indexes gone, the pass code in
        // plain text and the schema version back at 0, the value SQLite reports for a file that
        // has not set one.
        exec("drop index spda_code");
        exec("update qx001 set passw='1234'");
        exec("pragma user_version = 0");
        QSqlError error;
        QVERIFY2(TillDatabase::upgrade(pos(), &error), qPrintable(error.text()));
        QCOMPARE(scalar("pragma user_version"), QString::number(TillDatabase::schemaVersion()));
        // Two means that the dropped index is back and that the one still present did not get in
        // the way of the upgrade.
        QCOMPARE(scalar("select count(*) from sqlite_master where name in ('spda_code','spda_barcode')"), "2");
        const QString hash = scalar("select passw from qx001");
        QVERIFY(PasswordHash::check("1234", hash));
        // This second run starts from the current schema version. Hashing again would hash the
        // stored hash, and 1234 would no longer match it.
        QVERIFY(TillDatabase::upgrade(pos(), &error));
        QCOMPARE(scalar("select passw from qx001"), hash);  // not hashed twice

        // Goods and pass code brought by a copy from elsewhere keep the same form.
        {
            // The block ends the life of the handle and the query before removeDatabase() below;
            // with either still alive the connection would count as in use.
            QSqlDatabase source = QSqlDatabase::addDatabase("QSQLITE", "source");
            source.setDatabaseName(":memory:");
            QVERIFY(source.open());
            QSqlQuery q(source);
            // The source tables have no indexes and a plain pass code. The checks after the block
            // therefore show that replaceTable() itself restores the indexes and hashes the code,
            // without a further upgrade().
            QVERIFY(q.exec("create table spda (code text, barcode text)"));
            QVERIFY(q.exec("create table qx001 (passw text, gj text)"));
            QVERIFY(q.exec("insert into qx001 values ('4321', 'False')"));
            QVERIFY2(TillDatabase::replaceTable(source, "spda", pos(), "spda", &error), qPrintable(error.text()));
            QVERIFY2(TillDatabase::replaceTable(source, "qx001", pos(), "qx001", &error), qPrintable(error.text()));
            // Ends the statement so that it holds nothing open when the connection is closed.
            q.finish();
            source.close();
        }
        QSqlDatabase::removeDatabase("source");
        QCOMPARE(scalar("select count(*) from sqlite_master where name in ('spda_code','spda_barcode')"), "2");
        QVERIFY(PasswordHash::check("4321", scalar("select passw from qx001")));
    }

    // Prices by mode: retail, promotion flag, member price with its saving, timed promotion.
    void lookUp_pricesByMode_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sfcx");
        // The saving is counted once for a line and not per piece. The test sells two of each
        // goods, yet 100001 saves 1.5 - 1.4 = 0.1 and BOTH saves 3 - 2.5 = 0.5.
        QTest::addColumn<QString>("saving");
        QTest::addColumn<QString>("printedName");
        QTest::newRow("retail") << false << "100001"
                                << "1.5"
                                << "否"
                                << "0"
                                << "矿泉水550ml";
        QTest::newRow("barcode") << false << "6900000000017"
                                 << "1.5"
                                 << "否"
                                 << "0"
                                 << "矿泉水550ml";
        // Goods sold at a promotion price are marked twice: with 是 in the stored line and with the
        // suffix (促销) after the printed name.
        QTest::newRow("promotion") << false << "100002"
                                   << "2.2"
                                   << "是"
                                   << "0"
                                   << "方便面(促销)";
        QTest::newRow("member price") << true << "100001"
                                      << "1.4"
                                      << "否"
                                      << "0.1"
                                      << "矿泉水550ml";
        // A member pays the member price even for goods on promotion (the
        // promotion price is the walk-in customer's); only a timed promotion
        // overrides both.
        QTest::newRow("member, goods on promotion") << true << "BOTH"
                                                    << "2.5"
                                                    << "否"
                                                    << "0.5"
                                                    << "两价";
        QTest::newRow("walk-in, goods on promotion") << false << "BOTH"
                                                     << "2"
                                                     << "是"
                                                     << "0"
                                                     << "两价(促销)";
        // TEN has a member price of 0, so the member pays the retail price. The row also proves
        // that the timed price of 1, which the test enters for TEN with a window across midnight,
        // does not apply.
        QTest::newRow("member, no member price") << true << "TEN"
                                                 << "10"
                                                 << "否"
                                                 << "0"
                                                 << "十块";
        // HALF is not flagged as a promotion in its goods row. The timed price of 0.3 in xscx
        // alone replaces the retail 0.5 and brings both promotion marks.
        QTest::newRow("timed promotion") << false << "HALF"
                                         << "0.3"
                                         << "是"
                                         << "0"
                                         << "半块(促销)";
    }
    void lookUp_pricesByMode()
    {
        QFETCH(bool, member);
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, sfcx);
        QFETCH(QString, saving);
        QFETCH(QString, printedName);
        // The window spans a century and the whole day, so the row matches whatever the clock says
        // when the test runs. Dates and times of day are separate columns, and each pair is a
        // range of its own.
        exec(
            "insert into xscx (spcode,cxj,rq_s,time_s,rq_e,time_e) values ('HALF',0.3,'2000-01-01','00:00:00',"
            "'2099-12-31','23:59:59')");
        // A window crossing midnight never matches.
        exec(
            "insert into xscx (spcode,cxj,rq_s,time_s,rq_e,time_e) values ('TEN',1,'2000-01-01','23:59:59',"
            "'2099-12-31','00:00:00')");
        // The mode is set before the code is entered, because the price is chosen when the goods
        // are looked up.
        if (member)
            m_main->sale()->setMember("0001");
        sell(code, "2");
        // value(0) gives an empty string if no line was added, so the comparison fails with a
        // readable message where at(0) would stop the program.
        QCOMPARE(saleLines().value(0).section(u'|', 1, 1), price);
        QCOMPARE(saleLines().value(0).section(u'|', 5, 5), sfcx);
        QCOMPARE(m_main->hyyh->text(), saving);
        QVERIFY2(printed().contains(printedName), qPrintable(printedName));
        QVERIFY(m_main->Edit1->text().isEmpty());
    }

    // A text that is one goods item's code and another's barcode: the first in table order wins.
    void lookUp_firstInTableOrder()
    {
        exec(
            "insert into spda (code,name,lb,jldw,barcode,lsj,hyj,cxj,cxbz,sybz,zhsp,czsp) values "
            "('A1','条码在前','x','个','DUP',1,0,0,0,1,0,0), ('DUP','编码在后','x','个','',2,0,0,0,1,0,0), "
            "('DUP2','编码在前','x','个','',3,0,0,0,1,0,0), ('B1','条码在后','x','个','DUP2',4,0,0,0,1,0,0)");
        // DUP is the barcode of A1, which comes before the goods with that code, so the barcode
        // wins; for DUP2 the goods with the code come first. The second text is typed in small
        // letters and must still match, so the search ignores case.
        for (const auto &[text, name] : {std::pair{"DUP", "条码在前"}, std::pair{"dup2", "编码在前"}}) {
            type(m_main->Edit1, text);
            key(m_main->Edit1, Qt::Key_Return);
            QCOMPARE(m_main->Edit2->text(), QString(name));
        }
    }

    // Line amounts entered from the quantity field are rounded to a tenth, halves to even, on exact values.
    void addLine_roundedAmounts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("je");
        // 2.05 x 3 is exactly 6.15, halfway between 6.1 and 6.2, and the even digit gives 6.2. As
        // a binary fraction 2.05 is not exact, so a floating-point product could land on the wrong
        // side of the half.
        QTest::newRow("2.05 x 3") << "P205"
                                  << ""
                                  << "3"
                                  << "6.2";
        // 1.35 x 3 is 4.05 and goes down to 4.0, the even side, which reads back as 4. Rounding
        // halves up would give 4.1.
        QTest::newRow("1.35 x 3") << "P135"
                                  << ""
                                  << "3"
                                  << "4";
        // This half goes down to the even 2, while 2.75 in the next row goes up to the even 8.
        QTest::newRow("2.25 x 1") << "TEN"
                                  << "2.25"
                                  << "1"
                                  << "2.2";
        QTest::newRow("2.75 x 1") << "TEN"
                                  << "2.75"
                                  << "1"
                                  << "2.8";
        QTest::newRow("1.24 x 1") << "TEN"
                                  << "1.24"
                                  << "1"
                                  << "1.2";
        // A quantity of zero is accepted and adds a line with an amount of 0, unlike the negative
        // quantity in addLine_badInput_data().
        QTest::newRow("quantity 0") << "TEN"
                                    << ""
                                    << "0"
                                    << "0";
    }
    void addLine_roundedAmounts()
    {
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, je);
        exec("update qx001 set gj='True'");
        // The price right is read in start(), so the window is started again with the same session
        // after the change. Without it the price field would stay read-only for the cashier.
        m_main->start(m_main->session());
        type(m_main->Edit1, code);
        key(m_main->Edit1, Qt::Key_Return);
        // The price is overtyped after the lookup, so that it takes the place of the goods' own
        // price for this line.
        if (!price.isEmpty())
            m_main->Edit3->setText(price);
        type(m_main->RxCalcEdit1, quantity);
        key(m_main->RxCalcEdit1, Qt::Key_Return);
        QCOMPARE(saleLines().size(), 1);
        QCOMPARE(saleLines().at(0).section(u'|', 3, 3), je);
    }

    // Bad input adds and prints nothing.
    void addLine_badInput_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("unknown code") << "NOSUCH"
                                      << "1";
        QTest::newRow("quantity not a number") << "TEN"
                                               << "1x";
        // A negative quantity is no way to enter a return; that goes through F8 and the pass code,
        // as in returnLine().
        QTest::newRow("negative quantity") << "TEN"
                                           << "-1";
        // The goods part, characters 3 to 7, is the valid 12345. The weight part, characters 8 to
        // 12, is 012A0 and not a number, so the barcode is refused as a whole.
        QTest::newRow("weight with a letter") << "2112345012A05"
                                              << "";
    }
    void addLine_badInput()
    {
        QFETCH(QString, code);
        QFETCH(QString, quantity);
        // With the header flag off no receipt header is due, so any output found below would have
        // to come from the bad entry itself.
        m_main->sale()->setHeaderFlag(false);
        sell(code, quantity);
        QCOMPARE(saleLines(), QStringList());
        QCOMPARE(printed(), QString());
        // Bad input is refused without a message as well, so the cashier has no dialog to close
        // before typing again.
        QVERIFY(m_messages->messages().isEmpty());
    }

    // The price field is read-only unless the till's right allows overtyping it.
    void price_editableOnlyWithRight()
    {
        QVERIFY(m_main->Edit3->isReadOnly());
        // The right is stored as the text 'True' and takes effect with the next start() of the
        // window.
        exec("update qx001 set gj='True'");
        m_main->start(m_main->session());
        QVERIFY(!m_main->Edit3->isReadOnly());
    }

    // Weighed barcodes: goods by characters 3-7, weight from 8-12; from the code field
    // not rounded, scanned into the quantity field rounded (the goods looked up before
    // go as one). A barcode that is a goods barcode sells those goods.
    void weighedBarcode()
    {
        exec(
            "insert into spda (code,name,lb,jldw,barcode,lsj,hyj,cxj,cxbz,sybz,zhsp,czsp) values "
            "('W1','条码商品','x','个','2112345012505',3,0,0,0,1,0,0), "
            "('24500','称重','x','千克','',24.5,0,0,0,1,0,0)");
        // This text has the form of a weighed barcode but is also the barcode of W1. The exact
        // match wins: the goods are shown and wait for a quantity, so no line exists yet.
        type(m_main->Edit1, "2112345012505");
        key(m_main->Edit1, Qt::Key_Return);
        QCOMPARE(m_main->Edit2->text(), QString("条码商品"));
        QCOMPARE(saleLines(), QStringList());
        m_main->sale()->setHeaderFlag(false);
        // Characters 3 to 7 give goods 24500 and characters 8 to 12 give 00500, a weight of 0.5.
        // The amount is 24.5 x 0.5 = 12.25, and the line is added without a step in the quantity
        // field.
        type(m_main->Edit1, "2124500005001");
        key(m_main->Edit1, Qt::Key_Return);
        type(m_main->Edit1, "TEN");
        key(m_main->Edit1, Qt::Key_Return);
        // TEN has been looked up but has no quantity yet. Scanning the next goods here sells one
        // TEN first and then adds the weighed goods as a line of its own.
        type(m_main->RxCalcEdit1, "2124500005001");
        key(m_main->RxCalcEdit1, Qt::Key_Return);
        // The same barcode gives 12.25 from the code field and 12.2 from the quantity field, where
        // the half goes to the even digit.
        QCOMPARE(saleLines(),
                 QStringList({"24500|24.5|0.5|12.25|0|否", "TEN|10|1|10|0|否", "24500|24.5|0.5|12.2|0|否"}));
        QCOMPARE(printed().count("称重"), 2);
    }

    // A return needs the pass code and the cashier's yes; the amount is negative and not rounded.
    void returnLine()
    {
        type(m_main->Edit1, "P205");
        key(m_main->Edit1, Qt::Key_Return);
        type(m_main->RxCalcEdit1, "3");
        answerPass("0000");
        key(m_main->RxCalcEdit1, Qt::Key_F8);
        QCOMPARE(saleLines(), QStringList());
        printed();
        // Goods and quantity are not entered again: the refused attempt leaves both in place, and
        // the second F8 returns the same three pieces.
        m_main->RxCalcEdit1->setFocus();
        answerPass(kPassCode);
        key(m_main->RxCalcEdit1, Qt::Key_F8);
        QCOMPARE(m_messages->last().text, QString("是否将此商品进行退货？"));
        // 2.05 x -3 is kept as -6.15, while a sale of three would be stored as 6.2.
        QCOMPARE(saleLines(), QStringList({"P205|2.05|-3|-6.15|0|否"}));
        QVERIFY(printed().contains("二块零五[退货]"));
    }

    // Discounts add up and cancel; a wrong code or a bad value changes nothing.
    void discounts()
    {
        sell("TEN");
        sell("TWO");
        m_main->DBGridEh1->setCurrentRow(0);
        // A wrong pass code ends the action before the discount dialog opens, and the line stays
        // at its full amount.
        discount(false, "0000", false, "50");
        QCOMPARE(saleLines().at(0), QString("TEN|10|1|10|0|否"));
        discount(false, kPassCode, false, "90");
        // Each percentage applies to what is left: 10 x 90% = 9, then 9 x 50% = 4.5. The discount
        // column holds the sum of both steps, 1 + 4.5 = 5.5.
        discount(false, kPassCode, false, "50");
        QCOMPARE(saleLines().at(0), QString("TEN|10|1|4.5|5.5|否"));
        // The discounted line is still the current one, although TWO was entered last. The next
        // discount and N18Click() act on the current line and depend on this.
        QCOMPARE(m_main->DBGridEh1->currentId(), rows("select min(id) from spxs_t").at(0).toLongLong());
        // 101 is above the whole price and abc is no number. Both get the same message, and the
        // discounts given before stay.
        discount(false, kPassCode, false, "101");
        QCOMPARE(m_messages->last().text, QString("输入不正确."));
        discount(false, kPassCode, false, "abc");
        QCOMPARE(m_messages->last().text, QString("输入不正确."));
        // Cancelling takes back all discounts of the current line in one step and not just the
        // last one.
        m_main->N18Click();
        QCOMPARE(saleLines().at(0), QString("TEN|10|1|10|0|否"));
        // An amount for the whole sale is taken off each line in full and not spread over them: 10
        // - 3 = 7 and 2 - 3 = -1. A line may go below zero this way, and the footer adds up to 7 -
        // 1 = 6.
        discount(true, kPassCode, true, "3");
        QCOMPARE(saleLines(), QStringList({"TEN|10|1|7|3|否", "TWO|2|1|-1|3|否"}));
        QCOMPARE(m_main->DBGridEh1->footerText(5), QString("6.00"));
        m_main->N20Click();
        QCOMPARE(saleLines(), QStringList({"TEN|10|1|10|0|否", "TWO|2|1|2|0|否"}));
    }

    // The grid shows the lines as stored and sums them exactly, although the
    // till database keeps them as floating-point numbers (0.1 + 0.2).
    void grid_linesAndFooter()
    {
        // The lines come to 0.5 x 0.2 = 0.1 and 2 x 0.1 = 0.2, so both the quantities and the
        // amounts meet the case where a floating-point sum differs from 0.3.
        sell("HALF", "0.2");
        sell("TWO", "0.1");
        SaleGrid *grid = m_main->DBGridEh1;
        QCOMPARE(grid->model()->rowCount(), 2);
        // Cells are addressed by field name, so the test does not depend on the order of the
        // grid's columns.
        auto cell = [grid](int row, const char *field) {
            return grid->model()->index(row, grid->columnOf(field)).data().toString();
        };
        QCOMPARE(QStringList({cell(1, "spcode"), cell(1, "dj"), cell(1, "je")}), QStringList({"TWO", "2.00", "0.20"}));
        // Prices and amounts are shown with two decimals, a quantity with just the decimals it
        // has.
        QCOMPARE(cell(1, "sl"), QString("0.1"));
        QCOMPARE(grid->footerText(grid->columnOf("spcode")), QString("合计"));
        QCOMPARE(grid->footerText(grid->columnOf("sl")), QString("0.3"));
        QCOMPARE(grid->footerText(grid->columnOf("je")), QString("0.30"));
        QCOMPARE(grid->footerText(grid->columnOf("zkje")), QString("0.00"));
        // The line added last becomes the current one. The Up key is sent to the code field and
        // moves the grid, so the cashier need not leave that field.
        QCOMPARE(grid->currentRow(), 1);
        key(m_main->Edit1, Qt::Key_Up);
        QCOMPARE(grid->currentId(), rows("select min(id) from spxs_t").at(0).toLongLong());
    }

    // Held sales: max + 1, printed after the commit; a recall brings the lines back.
    void holdAndRecall()
    {
        m_main->N8Click();
        QCOMPARE(m_messages->last().text, QString("没有输入商品，不能挂单！"));
        sell("TEN");
        m_main->N8Click();
        QVERIFY(printed().contains(" 挂单号: 1"));
        sell("TWO", "2");
        m_main->N8Click();
        QCOMPARE(rows("select distinct gdh from spxs_g order by gdh"), QStringList({"1", "2"}));
        // A recall takes the lines out of the held sales as well as bringing them back. Number 1
        // is then the highest left, so holding this sale again gives it 2 once more.
        QVERIFY(m_main->sale()->recall(2));
        QCOMPARE(saleLines(), QStringList({"TWO|2|2|4|0|否"}));
        QVERIFY(printed().contains("两块"));
        // Recalling into a sale in progress would mix the two, so it is refused before the dialog
        // opens.
        m_main->N9Click();
        QCOMPARE(m_messages->last().text, QString("请先完成当前交易！"));
        m_main->N8Click();
        QCOMPARE(rows("select distinct gdh from spxs_g order by gdh"), QStringList({"1", "2"}));
        // The recall dialog acts on the chosen number.
        m_main->N9Click();
        // N9Click() has returned with the dialog open, so the dialog is found as a child of the
        // window and driven directly, without onModal().
        auto *dialog = m_main->findChild<Thfgd *>();
        QVERIFY(dialog);
        // Choosing a held number fills in both the number field and the list of its lines; Enter
        // then recalls that number.
        dialog->DBGridEh1->setCurrentCell(0, 0);
        QCOMPARE(dialog->Edit1->text(), QString("1"));
        QCOMPARE(dialog->DBGridEh2->item(0, 1)->text(), QString("十块"));
        QTest::keyClick(dialog->DBGridEh1, Qt::Key_Return);
        QCOMPARE(saleLines(), QStringList({"TEN|10|1|10|0|否"}));
        QCOMPARE(m_main->DBGridEh1->model()->rowCount(), 1);
    }

    // Two payment methods: a cheque covers at most what is owed; cash bears the change.
    void checkout_twoMethods()
    {
        sell("TEN", "10");
        // The number is read before settling, because settling moves the stored one on to the
        // next.
        const QString number = scalar("select xsid from xsid");
        onModal([this](QWidget *w) {
            auto *d = qobject_cast<Tsyjk *>(w);
            auto tender = [d](int row, const char *amount) {
                d->setCurrentRow(row);
                d->DBEdit1->setText(amount);
                QTest::keyClick(d->DBEdit1, Qt::Key_Return);
            };
            // The button is off until the first tender. checkout_owed() shows that a tender too
            // small to cover the sale enables it, and the click is then answered with a message.
            QVERIFY(!d->BitBtn1->isEnabled());
            // Row 1 is the cheque, method 002, and row 0 is cash, method 001.
            tender(1, "90");
            QVERIFY(m_messages->messages().isEmpty());
            tender(1, "120");
            QCOMPARE(m_messages->last().text, QString("不允许超额付款."));
            QCOMPARE(m_messages->last().icon, platform::MsgIcon::Error);
            // The refused 120 leaves the 90 entered before, so 100 - 90 = 10 is still owed.
            QCOMPARE(d->DBGrid1->item(1, 1)->text(), QString("90.00"));
            QCOMPARE(d->qkje->text(), QString("10.00"));
            tender(0, "20");
            // 90 and 20 make 110 tendered against 100 due, which leaves 10 of change.
            QCOMPARE(d->ssje->text(), QString("110.00"));
            QCOMPARE(d->qkje->text(), QString("0.00"));
            QCOMPARE(d->zbje->text(), QString("10.00"));
            d->BitBtn1->click();
        });
        m_main->N15Click();
        // The one message is the refused cheque; a successful settlement shows none.
        QCOMPARE(m_messages->messages().size(), 1);
        QCOMPARE(rows("select xsid, xsje, zkje, skyid, mdid, posid from spxs_m"),
                 QStringList({number + "|100|0|001|1001|001"}));
        // Cash is stored less the change, 20 - 10 = 10, so the payments of a sale add up to its
        // total of 100. The shift totals in sybjb take the same figures.
        QCOMPARE(rows("select fkfsid, fkje from syfk order by id"), QStringList({"001|10", "002|90"}));
        QCOMPARE(rows("select fkfsid, fkje from sybjb order by id"), QStringList({"001|10", "002|90"}));
        QCOMPARE(rows("select xsid, spcode, je, jhj from spxs_s"), QStringList({number + "|TEN|100|1"}));
        QCOMPARE(saleLines(), QStringList());
        QCOMPARE(scalar("select xsid from xsid"), *SaleNumber::next(number));
        QCOMPARE(m_main->Label10->text(), QString("10.00"));
        const QString receipt = printed();
        QVERIFY(receipt.contains("金额:100.00  折扣:0.00"));
        QVERIFY(receipt.contains("支付:110.00  找补:10.00"));
        // The flag is set again, so the next sale starts with a receipt header of its own.
        QVERIFY(m_main->sale()->headerFlag());
    }

    // The same two methods by keys alone, each sent where the focus is: Down to the
    // cheque; a refused amount stays in the field to be typed again; Up from 结账
    // goes back to the cash amount; Enter on 结账 settles.
    void checkout_byKeys()
    {
        sell("TEN", "10");
        onModal([this](QWidget *w) {
            auto *d = qobject_cast<Tsyjk *>(w);
            // The key goes to whatever has the focus inside the dialog, so a wrong focus move
            // makes the test fail. An empty text sends the key alone.
            auto press = [d](const QString &text, Qt::Key key) {
                if (!text.isEmpty())
                    QTest::keyClicks(d->focusWidget(), text);
                QTest::keyClick(d->focusWidget(), key);
            };
            QCOMPARE(d->focusWidget(), d->DBEdit1);
            press("", Qt::Key_Down);
            press("120", Qt::Key_Return);
            QCOMPARE(m_messages->last().text, QString("不允许超额付款."));
            QCOMPARE(d->focusWidget(), d->DBEdit1);
            // No key clears the field after the refused 120. The new digits have to replace the
            // old text, or the field would hold more than 90.
            press("90", Qt::Key_Return);
            // An accepted amount moves the focus to the settle button even though 10 is still
            // owed.
            QCOMPARE(d->focusWidget(), d->BitBtn1);
            press("", Qt::Key_Up);
            QCOMPARE(d->focusWidget(), d->DBEdit1);
            QCOMPARE(d->currentRow(), 0);
            press("20", Qt::Key_Return);
            QCOMPARE(d->zbje->text(), QString("10.00"));
            press("", Qt::Key_Return);
        });
        m_main->N15Click();
        QCOMPARE(m_messages->messages().size(), 1);
        QCOMPARE(rows("select fkfsid, fkje from syfk order by id"), QStringList({"001|10", "002|90"}));
        QCOMPARE(saleLines(), QStringList());
    }

    // A method that refuses over-payment (the cheque) takes at most what was owed
    // as shown before the entry, whatever its row held; a refused amount leaves the
    // row's previous one. Cash takes any amount and bears the change. Typed by keys
    // on a due of 58.20: Up and Down move between the methods.
    void checkout_overpaymentBound_data()
    {
        QTest::addColumn<QStringList>("tenders");  // "row:amount" in turn: 0 cash, 1 cheque
        QTest::addColumn<QStringList>("refused");  // the tenders refused
        QTest::addColumn<QString>("cheque");       // the cheque row at the end
        QTest::addColumn<QString>("owed");
        QTest::addColumn<QString>("change");
        // The bound is what the dialog shows as owed just before the entry, here the full 58.20.
        QTest::newRow("all that is owed") << QStringList{"1:58.20"} << QStringList{} << "58.20"
                                          << "0.00"
                                          << "0.00";
        QTest::newRow("a cent more") << QStringList{"1:58.21"} << QStringList{"1:58.21"} << "0.00"
                                     << "58.20"
                                     << "0.00";
        QTest::newRow("50, then 100") << QStringList{"1:50", "1:100"} << QStringList{"1:100"} << "50.00"
                                      << "8.20"
                                      << "0.00";
        // With 50 in the row 8.20 is owed, so 55 is refused although it would replace the 50 and
        // stay below 58.20.
        QTest::newRow("50, then 55") << QStringList{"1:50", "1:55"} << QStringList{"1:55"} << "50.00"
                                     << "8.20"
                                     << "0.00";
        // 8.20 is within the bound and is accepted, but it replaces the 50 and is not added to it,
        // so 58.20 - 8.20 = 50.00 is owed again.
        QTest::newRow("50, then what is owed") << QStringList{"1:50", "1:8.20"} << QStringList{} << "8.20"
                                               << "50.00"
                                               << "0.00";
        // After 20 in cash 38.20 is owed: 40 is refused and 38.20 just fits.
        QTest::newRow("after cash") << QStringList{"0:20", "1:40", "1:38.20"} << QStringList{"1:40"} << "38.20"
                                    << "0.00"
                                    << "0.00";
        // With nothing owed the bound is 0, so even 1 is refused.
        QTest::newRow("after cash covered all") << QStringList{"0:58.20", "1:1"} << QStringList{"1:1"} << "0.00"
                                                << "0.00"
                                                << "0.00";
        QTest::newRow("cash over") << QStringList{"0:100"} << QStringList{} << "0.00"
                                   << "0.00"
                                   << "41.80";
        // The cheque leaves 8.20 owed, and 10 in cash gives 10 - 8.20 = 1.80 of change.
        QTest::newRow("cheque, then cash over") << QStringList{"1:50", "0:10"} << QStringList{} << "50.00"
                                                << "0.00"
                                                << "1.80";
    }
    void checkout_overpaymentBound()
    {
        QFETCH(QStringList, tenders);
        QFETCH(QStringList, refused);
        QFETCH(QString, cheque);
        QFETCH(QString, owed);
        QFETCH(QString, change);
        // 10 x 5.82 gives the due of 58.20.
        sell("TEN", "5.82");
        QStringList wasRefused;
        QString shown;
        // Capturing by reference works here because N15Click() returns after the dialog has
        // closed, so the locals outlive the lambda.
        onModal([&](QWidget *w) {
            auto *d = qobject_cast<Tsyjk *>(w);
            QCOMPARE(d->qkje->text(), QString("58.20"));
            for (const QString &tender : tenders) {
                const int row = tender.section(':', 0, 0).toInt();
                // From 结账, Up leads back to the amounts; Up and Down move between the methods.
                if (d->focusWidget() == d->BitBtn1)
                    QTest::keyClick(d->BitBtn1, Qt::Key_Up);
                while (d->currentRow() != row)
                    QTest::keyClick(d->DBEdit1, d->currentRow() < row ? Qt::Key_Down : Qt::Key_Up);
                // Selects the old amount, so that the typed one replaces it and is not appended.
                QTest::keyClick(d->DBEdit1, Qt::Key_A, Qt::ControlModifier);
                const qsizetype before = m_messages->messages().size();
                QTest::keyClicks(d->DBEdit1, tender.section(':', 1, 1));
                QTest::keyClick(d->DBEdit1, Qt::Key_Return);
                // A refusal is recognised by a new message. An accepted tender shows none, so the
                // list keeps the refused ones in the order they were tried.
                if (m_messages->messages().size() > before) {
                    QCOMPARE(m_messages->last().text, QString("不允许超额付款."));
                    wasRefused << tender;
                }
            }
            // The figures are read while the dialog is open. It is then rejected, because the test
            // is about the bound and not about the settlement.
            shown = d->DBGrid1->item(1, 1)->text() + "|" + d->qkje->text() + "|" + d->zbje->text();
            d->reject();
        });
        m_main->N15Click();
        QCOMPARE(wasRefused, refused);
        QCOMPARE(shown, cheque + "|" + owed + "|" + change);
    }

    // Due and discount are rounded to a tenth on exact sums: 99999.5 + 0.5, and 12.25 to 12.2.
    void checkout_due_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("due");
        QTest::newRow("99999.5 + 0.5") << QStringList({"BIG", "HALF"}) << "100000.00";
        QTest::newRow("weighed 12.25") << QStringList({"2124500005001"}) << "12.20";
    }
    void checkout_due()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, due);
        exec(
            "insert into spda (code,name,lb,jldw,barcode,lsj,hyj,cxj,cxbz,sybz,zhsp,czsp) values "
            "('24500','称重','x','千克','',24.5,0,0,0,1,0,0)");
        // The weighed line is stored unrounded as 12.25, so the rounding to 12.20 seen below
        // happens at the checkout.
        for (const QString &code : codes)
            sell(code);
        onModal([due](QWidget *w) {
            auto *d = qobject_cast<Tsyjk *>(w);
            QCOMPARE(d->ysje->text(), due);
            QCOMPARE(d->qkje->text(), due);
            d->DBEdit1->setText(due);
            QTest::keyClick(d->DBEdit1, Qt::Key_Return);
            QCOMPARE(d->zbje->text(), QString("0.00"));
            d->BitBtn1->click();
        });
        m_main->N15Click();
        // The database gives the number without padding, so the zeros at the end go: 12.20 becomes
        // 12.2 and 100000.00 becomes 100000. The match has to reach the end of the text, which
        // keeps the zeros in front of the point.
        QCOMPARE(rows("select xsje from spxs_m"), QStringList({QString(due).remove(QRegularExpression("\\.?0+$"))}));
    }

    // Settling refuses while something is owed.
    void checkout_owed()
    {
        sell("TEN");
        checkout({"5"});
        QCOMPARE(m_messages->last().text, QString("尚有欠款，不能进行交易！"));
        QCOMPARE(scalar("select count(*) from spxs_m"), "0");
        // The refused checkout has kept the sale, so it is cancelled first. With no lines left
        // N15Click() stops at a message and needs no queued answer.
        m_main->N14Click();
        m_main->N15Click();
        QCOMPARE(m_messages->last().text, QString("没有交易！"));
    }

    // A refund: change before any tender; the refund counts once for the shift, whatever cash is tendered.
    void checkout_refund()
    {
        type(m_main->Edit1, "HALF");
        key(m_main->Edit1, Qt::Key_Return);
        type(m_main->RxCalcEdit1, "10");
        answerPass(kPassCode);
        key(m_main->RxCalcEdit1, Qt::Key_F8);
        onModal([](QWidget *w) {
            auto *d = qobject_cast<Tsyjk *>(w);
            // Ten pieces at 0.5 are returned, so the due is -5 and the till owes 5 before any
            // money is entered.
            QCOMPARE(d->zbje->text(), QString("5.00"));
            d->DBEdit1->setText("10");
            QTest::keyClick(d->DBEdit1, Qt::Key_Return);
            // The 10 handed over comes back on top of the 5 refunded. The stored payment is 10 -
            // 15 = -5, the same as without a tender.
            QCOMPARE(d->zbje->text(), QString("15.00"));
            d->BitBtn1->click();
        });
        m_main->N15Click();
        QCOMPARE(rows("select xsje from spxs_m"), QStringList({"-5"}));
        QCOMPARE(rows("select fkfsid, fkje from syfk"), QStringList({"001|-5"}));
        QCOMPARE(rows("select skyid, fkfsid, fkje from sybjb"), QStringList({"001|001|-5"}));
    }

    // A member sale writes HYXF and prints the card and saving; then the till is back in normal mode.
    void checkout_member()
    {
        m_main->sale()->setMember("0001");
        sell("100001", "3");
        checkout({"10"});
        QCOMPARE(rows("select hyid from HYXF"), QStringList({"0001"}));
        // Three pieces were sold at 1.4 where the retail price is 1.5, and the saving is printed
        // as 0.10, once for the line.
        QVERIFY(printed().contains("会员卡号:0001 会员优惠:0.10"));
        // The mode ends with the sale, so the next customer does not get member prices.
        QCOMPARE(m_main->panelText(9), QString("普通"));
        QCOMPARE(m_main->hyyh->text(), QString("0"));
    }

    // A failure at any settling step writes nothing and keeps the sale in progress.
    void settle_injectedFailure_data()
    {
        QTest::addColumn<QString>("trigger");
        // Each row makes one write of the settlement fail: the trigger raises ABORT, and the
        // statement on that table returns an error.
        QTest::newRow("head") << "BEFORE INSERT ON spxs_m";
        QTest::newRow("member") << "BEFORE INSERT ON HYXF";
        QTest::newRow("lines") << "BEFORE INSERT ON spxs_s";
        QTest::newRow("payments") << "BEFORE INSERT ON syfk";
        QTest::newRow("shift totals") << "BEFORE INSERT ON sybjb";
        QTest::newRow("emptying") << "BEFORE DELETE ON spxs_t";
        QTest::newRow("number") << "BEFORE UPDATE ON xsid";
    }
    void settle_injectedFailure()
    {
        QFETCH(QString, trigger);
        // The sale has to be a member's, because HYXF is written just for those and the trigger of
        // the "member" row would not fire otherwise.
        m_main->sale()->setMember("0001");
        sell("TEN");
        const QString number = scalar("select xsid from xsid");
        exec("CREATE TRIGGER injected " + trigger + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
        checkout({"10"});
        QCOMPARE(m_messages->last().icon, platform::MsgIcon::Error);
        QCOMPARE(saleLines(), QStringList({"TEN|10|1|10|0|否"}));
        // Writes that succeeded before the failing one must be undone too, so all five tables have
        // to be empty whichever step failed.
        for (const char *table : {"spxs_m", "spxs_s", "syfk", "sybjb", "HYXF"})
            QCOMPARE(scalar(QString("select count(*) from ") + table), "0");
        // The failed attempt uses up no number, and the till stays in member mode with the same
        // line.
        QCOMPARE(scalar("select xsid from xsid"), number);
        QCOMPARE(m_main->panelText(9), QString("会员"));
        exec("DROP TRIGGER injected");
        // With the trigger gone the same sale can be settled in a second attempt, so the failure
        // has left nothing half done.
        checkout({"10"});
        QCOMPARE(scalar("select count(*) from spxs_m"), "1");
    }

    // A taken sale number moves on to the next free one.
    void settle_numberTaken()
    {
        sell("TEN");
        const QString number = scalar("select xsid from xsid");
        // Another head row already holds the number that the till is about to use.
        exec("insert into spxs_m (xsid) values (?)", {number});
        checkout({"10"});
        QCOMPARE(rows("select xsid from spxs_m order by xsid"), QStringList({number, *SaleNumber::next(number)}));
        // The sale took the number after the occupied one, so the stored number is two steps on
        // from where it began.
        QCOMPARE(scalar("select xsid from xsid"), *SaleNumber::next(*SaleNumber::next(number)));
    }

    // A printer failing while settling: the sale is written once and the till is back in normal mode.
    void settle_printerFailure()
    {
        m_main->sale()->setMember("0001");
        sell("TEN");
        // The folder of this path does not exist, so the port cannot be opened. The switch comes
        // after the line is sold, so it is the checkout's printing that fails.
        platform::PortDevice::setOverride("COM1", m_dir->filePath("missing/port"));
        checkout({"10"});
        QVERIFY(!m_messages->messages().isEmpty());
        // The sale stands in spite of the printer: the lines are gone and the mode is back to
        // normal, so settling again cannot book it twice.
        QCOMPARE(scalar("select count(*) from spxs_m"), "1");
        QCOMPARE(saleLines(), QStringList());
        QCOMPARE(m_main->panelText(9), QString("普通"));
        QVERIFY(m_main->sale()->headerFlag());
    }

    // A sale left in `spxs_t` by an earlier run: its checkout prints the header and takes the number.
    void checkout_recoveredSale()
    {
        // The line is put straight into the table, as a till that stopped in the middle of a sale
        // would leave it. start() then picks it up and shows it in the grid.
        exec("insert into spxs_t (spcode,spname,unit,dj,sl,je,zk,zkje) values ('TEN','十块','件',10,1,10,0,0)");
        m_main->start(m_main->session());
        QCOMPARE(m_main->DBGridEh1->model()->rowCount(), 1);
        const QString number = scalar("select xsid from xsid");
        checkout({"10"});
        QVERIFY(printed().contains("单号:" + number));
        QCOMPARE(rows("select xsid from spxs_m"), QStringList({number}));
        // The panel shows the number of the sale just settled and not the one stored for the next.
        QCOMPARE(m_main->panelText(11), number);
    }

    // A sale number that is missing or not a number stops the checkout.
    void checkout_badSaleNumber()
    {
        sell("TEN");
        exec("update xsid set xsid='ABC'");
        // Puts the sale back to the state before its header. N15Click() then stops at the message
        // and opens no dialog, so no answer is queued.
        m_main->sale()->setHeaderFlag(true);
        m_main->N15Click();
        QCOMPARE(m_messages->last().text, QString("读销售单号错误，请进行初始设置."));
        QCOMPARE(scalar("select count(*) from spxs_m"), "0");
    }

    // Member card: unknown, expired (also without a date, or at midnight of today), then accepted.
    void memberCard()
    {
        // A card is valid while its date lies ahead of the current moment. T1 ends at 00:00 today,
        // which has passed, so it counts as expired already; a card without a date is treated the
        // same way.
        exec("insert into HYDA (code,name,yxq) values ('N1','无期',NULL), ('T1','今天',?)",
             {QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00.000"});
        Thyk *hyk = m_main->hyk;
        // Shown without blocking, so the dialog can be driven step by step from the test itself.
        // It is hidden again before F6 opens the member dialog modally.
        hyk->show();
        const QList<std::pair<QString, QString>> cases = {{"", "请输入会员卡号."},
                                                          {"NOPE", "请输入正确的会员卡号."},
                                                          {"N1", "此会员的有效期已到."},
                                                          {"T1", "此会员的有效期已到."}};
        for (const auto &[card, message] : cases) {
            hyk->Edit1->setText(card);
            QTest::keyClick(hyk->Edit1, Qt::Key_Return);
            QCOMPARE(m_messages->last().text, message);
        }
        hyk->Edit1->setText("0001");
        QTest::keyClick(hyk->Edit1, Qt::Key_Return);
        QCOMPARE(hyk->Edit2->text(), QString("示例会员"));
        hyk->hide();
        onModal([](QWidget *w) {
            auto *d = qobject_cast<Thyk *>(w);
            d->Edit1->setText("0001");
            QTest::keyClick(d->Edit1, Qt::Key_Return);
            d->BitBtn1->click();
        });
        key(m_main->Edit1, Qt::Key_F6);
        QCOMPARE(m_main->panelText(9), QString("会员"));
        QVERIFY(m_main->findChild<QAction *>("N21")->isChecked());
        // In member mode F6 switches back to normal at once, without a dialog, so nothing is
        // queued for it.
        key(m_main->Edit1, Qt::Key_F6);
        QCOMPARE(m_main->panelText(9), QString("普通"));
    }

    // The member dialog by keys alone: the card and Enter show the member and
    // move to 确定, the next Enter there accepts; Escape leaves the mode as it was.
    void memberCard_byKeys()
    {
        onModal([](QWidget *w) {
            auto *d = qobject_cast<Thyk *>(w);
            // Focus arrives some time after the window is shown, so the check waits for it. Keys
            // sent earlier would go to another widget.
            QTRY_COMPARE(QApplication::focusWidget(), d->Edit1);
            testsupport::typeAtFocus("0001");
            testsupport::pressAtFocus(Qt::Key_Return);
            QCOMPARE(d->Edit2->text(), QString("示例会员"));
            QCOMPARE(QApplication::focusWidget(), d->BitBtn1);
            testsupport::pressAtFocus(Qt::Key_Return);
            // Runs after the keys alone should have closed the dialog. If they did not, this ends
            // it, and the mode check below fails where the test would otherwise hang.
            if (d->isVisible())
                d->reject();
        });
        key(m_main->Edit1, Qt::Key_F6);
        QCOMPARE(m_main->panelText(9), QString("会员"));
        key(m_main->Edit1, Qt::Key_F6);
        QCOMPARE(m_main->panelText(9), QString("普通"));
        onModal([](QWidget *w) {
            auto *d = qobject_cast<Thyk *>(w);
            QTRY_COMPARE(QApplication::focusWidget(), d->Edit1);
            testsupport::typeAtFocus("0001");
            // The card has been typed but not confirmed with Enter when Escape is pressed.
            testsupport::pressAtFocus(Qt::Key_Escape);
            if (d->isVisible())
                d->reject();
        });
        key(m_main->Edit1, Qt::Key_F6);
        QCOMPARE(m_main->panelText(9), QString("普通"));
    }

    // The discount, pass code and lock dialogs answered by keys alone: Enter on
    // the focused button or in the field goes on, Escape cancels and changes
    // nothing; the lock stays shut until its password.
    void dialogs_byKeys_data()
    {
        QTest::addColumn<int>("open");             // a key in the code field; 0: 系统锁定 from the menu
        QTest::addColumn<QStringList>("answers");  // the keys of each dialog, in the order they open
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("refusals");  // "密码输入不正确." shown
        // In these scripts text in single quotes is typed, and each bare word is one key.
        const QString pass = QLatin1Char('\'') + kPassCode + QStringLiteral("' Return");
        const QString full = QStringLiteral("TEN|10|1|10|0|否");
        QTest::newRow("单品折扣 by Enter")
            << int(Qt::Key_F3) << QStringList{"Return", pass, "'50' Return"} << "TEN|10|1|5|5|否" << 0;
        // The value dialog starts on the percentage. Down switches it to an amount, so 3 is taken
        // off and 7 is left.
        QTest::newRow("amount by Down") << int(Qt::Key_F3) << QStringList{"Return", pass, "Down '3' Return"}
                                        << "TEN|10|1|7|3|否" << 0;
        QTest::newRow("整单折扣 by Tab, Enter")
            << int(Qt::Key_F5) << QStringList{"Tab Return", pass, "'50' Return"} << "TEN|10|1|5|5|否" << 0;
        QTest::newRow("退出 by Tab, Enter") << int(Qt::Key_F3) << QStringList{"Tab Tab Return"} << full << 0;
        QTest::newRow("choice: Escape") << int(Qt::Key_F3) << QStringList{"Esc"} << full << 0;
        // The right code is typed but left with Escape, so it must not count as entered and no
        // value dialog follows.
        QTest::newRow("pass code: Escape")
            << int(Qt::Key_F3) << QStringList{"Return", QLatin1Char('\'') + kPassCode + QStringLiteral("' Esc")} << full
            << 0;
        QTest::newRow("value: Escape") << int(Qt::Key_F3) << QStringList{"Return", pass, "'50' Esc"} << full << 0;
        // All keys go to one dialog, because the lock stays open. Return on the wrong password and
        // Escape each bring the refusal, which makes two; Ctrl+A then replaces the text, and the
        // right password opens it.
        QTest::newRow("lock: wrong, Escape, right")
            << 0 << QStringList{"'wrong' Return Esc Ctrl+A 'secret' Return"} << full << 2;
    }
    void dialogs_byKeys()
    {
        QFETCH(int, open);
        QFETCH(QStringList, answers);
        QFETCH(QString, line);
        QFETCH(int, refusals);
        sell("TEN");
        m_main->DBGridEh1->setCurrentRow(0);
        m_main->xtsd->setCashierPassword(PasswordHash::make("secret"));
        testsupport::DialogDriver driver;
        // All answers are queued before the first dialog opens, since the key or menu call below
        // returns after the last one has closed.
        for (const QString &keys : answers)
            driver.then([keys](testsupport::ModalWindow &w) {
                // Waits until the focus is inside the new dialog, so that its keys do not go to
                // the window before it.
                QTRY_VERIFY(w.widget()->isAncestorOf(QApplication::focusWidget()));
                testsupport::keysAtFocus(keys);
            });
        if (open)
            key(m_main->Edit1, Qt::Key(open));
        else
            m_main->findChild<QAction *>("N27")->trigger();
        // A script left over would mean that fewer dialogs opened than the row expects.
        QVERIFY(driver.finished());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(saleLines(), QStringList{line});
        // The list is built with the text repeated once per refusal, so the comparison also fails
        // on any other message.
        QCOMPARE(m_messages->texts(), QStringList(refusals, QStringLiteral("密码输入不正确.")));
    }

    // The lock closes only on the cashier's password.
    void lock()
    {
        Txtsd *lock = m_main->xtsd;
        lock->setCashierPassword(PasswordHash::make("secret"));
        lock->show();
        lock->Edit1->setText("wrong");
        lock->BitBtn1->click();
        QCOMPARE(m_messages->last().text, QString("密码输入不正确."));
        QCOMPARE(m_messages->last().caption, QString("注意"));
        lock->close();
        // close() is turned down while the password has not been given, so the window stays in
        // front of the till.
        QVERIFY(lock->isVisible());
        lock->Edit1->setText("secret");
        lock->BitBtn1->click();
        QVERIFY(!lock->isVisible());
    }

    // Delete in member mode gives back the saving; cancel empties the sale and prints it.
    void deleteAndCancel()
    {
        m_main->sale()->setMember("0001");
        sell("100001");
        sell("TEN");
        // The saving comes from 100001 alone; TEN has no member price and adds 0.
        QCOMPARE(m_main->hyyh->text(), QString("0.1"));
        m_main->DBGridEh1->setCurrentRow(0);
        printed();
        // The key goes to the code field but deletes the current line of the grid. The question
        // names those goods before the line is removed.
        key(m_main->Edit1, Qt::Key_Delete);
        QCOMPARE(m_messages->last().text, QString("是否删除商品：矿泉水550ml"));
        QCOMPARE(m_main->hyyh->text(), QString("0"));
        QVERIFY(printed().contains("矿泉水550ml[删除]"));
        // Escape in the code field cancels the whole sale, which also ends member mode.
        key(m_main->Edit1, Qt::Key_Escape);
        QCOMPARE(saleLines(), QStringList());
        QVERIFY(printed().contains("   取消本次交易"));
        QCOMPARE(m_main->panelText(9), QString("普通"));
    }

    // The shift report cuts at whole GBK characters, then clears the cashier's takings.
    void shiftReport()
    {
        exec("update fkfs set name='银联卡号' where code='002'");
        // Cashier 001 has 10.5 and 20, together 30.50. The 7 of cashier 002 must stay out of the
        // total and still be there after the report.
        exec("insert into sybjb (skyid,fkfsid,fkje) values ('001','001',10.5),('001','002',20),('002','001',7)");
        answerPass(kPassCode);
        m_main->N26Click();
        const QString report = printed();
        QVERIFY(report.contains("    收银班结表"));
        QVERIFY2(report.contains("终端:001    收银员:收银员一"), qPrintable(report));
        QVERIFY(report.contains("收款方式:现金   收款金额:10.50"));
        // The name has a field of 7 bytes. 现金 takes 4 and is filled up with three blanks; the
        // renamed method has four characters of 2 bytes each, so the last one does not fit and is
        // dropped whole, not split.
        QVERIFY(report.contains("收款方式:银联卡收款金额:20.00"));
        QVERIFY(report.contains("总金额:30.50"));
        QCOMPARE(rows("select skyid from sybjb"), QStringList({"002"}));
        // No takings: headings, an empty total, nothing deleted.
        answerPass(kPassCode);
        m_main->N26Click();
        // After the first report cashier 001 has no takings, so the total is printed as nothing
        // and not as 0.00.
        QVERIFY(printed().contains("总金额:\n"));
        QCOMPARE(rows("select skyid from sybjb"), QStringList({"002"}));
    }

    // Every menu item exists with its caption and is enabled.
    void menus()
    {
        const QList<std::pair<const char *, const char *>> items = {
            {"N13", "数据传送"}, {"N12", "交 接 班"}, {"N22", "打印设置"}, {"N24", "初始设置"}, {"N26", "打印班结"},
            {"N2", "退出系统"},  {"N16", "单品打折"}, {"N17", "整单打折"}, {"N18", "单品"},     {"N20", "整单"},
            {"N7", "退    货"},  {"N8", "挂    单"},  {"N9", "恢复挂单"},  {"N21", "会    员"}, {"N27", "系统锁定"},
            {"N28", "重新开单"}, {"N10", "开 钱 箱"}, {"N11", "删    除"}, {"N14", "取消交易"}, {"N15", "结款交易"}};
        for (const auto &[name, text] : items) {
            auto *action = m_main->findChild<QAction *>(name);
            QVERIFY2(action, name);
            // The captions are compared exactly, including the blanks between their characters.
            QCOMPARE(action->text(), QString::fromUtf8(text));
            QVERIFY2(action->isEnabled(), name);
        }
    }
};

QTEST_MAIN(TestSale)
#include "tst_sale.moc"
