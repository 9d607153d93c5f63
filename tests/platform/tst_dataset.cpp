#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "ChildRun.h"
#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "platform/Dataset.h"
#include "platform/NavigatorBar.h"

using platform::Dataset;
using platform::NavigatorBar;

class TestDataset : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;

    QStringList names()
    {
        QStringList result;
        QSqlQuery q(m_db);
        q.exec("SELECT name FROM t ORDER BY code");
        while (q.next())
            result.append(q.value(0).toString());
        return result;
    }

private slots:
    void init()
    {
        m_db = QSqlDatabase::addDatabase("QSQLITE", "ds");
        m_db.setDatabaseName(":memory:");
        QVERIFY(m_db.open());
        QSqlQuery q(m_db);
        // No key: rows are found by all their values, as in the till's one-row tables.
        QVERIFY(q.exec("CREATE TABLE t (code text, name text NOT NULL)"));
        QVERIFY(q.exec("INSERT INTO t VALUES ('1', 'a'), ('2', 'b'), ('3', 'c')"));
    }
    void cleanup()
    {
        m_db.close();
        m_db = {};
        QSqlDatabase::removeDatabase("ds");
    }

    // Edit through a bound field and the navigator: post writes the row, cancel leaves it.
    void editPostCancel_throughNavigator()
    {
        Dataset ds(m_db, "t");
        ds.setSort("code");
        QLineEdit edit;
        ds.bind(&edit, "name");
        NavigatorBar nav;
        nav.setDataset(&ds);
        QVERIFY(ds.open());
        QCOMPARE(edit.text(), QStringLiteral("a"));
        QVERIFY(edit.isReadOnly());
        QVERIFY(!nav.button(NavigatorBar::Post)->isEnabled());
        QVERIFY(!nav.button(NavigatorBar::Prior)->isEnabled());

        nav.button(NavigatorBar::Next)->click();
        QCOMPARE(edit.text(), QStringLiteral("b"));
        nav.button(NavigatorBar::Edit)->click();
        QVERIFY(!edit.isReadOnly());
        QVERIFY(nav.button(NavigatorBar::Post)->isEnabled());
        QVERIFY(!nav.button(NavigatorBar::Next)->isEnabled());
        edit.clear();
        QTest::keyClicks(&edit, "bee");
        nav.button(NavigatorBar::Post)->click();
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(names(), QStringList({"a", "bee", "c"}));

        nav.button(NavigatorBar::Edit)->click();
        QTest::keyClicks(&edit, "zzz");
        nav.button(NavigatorBar::Cancel)->click();
        QCOMPARE(edit.text(), QStringLiteral("bee"));
        QCOMPARE(names(), QStringList({"a", "bee", "c"}));

        nav.button(NavigatorBar::Last)->click();
        QCOMPARE(edit.text(), QStringLiteral("c"));
        QVERIFY(!nav.button(NavigatorBar::Next)->isEnabled());
        nav.button(NavigatorBar::First)->click();
        QCOMPARE(edit.text(), QStringLiteral("a"));
    }

    // Insert and delete; a refused post keeps the edit and shows the database's message.
    void insertDelete_andRefusedPost()
    {
        testsupport::MessageRecorder recorder;
        Dataset ds(m_db, "t");
        ds.setSort("code");
        NavigatorBar nav;
        nav.setDataset(&ds);
        nav.setDeleteQuestion("删除?");
        QVERIFY(ds.open());

        QVERIFY(ds.insert());
        QVERIFY(ds.setValue("code", "4"));
        nav.click(NavigatorBar::Post);  // name is NOT NULL
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().icon, platform::MsgIcon::Error);
        QCOMPARE(ds.state(), Dataset::State::Insert);
        QVERIFY(ds.setValue("name", "d"));
        nav.click(NavigatorBar::Post);
        QCOMPARE(names(), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(ds.text("name"), QStringLiteral("d"));

        ds.first();
        recorder.queueAnswer(QMessageBox::No);
        nav.click(NavigatorBar::Delete);
        QCOMPARE(names().size(), 4);
        nav.click(NavigatorBar::Delete);
        QCOMPARE(names(), QStringList({"b", "c", "d"}));
        QCOMPARE(ds.text("name"), QStringLiteral("b"));
    }

    // A grid and the dataset keep one current row.
    void grid_followsCurrentRow()
    {
        Dataset ds(m_db, "t");
        ds.setSort("code");
        QTableView grid;
        ds.bind(&grid);
        QVERIFY(ds.open());
        QCOMPARE(grid.currentIndex().row(), 0);
        ds.last();
        QCOMPARE(grid.currentIndex().row(), 2);
        grid.setCurrentIndex(ds.model()->index(1, 0));
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(ds.text("name"), QStringLiteral("b"));
    }

    // After post in a sorted dataset the current row is the row just stored,
    // wherever the sort puts it: a changed sort value, an insert, a changed key.
    void post_sorted_currentIsPostedRow_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("start");  // -1: insert a new row
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<QStringList>("expectedOrder");
        QTest::newRow("name moves down") << "name" << 0 << "name"
                                         << "z" << 2 << QStringList{"b", "c", "z"};
        QTest::newRow("name moves up") << "name" << 2 << "name"
                                       << "0" << 0 << QStringList{"0", "a", "b"};
        QTest::newRow("key renamed") << "code" << 0 << "code"
                                     << "9" << 2 << QStringList{"b", "c", "a"};
        QTest::newRow("insert between") << "name" << -1 << "name"
                                        << "bb" << 2 << QStringList{"a", "b", "bb", "c"};
    }
    void post_sorted_currentIsPostedRow()
    {
        QFETCH(QString, sort);
        QFETCH(int, start);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, expectedRow);
        QFETCH(QStringList, expectedOrder);
        QSqlQuery q(m_db);
        QVERIFY(q.exec("CREATE TABLE k (code text PRIMARY KEY, name text NOT NULL)"));
        QVERIFY(q.exec("INSERT INTO k VALUES ('1', 'a'), ('2', 'b'), ('3', 'c')"));
        Dataset ds(m_db, "k");
        ds.setSort(sort);
        QVERIFY(ds.open());
        if (start < 0) {
            QVERIFY(ds.insert());
            QVERIFY(ds.setValue("code", "4"));
        } else {
            QVERIFY(ds.moveTo(start));
            QVERIFY(ds.edit());
        }
        QVERIFY(ds.setValue(field, value));
        QVERIFY2(ds.post(), qPrintable(ds.lastError().text()));
        QCOMPARE(ds.currentRow(), expectedRow);
        QCOMPARE(ds.text(field), value);
        QStringList shown;
        for (int row = 0; row < ds.rowCount(); ++row)
            shown << ds.model()->index(row, 1).data().toString();
        QCOMPARE(shown, expectedOrder);
    }

    // A cell edit in a grid goes into the edit buffer: the table changes on post
    // only, and cancel brings the row back.
    void gridEdit_goesThroughPostAndCancel()
    {
        Dataset ds(m_db, "t");
        ds.setSort("code");
        QVERIFY(ds.open());
        QAbstractItemModel *model = ds.model();
        QVERIFY(model->setData(model->index(1, 1), "edited"));
        QCOMPARE(ds.state(), Dataset::State::Edit);
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("edited"));
        QCOMPARE(names(), QStringList({"a", "b", "c"}));
        ds.cancel();
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("b"));
        QCOMPARE(names(), QStringList({"a", "b", "c"}));

        QVERIFY(model->setData(model->index(1, 1), "posted"));
        QVERIFY(ds.moveTo(2));  // leaving the row stores it
        QCOMPARE(names(), QStringList({"a", "posted", "c"}));
        QCOMPARE(ds.state(), Dataset::State::Browse);
    }

    // Storing one row writes that row only: a row changed meanwhile by someone
    // else is not read again, and its stored value is untouched.
    void post_writesOneRowWithoutRereading()
    {
        Dataset ds(m_db, "t");
        ds.setSort("code");
        QVERIFY(ds.open());
        QSqlQuery q(m_db);
        QVERIFY(q.exec("UPDATE t SET name = 'other' WHERE code = '3'"));
        QVERIFY(ds.edit());
        QVERIFY(ds.setValue("name", "mine"));
        QVERIFY(ds.post());
        QCOMPARE(ds.model()->index(2, 1).data().toString(), QStringLiteral("c"));
        QCOMPARE(names(), QStringList({"mine", "b", "other"}));
    }

    // Filters take their values bound: quotes in a value are only text.
    void filter_boundValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");
        QTest::newRow("match") << "b" << 1;
        QTest::newRow("quote injection") << "b' OR '1'='1" << 0;
        QTest::newRow("no match") << "x" << 0;
    }
    void filter_boundValues()
    {
        QFETCH(QString, value);
        QFETCH(int, rows);
        Dataset ds(m_db, "t");
        ds.setFilter("name = :name", {{"name", value}});
        QVERIFY2(ds.open(), qPrintable(ds.lastError().text()));
        QCOMPARE(ds.rowCount(), rows);
    }

    // The connection keeps its own precision policy; the dataset's statements set theirs.
    void precisionPolicy_staysOnConnection()
    {
        m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionInt64);
        Dataset ds(m_db, "t");
        QVERIFY(ds.open());
        QCOMPARE(m_db.numericalPrecisionPolicy(), QSql::LowPrecisionInt64);
        QCOMPARE(QSqlDatabase::database("ds", false).numericalPrecisionPolicy(), QSql::LowPrecisionInt64);
    }

    // Rows are read a page at a time; rows inserted or deleted before pages not
    // read yet leave those pages where they belong.
    void pages_stayAlignedAfterInsertAndDelete()
    {
        QSqlQuery q(m_db);
        QVERIFY(q.exec("CREATE TABLE big (code text PRIMARY KEY, n integer)"));
        QVERIFY(
            q.exec("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 500) "
                   "INSERT INTO big SELECT printf('%04d', i * 2), i * 2 FROM s"));
        Dataset ds(m_db, "big");
        ds.setSort("code");
        ds.setPageSize(20);
        QVERIFY(ds.open());
        QCOMPARE(ds.rowCount(), 500);
        QVERIFY(ds.insert());
        QVERIFY(ds.setValue("code", "0005"));  // between 0004 and 0006
        QVERIFY(ds.post());
        QCOMPARE(ds.currentRow(), 2);
        QVERIFY(ds.moveTo(10));
        QVERIFY(ds.remove());  // 0020
        QCOMPARE(ds.rowCount(), 500);
        for (const int row : {9, 10, 199, 499}) {
            const int n = row < 2 ? (row + 1) * 2 : row < 10 ? row * 2 : (row + 1) * 2;
            QCOMPARE(ds.model()->index(row, 0).data().toString(), QString::asprintf("%04d", n));
        }
        // An insert not yet posted shifts the rows after it by one.
        QVERIFY(ds.moveTo(300));
        QVERIFY(ds.insert());
        QCOMPARE(ds.model()->index(450, 0).data().toString(), QStringLiteral("0900"));
    }

    // locate finds the first row with the prefix in the order the pages are
    // read, beyond the pages read so far, within the filter, in either case.
    void locate_firstRowInOrderAndFilter_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("found");  // the row's code; empty: none
        QTest::newRow("beyond the first page") << "690"
                                               << ""
                                               << "2";
        QTest::newRow("the filter leaves a later row") << "690"
                                                       << "code <> '2'"
                                                       << "1";
        QTest::newRow("letters in either case") << "ab"
                                                << ""
                                                << "6";
        QTest::newRow("whole text") << "6911"
                                    << ""
                                    << "4";
        QTest::newRow("none") << "7"
                              << ""
                              << "";
        QTest::newRow("longer than every value") << "69011"
                                                 << ""
                                                 << "";
    }
    void locate_firstRowInOrderAndFilter()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, filter);
        QFETCH(QString, found);
        QSqlQuery q(m_db);
        QVERIFY(q.exec("CREATE TABLE g (code text PRIMARY KEY, barcode text)"));
        QVERIFY(
            q.exec("INSERT INTO g VALUES ('1', '6901'), ('2', '6902'), ('3', '12'), ('4', '6911'), "
                   "('5', '69'), ('6', 'AB1')"));
        Dataset ds(m_db, "g");
        ds.setSort("code", Qt::DescendingOrder);
        ds.setPageSize(2);
        if (!filter.isEmpty())
            ds.setFilter(filter);
        QVERIFY(ds.open());
        const int row = ds.locate("barcode", prefix);
        if (found.isEmpty()) {
            QCOMPARE(row, -1);
            return;
        }
        QVERIFY(row >= 0);
        QVERIFY(ds.moveTo(row));
        QCOMPARE(ds.text("code"), found);
    }

    // A value a field cannot hold is refused and the row keeps its value.
    void setValue_refusesWhatFieldCannotHold_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("problem");
        QTest::newRow("letters for a number") << "n"
                                              << "12a" << int(Dataset::ValueProblem::NotANumber);
        QTest::newRow("fraction for an integer") << "n"
                                                 << "1.5" << int(Dataset::ValueProblem::NotANumber);
        // SQLite holds text of any length whatever the declaration (the till relies on it).
        QTest::newRow("text over the declared length") << "code"
                                                       << "123456" << int(Dataset::ValueProblem::None);
        QTest::newRow("not a date") << "d"
                                    << "2026-13-01" << int(Dataset::ValueProblem::NotADate);
        QTest::newRow("good number") << "n"
                                     << " 42 " << int(Dataset::ValueProblem::None);
    }
    void setValue_refusesWhatFieldCannotHold()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, problem);
        QSqlQuery q(m_db);
        QVERIFY(q.exec("CREATE TABLE v (code varchar(5) PRIMARY KEY, n integer, d date)"));
        QVERIFY(q.exec("INSERT INTO v VALUES ('a', 7, '2026-01-02')"));
        Dataset ds(m_db, "v");
        QVERIFY(ds.open());
        QVERIFY(ds.edit());
        const QVariant before = ds.value(field);
        QCOMPARE(ds.setValue(field, value), problem == int(Dataset::ValueProblem::None));
        QCOMPARE(int(ds.lastValueProblem()), problem);
        if (problem != int(Dataset::ValueProblem::None))
            QCOMPARE(ds.value(field), before);
    }

    // click() takes one button; a combination such as AllButtons does nothing.
    void navigatorClick_combinationIsIgnored()
    {
        Dataset ds(m_db, "t");
        NavigatorBar nav;
        nav.setDataset(&ds);
        QVERIFY(ds.open());
        QSignalSpy clicked(&nav, &NavigatorBar::clicked);
        nav.click(NavigatorBar::AllButtons);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(ds.currentRow(), 0);
    }

    // Protects: a bar button pressed by keys that its press disables hands the
    // focus to the bar's next button enabled after the press, not to the field
    // that follows the bar; 增加 lets it go on to that field (the new row is
    // typed there); a window that places the focus itself keeps it there.
    void navigatorKeys_focusStaysInBar_data()
    {
        QTest::addColumn<QString>("keys");     // from 修改, in a window: field, bar, field
        QTest::addColumn<QString>("handler");  // the window's own 修改: the first field focused before or after
        QTest::addColumn<QString>("focus");
        QTest::newRow("修改 → 保存") << "Space"
                                     << ""
                                     << "Post";
        QTest::newRow("保存 → 增加, round the bar") << "Space Space"
                                                    << ""
                                                    << "Insert";
        QTest::newRow("取消 → 增加") << "Space Tab Space"
                                     << ""
                                     << "Insert";
        QTest::newRow("增加 → the field after") << "Shift+Tab Shift+Tab Space"
                                                << ""
                                                << "after";
        QTest::newRow("window's focus before the edit") << "Space"
                                                        << "focus edit"
                                                        << "before";
        QTest::newRow("window's focus after the edit") << "Space"
                                                       << "edit focus"
                                                       << "before";
    }
    void navigatorKeys_focusStaysInBar()
    {
        QFETCH(QString, keys);
        QFETCH(QString, handler);
        QFETCH(QString, focus);
        Dataset ds(m_db, "t");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        before->setObjectName("before");
        auto *nav = new NavigatorBar(&window);
        auto *after = new QLineEdit(&window);
        after->setObjectName("after");
        layout->addWidget(before);
        layout->addWidget(nav);
        layout->addWidget(after);
        nav->setVisibleButtons(NavigatorBar::Insert | NavigatorBar::Delete | NavigatorBar::Edit | NavigatorBar::Post
                               | NavigatorBar::Cancel);
        nav->setDataset(&ds);
        if (!handler.isEmpty())
            nav->setHandler(NavigatorBar::Edit, [&] {
                for (const QString &step : handler.split(' '))
                    step == "edit" ? void(ds.edit()) : before->setFocus();
            });
        QVERIFY(ds.open());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        nav->button(NavigatorBar::Edit)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), nav->button(NavigatorBar::Edit));
        testsupport::keysAtFocus(keys);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // An owner's post handler stores the row itself: it gets the typed fields
    // and the original key, the dataset shows the row as stored (read back by
    // the key given), and a refusal keeps the row pending with its error.
    void postHandler_ownerStoresRow()
    {
        QSqlQuery q(m_db);
        // Lines with an id but no declared key, as the document line tables.
        QVERIFY(q.exec("CREATE TABLE l (id integer, doc text, qty numeric)"));
        QVERIFY(q.exec("INSERT INTO l VALUES (1, 'D1', 1), (2, 'D1', 2), (7, 'D2', 9)"));
        Dataset ds(m_db, "l");
        ds.setKeyFields({"id"});
        ds.setSort("id");
        ds.setFilter("doc = :doc", {{"doc", "D1"}});
        QList<Dataset::PostRequest> requests;
        QString refusal;
        ds.setPostHandler([&](const Dataset::PostRequest &r) {
            requests.append(r);
            Dataset::PostResult result;
            if (!refusal.isEmpty()) {
                result.error = QSqlError(QString(), refusal, QSqlError::StatementError);
                return result;
            }
            QSqlQuery w(m_db);
            if (r.inserting) {
                // The owner numbers the row and stores more than was typed.
                w.exec("SELECT max(id) + 1 FROM l");
                w.next();
                const int id = w.value(0).toInt();
                w.prepare("INSERT INTO l VALUES (:id, 'D1', :qty * 10)");
                w.bindValue(":id", id);
                w.bindValue(":qty", r.changes.value("qty").toString());
                result.key.insert("id", id);
            } else {
                w.prepare("UPDATE l SET qty = :qty WHERE id = :id");
                w.bindValue(":qty", r.changes.value("qty").toString());
                w.bindValue(":id", r.originalKey.value("id"));
            }
            result.stored = w.exec();
            return result;
        });
        ds.setSummary({{"qty", platform::Aggregate::Sum}});
        QVERIFY(ds.open());

        QVERIFY(ds.moveTo(1));
        QVERIFY(ds.edit());
        QVERIFY(ds.setValue("qty", "5"));
        QVERIFY(ds.post());
        QCOMPARE(requests.last().changes.keys(), QStringList{"qty"});
        QCOMPARE(Decimal::fromVariant(requests.last().changes.value("qty")).toString(0), QStringLiteral("5"));
        QCOMPARE(requests.last().originalKey, (QVariantMap{{"id", 2}}));

        // A new row with nothing typed is no row for the owner.
        QVERIFY(ds.append());
        QVERIFY(ds.post());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(ds.rowCount(), 2);

        QVERIFY(ds.append());
        QVERIFY(ds.setValue("qty", "3"));
        QVERIFY(ds.post());
        QVERIFY(requests.last().inserting);
        QCOMPARE(ds.value("id").toInt(), 8);
        QCOMPARE(Decimal::fromVariant(ds.value("qty")).toString(0), QStringLiteral("30"));
        QCOMPARE(ds.summary().value(0).toString(0), QStringLiteral("36"));

        refusal = QStringLiteral("refused");
        QVERIFY(ds.edit());
        QVERIFY(ds.setValue("qty", "4"));
        QVERIFY(!ds.post());
        QCOMPARE(ds.lastError().text(), refusal);
        QCOMPARE(ds.state(), Dataset::State::Edit);
        QCOMPARE(requests.size(), 3);
    }

    // A field's text handler replaces its assignment for cell edits: it sets
    // what it will; a text it refuses leaves the row browsed and unchanged.
    void textHandler_replacesCellAssignment()
    {
        Dataset ds(m_db, "t");
        ds.setSort("code");
        ds.setTextHandler("name", [&ds](const QString &text) {
            if (text == u"no")
                return false;
            return ds.setValue("name", text.toUpper()) && ds.setValue("code", text.left(1));
        });
        QVERIFY(ds.open());
        QAbstractItemModel *model = ds.model();
        QVERIFY(!model->setData(model->index(1, 1), "no"));
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QVERIFY(model->setData(model->index(1, 1), "xy"));
        QVERIFY(ds.post());
        QCOMPARE(names(), QStringList({"a", "c", "XY"}));
    }

    // The blank row after the last: moving onto it starts a new row, which is
    // dropped when left untouched; the model stays consistent throughout.
    void blankRow_newRowOnlyWhenTyped()
    {
        Dataset ds(m_db, "t");
        ds.setSort("code");
        QAbstractItemModelTester tester(ds.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(ds.open());
        ds.setBlankRow(true);
        QAbstractItemModel *model = ds.model();
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(ds.moveTo(3));
        QCOMPARE(ds.state(), Dataset::State::Insert);
        QCOMPARE(model->rowCount(), 5);
        QVERIFY(ds.moveTo(4));  // onto the blank row from a blank new row: no second one
        QCOMPARE(model->rowCount(), 5);
        QVERIFY(ds.moveTo(0));
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(model->rowCount(), 4);

        QVERIFY(model->setData(model->index(3, 0), "4"));
        QVERIFY(model->setData(model->index(3, 1), "d"));
        QVERIFY(ds.moveTo(0));
        QCOMPARE(names(), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(model->rowCount(), 5);
        ds.setBlankRow(false);
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(ds.moveTo(10));
        QCOMPARE(ds.currentRow(), 3);
    }

    // A table rebuilt with other columns opens with its new structure.
    void open_readsNewStructure()
    {
        Dataset ds(m_db, "t");
        QVERIFY(ds.open());
        ds.close();
        QSqlQuery q(m_db);
        QVERIFY(q.exec("DROP TABLE t"));
        QVERIFY(q.exec("CREATE TABLE t (other text)"));
        QVERIFY(q.exec("INSERT INTO t VALUES ('x')"));
        QVERIFY(ds.open());
        QCOMPARE(ds.text("other"), QStringLiteral("x"));
    }

    // A table name is spliced into the statements, so only a plain name is
    // taken; anything else is a programmer error that ends the program under
    // test (the check was compiled out of the build the tests run).
    void tableName_notPlainStopsUnderTest()
    {
        if (testsupport::isChildRun()) {
            Dataset ds(m_db, "t; DELETE FROM t");
            return;
        }
        const testsupport::ChildRun run = testsupport::runInChild(QStringLiteral("tableName_notPlainStopsUnderTest"));
        QVERIFY2(run.crashed, qPrintable(run.log));
        QVERIFY2(run.log.contains(u"check failed: a dataset over a table name"), qPrintable(run.log));
    }
};

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
