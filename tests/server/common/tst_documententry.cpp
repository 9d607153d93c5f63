#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "DocumentFixture.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "server/common/DocumentForm.h"
#include "server/common/SelectGoodsDialog.h"
#include "server/stock/StockKinds.h"

using server::DocumentContext;
using server::DocumentForm;

namespace {

DocumentContext contextOf(const testsupport::AccountSet &set)
{
    return {set.db(), QStringLiteral("SYSTEM"), QDate(2026, 3, 1)};
}

// A document D1 of the kind with one line: 48 of goods 1201 at 10.
void insertDocument(testsupport::AccountSet &set, const QString &kind)
{
    if (kind == u"Tcgdd") {
        set.exec(
            QStringLiteral("INSERT INTO cgdd001 (code, kdrq, kdr, ghs, ywy) "
                           "VALUES ('D1', '2026-03-01', 'SYSTEM', 'G01', '张三')"));
        set.exec(
            QStringLiteral("INSERT INTO cgdd002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je) "
                           "VALUES ('D1', '1201', '苹果', '个', 12, 4, 0, 48, 10, 0, 480)"));
    } else if (kind == u"Tcgrkd") {
        set.exec(
            QStringLiteral("INSERT INTO cgsh001 (code, kdrq, kdr, zt, ghs, ck, ywy, fplx) "
                           "VALUES ('D1', '2026-03-01', 'SYSTEM', '未审核', 'G01', 'C01', 'Y01', '增值税发票')"));
        set.exec(
            QStringLiteral("INSERT INTO cgsh002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je) "
                           "VALUES ('D1', '1201', '苹果', '个', 12, 4, 0, 48, 10, 0, 480)"));
    } else {
        const QString table = kind == u"Tsprk" ? QStringLiteral("sprk") : QStringLiteral("cktl");
        set.exec(QStringLiteral("INSERT INTO %1 (code, kdrq, dkr, ck, ywy, zt) "
                                "VALUES ('D1', '2026-03-01', 'SYSTEM', 'C01', 'Y01', '未审核')")
                     .arg(table + QStringLiteral("001")));
        set.exec(QStringLiteral("INSERT INTO %1 (code, spcode, spname, jldw, bzgg, js, ss, sl, jhj, je) "
                                "VALUES ('D1', '1201', '苹果', '个', 12, 4, 0, 48, 10, 480)")
                     .arg(table + QStringLiteral("002")));
    }
}

std::unique_ptr<DocumentForm> openKind(const QString &kind, const DocumentContext &context)
{
    const server::DocumentKind *row = server::findDocumentKind(kind);
    return std::make_unique<DocumentForm>(row ? *row : *server::stock::findStockKind(kind), context);
}

QModelIndex cell(DocumentForm &form, int row, const char *field)
{
    return form.lineGrid()->model()->index(row, form.lineGrid()->columnOf(QLatin1String(field)));
}

// A click in a cell of the line grid, as the mouse gives it.
void clickCell(DocumentForm &form, int row, const char *field)
{
    platform::DataGrid *grid = form.lineGrid();
    const QRect rect = grid->visualRect(cell(form, row, field));
    QVERIFY2(rect.isValid(), field);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// Keys as the keyboard delivers them: each to the window's focus widget of the moment.
void typeKeys(QWidget &window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window.focusWidget(), c.toLatin1());
}

// Enter; a cell editor commits it through a queued call, which runs before
// anything the clerk does next (posted events only: no timer has run).
void pressEnter(QWidget &window)
{
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

bool editorOpen(DocumentForm &form)
{
    const QList<QWidget *> children = form.lineGrid()->viewport()->findChildren<QWidget *>();
    return std::any_of(children.cbegin(), children.cend(), [](const QWidget *w) { return w->isVisible(); });
}

// The lines as stored, in their order: "goods quantity amount".
QString storedLines(const testsupport::AccountSet &set, const DocumentForm &form)
{
    const QString table = QString::fromLatin1(form.documentKind().lineTable);
    return set
        .scalar(QStringLiteral("SELECT string_agg(concat_ws(' ', spcode, sl::numeric(18,2), je::numeric(18,2)), ', ' "
                               "ORDER BY id) FROM %1")
                    .arg(table))
        .toString();
}

}  // namespace

class TestDocumentEntry : public QObject
{
    Q_OBJECT

private slots:
    void quantityTypedRightAfterPick_data();
    void quantityTypedRightAfterPick();
    void lineKeptByItsIdAcrossReRead();
    void closedUnderItsModal_data();
    void closedUnderItsModal();
};

void TestDocumentEntry::quantityTypedRightAfterPick_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byDialog");   // else the goods code typed into the blank line
    QTest::addColumn<QString>("amount");  // of 48 of goods 1202 at 2.5
    QTest::addColumn<QString>("total");   // the header's, "" for kinds without one

    // The dialog writes the goods' tax rate (13 %), a typed code none.
    QTest::newRow("purchase order, picked") << "Tcgdd" << true << "135.60"
                                            << "615.60";
    QTest::newRow("purchase order, typed code") << "Tcgdd" << false << "120.00"
                                                << "600.00";
    QTest::newRow("purchase receipt, picked") << "Tcgrkd" << true << "135.60"
                                              << "615.60";
    QTest::newRow("purchase receipt, typed code") << "Tcgrkd" << false << "120.00"
                                                  << "600.00";
    QTest::newRow("direct receipt, picked") << "Tsprk" << true << "120.00"
                                            << "";
    QTest::newRow("direct receipt, typed code") << "Tsprk" << false << "120.00"
                                                << "";
}

