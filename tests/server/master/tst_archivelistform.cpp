/*
 * Drives ArchiveListForm, one window class that serves several archives and picks its table,
 * caption and menu by the class name given to it. A test builds its own Fixture, fills the tables
 * through SQL or addCustomers, opens the form on the fixture's context and works the buttons and
 * menu actions by object name. Results are read back from the form's table and grid, from the
 * database through f.scalar and from the message log. Dialogs, previews and file choosers are
 * answered by callbacks, which must be installed before the click that needs them, because that
 * click runs them before it returns.
 */
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "MasterFixture.h"
#include "platform/GridPrintExport.h"
#include "server/master/ArchiveEditDialog.h"
#include "server/master/ArchiveListForm.h"

using mastertest::Fixture;
using platform::GridPrintExport;

class TstArchiveListForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row. Both hooks are static, and
    // the lambdas the tests install capture locals by reference, so a hook left in place would
    // point into a finished stack frame.
    void cleanup()
    {
        GridPrintExport::setPreviewAction({});
        GridPrintExport::setFileChooser({});
    }

    // Every member opens over its table with its caption, buttons and menu.
    void open_eachMember_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<bool>("toggles");
        // The preview column holds the object name of the print action, which differs between
        // archives. The last column tells whether the menu has an action named N4.
        QTest::newRow("customers") << "Tkhdawh"
                                   << "客户档案"
                                   << "N15" << true;
        QTest::newRow("suppliers") << "Tghsdawh"
                                   << "供货商档案"
                                   << "N15" << true;
        QTest::newRow("warehouses") << "Tckda"
                                    << "仓库档案"
                                    << "N3" << false;
        QTest::newRow("staff") << "Tryda"
                               << "人员档案"
                               << "N20" << true;
        QTest::newRow("members") << "Thydawh"
                                 << "会员档案"
                                 << "N2" << false;
    }
    void open_eachMember()
    {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(QString, preview);
        QFETCH(bool, toggles);
        Fixture f;
        ArchiveListForm form(className, f.context());
        QCOMPARE(form.windowTitle(), caption);
        QVERIFY(form.table()->isActive());
        QStringList captions;
        // The names are listed in the order of the expected captions, since the two lists are
        // compared position by position. The ampersand in a caption marks the shortcut letter.
        for (const char *name : {"BitBtn3", "BitBtn1", "BitBtn4", "BitBtn2"})
            captions << form.findChild<QPushButton *>(name)->text();
        QCOMPARE(captions, QStringList({"删除&D", "编辑&E", "打印&P", "退出&X"}));
        QVERIFY(form.findChild<QAction *>(preview));
        QCOMPARE(form.findChild<QAction *>("N4") != nullptr, toggles);
        QVERIFY(f.messages().messages().isEmpty());
    }

    // An empty archive: 删除 is disabled, 编辑 opens the editor, which adds the first row.
    void emptyArchive_deleteDisabledEditorAddsFirst()
    {
        Fixture f;
        ArchiveListForm form(QStringLiteral("Tckda"), f.context());
        QVERIFY(!form.findChild<QPushButton *>("BitBtn3")->isEnabled());
        // The handler is keyed by the dialog's name and plays the user while the editor is open.
        // The cast is unchecked, so the name must belong to an ArchiveEditDialog.
        f.onModal("editck", [](QDialog &d) {
            auto &editor = static_cast<master::ArchiveEditDialog &>(d);
            editor.navigator()->click(platform::NavigatorBar::Insert);
            editor.findChild<QLineEdit *>("dxDBEdit1")->setText("01");
            editor.findChild<QLineEdit *>("dxDBEdit2")->setText("总仓");
            editor.navigator()->click(platform::NavigatorBar::Post);
            return int(QDialog::Accepted);
        });
        // The click returns only after the handler has finished, so the row can be queried right
        // below.
        form.findChild<QPushButton *>("BitBtn1")->click();
        QCOMPARE(f.modalsRun(), QStringList{"editck"});
        QCOMPARE(f.scalar("SELECT name FROM ckda WHERE code = '01'").toString(), QString("总仓"));
        // The delete button has to come alive on the same open form once the first row is there,
        // without reopening the list.
        QVERIFY(form.findChild<QPushButton *>("BitBtn3")->isEnabled());
        QVERIFY(f.messages().messages().isEmpty());
    }

    // The delete question names code and name (two blanks after "?"); No keeps
    // the row, a customer a sales order names stays with the in-use message.
    void delete_questionAndInUse()
    {
        Fixture f;
        f.addCustomers(2);
        // This order names customer 00001, which makes the first row of the list the one in use;
        // customer 00002 stays free.
        f.exec("INSERT INTO xsdd001 (code, kh) VALUES ('X1', '00001')");
        ArchiveListForm form(QStringLiteral("Tkhdawh"), f.context());
        QCOMPARE(form.table()->text("code"), QString("00001"));

        // The queued answer serves the first click only. The second click queues none and still
        // gets past the question, as the in-use message shows.
        f.messages().queueAnswer(QMessageBox::No);
        form.findChild<QPushButton *>("BitBtn3")->click();
        QCOMPARE(f.messages().last().text, QString("真的要删除客户档案吗?  代号:00001 名称:客户1"));
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Question);
        QCOMPARE(f.scalar("SELECT count(*) FROM khda").toInt(), 2);

        form.findChild<QPushButton *>("BitBtn3")->click();
        QCOMPARE(f.messages().last().text, QString("某些档案正在使用中,不能删除."));
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
        QCOMPARE(f.scalar("SELECT count(*) FROM khda").toInt(), 2);

        // A customer nobody names goes; the list reads the table afresh.
        form.table()->moveTo(1);
        form.findChild<QPushButton *>("BitBtn3")->click();
        QCOMPARE(f.scalar("SELECT count(*) FROM khda").toInt(), 1);
        QCOMPARE(form.table()->rowCount(), 1);
        QCOMPARE(form.table()->currentRow(), 0);
    }

    // Exports write every row the grid shows (not only the selection), text
    // without a header line and with the separator, quotes and line breaks quoted.
    void export_allRowsQuoted()
    {
        Fixture f;
        f.addCustomers(306);
        // The value holds both the separator and a quote. In the text file it must be wrapped in
        // quotes with the inner quote doubled, as the check on the second row spells out.
        f.exec("UPDATE khda SET bz = '甲,乙\"丙' WHERE code = '00002'");
        ArchiveListForm form(QStringLiteral("Tkhdawh"), f.context());
        // One selected row against 306 exported ones shows that the selection does not limit the
        // export.
        form.grid()->selectRow(5);
        QCOMPARE(form.grid()->selectedRows().size(), 1);
        QTemporaryDir dir;
        const QString txt = dir.filePath("k.txt");
        const QString xlsx = dir.filePath("k.xlsx");
        QString chosen = txt;
        // The path is captured by reference, so assigning to it later changes the chooser's answer
        // without installing the hook again.
        GridPrintExport::setFileChooser([&](QWidget *, const QString &, const QString &) { return chosen; });
        form.findChild<QAction *>("Text1")->trigger();
        QCOMPARE(f.messages().last().text, QString("文件已成功导出."));
        QFile file(txt);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The pattern takes either kind of line end, and skipping empty parts drops the piece
        // after a final line break. Exactly 306 parts then also means that there is no header
        // line.
        const QStringList rows =
            QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 306);
        QVERIFY2(rows.at(0).startsWith("00001,客户1,华东,"), qPrintable(rows.at(0)));
        QVERIFY2(rows.at(1).contains(",\"甲,乙\"\"丙\","), qPrintable(rows.at(1)));

        chosen = xlsx;
        form.findChild<QAction *>("Excel1")->trigger();
        QVERIFY(QFileInfo(xlsx).size() > 0);

        // A cancelled file dialog writes and says nothing.
        f.messages().clear();
        chosen.clear();
        form.findChild<QAction *>("Html1")->trigger();
        QVERIFY(f.messages().messages().isEmpty());
    }

    // A column hidden through its toggle stays hidden after reopening, and its
    // tick follows the restored column.
    void toggle_hiddenAfterReopen()
    {
        Fixture f;
        {
            // The form is created on the heap because closing it must delete it. The QPointer
            // turns null at that moment, which the check below relies on.
            QPointer<ArchiveListForm> form = new ArchiveListForm(QStringLiteral("Tkhdawh"), f.context());
            QAction *balance = form->findChild<QAction *>("N14");
            QVERIFY(balance->isChecked());
            balance->trigger();
            QVERIFY(!form->grid()->isColumnVisible("ye"));
            QVERIFY(form->grid()->isColumnVisible("qc"));
            form->show();
            form->findChild<QPushButton *>("BitBtn2")->click();
            // No event loop runs here, so the deferred deletion has to be delivered by hand before
            // the pointer is tested.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(form.isNull());
        }
        ArchiveListForm again(QStringLiteral("Tkhdawh"), f.context());
        QVERIFY(!again.grid()->isColumnVisible("ye"));
        QVERIFY(!again.findChild<QAction *>("N14")->isChecked());
        // N12 was not touched in the first window, so its tick shows that only the hidden column's
        // state was carried over.
        QVERIFY(again.findChild<QAction *>("N12")->isChecked());
    }

    // The print-out counts its pages: "第1页共N页" with the true N; suppliers
    // print no left header text.
    void print_pageCount()
    {
        Fixture f;
        f.addCustomers(306);
        platform::report::PreparedReport shown;
        // The hook copies the report out, so it can be examined after the preview call has ended.
        // A later preview overwrites the copy.
        GridPrintExport::setPreviewAction([&](const platform::report::PreparedReport &r, QWidget *) { shown = r; });
        ArchiveListForm form(QStringLiteral("Tkhdawh"), f.context());
        form.findChild<QPushButton *>("BitBtn4")->click();
        // With a single page the checks for the first and the last page number would be the same
        // check.
        QVERIFY(shown.pageCount() > 1);
        QCOMPARE(shown.title, QString("客户档案表"));
        const QStringList texts = shown.texts();
        QVERIFY(texts.contains(QString("第1页共%1页").arg(shown.pageCount())));
        // One arg call fills both places, so a report of 7 pages must contain 第7页共7页.
        QVERIFY(texts.contains(QString("第%1页共%1页").arg(shown.pageCount())));
        QVERIFY(texts.contains("【Quorin软件】"));

        ArchiveListForm suppliers(QStringLiteral("Tghsdawh"), f.context());
        suppliers.findChild<QAction *>("N15")->trigger();
        QCOMPARE(shown.title, QString("供货商档案"));
        QVERIFY(!shown.texts().contains("【Quorin软件】"));
    }

    // The staff flags (业务员, 在职, 发工资) show and print as ticks, not as 1 and 0.
    void staffFlags_printAsShown()
    {
        Fixture f;
        // Two flags are set and one is clear, hence exactly two ticks in the print-out. The list
        // search compares whole texts, so the code 001 does not count as a 1.
        f.exec("INSERT INTO ryda (code, name, ywybz, zzbz, fgzbz) VALUES ('001', '张三', 1, 0, 1)");
        platform::report::PreparedReport shown;
        GridPrintExport::setPreviewAction([&](const platform::report::PreparedReport &r, QWidget *) { shown = r; });
        ArchiveListForm form(QStringLiteral("Tryda"), f.context());
        platform::DataGrid *grid = form.grid();
        QCOMPARE(grid->model()->index(0, grid->columnOf("ywybz")).data().toString(), QString("√"));
        QCOMPARE(grid->model()->index(0, grid->columnOf("zzbz")).data().toString(), QString());
        form.findChild<QAction *>("N20")->trigger();
        const QStringList texts = shown.texts();
        QCOMPARE(texts.count("√"), 2);
        QVERIFY(!texts.contains("1"));
        QVERIFY(!texts.contains("0"));
    }

    // Staff 打印 opens the staff print window modally instead of the grid print-out.
    void staffPrint_opensTemplateWindow()
    {
        Fixture f;
        bool previewed = false;
        GridPrintExport::setPreviewAction(
            [&](const platform::report::PreparedReport &, QWidget *) { previewed = true; });
        ArchiveListForm form(QStringLiteral("Tryda"), f.context());
        form.findChild<QPushButton *>("BitBtn4")->click();
        QCOMPARE(f.modalsRun(), QStringList{"dyryda"});
        QVERIFY(!previewed);
        // The menu action does reach the preview hook, which proves that the hook was working when
        // the button left the flag false.
        form.findChild<QAction *>("N20")->trigger();
        QVERIFY(previewed);
    }

    // Windows that drive the list find a code and open its editor.
    void locateCode_positionsRow()
    {
        Fixture f;
        f.addCustomers(30);
        ArchiveListForm form(QStringLiteral("Tkhdawh"), f.context());
        QVERIFY(form.locateCode("00017"));
        QCOMPARE(form.table()->text("name"), QString("客户17"));
        // A code that is not found returns false and leaves the row where it was: the editor
        // opened below still shows customer 17.
        QVERIFY(!form.locateCode("99999"));
        QString seen;
        f.onModal("editkh", [&](QDialog &d) {
            seen = d.findChild<QLineEdit *>("dxDBEdit2")->text();
            return 0;
        });
        form.editCurrent();
        QCOMPARE(seen, QString("客户17"));
    }
};

QTEST_MAIN(TstArchiveListForm)
#include "tst_archivelistform.moc"
