// The promotions window: the goods looked up by code or barcode when Edit1 is
// left, the stored texts of dates and times, the delete question, the print
// title and the band header over the grid.
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

#include "DialogDriver.h"
#include "WindowFixture.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/DecimalEdit.h"
#include "platform/GridBands.h"
#include "platform/GridPrintExport.h"
#include "server/retail/RetailWindows.h"
#include "server/retail/Txscxwh.h"

using testsupport::WindowFixture;

namespace {
template <class T = QLineEdit>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

struct Promotions
{
    WindowFixture f;
    Txscxwh *w = nullptr;

    Promotions()
    {
        f.set().exec(
            QStringLiteral("INSERT INTO spda (code, name, lb, jldw, barcode, lsj, cxj) VALUES "
                           "('G001', '可乐', '类别档案', '瓶', '690111', 3.5, 3), "
                           "('G002', '雪碧', '类别档案', '瓶', '690222', 3.2, 2.9), "
                           // A goods item whose barcode equals another goods item's code.
                           "('G003', '芬达', '类别档案', '瓶', 'G002', 3.1, 2.8)"));
        w = f.open<Txscxwh>(QStringLiteral("N97"));
        if (!w)
            return;
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Types a code into Edit1 and leaves it with Enter, as the operator does.
    void enterGoods(const QString &text)
    {
        child(w, "Edit1")->setFocus();
        child(w, "Edit1")->setText(text);
        QTest::keyClick(child(w, "Edit1"), Qt::Key_Return);
    }
    QString stored(const QString &sql) { return f.set().scalar(sql).toString(); }
};
}  // namespace

class TestXscxwh : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerRetailWindows(); }
    void cleanup()
    {
        platform::GridPrintExport::setPreviewAction({});
        WindowFixture::closeAll();
    }

    void add_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("goods code") << "G001"
                                    << "G001"
                                    << "可乐";
        QTest::newRow("barcode stored as the goods code") << "690222"
                                                          << "G002"
                                                          << "雪碧";
        QTest::newRow("a code wins over an equal barcode") << "G002"
                                                           << "G002"
                                                           << "雪碧";
    }
    // Protects: the row stored holds the goods code, the price typed and the
    // dates and times as zero-padded 24-hour texts, a start after its end as typed.
    void add()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, name);
        Promotions p;
        QVERIFY(p.w);
        auto *ok = child<QPushButton>(p.w, "Button1");
        QVERIFY(!ok->isEnabled());
        QCOMPARE(child(p.w, "Edit1")->text(), QString());
        QCOMPARE(child<QTimeEdit>(p.w, "DateTimePicker3")->time(), QTime(7, 1, 1));

        p.enterGoods(typed);
        QCOMPARE(QApplication::focusWidget(), child(p.w, "RxCalcEdit1"));
        QCOMPARE(child(p.w, "Edit1")->text(), code);
        QCOMPARE(child<QLabel>(p.w, "Label1")->text(), name);
        QVERIFY(ok->isEnabled());
        // The archive's promotion price is proposed; the operator types another.
        QVERIFY(!child(p.w, "RxCalcEdit1")->text().isEmpty());
        child(p.w, "RxCalcEdit1")->setText(QStringLiteral("2.55"));
        child<QDateEdit>(p.w, "DateTimePicker1")->setDate(QDate(2026, 3, 5));
        child<QDateEdit>(p.w, "DateTimePicker2")->setDate(QDate(2026, 3, 6));
        child<QTimeEdit>(p.w, "DateTimePicker3")->setTime(QTime(23, 0, 0));
        child<QTimeEdit>(p.w, "DateTimePicker4")->setTime(QTime(7, 5, 9));
        QTest::keyClick(child(p.w, "RxCalcEdit1"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ok);
        ok->click();

        QCOMPARE(p.stored(QStringLiteral("SELECT concat_ws('|', spcode, cxj, rq_s, rq_e, time_s, time_e) FROM xscx_t")),
                 QStringLiteral("%1|2.5500|2026-03-05|2026-03-06|23:00:00|07:05:09").arg(code));
        QCOMPARE(p.w->list()->rowCount(), 1);
        QVERIFY(!ok->isEnabled());
        QVERIFY(child(p.w, "Edit1")->text().isEmpty());
        QVERIFY(child(p.w, "Edit2")->text().isEmpty());
        QCOMPARE(child<QLabel>(p.w, "Label1")->text(), QStringLiteral("商品名称"));
        QCOMPARE(QApplication::focusWidget(), child(p.w, "Edit1"));
    }

    // Protects: a clerk's keys alone add a promotion: a scanned barcode and
    // Enter, Enter to keep the proposed price, Enter on the focused 确定; each
    // key goes where the focus is, with no wait between them.
    void add_byKeys()
    {
        Promotions p;
        QVERIFY(p.w);
        QTest::mouseClick(child(p.w, "Edit1"), Qt::LeftButton);
        testsupport::typeAtFocus(QStringLiteral("690222"));
        for (int i = 0; i < 3; ++i)
            testsupport::pressAtFocus(Qt::Key_Return);
        QCOMPARE(p.stored(QStringLiteral("SELECT concat_ws('|', spcode, cxj) FROM xscx_t")),
                 QStringLiteral("G002|2.9000"));
        QCOMPARE(QApplication::focusWidget(), child(p.w, "Edit1"));
    }

    // Protects: an unknown code says so, resets the goods fields and keeps 确定
    // disabled; 确定 with Edit1 empty writes nothing.
    void unknownGoods()
    {
        Promotions p;
        QVERIFY(p.w);
        p.enterGoods(QStringLiteral("G001"));
        p.f.messages().expect(QStringLiteral("没有此商品."));
        p.enterGoods(QStringLiteral("NOPE"));
        QCOMPARE(p.f.messages().last().caption, QStringLiteral("错误"));
        QCOMPARE(p.f.messages().last().icon, platform::MsgIcon::Error);
        QCOMPARE(child<QLabel>(p.w, "Label1")->text(), QStringLiteral("商品名称"));
        QVERIFY(child(p.w, "Edit2")->text().isEmpty());
        QVERIFY(!child<QPushButton>(p.w, "Button1")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), child(p.w, "Edit1"));
        child(p.w, "Edit1")->clear();
        p.w->Button1Click();
        QCOMPARE(p.stored(QStringLiteral("SELECT count(*) FROM xscx_t")), QStringLiteral("0"));
    }

    // Protects: the price editor takes numbers only.
    void price_numbersOnly()
    {
        Promotions p;
        QVERIFY(p.w);
        auto *price = child<platform::CalcEdit>(p.w, "RxCalcEdit1");
        price->clear();
        price->setFocus();
        QTest::keyClicks(price, QStringLiteral("1a2.345x"));
        QCOMPARE(price->text(), QStringLiteral("12.34"));
    }

    // Protects: 删除 asks first and removes the focused promotion alone.
    void delete_asksAndRemovesFocused()
    {
        Promotions p;
        QVERIFY(p.w);
        p.f.set().exec(
            QStringLiteral("INSERT INTO xscx_t (spcode, cxj, rq_s, rq_e, time_s, time_e) VALUES "
                           "('G001', 3, '2026-01-01', '2026-01-02', '07:01:01', '23:59:59'), "
                           "('G001', 2, '2026-01-01', '2026-01-02', '07:01:01', '23:59:59')"));
        p.w->FormCreate();
        p.w->list()->moveTo(1);
        p.f.messages().expect(QStringLiteral("是否删除当前记录？"), QMessageBox::No);
        child<QPushButton>(p.w, "Button2")->click();
        QCOMPARE(p.f.messages().last().icon, platform::MsgIcon::Question);
        QCOMPARE(p.stored(QStringLiteral("SELECT count(*) FROM xscx_t")), QStringLiteral("2"));
        p.f.messages().expect(QStringLiteral("是否删除当前记录？"), QMessageBox::Yes);
        child<QPushButton>(p.w, "Button2")->click();
        QCOMPARE(p.stored(QStringLiteral("SELECT string_agg(cxj::text, ',') FROM xscx_t")), QStringLiteral("3.0000"));
        QCOMPARE(p.w->list()->rowCount(), 1);
    }

    // Protects: the print-out carries its title; the bands span their columns
    // on screen and on paper.
    void print_andBands()
    {
        Promotions p;
        QVERIFY(p.w);
        platform::report::PreparedReport shown;
        platform::GridPrintExport::setPreviewAction(
            [&](const platform::report::PreparedReport &r, QWidget *) { shown = r; });
        child<QPushButton>(p.w, "BitBtn4")->click();
        QCOMPARE(shown.title, QStringLiteral("促销商品表"));
        // On paper too, each band's caption stands over exactly its columns' labels.
        QVERIFY(shown.pageCount() > 0);
        auto placed = [&](const char *text, int nth) {
            for (const platform::report::PreparedItem &item : shown.pages.first().items)
                if (item.text == QString::fromUtf8(text) && nth-- == 0)
                    return item.rect;
            return QRectF();
        };
        const auto near = [](double a, double b) { return qAbs(a - b) < 0.01; };
        const struct
        {
            const char *band, *first, *last;
            int nth;
        } printed[] = {{"促销商品", "商品编码", "条形码", 0},
                       {"商品价格", "原价", "促销价", 0},
                       {"促销日期", "开始", "结束", 0},
                       {"促销时间", "开始", "结束", 1}};
        for (const auto &b : printed) {
            const QRectF band = placed(b.band, 0);
            QVERIFY2(!band.isEmpty(), b.band);
            QVERIFY2(near(band.left(), placed(b.first, b.nth).left()), b.band);
            QVERIFY2(near(band.right(), placed(b.last, b.nth).right()), b.band);
            QVERIFY2(near(band.bottom(), placed(b.last, b.nth).top()), b.band);
        }

        auto *bands = p.w->findChild<platform::GridBandHeader *>();
        QVERIFY(bands);
        QCOMPARE(bands->bands().size(), 4);
        const QRect goods = bands->bandRect(0);
        const QRect price = bands->bandRect(1);
        QVERIFY(!goods.isEmpty() && !price.isEmpty());
        QCOMPARE(goods.right() + 1, price.left());
        QHeaderView *header = p.w->grid()->horizontalHeader();
        const int lsj = p.w->grid()->columnOf(QStringLiteral("lsj"));
        const int cxj = p.w->grid()->columnOf(QStringLiteral("cxj"));
        QCOMPARE(price.width(), header->sectionSize(lsj) + header->sectionSize(cxj));
    }
};

QTEST_MAIN(TestXscxwh)
#include "tst_txscxwh.moc"