// A goods line added by 选择货品 or by its typed code, then a click in its
// 数量 cell and the quantity typed at once, as a clerk does (no pause for the
// grid's double-click delay): the quantity lands in that line, nowhere else,
// and the amount and the header total follow it. The other line holds 48 as
// well, which a type-ahead search of "4" would have found.
void TestDocumentEntry::quantityTypedRightAfterPick()
{
    QFETCH(QString, kind);
    QFETCH(bool, byDialog);
    QFETCH(QString, amount);
    QFETCH(QString, total);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertDocument(set, kind);
    testsupport::MessageRecorder messages(testsupport::MessageRecorder::Mode::Strict);
    auto form = openKind(kind, contextOf(set));
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->lineCount(), 1);

    // The blank line below the stored one takes the new goods.
    clickCell(*form, 1, "spcode");
    if (byDialog) {
        bool picked = false;
        QTimer::singleShot(0, [&picked] {
            auto *dialog = qobject_cast<server::SelectGoodsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *code = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            code->setText(QStringLiteral("1202"));
            QTest::keyClick(code, Qt::Key_Return);
            dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            picked = true;
        });
        QTest::keyClick(form->focusWidget(), Qt::Key_F8);
        QVERIFY(picked);
    } else {
        typeKeys(*form, QStringLiteral("1202"));
        pressEnter(*form);
    }
    QCOMPARE(form->lineCount(), 2);
    clickCell(*form, 1, "sl");
    typeKeys(*form, QStringLiteral("48"));
    pressEnter(*form);

    const QString lines = QStringLiteral("1201 48.00 480.00, 1202 48.00 %1").arg(amount);
    QCOMPARE(storedLines(set, *form), lines);
    const QString header = QString::fromLatin1(form->documentKind().headerTable);
    if (!total.isEmpty())
        QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM %1").arg(header)).toString(), total);
    // Nothing opens later, on this line or another, to catch the next keys.
    // After the typing: the grid's own double-click timer must run out and still open nothing.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!editorOpen(*form));
    QCOMPARE(form->lineGrid()->currentIndex().row(), 1);
    QCOMPARE(storedLines(set, *form), lines);
    QCOMPARE(messages.texts(), QStringList());
}

// The clerk is on a line when the lines are read again (the goods dialog
// opened and cancelled) after another workstation removed a line above it:
// the quantity typed next goes to that line, not to the one now at its number.
void TestDocumentEntry::lineKeptByItsIdAcrossReRead()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertDocument(set, QStringLiteral("Tcgrkd"));
    set.exec(
        QStringLiteral("INSERT INTO cgsh002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je) "
                       "VALUES ('D1', '1202', '梨子', '个', 0, 0, 0, 0, 2.5, 0, 0), "
                       "('D1', '1301', '香蕉', '斤', 6, 0, 0, 0, 3, 0, 0)"));
    testsupport::MessageRecorder messages(testsupport::MessageRecorder::Mode::Strict);
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    clickCell(form, 1, "sl");
    set.exec(QStringLiteral("DELETE FROM cgsh002 WHERE spcode = '1201'"));
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<server::SelectGoodsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
    });
    QTest::keyClick(form.focusWidget(), Qt::Key_F8);
    typeKeys(form, QStringLiteral("7"));
    pressEnter(form);
    QCOMPARE(storedLines(set, form), QStringLiteral("1202 7.00 17.50, 1301 0.00 0.00"));
    QCOMPARE(messages.texts(), QStringList());
}

void TestDocumentEntry::closedUnderItsModal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    QTest::newRow("direct receipt, approval question") << "Tsprk"
                                                       << "N3";
    QTest::newRow("material return, approval question") << "Ttld"
                                                        << "N3";
    QTest::newRow("purchase receipt, goods selection") << "Tcgrkd"
                                                       << "N9";
}

// 退出X pressed through its accessibility action while the window's own
// question or dialog runs (a mouse cannot reach it; a screen reader can): the
// window stays while the modal window is open, nothing is freed twice, and
// the window closes when asked again afterwards.
void TestDocumentEntry::closedUnderItsModal()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertDocument(set, kind);
    // The real message box: its modal loop is what the close arrives in.
    const platform::MessageBox::Answerer previous = platform::MessageBox::setAnswerer({});
    QPointer<DocumentForm> form = openKind(kind, contextOf(set)).release();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));

    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(modal);
        auto *box = qobject_cast<QMessageBox *>(modal);
        shown = box ? box->text() : modal->objectName();
        // The press the accessibility bus gives 退出X (an animated click), then the modal window answered.
        QAccessibleInterface *exit = QAccessible::queryAccessibleInterface(
            modal->parentWidget()->window()->findChild<QPushButton *>(QStringLiteral("BitBtn3")));
        QVERIFY(exit && exit->actionInterface());
        exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTimer::singleShot(400, modal, [modal, box] {
            if (box)
                box->button(QMessageBox::No)->click();
            else
                modal->reject();
        });
    });
    form->findChild<QAction *>(command)->trigger();
    platform::MessageBox::setAnswerer(previous);
    QCOMPARE(shown,
             command == u"N3" ? QStringLiteral("审核入账后将不能修改单据,是否继续?") : QStringLiteral("cgshdxzsp"));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    const QString header = QString::fromLatin1(form->documentKind().headerTable);
    QCOMPARE(set.scalar(QStringLiteral("SELECT zt FROM %1").arg(header)).toString(), QStringLiteral("未审核"));
    form->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
    QTRY_VERIFY(!form);
}

QTEST_MAIN(TestDocumentEntry)
#include "tst_documententry.moc"
