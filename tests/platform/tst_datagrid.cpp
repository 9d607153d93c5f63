#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QtTest>

#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "platform/DataGrid.h"
#include "platform/Sql.h"

using platform::DataGrid;
using platform::Dataset;
using platform::FooterKind;
using platform::GridColumn;
using platform::SortKey;

namespace {
// A window whose dataset's post check is its own: it must never run once the
// window's destructor has.
class OwnerWindow : public QWidget
{
public:
    static inline bool s_destroyed = false;
    static inline int s_checksAfterDestruction = 0;

    explicit OwnerWindow(const QSqlDatabase &db)
    {
        s_destroyed = false;
        table = new Dataset(db, "gt", this);
        table->setSort("code");
        table->setPostCheck([] {
            s_checksAfterDestruction += s_destroyed ? 1 : 0;
            return true;
        });
        grid = new DataGrid(this);
        grid->setColumns(
            {GridColumn("code", "编码", 60), GridColumn("name", "名称", 100), GridColumn("zk", "折扣", 50)});
        grid->setDataset(table);
        resize(400, 300);
        grid->resize(400, 300);
    }
    ~OwnerWindow() override { s_destroyed = true; }

    Dataset *table;
    DataGrid *grid;
};
}  // namespace

// The data grid over an account-set table: layout kept by field name under a
// shared path, sort and footers computed by the database on exact decimals,
// column filters with bound values, cell edits through edit/post/cancel,
// spreadsheet keys, and values a column cannot hold refused.
class TestDataGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AccountSet> m_set;
    std::unique_ptr<testsupport::SettingsSandbox> m_settings;

    static QList<GridColumn> goodsColumns()
    {
        return {
            GridColumn("code", "编码", 60).withFooterText("合计"),
            GridColumn("name", "名称", 100).withFooter(FooterKind::Count),
            GridColumn("zk", "折扣", 50).withFormat("0.00"),
            GridColumn("sl", "数量", 70).withFormat("0.000").hidden().withFooter(FooterKind::Average),
            GridColumn("je", "金额", 90).withFormat("#,##0.00").withFooter(FooterKind::Sum),
        };
    }

    // The codes in the order the grid shows them.
    static QStringList codes(const DataGrid &grid)
    {
        QStringList result;
        const int column = grid.columnOf("code");
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            result << grid.model()->index(row, column).data().toString();
        return result;
    }

    // Types into whatever has the focus (the grid, or the cell editor it opened).
    static void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<DataGrid> makeGrid(Dataset *ds)
    {
        auto grid = std::make_unique<DataGrid>();
        grid->setColumns(goodsColumns());
        grid->setDataset(ds);
        return grid;
    }
    static void showActive(QWidget *w)
    {
        w->resize(500, 300);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->setFocus();
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<testsupport::SettingsSandbox>();
        m_set = std::make_unique<testsupport::AccountSet>();
        m_set->exec(
            "CREATE TABLE gt (code vc5 PRIMARY KEY, name vc10 NOT NULL, zk numeric(5,2), "
            "sl numeric(18,3), je numeric(18,3))");
        m_set->exec(
            "INSERT INTO gt (code, name, sl, je) VALUES ('a1', 'pear', 1, 0.1), ('b2', 'apple', 2, "
            "99999999999.995), ('c3', 'plum', 2, NULL), ('d4', 'apple', NULL, 0.2)");
    }
    void cleanup()
    {
        m_set.reset();
        m_settings.reset();
    }

    void sortAndFooter_exactDecimals_data()
    {
        QTest::addColumn<QList<SortKey>>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("amount up, no amount last")
            << QList<SortKey>{{"je", Qt::AscendingOrder}} << QStringList{"a1", "d4", "b2", "c3"};
        QTest::newRow("amount down, no amount last")
            << QList<SortKey>{{"je", Qt::DescendingOrder}} << QStringList{"b2", "d4", "a1", "c3"};
        QTest::newRow("name up, then amount down")
            << QList<SortKey>{{"name", Qt::AscendingOrder}, {"je", Qt::DescendingOrder}}
            << QStringList{"b2", "d4", "a1", "c3"};
        QTest::newRow("name down, then code down")
            << QList<SortKey>{{"name", Qt::DescendingOrder}, {"code", Qt::DescendingOrder}}
            << QStringList{"c3", "a1", "d4", "b2"};
    }
    // Sorting is the database's; footers sum, average and count exactly.
    void sortAndFooter_exactDecimals()
    {
        QFETCH(QList<SortKey>, keys);
        QFETCH(QStringList, expected);
        Dataset ds(m_set->db(), "gt");
        auto grid = makeGrid(&ds);
        QVERIFY2(ds.open(), qPrintable(ds.lastError().text()));
        QVERIFY(grid->setSortKeys(keys));
        QCOMPARE(codes(*grid), expected);
        QCOMPARE(grid->footerText(grid->columnOf("code")), QStringLiteral("合计"));
        QCOMPARE(grid->footerText(grid->columnOf("je")), QStringLiteral("100,000,000,000.30"));
        QCOMPARE(grid->footerText(grid->columnOf("sl")), QStringLiteral("1.667"));
        QCOMPARE(grid->footerText(grid->columnOf("name")), QStringLiteral("4"));
        QCOMPARE(grid->model()->index(expected.indexOf("b2"), grid->columnOf("je")).data().toString(),
                 QStringLiteral("100,000,000,000.00"));
    }

    // A header click sorts by its column, a second click turns it round, and
    // Shift adds a column to the sort.
    void headerClicks_sort()
    {
        Dataset ds(m_set->db(), "gt");
        auto grid = makeGrid(&ds);
        QVERIFY(ds.open());
        showActive(grid.get());
        QHeaderView *header = grid->horizontalHeader();
        auto click = [&](const char *field, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            const int logical = grid->columnOf(field);
            const QPoint at(header->sectionViewportPosition(logical) + 5, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
        };
        click("name");
        click("name");
        QCOMPARE(grid->sortKeys(), (QList<SortKey>{{"name", Qt::DescendingOrder}}));
        click("je", Qt::ShiftModifier);
        QCOMPARE(grid->sortKeys(), (QList<SortKey>{{"name", Qt::DescendingOrder}, {"je", Qt::AscendingOrder}}));
        QCOMPARE(codes(*grid), (QStringList{"c3", "a1", "d4", "b2"}));
    }

    void columnFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("sum");
        QTest::newRow("text anywhere, any case") << "name"
                                                 << "PL" << QStringList{"b2", "c3", "d4"} << "100,000,000,000.20";
        QTest::newRow("text in one row") << "name"
                                         << "ear" << QStringList{"a1"} << "0.10";
        QTest::newRow("number by its start") << "je"
                                             << "0.2" << QStringList{"d4"} << "0.20";
        QTest::newRow("quotes are text") << "name"
                                         << "x' OR '1'='1" << QStringList{} << "0.00";
    }
    // A column filter narrows the rows and the footer with them.
    void columnFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, sum);
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        QVERIFY(ds.open());
        QVERIFY(grid->setColumnFilter(field, text));
        QCOMPARE(codes(*grid), expected);
        QCOMPARE(grid->footerText(grid->columnOf("je")), sum);
        QVERIFY(grid->setColumnFilter(field, QString()));
        QCOMPARE(ds.rowCount(), 4);
    }

    // A cell edit stays in the row until the grid leaves it: Escape cancels it,
    // leaving the row stores it and the footer follows.
    void cellEdit_cancelledAndPosted()
    {
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        QVERIFY(ds.open());
        showActive(grid.get());
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOf("name")));
        type("kiwi");
        key(Qt::Key_Return);
        QCOMPARE(ds.state(), Dataset::State::Edit);
        QCOMPARE(grid->model()->index(0, grid->columnOf("name")).data().toString(), QStringLiteral("kiwi"));
        QCOMPARE(m_set->scalar("SELECT name FROM gt WHERE code = 'a1'").toString(), QStringLiteral("pear"));
        key(Qt::Key_Escape);
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(grid->model()->index(0, grid->columnOf("name")).data().toString(), QStringLiteral("pear"));

        // Enter in the last column goes on to the next row, which stores this one.
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOf("je")));
        type("5");
        key(Qt::Key_Return);
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(m_set->scalar("SELECT je FROM gt WHERE code = 'a1'").toString(), QStringLiteral("5.000"));
        QCOMPARE(grid->footerText(grid->columnOf("je")), QStringLiteral("100,000,000,005.20"));
    }

    // Closing the window stores the row being edited; a window destroyed
    // while shown (its owner's checks already gone) stores nothing and asks
    // none of its checks.
    void hide_closeStoresDestructionDoesNot_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed while shown") << true;
    }
    void hide_closeStoresDestructionDoesNot()
    {
        QFETCH(bool, destroyed);
        auto *window = new OwnerWindow(m_set->db());
        QVERIFY(window->table->open());
        showActive(window);
        window->grid->setFocus();
        window->grid->setCurrentIndex(window->grid->model()->index(0, window->grid->columnOf("name")));
        type("kiwi");
        key(Qt::Key_Return);
        QCOMPARE(window->table->state(), Dataset::State::Edit);
        OwnerWindow::s_checksAfterDestruction = 0;
        if (destroyed) {
            delete window;
        } else {
            window->close();
            delete window;
        }
        QCOMPARE(OwnerWindow::s_checksAfterDestruction, 0);
        QCOMPARE(m_set->scalar("SELECT name FROM gt WHERE code = 'a1'").toString(),
                 destroyed ? QStringLiteral("pear") : QStringLiteral("kiwi"));
    }

    // Down on the last row appends a row; it is stored when the grid leaves
    // it and shown where its key puts it. An appended row left empty is dropped.
    void appendRow_byKey()
    {
        testsupport::MessageRecorder recorder;
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        QVERIFY(ds.open());
        showActive(grid.get());
        grid->setCurrentIndex(grid->model()->index(3, grid->columnOf("code")));
        key(Qt::Key_Down);
        QCOMPARE(ds.state(), Dataset::State::Insert);
        QCOMPARE(grid->model()->rowCount(), 5);
        key(Qt::Key_Up);  // nothing typed: the row goes
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(ds.state(), Dataset::State::Browse);

        grid->setCurrentIndex(grid->model()->index(3, grid->columnOf("code")));
        key(Qt::Key_Down);
        type("b3");
        key(Qt::Key_Tab);
        type("fig");
        key(Qt::Key_Return);
        key(Qt::Key_Up);
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('|')));
        QCOMPARE(m_set->scalar("SELECT name FROM gt WHERE code = 'b3'").toString(), QStringLiteral("fig"));
        QCOMPARE(codes(*grid), (QStringList{"a1", "b2", "b3", "c3", "d4"}));
        QCOMPARE(grid->footerText(grid->columnOf("name")), QStringLiteral("5"));
    }

    // Footers are carried forward as rows are stored and deleted (no re-count);
    // what they show stays what the database computes afresh.
    void footer_carriedForwardMatchesDatabase()
    {
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        QVERIFY(ds.open());
        auto footers = [&] {
            QStringList texts;
            for (const char *field : {"name", "sl", "je"})
                texts << grid->footerText(grid->columnOf(field));
            return texts;
        };
        QVERIFY(ds.moveTo(2));  // c3: no amount yet
        QVERIFY(ds.edit() && ds.setValue("je", "7.125") && ds.setValue("sl", "") && ds.post());
        QVERIFY(ds.insert() && ds.setValue("code", "e5") && ds.setValue("name", "fig") && ds.setValue("sl", "4")
                && ds.setValue("je", "-0.005") && ds.post());
        QVERIFY(ds.moveTo(0) && ds.remove());
        const QStringList carried = footers();
        QCOMPARE(carried, (QStringList{"4", "3.000", "100,000,000,007.32"}));
        grid->refreshFooter();
        QCOMPARE(footers(), carried);
    }

    void keys_movement_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<QString>("expectedField");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Enter to the next cell") << int(Qt::Key_Return) << none << 0 << "code" << 0 << "name";
        QTest::newRow("Tab over a hidden column") << int(Qt::Key_Tab) << none << 0 << "zk" << 0 << "je";
        QTest::newRow("Enter on to the next row") << int(Qt::Key_Enter) << none << 1 << "je" << 2 << "code";
        QTest::newRow("Shift+Tab back a row") << int(Qt::Key_Backtab) << none << 2 << "code" << 1 << "je";
        QTest::newRow("Tab at the end, no appending") << int(Qt::Key_Tab) << none << 3 << "je" << 3 << "je";
        QTest::newRow("Ctrl+End: last row, same column") << int(Qt::Key_End) << ctrl << 0 << "name" << 3 << "name";
        QTest::newRow("Ctrl+Home: first row, same column") << int(Qt::Key_Home) << ctrl << 2 << "zk" << 0 << "zk";
        QTest::newRow("End: the row's last column") << int(Qt::Key_End) << none << 1 << "code" << 1 << "je";
    }
    void keys_movement()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(int, expectedRow);
        QFETCH(QString, expectedField);
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        grid->setAppendAllowed(false);
        QVERIFY(ds.open());
        showActive(grid.get());
        grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(field)));
        TestDataGrid::key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(grid->currentIndex().row(), expectedRow);
        QCOMPARE(grid->fieldOf(grid->currentIndex().column()), expectedField);
        QCOMPARE(ds.currentRow(), expectedRow);
    }

    void badValue_refused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "je"
                                      << "1x"
                                      << "金额必须是数字.";
        QTest::newRow("too long for the column") << "name"
                                                 << "abcdefghijk"
                                                 << "名称最多10个字符.";
        QTest::newRow("too large for the column") << "zk"
                                                  << "12345"
                                                  << "折扣超出范围.";
    }
    // A value the column cannot hold gets a clear message and leaves the row as it was.
    void badValue_refused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        testsupport::MessageRecorder recorder;
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        QVERIFY(ds.open());
        showActive(grid.get());
        const QModelIndex cell = grid->model()->index(0, grid->columnOf(field));
        const QString before = cell.data().toString();
        grid->setCurrentIndex(cell);
        type(text);
        key(Qt::Key_Return);
        QTRY_COMPARE(recorder.texts(), QStringList{message});
        QCOMPARE(recorder.last().icon, platform::MsgIcon::Warning);
        QCOMPARE(cell.data().toString(), before);
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(m_set->scalar("SELECT count(*) FROM gt WHERE name = 'pear' AND je = 0.1").toInt(), 1);
    }

    // Two grids on one path share the widths and visibility of the columns they
    // have in common; each keeps its own columns and its own column order (a
    // grid restored from another's layout is not reordered), and a sort is
    // restored where the grid has its field.
    void layout_roundTrip_sharedPath()
    {
        const QString path = "\\Software\\server\\testgrid";
        Dataset ds(m_set->db(), "gt");
        QVERIFY(ds.open());
        {
            DataGrid a;
            a.setColumns(goodsColumns());
            a.setDataset(&ds);
            a.setLayoutPath(path);
            a.horizontalHeader()->resizeSection(a.columnOf("code"), 123);
            a.setColumnVisible("name", false);
            a.horizontalHeader()->moveSection(a.horizontalHeader()->visualIndex(a.columnOf("je")), 0);
            QVERIFY(a.setSortKeys({{"je", Qt::DescendingOrder}}));
            QVERIFY(a.saveLayout());
        }
        QList<GridColumn> otherColumns = {{"code", "编码", 60}, {"je", "金额", 90}, {"sl", "数量", 70}};
        {
            DataGrid b;
            b.setColumns(otherColumns);
            b.setDataset(&ds);
            b.setLayoutPath(path);
            QCOMPARE(b.horizontalHeader()->sectionSize(b.columnOf("code")), 123);
            for (int visual = 0; visual < otherColumns.size(); ++visual)
                QCOMPARE(b.horizontalHeader()->logicalIndex(visual), b.columnOf(otherColumns.at(visual).field));
            QCOMPARE(b.sortKeys(), (QList<SortKey>{{"je", Qt::DescendingOrder}}));
            QVERIFY(!b.isColumnVisible("sl"));  // in common with a, which keeps it hidden
            b.setColumnVisible("sl", true);
            b.horizontalHeader()->resizeSection(b.columnOf("sl"), 77);
            b.horizontalHeader()->resizeSection(b.columnOf("code"), 66);
            QVERIFY(b.saveLayout());
        }
        DataGrid a2;
        a2.setColumns(goodsColumns());
        a2.setDataset(&ds);
        a2.setLayoutPath(path);
        QCOMPARE(a2.horizontalHeader()->sectionSize(a2.columnOf("code")), 66);
        QVERIFY(!a2.isColumnVisible("name"));
        QVERIFY(a2.isColumnVisible("sl"));  // a column in common: b showed it
        QCOMPARE(a2.horizontalHeader()->logicalIndex(0), a2.columnOf("je"));
        DataGrid b2;
        b2.setColumns(otherColumns);
        b2.setDataset(&ds);
        b2.setLayoutPath(path);
        QCOMPARE(b2.horizontalHeader()->sectionSize(b2.columnOf("sl")), 77);
        QVERIFY(b2.isColumnVisible("sl"));
        // b's own order, moved by the user, comes back to b alone.
        b2.horizontalHeader()->moveSection(b2.horizontalHeader()->visualIndex(b2.columnOf("sl")), 0);
        QVERIFY(b2.saveLayout());
        DataGrid b3;
        b3.setColumns(otherColumns);
        b3.setDataset(&ds);
        b3.setLayoutPath(path);
        QCOMPARE(b3.horizontalHeader()->logicalIndex(0), b3.columnOf("sl"));
        DataGrid a3;
        a3.setColumns(goodsColumns());
        a3.setDataset(&ds);
        a3.setLayoutPath(path);
        QCOMPARE(a3.horizontalHeader()->logicalIndex(0), a3.columnOf("je"));
        QVERIFY(a2.columnSignature() != b2.columnSignature());
    }

    // A document-number column shows its eleven digits whole, also where a stored
    // layout gives it less.
    void layout_numberColumnShowsWhole()
    {
        const QString path = "\\Software\\server\\testnumbers";
        Dataset ds(m_set->db(), "gt");
        QVERIFY(ds.open());
        const QList<GridColumn> columns = {GridColumn("code", "单号", 40).wholeDigits(11), {"name", "名称", 60}};
        for (int pass = 0; pass < 2; ++pass) {
            DataGrid grid;
            grid.setColumns(columns);
            grid.setDataset(&ds);
            grid.setLayoutPath(path);
            QVERIFY(grid.horizontalHeader()->sectionSize(grid.columnOf("code"))
                    > grid.fontMetrics().horizontalAdvance("20261110001"));
            grid.horizontalHeader()->resizeSection(grid.columnOf("code"), 30);
            QVERIFY(grid.saveLayout());
        }
    }

    // A footer sum wider than its column widens the column, so it shows whole
    // (cut, "100,000,000,0…" reads as another number); a wide column stays.
    void footer_showsWhole()
    {
        Dataset ds(m_set->db(), "gt");
        DataGrid grid;
        grid.setColumns({GridColumn("code", "编码", 200).withFooterText("合计"),
                         GridColumn("je", "金额", 40).withFormat("#,##0.00").withFooter(FooterKind::Sum)});
        grid.setDataset(&ds);
        QVERIFY(ds.open());
        QFont bold = grid.footer()->font();
        bold.setBold(true);
        const QString sum = grid.footerText(grid.columnOf("je"));
        QCOMPARE(sum, QStringLiteral("100,000,000,000.30"));
        QVERIFY(grid.horizontalHeader()->sectionSize(grid.columnOf("je"))
                >= QFontMetrics(bold).horizontalAdvance(sum) + 6);
        QCOMPARE(grid.horizontalHeader()->sectionSize(grid.columnOf("code")), 200);
    }

    // A read-only query: sorted, filtered and summed by the database, never edited.
    void queryGrid_readOnly()
    {
        std::unique_ptr<Dataset> ds(
            Dataset::query(m_set->db(), "SELECT code, name, je FROM gt WHERE je > :min", {{"min", "0.15"}}));
        DataGrid grid;
        grid.setColumns(
            {{"code", "编码", 60}, GridColumn("je", "金额", 90).withFormat("0.000").withFooter(FooterKind::Sum)});
        grid.setDataset(ds.get());
        QVERIFY2(ds->open(), qPrintable(ds->lastError().text()));
        QVERIFY(grid.setSortKeys({{"je", Qt::AscendingOrder}}));
        QCOMPARE(codes(grid), (QStringList{"d4", "b2"}));
        QCOMPARE(grid.footerText(grid.columnOf("je")), QStringLiteral("100000000000.195"));
        QVERIFY(!grid.model()->setData(grid.model()->index(0, grid.columnOf("je")), "1"));
        QVERIFY(!ds->edit());
        QVERIFY(!grid.canAppend());
    }

    // A screen reader that has read every cell of a wide grid (more than 16
    // columns, as the goods list) keeps an index per cell in the model. Every
    // cell must hash apart from the others, or a row inserted above them moves
    // them all through one crowded run of the model's index table (minutes with
    // a read goods list); and the cells the reader holds follow the rows moved
    // by 增加 and Escape.
    void wideGridReadByReader_cellsHashApartAndFollowInsert()
    {
        constexpr int kRows = 40, kExtra = 24;
        QStringList definitions{"code vc5 PRIMARY KEY"};
        QList<GridColumn> columns{GridColumn("code", "编码", 60)};
        for (int c = 1; c <= kExtra; ++c) {
            definitions << QStringLiteral("c%1 integer").arg(c);
            columns << GridColumn(QStringLiteral("c%1").arg(c), QStringLiteral("列%1").arg(c), 40);
        }
        m_set->exec(QStringLiteral("CREATE TABLE wide (%1)").arg(definitions.join(", ")));
        QStringList values{"lpad(i::text, 3, '0')"};
        for (int c = 1; c <= kExtra; ++c)
            values << QStringLiteral("i * 100 + %1").arg(c);
        m_set->exec(QStringLiteral("INSERT INTO wide SELECT %1 FROM generate_series(1, %2) AS i")
                        .arg(values.join(", "))
                        .arg(kRows));
        Dataset ds(m_set->db(), "wide");
        ds.setSort("code");
        DataGrid grid;
        grid.setColumns(columns);
        grid.setDataset(&ds);
        QVERIFY2(ds.open(), qPrintable(ds.lastError().text()));
        showActive(&grid);

        const QAbstractItemModel *model = grid.model();
        QCOMPARE(model->columnCount(), kExtra + 1);
        QSet<size_t> hashes;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                hashes.insert(qHash(model->index(row, column)));
        QCOMPARE(hashes.size(), kRows * (kExtra + 1));

        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(&grid)->tableInterface();
        QVERIFY(table);
        const int c7 = grid.columnOf("c7");
        QAccessibleInterface *read = nullptr;  // the reader's cell at row 5, column c7
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column <= kExtra; ++column) {
                QAccessibleInterface *cell = table->cellAt(row, column);
                cell->text(QAccessible::Name);
                if (row == 5 && column == c7)
                    read = cell;
            }
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("607"));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model->index(2, 0)).center());
        key(Qt::Key_Insert);
        QCOMPARE(model->rowCount(), kRows + 1);
        // The cell read as row 5 is row 6 now, and still shows its own value.
        QCOMPARE(read->tableCellInterface()->rowIndex(), 6);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("607"));
        key(Qt::Key_Escape);
        QCOMPARE(model->rowCount(), kRows);
        QCOMPARE(read->tableCellInterface()->rowIndex(), 5);
    }

    // What a reader sees of a grid is laid out as Qt's tables are (the view's
    // focus and selection events name children by that layout): the corner,
    // a header row, a (hidden) header column, then the cells; the headers read
    // their labels, the focus and the selection are the clicked row's.
    void readerTable_laidOutAsQtTables()
    {
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        QVERIFY2(ds.open(), qPrintable(ds.lastError().text()));
        showActive(grid.get());
        const QAbstractItemModel *model = grid->model();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
        QAccessibleTableInterface *table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(iface->role(), QAccessible::Table);
        const int rows = model->rowCount(), width = model->columnCount() + 1;
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(iface->childCount(), (rows + 1) * width);
        QCOMPARE(iface->child(0)->role(), QAccessible::Pane);
        const int name = grid->columnOf("name"), code = grid->columnOf("code");
        QCOMPARE(iface->child(1 + name)->role(), QAccessible::ColumnHeader);
        QCOMPARE(iface->child(1 + name)->text(QAccessible::Name), QStringLiteral("名称"));
        QCOMPARE(iface->child(3 * width)->role(), QAccessible::RowHeader);
        QCOMPARE(iface->child(3 * width)->text(QAccessible::Name), QStringLiteral("3"));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                QAccessibleInterface *cell = table->cellAt(row, column);
                const int index = (row + 1) * width + column + 1;
                QCOMPARE(iface->child(index), cell);
                QCOMPARE(iface->indexOfChild(cell), index);
                QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
                QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
                QCOMPARE(cell->text(QAccessible::Name), model->index(row, column).data().toString());
            }
        QCOMPARE(table->cellAt(1, name)->tableCellInterface()->columnHeaderCells(), {iface->child(1 + name)});
        QCOMPARE(table->cellAt(1, code)->text(QAccessible::Name), QStringLiteral("b2"));

        const QRect shown = grid->visualRect(model->index(2, name));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, shown.center());
        QAccessibleInterface *clicked = table->cellAt(2, name);
        QCOMPARE(iface->focusChild(), clicked);
        QVERIFY(clicked->state().focused);
        QCOMPARE(iface->childAt(clicked->rect().center().x(), clicked->rect().center().y()), clicked);
        QCOMPARE(table->selectedRows(), QList<int>{2});
        table->cellAt(3, code)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(grid->selectedRows(), (QList<int>{2, 3}));
    }

    void readGrid_cellsFollowTheirRows_data()
    {
        QTest::addColumn<bool>("events");
        QTest::newRow("told by the view, as with a reader on") << true;
        QTest::newRow("accessibility off: nothing told") << false;
    }
    // A reader holds every cell it read. After a row inserted (Insert) above
    // them, the row dropped again (Escape) and the rows sorted anew (a header
    // click), each held cell either shows its own row's value where its row
    // now is, and is the cell the grid gives for that place, or is gone; never
    // another row's value. Whether or not the view told the grid's table of
    // the change (it does only while a reader is on).
    void readGrid_cellsFollowTheirRows()
    {
        QFETCH(bool, events);
        Dataset ds(m_set->db(), "gt");
        ds.setSort("code");
        auto grid = makeGrid(&ds);
        QVERIFY2(ds.open(), qPrintable(ds.lastError().text()));
        showActive(grid.get());
        const QAbstractItemModel *model = grid->model();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
        QAccessibleTableInterface *table = iface->tableInterface();
        if (events) {
            // The view's own notices, as it sends them while accessibility is active.
            auto tell = [table, &grid](QAccessibleTableModelChangeEvent::ModelChangeType type, int first, int last) {
                QAccessibleTableModelChangeEvent event(grid.get(), type);
                event.setFirstRow(first);
                event.setLastRow(last);
                table->modelChange(&event);
            };
            connect(model, &QAbstractItemModel::rowsInserted, grid.get(), [tell](const QModelIndex &, int f, int l) {
                tell(QAccessibleTableModelChangeEvent::RowsInserted, f, l);
            });
            connect(model, &QAbstractItemModel::rowsRemoved, grid.get(), [tell](const QModelIndex &, int f, int l) {
                tell(QAccessibleTableModelChangeEvent::RowsRemoved, f, l);
            });
            connect(model, &QAbstractItemModel::modelReset, grid.get(),
                    [tell] { tell(QAccessibleTableModelChangeEvent::ModelReset, -1, -1); });
        }
        const int code = grid->columnOf("code");
        struct Held
        {
            QAccessible::Id id;
            QString code;  // of the row read
            QString text;
        };
        QList<Held> held;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                QAccessibleInterface *cell = table->cellAt(row, column);
                held.append({QAccessible::uniqueId(cell), model->index(row, code).data().toString(),
                             cell->text(QAccessible::Name)});
            }
        // How many held cells are still there; each of them checked.
        auto followed = [&]() -> int {
            int alive = 0;
            for (const Held &h : std::as_const(held)) {
                QAccessibleInterface *cell = QAccessible::accessibleInterface(h.id);
                if (!cell || !cell->isValid())
                    continue;
                const int row = cell->tableCellInterface()->rowIndex();
                const int column = cell->tableCellInterface()->columnIndex();
                if (model->index(row, code).data().toString() != h.code || cell->text(QAccessible::Name) != h.text
                    || table->cellAt(row, column) != cell)
                    return -1;
                ++alive;
            }
            return alive;
        };

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(1, code)).center());
        key(Qt::Key_Insert);
        QCOMPARE(codes(*grid), (QStringList{"a1", "", "b2", "c3", "d4"}));
        QCOMPARE(followed(), held.size());
        QAccessibleInterface *fresh = table->cellAt(1, code);
        QCOMPARE(fresh->text(QAccessible::Name), QString());
        QCOMPARE(table->cellAt(2, code)->text(QAccessible::Name), QStringLiteral("b2"));
        const QAccessible::Id freshId = QAccessible::uniqueId(fresh);

        key(Qt::Key_Escape);
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(followed(), held.size());
        QVERIFY(!QAccessible::accessibleInterface(freshId) || !QAccessible::accessibleInterface(freshId)->isValid());
        QCOMPARE(table->cellAt(1, code)->text(QAccessible::Name), QStringLiteral("b2"));

        // Sorted by name: the rows are read anew, the held cells are gone.
        const int name = grid->columnOf("name");
        QHeaderView *header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(name) + 5, header->height() / 2));
        QCOMPARE(codes(*grid).last(), QStringLiteral("c3"));
        QCOMPARE(followed(), 0);
        QCOMPARE(table->cellAt(3, code)->text(QAccessible::Name), QStringLiteral("c3"));
        QCOMPARE(iface->child(1 + name)->text(QAccessible::Name), QStringLiteral("名称"));
    }

    void snapshot_readsAsThePagedQuery_data()
    {
        QTest::addColumn<QList<SortKey>>("keys");
        QTest::newRow("name up") << QList<SortKey>{{"name", Qt::AscendingOrder}};
        QTest::newRow("name down, amount up")
            << QList<SortKey>{{"name", Qt::DescendingOrder}, {"je", Qt::AscendingOrder}};
        QTest::newRow("amount down, no amount last") << QList<SortKey>{{"je", Qt::DescendingOrder}};
        QTest::newRow("code down") << QList<SortKey>{{"code", Qt::DescendingOrder}};
    }
    // A grouping query read once into a snapshot shows the same rows in the
    // same order (letter case ignored as the columns compare), pages, footers,
    // located row and exported rows as the query read page by page; a new
    // sort and a column filter read it anew; closing drops the snapshot.
    void snapshot_readsAsThePagedQuery()
    {
        QFETCH(QList<SortKey>, keys);
        m_set->exec(
            "INSERT INTO gt (code, name, sl, je) VALUES ('e5', 'Apple', 1, 5), ('f6', 'APPLE', 3, NULL), "
            "('g7', 'banana', 1, 7), ('h8', 'Banana', 2, 0.2), ('i9', 'cherry', NULL, 1)");
        const QString statement =
            "SELECT min(code) AS code, name, sum(sl) AS sl, sum(je) AS je FROM gt WHERE code <> :skip GROUP BY name, "
            "code";
        auto read = [&](bool snapshot, QStringList *shown, QStringList *exported, int *located) {
            std::unique_ptr<Dataset> ds(Dataset::query(m_set->db(), statement, {{"skip", "c3"}}));
            ds->setSnapshot(snapshot);
            ds->setPageSize(2);
            DataGrid grid;
            grid.setColumns({GridColumn("code", "编码", 60), GridColumn("name", "名称", 100),
                             GridColumn("sl", "数量", 70).withFooter(FooterKind::Average),
                             GridColumn("je", "金额", 90).withFooter(FooterKind::Sum)});
            grid.setDataset(ds.get());
            QVERIFY2(ds->open(), qPrintable(ds->lastError().text()));
            QVERIFY(grid.setSortKeys(keys));
            *shown = codes(grid) << grid.footerText(grid.columnOf("sl")) << grid.footerText(grid.columnOf("je"));
            exported->clear();
            QVERIFY(ds->readAll([&](const QVariantList &row) { *exported << row.value(0).toString(); }));
            *located = ds->locate("name", "BAN");
            ds->setColumnFilter("name", "an");
            QVERIFY(ds->requery());
            *shown << codes(grid);
        };
        QStringList paged, pagedRows, snapped, snappedRows;
        int pagedAt = -2, snappedAt = -3;
        read(false, &paged, &pagedRows, &pagedAt);
        read(true, &snapped, &snappedRows, &snappedAt);
        QCOMPARE(snapped, paged);
        QCOMPARE(snappedRows, pagedRows);
        QCOMPARE(snappedAt, pagedAt);
        QVERIFY(pagedAt >= 0);
        QSqlQuery left(m_set->db());
        QVERIFY(left.exec("SELECT count(*) FROM pg_class WHERE relname LIKE 'ds\\_snap\\_%' AND relpersistence = 't'"));
        QVERIFY(left.next());
        QCOMPARE(left.value(0).toInt(), 0);
    }

    // Sorted by the key, either way, the rows an export reads come through the
    // key's index, not through the server sorting them all (which, by
    // case-insensitive text over tens of thousands of rows, took longer than
    // the reading); a column that may hold NULLs keeps them last.
    void exportRead_keyOrderUsesItsIndex_data()
    {
        QTest::addColumn<QList<SortKey>>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("indexed");
        QTest::newRow("code up") << QList<SortKey>{{"code", Qt::AscendingOrder}} << QStringList{"a1", "b2", "c3", "d4"}
                                 << true;
        QTest::newRow("code down") << QList<SortKey>{{"code", Qt::DescendingOrder}}
                                   << QStringList{"d4", "c3", "b2", "a1"} << true;
        QTest::newRow("amount down, no amount last")
            << QList<SortKey>{{"je", Qt::DescendingOrder}} << QStringList{"b2", "d4", "a1", "c3"} << false;
    }
    void exportRead_keyOrderUsesItsIndex()
    {
        QFETCH(QList<SortKey>, keys);
        QFETCH(QStringList, expected);
        QFETCH(bool, indexed);
        Dataset ds(m_set->db(), "gt");
        auto grid = makeGrid(&ds);
        QVERIFY(ds.open());
        QVERIFY(grid->setSortKeys(keys));
        QStringList read;
        platform::sql::StatementLog log;
        QVERIFY(ds.readAll([&](const QVariantList &row) { read << row.value(0).toString(); }));
        QCOMPARE(read, expected);
        QCOMPARE(log.statements().size(), 1);

        QSqlQuery q(m_set->db());
        QVERIFY(q.exec("SET enable_sort = off"));
        QVERIFY(q.exec("EXPLAIN " + log.statements().first()));
        QString plan;
        while (q.next())
            plan += q.value(0).toString() + u'\n';
        QVERIFY(q.exec("RESET enable_sort"));
        QVERIFY2(plan.contains("Index") == indexed, qPrintable(plan));
        QVERIFY2(plan.contains("Sort") != indexed, qPrintable(plan));
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
