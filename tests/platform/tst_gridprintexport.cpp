/*
 * Writes grids out as text, Excel, HTML and PDF, then reads the files back and compares them with
 * what the grid shows or stores. init() rebuilds a small shared grid before each test, and several
 * tests use their own model, tree or database-backed grid instead. Data runs from the view through
 * writeFile(), exportRows(), prepare() or preview() into a file in one temporary folder, and from
 * there through the readers in testsupport. The file chooser and the preview action are static
 * hooks that tests replace and cleanup() clears. Tests with a database keep all its users in inner
 * scopes, so that they are gone before the connection is removed.
 */
#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "ExportedFiles.h"
#include "MessageRecorder.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/GridPrintExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"

using platform::GridPrintExport;
using platform::GridPrintOptions;
using Format = platform::GridPrintExport::Format;

namespace {

// A model that hands out its rows in pages, as a large query model does.
class PagedModel : public QAbstractTableModel
{
public:
    explicit PagedModel(int total) : m_total(total) {}
    // Reports only the rows loaded so far, starting at 0, so a reader that stops at rowCount()
    // misses the rest. The model is flat, hence no rows below a valid parent.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_loaded; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    // Answers just two roles: the alignment, which marks the second column as right-aligned, and
    // the display text.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        // Row 0 gives "K0001" and "1.00", row 305 gives "K0306" and "306.00".
        return index.column() == 0 ? QStringLiteral("K%1").arg(index.row() + 1, 4, 10, QLatin1Char('0'))
                                   : QStringLiteral("%1.00").arg(index.row() + 1);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("客户编码") : QStringLiteral("欠款");
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_loaded < m_total; }
    void fetchMore(const QModelIndex &) override
    {
        // Pages hold at most 100 rows: a total of 306 loads as 100, 200, 300, 306. Callers must
        // ask canFetchMore() first, because with nothing left the inserted range would end before
        // it starts.
        const int more = qMin(100, m_total - m_loaded);
        beginInsertRows({}, m_loaded, m_loaded + more - 1);
        m_loaded += more;
        endInsertRows();
    }

private:
    int m_total;
    int m_loaded = 0;
};

}  // namespace

