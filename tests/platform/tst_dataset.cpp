#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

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
};

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