// Qt Test runs all slots on one object, so these members live through the whole run. The files of
// earlier tests stay in the folder until the object is destroyed, which is why the tests use
// different file names.
class TestGridPrintExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before the view and therefore destroyed after it, so the view never outlives its
    // model.
    QStandardItemModel m_model;
    QTableView m_view;
    GridPrintOptions m_options;

    // A file that can't be opened yields "<missing>", so a failed comparison tells it apart from
    // an empty file.
    QByteArray read(const QString &name)
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    // A grid whose user moved "名称" before "编码" and hid "备注"; cells holding the
    // separator, a quote, a line break and a bracket.
    void init()
    {
        // Clearing also removes the header labels, so they are set again before the rows go in.
        m_model.clear();
        m_model.setHorizontalHeaderLabels({"编码", "名称", "备注", "欠款"});
        // Cells are in model order. The third one belongs to the hidden column and must not turn
        // up in an export.
        const QList<QStringList> rows = {{"001", "红苹果, 大", "x", "1,234.50"},
                                         {"002", "他说\"好\"", "y", "-3.00"},
                                         {"003", "两行\n文本", "z", "0.00"},
                                         {"004", "[甲]乙", "w", "12"}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &t : r)
                items.append(new QStandardItem(t));
            // Only the last column is right-aligned. That is what lets the Excel export treat it
            // as numbers while "001" stays text.
            items.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_model.appendRow(items);
        }
        m_view.setModel(&m_model);
        // moveSection() takes visual positions, setColumnHidden() takes the model's column. The
        // shown order becomes model columns 1, 0, 3.
        m_view.horizontalHeader()->moveSection(1, 0);
        m_view.setColumnHidden(2, true);
        m_options = {};
        m_options.title = "客户档案表";
        // The footer is asked by model column, not by shown position: column 3 is the total and
        // appears third, column 1 is the label and appears first. 1234.50 - 3.00 + 0.00 + 12 =
        // 1243.50.
        m_options.footer = [](int column) {
            return column == 3 ? QStringLiteral("1,243.50") : column == 1 ? QStringLiteral("合计") : QString();
        };
    }
    void cleanup()
    {
        // The hooks are static and outlast a test, while the functions set below capture local
        // variables by reference. Leaving one in place would let a later test call into dead
        // variables.
        GridPrintExport::setFileChooser({});
        GridPrintExport::setPreviewAction({});
    }

    // Text: the shown columns in the shown order, "," between fields, quoted where
    // a field holds ",", a quote or a line break; UTF-8; no header line; the
    // footer last, as shown.
    void text_quotedInShownOrder()
    {
        QString error;
        QVERIFY2(GridPrintExport::writeFile(&m_view, Format::Text, m_dir.filePath("a.txt"), m_options, &error),
                 qPrintable(error));
        // Inner quotes are doubled. The break inside a field stays "\n" while records end in
        // "\r\n", and a bracket alone needs no quoting. The empty footer of the second column
        // still leaves its place, hence the two commas.
        QCOMPARE(QString::fromUtf8(read("a.txt")), QStringLiteral("\"红苹果, 大\",001,\"1,234.50\"\r\n"
                                                                  "\"他说\"\"好\"\"\",002,-3.00\r\n"
                                                                  "\"两行\n文本\",003,0.00\r\n"
                                                                  "[甲]乙,004,12\r\n"
                                                                  "合计,,\"1,243.50\"\r\n"));
    }

    // Excel: labels in the first row, texts as texts, shown numbers of right-aligned
    // columns as numbers in their shown format, the footer last.
    void xlsx_cellsReadBack()
    {
        QString error;
        const QString file = m_dir.filePath("a.xlsx");
        QVERIFY2(GridPrintExport::writeFile(&m_view, Format::Excel, file, m_options, &error), qPrintable(error));
        const QHash<QString, testsupport::SheetCell> cells = testsupport::readSheet(file);
        QVERIFY(!cells.isEmpty());
        // Sheet columns follow the shown order. Row 1 holds the labels, rows 2 to 5 the data and
        // row 6 the footer. "1,234.50" is stored as the number 1234.5, without its grouping.
        const QList<std::pair<const char *, QString>> expected = {
            {"A1", "名称"},   {"B1", "编码"},       {"C1", "欠款"}, {"A2", "红苹果, 大"}, {"B2", "001"},
            {"C2", "1234.5"}, {"A3", "他说\"好\""}, {"C3", "-3"},   {"A4", "两行\n文本"}, {"C4", "0"},
            {"A5", "[甲]乙"}, {"C5", "12"},         {"A6", "合计"}, {"C6", "1243.5"},
        };
        for (const auto &[ref, value] : expected)
            QCOMPARE(cells.value(ref).value, value);
        // An empty footer text writes no cell at all.
        QVERIFY(!cells.contains("B6"));
        QCOMPARE(cells.value("B2").type, QStringLiteral("inlineStr"));  // a code stays text
        QCOMPARE(cells.value("C2").type, QString());                    // a number
        // The format follows each cell's own text: "1,234.50" has grouping and two decimals,
        // "-3.00" only the decimals, "12" neither.
        QCOMPARE(cells.value("C2").numberFormat, QStringLiteral("#,##0.00"));
        QCOMPARE(cells.value("C3").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(cells.value("C5").numberFormat, QStringLiteral("0"));
        QCOMPARE(cells.value("C6").numberFormat, QStringLiteral("#,##0.00"));
        QVERIFY(!cells.contains("D1"));  // the hidden column
    }

    // A data grid's sheet holds the stored values, exact, under the columns'
    // formats: amounts add up to the footer (which the grid sums exactly,
    // while each cell shows two places), flags stay 1 and 0 shown as ticks.
    // Text and HTML files hold what the grid shows, the footer as shown.
    void export_dataGridStoredValues()
    {
        // Connection names are global to the process, so each database test uses its own.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stored");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        {
            // The inner block destroys the query before the connection is removed at the end.
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE stock (code TEXT PRIMARY KEY, je NUMERIC(19,4), flag INTEGER)"));
            // The exact sum is 3 x 0.125 + 2658078.4449 = 2658078.8199, shown as 2658078.82. The
            // shown cells would add up to 3 x 0.13 + 2658078.44 = 2658078.83, so a sheet filled
            // with shown texts would not match its footer.
            QVERIFY(
                q.exec("INSERT INTO stock VALUES ('6926545404123', 0.125, 1), ('20260914001', 0.125, 0), "
                       "('G3', 0.125, 1), ('G4', 2658078.4449, 0)"));
        }
        {
            // The dataset comes before the grid, so the grid that refers to it is destroyed first,
            // and both are gone before the connection is removed.
            platform::Dataset stock(db, "stock");
            platform::DataGrid grid;
            grid.setColumns(
                {platform::GridColumn("code", "编码"),
                 platform::GridColumn("je", "含税进价金额").withFormat("0.00").withFooter(platform::FooterKind::Sum),
                 platform::GridColumn("flag", "在职").asFlag()});
            grid.setDataset(&stock);
            // Ordered as text, the codes are 20260914001, 6926545404123, G3, G4 and land in sheet
            // rows 2 to 5. The cell addresses below depend on this.
            QVERIFY(grid.setSortKeys({{"code", Qt::AscendingOrder}}));
            QVERIFY(stock.open());
            QCOMPARE(grid.footerText(1), QStringLiteral("2658078.82"));
            GridPrintOptions options;
            // Holds a reference to the grid, so these options must not be used after it is gone.
            options.footer = [&grid](int column) { return grid.footerText(column); };
            QString error;
            const QString file = m_dir.filePath("stored.xlsx");
            QVERIFY2(GridPrintExport::writeFile(&grid, Format::Excel, file, options, &error), qPrintable(error));
            const QHash<QString, testsupport::SheetCell> cells = testsupport::readSheet(file);
            Decimal sum;
            for (int row = 2; row <= 5; ++row) {
                const testsupport::SheetCell cell = cells.value(QStringLiteral("B%1").arg(row));
                QCOMPARE(cell.numberFormat, QStringLiteral("0.00"));
                // Summed as Decimal so that the check adds no binary drift of its own.
                sum += Decimal::fromString(cell.value);
            }
            QCOMPARE(cells.value("B2").value, QStringLiteral("0.125"));  // shown 0.13
            QCOMPARE(cells.value("B5").value, QStringLiteral("2658078.4449"));
            QCOMPARE(sum.toString(2), grid.footerText(1));
            // The footer cell holds the exact sum although footerText() gives two places.
            QCOMPARE(cells.value("B6").value, QStringLiteral("2658078.8199"));
            QCOMPARE(cells.value("B6").numberFormat, QStringLiteral("0.00"));
            QCOMPARE(cells.value("A3").value, QStringLiteral("6926545404123"));
            // The 13-digit barcode stays text, although it consists of digits only.
            QCOMPARE(cells.value("A3").type, QStringLiteral("inlineStr"));
            QCOMPARE(cells.value("C3").value, QStringLiteral("1"));
            QCOMPARE(cells.value("C2").value, QStringLiteral("0"));
            // The sections of an Excel format stand for positive, negative and zero: 1 appears as
            // a tick and 0 as nothing.
            QCOMPARE(cells.value("C3").numberFormat, QStringLiteral("\"√\";\"√\";\"\""));

            // The print preview's own Excel export writes the same cells, not the printed texts.
            const QString previewFile = m_dir.filePath("preview.xlsx");
            QVERIFY2(
                platform::report::ReportPreview(GridPrintExport::prepare(&grid, options)).exportTo(previewFile, &error),
                qPrintable(error));
            const QHash<QString, testsupport::SheetCell> previewCells = testsupport::readSheet(previewFile);
            // The loop below visits only the cells of the first sheet, so the count is what
            // catches extra cells in the preview's sheet.
            QCOMPARE(previewCells.keys().size(), cells.keys().size());
            for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
                QCOMPARE(previewCells.value(it.key()).value, it.value().value);
                QCOMPARE(previewCells.value(it.key()).numberFormat, it.value().numberFormat);
            }

            // Text takes what is shown: 0.125 appears as 0.13, a flag of 0 as an empty field, and
            // the footer line keeps empty places for the columns without a total.
            QVERIFY(GridPrintExport::writeFile(&grid, Format::Text, m_dir.filePath("stored.txt"), options, &error));
            QCOMPARE(QString::fromUtf8(read("stored.txt")), QStringLiteral("20260914001,0.13,\r\n"
                                                                           "6926545404123,0.13,√\r\n"
                                                                           "G3,0.13,√\r\n"
                                                                           "G4,2658078.44,\r\n"
                                                                           ",2658078.82,\r\n"));
            QVERIFY(GridPrintExport::writeFile(&grid, Format::Html, m_dir.filePath("stored.Html"), options, &error));
            const QString html = QString::fromUtf8(read("stored.Html"));
            // Numbers are aligned right and flags centred; a left-aligned cell carries no
            // attribute.
            QVERIFY(html.contains("<td>G3</td><td align=\"right\">0.13</td><td align=\"center\">√</td>"));
            QVERIFY(html.contains("<td align=\"right\">2658078.82</td>"));
        }
        // The local handle must let go of the connection first, otherwise Qt warns that it is
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("stored");
    }

    // The goods list's 23 columns at their screen widths (three times the
    // page): every code, barcode and price reaches the PDF whole, names
    // wrapped but complete, ticks as shown.
    void preview_goodsGridFiguresWhole()
    {
        // Label and width in pixels, in the same order as the cells of each row below. The widths
        // add up to 2000.
        const QList<std::pair<const char *, int>> columns = {
            {"货品编码", 90}, {"货品名称", 180}, {"类别", 90},       {"计量单位", 60},    {"包装规格", 60},
            {"条码", 110},    {"产地", 80},      {"供货商编码", 70}, {"供货商名称", 150}, {"含税进价", 90},
            {"进价税率", 60}, {"无税进价", 90},  {"零售价", 90},     {"会员价", 90},      {"批发价", 90},
            {"加权价", 90},   {"促销价", 90},    {"是否促销", 50},   {"是否使用", 50},    {"组合货品", 50},
            {"库存上限", 60}, {"库存下限", 60},  {"备注", 150}};
        QStandardItemModel model(0, int(columns.size()));
        for (int c = 0; c < columns.size(); ++c)
            model.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(columns.at(c).first));
        QList<QStringList> rows;
        for (int r = 1; r <= 40; ++r) {
            const QString price = QStringLiteral("%1345.6%2").arg(r).arg(r % 10);
            // The row number goes into the code, the name and the barcode, so these differ in
            // every row and finding one proves that its row was printed.
            QStringList row = {QStringLiteral("1000000000000%1").arg(r, 2, 10, QChar('0')),
                               QStringLiteral("可口可乐无糖零度汽水%1号").arg(r),
                               "碳酸饮料",
                               "瓶",
                               "24",
                               QStringLiteral("69265454041%1").arg(r, 2, 10, QChar('0')),
                               "广东省佛山市",
                               "10001",
                               "华北食品饮料有限责任公司",
                               price,
                               "17"};
            for (int i = 0; i < 6; ++i)
                row.append(price);
            row << "√"
                << "√"
                << ""
                << "1000"
                << "10"
                << "备注文字";
            // Keeps the expected texts apart from the model, to be searched for in the PDF.
            rows.append(row);
            QList<QStandardItem *> items;
            for (int c = 0; c < row.size(); ++c) {
                items.append(new QStandardItem(row.at(c)));
                // Columns 4, 9 to 16 and from 20 on are aligned right, the three flag columns 17
                // to 19 are centred, and the rest keep the default alignment.
                if (c == 4 || (c >= 9 && c <= 16) || c >= 20)
                    items.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                else if (c >= 17 && c <= 19)
                    items.last()->setTextAlignment(Qt::AlignCenter);
            }
            model.appendRow(items);
        }
        QTableView view;
        view.setModel(&model);
        for (int c = 0; c < columns.size(); ++c)
            view.horizontalHeader()->resizeSection(c, columns.at(c).second);
        GridPrintOptions options;
        options.title = "货品档案表";
        const platform::report::PreparedReport r = GridPrintExport::prepare(&view, options);

        QString error;
        const QString pdf = m_dir.filePath("goods.pdf");
        QVERIFY2(platform::report::exportPdf(r, pdf, &error), qPrintable(error));
        QStringList pages = testsupport::pdfPages(pdf);
        // The PDF must have as many pages as the prepared report.
        QCOMPARE(pages.size(), r.pageCount());
        // Wrapped cells come back from the PDF broken by white space. With all of it removed a
        // wrapped name can be found whole, and the expected texts contain no blanks themselves.
        for (QString &page : pages)
            page.remove(QRegularExpression("\\s"));
        const QString all = pages.join(QString());
        // An ellipsis would mean that some text was cut to fit its column.
        QVERIFY(!all.contains("…"));
        for (const QStringList &row : std::as_const(rows))
            for (const QString &cell : row)
                QVERIFY2(all.contains(cell), qPrintable(cell));
        for (const QString &page : std::as_const(pages))
            QVERIFY(page.contains("货品编码"));
    }

    // Dates and date-times go into the sheet as dates (their time kept), not as texts.
    void xlsx_datesAsDates()
    {
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({"开单日期", "审核时间"});
        // The display role holds a real date and not a text, which is how the export can recognise
        // it.
        auto *day = new QStandardItem;
        day->setData(QDate(2026, 9, 14), Qt::DisplayRole);
        auto *moment = new QStandardItem;
        moment->setData(QDateTime(QDate(2026, 9, 14), QTime(10, 30)), Qt::DisplayRole);
        model.appendRow({day, moment});
        QTableView view;
        view.setModel(&model);
        QString error;
        const QString file = m_dir.filePath("dates.xlsx");
        QVERIFY2(GridPrintExport::writeFile(&view, Format::Excel, file, {}, &error), qPrintable(error));
        const QHash<QString, testsupport::SheetCell> cells = testsupport::readSheet(file);
        // Excel counts days from 30 December 1899 for modern dates, so 14 September 2026 is day
        // 46279.
        const qint64 serial = QDate(1899, 12, 30).daysTo(QDate(2026, 9, 14));
        // An empty cell type marks a number, as with the amounts above.
        QCOMPARE(cells.value("A2").type, QString());
        QCOMPARE(cells.value("A2").value, QString::number(serial));
        QCOMPARE(cells.value("A2").numberFormat, QStringLiteral("yyyy-mm-dd"));
        // The time is the fraction of the day: 10:30 is 10.5 / 24 = 0.4375.
        QCOMPARE(cells.value("B2").value.toDouble(), serial + 10.5 / 24);
        QCOMPARE(cells.value("B2").numberFormat, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    }

    // Uses the grid from init() and checks fragments of the page: quotes are escaped, a line break
    // becomes <br>, and the footer goes into its own tfoot.
    void html_tableOfShownRows()
    {
        QString error;
        QVERIFY2(GridPrintExport::writeFile(&m_view, Format::Html, m_dir.filePath("a.Html"), m_options, &error),
                 qPrintable(error));
        const QString html = QString::fromUtf8(read("a.Html"));
        QVERIFY(html.contains("<meta charset=\"utf-8\">"));
        QVERIFY(
            html.contains("<tr><th align=\"center\">名称</th><th align=\"center\">编码</th><th "
                          "align=\"center\">欠款</th></tr>"));
        QVERIFY(html.contains("<tr><td>他说&quot;好&quot;</td><td>002</td><td align=\"right\">-3.00</td></tr>"));
        QVERIFY(html.contains("<td>两行<br>文本</td>"));
        // The column without a footer text still gets an empty cell, so the total stays under its
        // own column.
        QVERIFY(html.contains("<tfoot><tr><td>合计</td><td></td><td align=\"right\">1,243.50</td></tr></tfoot>"));
        // "x" is the first cell of the hidden column.
        QVERIFY(!html.contains(">x<"));
    }

    // A tree writes each child under its parent, indented.
    void text_treeRowsIndented()
    {
        QStandardItemModel tree;
        tree.setHorizontalHeaderLabels({"类别"});
        auto *food = new QStandardItem("食品");
        food->appendRow(new QStandardItem("水果"));
        food->child(0)->appendRow(new QStandardItem("苹果"));
        tree.appendRow(food);
        tree.appendRow(new QStandardItem("日用"));
        // The tree is never expanded, so the export has to write collapsed branches as well.
        QTreeView view;
        view.setModel(&tree);
        QString error;
        QVERIFY(GridPrintExport::writeFile(&view, Format::Text, m_dir.filePath("t.txt"), {}, &error));
        // Each level adds two blanks, and a branch is finished before the next top-level row
        // begins.
        QCOMPARE(QString::fromUtf8(read("t.txt")), QStringLiteral("食品\r\n  水果\r\n    苹果\r\n日用\r\n"));
    }

    // Every row of a paged model is written, not only those fetched or selected.
    void export_allRowsOfPagedModel()
    {
        // 306 is no multiple of the page size 100, so the last page is a short one.
        PagedModel model(306);
        QTableView view;
        view.setModel(&model);
        model.fetchMore({});
        view.selectRow(0);
        // Shows that only the first page is loaded before the export; otherwise the test would
        // prove nothing about fetching.
        QCOMPARE(model.rowCount(), 100);
        QString error;
        QVERIFY(GridPrintExport::writeFile(&view, Format::Text, m_dir.filePath("p.txt"), {}, &error));
        // Every line ends in "\r\n", so splitting leaves an empty last part that must not count as
        // a row. Without options there is no footer line either.
        const QStringList lines = QString::fromUtf8(read("p.txt")).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 306);
        QCOMPARE(lines.last(), QStringLiteral("K0306,306.00"));
    }

    // A data grid over a table: every row of its filter in its order, numbers
    // in the column's format, read past the pages the grid has shown.
    void export_dataGridReadsEveryRowOfItsFilter()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "export");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE goods (code TEXT PRIMARY KEY, name TEXT, price NUMERIC(19,4))"));
            // One transaction around all 450 inserts, rather than one for each.
            QVERIFY(db.transaction());
            // Every third row gets the name filtered for below, which makes 150 of the 450.
            for (int i = 1; i <= 450; ++i)
                QVERIFY(q.exec(QString("INSERT INTO goods VALUES ('G%1', '%2', '%3.5')")
                                   .arg(i, 4, 10, QChar('0'))
                                   .arg(i % 3 == 0 ? "奶" : "糖")
                                   .arg(i)));
            QVERIFY(db.commit());
        }
        {
            platform::Dataset goods(db, "goods");
            // Smaller than the 150 matching rows, so the export has to read beyond the first page.
            goods.setPageSize(50);
            platform::DataGrid grid;
            // The name column is hidden yet can still be filtered, and it is left out of the lines
            // written.
            grid.setColumns({platform::GridColumn("code", "编码"), platform::GridColumn("name", "名称").hidden(),
                             platform::GridColumn("price", "价格").withFormat("#,##0.00")});
            grid.setDataset(&goods);
            QVERIFY(goods.open());
            // Sorting and filtering come after open() here, while the stored-values test sets its
            // sort keys before it.
            QVERIFY(grid.setSortKeys({{"code", Qt::DescendingOrder}}));
            QVERIFY(grid.setColumnFilter("name", "奶"));
            QString error;
            QVERIFY2(GridPrintExport::writeFile(&grid, Format::Text, m_dir.filePath("g.txt"), {}, &error),
                     qPrintable(error));
            const QStringList lines = QString::fromUtf8(read("g.txt")).split("\r\n", Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 150);
            // Descending by code, the first multiple of three is 450 and the last is 3.
            QCOMPARE(lines.first(), QStringLiteral("G0450,450.50"));
            QCOMPARE(lines.last(), QStringLiteral("G0003,3.50"));
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("export");
    }

    // The export command: the save dialog, the overwrite question, the message.
    void exportRows_data()
    {
        QTest::addColumn<QString>("chosen");  // "" cancelled
        QTest::addColumn<bool>("exists");
        // 0 means that no question is expected, so no answer is queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QStringList>("messages");
        const QString question = "b.txt 已存在。\n要替换它吗?";
        const QString done = "文件已成功导出.";
        QTest::newRow("cancelled") << "" << false << 0 << false << QStringList();
        // The chosen name has no suffix; the file must still appear as b.txt.
        QTest::newRow("new file, suffix added") << "b" << false << 0 << true << QStringList{done};
        QTest::newRow("replace: yes") << "b.txt" << true << int(QMessageBox::Yes) << true
                                      << QStringList{question, done};
        QTest::newRow("replace: no") << "b.txt" << true << int(QMessageBox::No) << false << QStringList{question};
        // The folder doesn't exist, so writing fails. "error" is only a marker here: the test then
        // checks the icon and the path in the message, not its wording.
        QTest::newRow("unwritable folder") << "missing/b.txt" << false << 0 << false << QStringList{"error"};
    }
    void exportRows()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, exists);
        QFETCH(int, answer);
        QFETCH(bool, written);
        QFETCH(QStringList, messages);
        testsupport::MessageRecorder recorder;
        if (answer)
            recorder.queueAnswer(QMessageBox::StandardButton(answer));
        // The folder is shared by all rows of the table, so the file left by the row before is
        // removed first.
        const QString target = m_dir.filePath("b.txt");
        QFile::remove(target);
        if (exists) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Known old content, to tell later whether the file was replaced.
            f.write("old");
        }
        QString filter;
        // Takes the place of the save dialog: it notes the filter offered and returns the chosen
        // path, or an empty string for a cancelled dialog.
        GridPrintExport::setFileChooser([&](QWidget *, const QString &f, const QString &) {
            filter = f;
            return chosen.isEmpty() ? QString() : m_dir.filePath(chosen);
        });
        QCOMPARE(GridPrintExport::exportRows(&m_view, Format::Text, m_options, nullptr), written);
        QCOMPARE(filter, chosen.isEmpty() ? filter : QStringLiteral("Text文件 (*.txt)"));
        // Comparing the counts first keeps the index in the loop within range.
        QCOMPARE(recorder.messages().size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            const platform::MessageRequest &m = recorder.messages().at(i);
            if (messages.at(i) == "error") {
                QCOMPARE(m.icon, platform::MsgIcon::Error);
                QVERIFY(m.text.contains("missing/b.txt"));
            } else {
                QCOMPARE(m.text, messages.at(i));
            }
        }
        if (!messages.isEmpty() && messages.last() == "文件已成功导出.") {
            QCOMPARE(recorder.last().icon, platform::MsgIcon::Information);
            QCOMPARE(recorder.last().caption, QStringLiteral("提示"));
        }
        // After "yes" the old content must be gone, after "no" it must be untouched. A new file
        // starts with the quoted first name.
        if (exists)
            QCOMPARE(read("b.txt").startsWith("old"), !written);
        else if (written)
            QVERIFY(read("b.txt").startsWith("\"红苹果"));
    }

    // The print-out: title, page header with page numbers, the column labels on
    // every page, all rows and the footer after the last, read back from the PDF.
    void preview_pagesAndFooterInPdf()
    {
        PagedModel model(306);
        QTableView view;
        view.setModel(&model);
        platform::report::PreparedReport shown;
        // Replaces the preview window: the report is copied out, so it can still be used after
        // preview() returns.
        GridPrintExport::setPreviewAction([&](const platform::report::PreparedReport &r, QWidget *) { shown = r; });
        GridPrintOptions options;
        options.title = "客户档案表";
        // The bracketed number must be printed as it stands.
        options.footer = [](int column) { return column == 1 ? QStringLiteral("合计: [306]") : QString(); };
        GridPrintExport::preview(&view, options, nullptr);
        QCOMPARE(shown.title, QStringLiteral("客户档案表"));
        const int pages = shown.pageCount();
        // With a single page, the checks for the first and the last page would not differ.
        QVERIFY(pages > 1);

        QString error;
        const QString pdf = m_dir.filePath("grid.pdf");
        QVERIFY2(platform::report::exportPdf(shown, pdf, &error), qPrintable(error));
        const QStringList pageTexts = testsupport::pdfPages(pdf, false);
        QCOMPARE(pageTexts.size(), pages);
        for (int i = 0; i < pages; ++i) {
            const QString &t = pageTexts.at(i);
            // The loop counts from 0, the printed page numbers from 1.
            QVERIFY2(t.contains(QStringLiteral("第%1页共%2页").arg(i + 1).arg(pages)), qPrintable(t.left(300)));
            QVERIFY(t.contains("【Quorin软件】"));
            QVERIFY(t.contains("客户编码"));
            // The title belongs to the first page alone and the footer to the last, while the
            // column labels repeat on each page.
            QCOMPARE(t.contains("客户档案表"), i == 0);
            QCOMPARE(t.contains("合计: [306]"), i == pages - 1);
        }
        QVERIFY(pageTexts.first().contains("K0001"));
        // Only one page of the model at a time is loaded, so the last row appears here only if the
        // report fetched all of them.
        QVERIFY(pageTexts.last().contains("K0306"));
        QVERIFY(pageTexts.last().contains("306.00"));
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestGridPrintExport)
#include "tst_gridprintexport.moc"
