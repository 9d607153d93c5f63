/*
 * Exercises the print window for report templates end to end against a freshly built account
 * database. Helpers insert master rows, goods and one document, then hand the form its header and
 * line queries; the tests pick a row in the template grid and press the buttons or call their
 * slots. Preview, print and designer are static hooks on the form, so a test installs its own
 * functions there and inspects the prepared report instead of a dialog. Rows a form is to print
 * must be inserted before its queries run, and the hooks must be cleared again before the locals
 * they refer to are gone.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "platform/DataGrid.h"
#include "platform/report/Barcode.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRenderer.h"
#include "server/common/ReportTemplateForm.h"

using namespace platform::report;

namespace {

// How each document kind is stored: its tables and the columns its sample rows fill.
struct DocumentTables
{
    // Matched against the class name of a print kind to find the tables for that window; a kind
    // without an entry here is tested without a document.
    const char *className;
    const char *prefix;   // table name without 001/002
    const char *creator;  // kdr or dkr
    const char *party;    // party column or nullptr
    bool warehouse;       // ck column
    // When false, ywy receives the staff code Y01 instead of the name.
    bool order;           // ywy holds the salesman's name
    // Selects the INSERT statement for the lines in insertDocument, because the four groups of 002
    // tables have different columns.
    enum Lines { Trade, Stock, Settlement, Correction } lines;
};

// Position matters: the long document and screenshot tests take kDocuments[2] as the purchase
// receipt Tdycgshd, so a new entry belongs after it or those indexes must move too.
const DocumentTables kDocuments[] = {
    {"Tdyxsdd", "xsdd", "kdr", "kh", false, true, DocumentTables::Trade},
    {"Tdycgdd", "cgdd", "kdr", "ghs", false, true, DocumentTables::Trade},
    {"Tdycgshd", "cgsh", "kdr", "ghs", true, false, DocumentTables::Trade},
    {"Tdycgfkd", "cgfk", "kdr", "ghs", false, false, DocumentTables::Settlement},
    {"Tdyxschd", "xsch", "kdr", "kh", true, false, DocumentTables::Trade},
    {"Tdyxsskd", "xssk", "kdr", "kh", false, false, DocumentTables::Settlement},
    {"Tdyxsthd", "xsth", "kdr", "kh", true, false, DocumentTables::Trade},
    {"Tdycgthd", "cgth", "kdr", "ghs", true, false, DocumentTables::Trade},
    {"Tdyckdd", "ckdd", "dkr", nullptr, false, false, DocumentTables::Stock},
    {"Tdysprk", "sprk", "dkr", nullptr, true, false, DocumentTables::Stock},
    {"Tdylld", "ckll", "dkr", nullptr, true, false, DocumentTables::Stock},
    {"Tdytld", "cktl", "dkr", nullptr, true, false, DocumentTables::Stock},
    {"Tdysyd", "syd", "dkr", nullptr, true, false, DocumentTables::Stock},
    {"Tdyspzzd", "spzz", "dkr", nullptr, true, false, DocumentTables::Stock},
    {"Tdyspcxd", "spcx", "dkr", nullptr, true, false, DocumentTables::Stock},
    {"Tdypdlrd", "spsj", "dkr", nullptr, true, false, DocumentTables::Stock},
    {"Tdykcgzd", "kcgz", "dkr", nullptr, true, false, DocumentTables::Correction},
};

// One number serves every kind because the prefixes above are distinct, so no two sample documents
// share a table.
const QString kCode = QStringLiteral("20260301001");

// Master rows every sample document names.
void insertMasterData(testsupport::AccountSet &db)
{
    // ON CONFLICT DO NOTHING lets this and the next insert pass when the account set already holds
    // the row.
    db.exec(QStringLiteral(
        "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT DO NOTHING"));
    db.exec(
        QStringLiteral("INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING"));
    db.exec(QStringLiteral("INSERT INTO qyda (code, name, dz, dh) VALUES ('01', '示例超市', '中山路1号', '12345678')"));
    // Both the code Y01 and the name 张三 are used by insertDocument, depending on the kind. The
    // staff list test also relies on 张三 being in this table, to show that the printed rows come
    // from elsewhere.
    db.exec(QStringLiteral("INSERT INTO ryda (code, name) VALUES ('Y01', '张三')"));
    db.exec(
        QStringLiteral("INSERT INTO ghsda (code, name, lxr, lxdh, lxdz, cz, ye) VALUES ('G0001', '甲供货商', '李四', "
                       "'555', '北京路2号', '556', 10)"));
    db.exec(
        QStringLiteral("INSERT INTO khda (code, name, lxr, lxdh, lxdz, cz, ye) VALUES ('K0001', '乙客户', '王五', "
                       "'777', '南京路3号', '778', 20)"));
    db.exec(
        QStringLiteral("INSERT INTO ckda (code, name, dz, dh, lxr) VALUES ('C01', '总仓', '仓库路', '999', '赵六')"));
    db.exec(QStringLiteral(
        "INSERT INTO hyda (code, name, lxdh, lxdz, bz) VALUES ('M001', '会员甲', '111', '会员路', '金卡')"));
}

void insertGoods(testsupport::AccountSet &db, int count)
{
    for (int i = 1; i <= count; ++i) {
        // Zero-pads the number to nine digits behind 690, giving the twelve digits an EAN-13 check
        // digit is computed from. For i = 1 that is 690000000001; the weighted sum is 6 + 27 + 3 =
        // 36, so the check digit is 4 and the barcode 6900000000014.
        const QString twelve = QStringLiteral("690%1").arg(i, 9, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, jhj, lsj, hyj, pfj, cxj) "
                               "VALUES (:code, :name, '类别档案', '个', 12, :barcode, 1.5, 2.5, 2.3, 2.0, 1.9)"),
                QVariantMap{{QStringLiteral("code"), QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0'))},
                            {QStringLiteral("name"), QStringLiteral("货品%1").arg(i)},
                            {QStringLiteral("barcode"), twelve + QString::number(ean13CheckDigit(twelve))}});
    }
}

// Gives 100007 for 7. The result has six digits up to 99999, and the pattern in the long document
// test expects exactly that: a 1 followed by five digits.
QString goodsCode(int i) { return QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0')); }

// Writes one header row into the 001 table and the given number of rows into the 002 table, all
// under kCode. Goods 1 to lines should have been inserted with insertGoods first, since the lines
// refer to them by code.
void insertDocument(testsupport::AccountSet &db, const DocumentTables &d, int lines)
{
    // The two lists are parallel: whatever is appended to columns needs its value at the same
    // position in values, or the INSERT shifts its data.
    QStringList columns = {QStringLiteral("code"), QStringLiteral("kdrq"), QString::fromLatin1(d.creator),
                           QStringLiteral("ywy"), QStringLiteral("bz")};
    QStringList values = {QStringLiteral(":code"), QStringLiteral("'2026-03-01'"), QStringLiteral("'SYSTEM'"),
                          d.order ? QStringLiteral("'张三'") : QStringLiteral("'Y01'"), QStringLiteral("'头备注'")};
    if (d.party) {
        columns << QString::fromLatin1(d.party);
        // A party column other than ghs is taken as the customer, so a third sort of party would
        // need its own branch here.
        values << (QByteArray(d.party) == "ghs" ? QStringLiteral("'G0001'") : QStringLiteral("'K0001'"));
    }
    if (d.warehouse) {
        columns << QStringLiteral("ck");
        values << QStringLiteral("'C01'");
    }
    // This kind has two warehouse columns instead of ck, which is why its table entry says false
    // for warehouse. Both get the one sample warehouse.
    if (QByteArray(d.prefix) == "ckdd") {
        columns << QStringLiteral("dcck") << QStringLiteral("drck");
        values << QStringLiteral("'C01'") << QStringLiteral("'C01'");
    }
    // Table and column names cannot be bound as parameters, so they are spliced into the text; the
    // document number is still bound.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(d.prefix) + QStringLiteral("001"), columns.join(QLatin1Char(',')),
                     values.join(QLatin1Char(','))),
            {{QStringLiteral("code"), kCode}});
    for (int i = 1; i <= lines; ++i) {
        const QVariantMap v = {{QStringLiteral("code"), kCode},
                               {QStringLiteral("sp"), goodsCode(i)},
                               {QStringLiteral("name"), QStringLiteral("货品%1").arg(i)}};
        switch (d.lines) {
        case DocumentTables::Trade:
            // The amounts agree with each other: 12 * 1 + 2 = 14 for sl, 14 * 2.5 = 35, and 35
            // plus 17 percent is 40.95 for je.
            db.exec(QStringLiteral("INSERT INTO %1 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je) "
                                   "VALUES (:code, :sp, :name, '个', 12, 1, 2, 14, 2.5, 17, 40.95)")
                        .arg(QLatin1String(d.prefix) + QStringLiteral("002")),
                    v);
            break;
        case DocumentTables::Stock:
            // Here je is plain quantity times price, 14 * 1.5 = 21, with no tax column.
            db.exec(QStringLiteral("INSERT INTO %1 (code, spcode, spname, jldw, bzgg, js, ss, sl, jhj, je) "
                                   "VALUES (:code, :sp, :name, '个', 12, 1, 2, 14, 1.5, 21)")
                        .arg(QLatin1String(d.prefix) + QStringLiteral("002")),
                    v);
            break;
        case DocumentTables::Settlement:
            // Settlement lines have no goods name. The goods code merely fills cgdh with a
            // different text per line, so a test of such a print has to look for the document
            // number instead of a goods name.
            db.exec(QStringLiteral("INSERT INTO %1 (code, cgdh, djje, yfje, fkje, bz) "
                                   "VALUES (:code, :sp, 100, 0, 50, '行备注')")
                        .arg(QLatin1String(d.prefix) + QStringLiteral("002")),
                    v);
            break;
        case DocumentTables::Correction:
            // The table name is fixed because one kind uses this group. The figures fit: 12
            // counted against 10 in stock leaves a difference of 2.
            db.exec(QStringLiteral("INSERT INTO kcgz002 (code, spcode, spname, jldw, bzgg, kcsl, gzsl, yksl) "
                                   "VALUES (:code, :sp, :name, '个', 12, 10, 12, 2)"),
                    v);
            break;
        }
    }
}

// A failed QVERIFY here leaves this helper but not the calling test; the failure is recorded and
// the caller carries on.
void fillDocument(ReportTemplateForm &form, const DocumentTables &d)
{
    QVERIFY(form.setHeaderQuery(
        QStringLiteral("SELECT * FROM %1 WHERE code = :code").arg(QLatin1String(d.prefix) + QStringLiteral("001")),
        kCode));
    // Ordering by id returns the lines in the order of their row ids; without it the database may
    // return them in any order, and the long document test checks that they run 1, 2, 3.
    QVERIFY(form.setLinesQuery(QStringLiteral("SELECT * FROM %1 WHERE code = :code ORDER BY id")
                                   .arg(QLatin1String(d.prefix) + QStringLiteral("002")),
                               kCode));
}

platform::DataGrid *grid(ReportTemplateForm &form)
{
    // The tests reach widgets by object name, so renaming the grid or a button in the form breaks
    // these lookups at run time, not at compile time.
    return form.findChild<platform::DataGrid *>(QStringLiteral("dxDBGrid1"));
}

int gridRows(ReportTemplateForm &form) { return grid(form)->model()->rowCount(); }

QModelIndex nameCell(ReportTemplateForm &form, int row)
{
    platform::DataGrid *g = grid(form);
    // Finds the column by field name, so the grid's columns can be reordered without touching the
    // tests.
    return g->model()->index(row, g->columnOf(QStringLiteral("rpname")));
}

QString nameAt(ReportTemplateForm &form, int row) { return nameCell(form, row).data().toString(); }

// Moving the current cell is what chooses the template: the buttons, currentId() and
// currentTemplate() follow the grid's current row.
void selectRow(ReportTemplateForm &form, int row) { grid(form)->setCurrentIndex(nameCell(form, row)); }

// Types a template name into the grid's cell editor and commits it, as the user does.
void typeName(ReportTemplateForm &form, int row, const QString &text)
{
    platform::DataGrid *g = grid(form);
    const QModelIndex cell = nameCell(form, row);
    g->setCurrentIndex(cell);
    g->edit(cell);
    // The line edit exists only while the cell is being edited, so it has to be looked up after
    // edit(). A null here means that the cell refused editing.
    auto *editor = g->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's standard delegate queues the commit when Return is pressed, so the new name reaches the
    // model once events are processed. The second pass handles what the first one posts.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Keeps the printed columns side by side with -layout, so that a line's number, goods code and
// name come out as one line of text. Needs the pdftotext program on the path; without it the
// result is empty and the caller's page count check fails.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Catches what preview and print would show.
struct Captured
{
    Captured()
    {
        ReportTemplateForm::setPreviewAction([this](const PreparedReport &r, QWidget *) { previews.append(r); });
        ReportTemplateForm::setPrintAction([this](const PreparedReport &r, QWidget *) { prints.append(r); });
    }
    ~Captured()
    {
        ReportTemplateForm::setPreviewAction({});
        ReportTemplateForm::setPrintAction({});
        // Also drops the designer runner, which the tests set themselves: their lambdas may refer
        // to a local flag that ends with the test.
        ReportTemplateForm::setDesignerRunner({});
    }
    QList<PreparedReport> previews;
    QList<PreparedReport> prints;
};

}  // namespace

// QtTest runs each private slot as a test of its own, with a _data slot supplying rows to the slot
// of the same name. There is no shared setup; every test builds its own database and forms, so
// none depends on what another left behind.
class TestReportTemplateForm : public QObject
{
    Q_OBJECT

private slots:
    void seedTemplates_printInTheirWindowsWithoutUnknownNames();
    void rights_onlySystemCreatesAndDesigns_data();
    void rights_onlySystemCreatesAndDesigns();
    void newTemplate_savesOfOneRunKeepOneRow();
    void design_storesBackIntoItsRow();
    void rename_storedFromTheGrid();
    void keys_data();
    void keys();
    void noTemplate_printPreviewDesignDoNothing();
    void damagedTemplate_showsErrorAndKeepsRow();
    void openFile_previewsWithoutStoring();
    void longDocument_paginatesWithEachLinesGoods();
    void staffList_printsTheRowsItIsGiven();
    void window_screenshot();
};

// Every seed template loads in the print window of its type (or over the archive
// it names) and prints without a dataset or field that nothing offers.
void TestReportTemplateForm::seedTemplates_printInTheirWindowsWithoutUnknownNames()
{
    testsupport::AccountSet db;
    insertMasterData(db);
    // Two goods match the two lines per document inserted below, so 货品2 is the last line and its
    // presence shows that the report got past the first one.
    insertGoods(db, 2);
    // Copies the goods just inserted, so it must come after insertGoods; from an empty spda it
    // would copy nothing.
    db.exec(
        QStringLiteral("INSERT INTO spjq_t (spcode, spname, bzgg, jldw, lsj, hyj, cxj, barcode) "
                       "SELECT code, name, 12, jldw, lsj, hyj, cxj, barcode FROM spda"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM report")).toInt(), 38);
    // Stored templates are pairs of upper-case hex digits closed by a single #. "7B7D#" passes,
    // while "7B0" fails for its odd digit and missing end mark. The query counts the rows that do
    // not match, so zero is the good result.
    QCOMPARE(db.scalar(QStringLiteral(
                           "SELECT count(*) FROM report WHERE convert_from(rpdata, 'UTF8') !~ '^([0-9A-F]{2})+#$'"))
                 .toInt(),
             0);

    Captured captured;
    int checked = 0;
    const PrintContext context{db.db(), QStringLiteral("SYSTEM")};
    for (const server::PrintKind &kind : server::printKinds()) {
        // Stays null for windows that print a list or archive instead of a document; those skip
        // the content checks further down.
        const DocumentTables *doc = nullptr;
        for (const DocumentTables &d : kDocuments)
            if (QLatin1String(d.className) == QLatin1String(kind.className))
                doc = &d;
        if (doc)
            insertDocument(db, *doc, 2);
        ReportTemplateForm form(QString::fromLatin1(kind.className), context);
        if (doc)
            fillDocument(form, *doc);
        // Without this check a window that lists no template would pass, because the loop below
        // would not run.
        QVERIFY2(gridRows(form) > 0, kind.className);
        for (int row = 0; row < gridRows(form); ++row) {
            selectRow(form, row);
            form.findChild<QPushButton *>(QStringLiteral("BitBtn4"))->click();
            // The click runs the preview hook before it returns. Requiring exactly one more
            // preview than templates checked so far catches both a button that did nothing and one
            // that fired twice.
            QCOMPARE(captured.previews.size(), checked + 1);
            const PreparedReport &r = captured.previews.last();
            const QString what = QStringLiteral("%1 %2").arg(QString::fromUtf8(kind.reportType), nameAt(form, row));
            // Names that found no dataset or field are collected in the report instead of stopping
            // it, so they have to be asked for explicitly; the message lists them beside the
            // template's name.
            QVERIFY2(r.unresolved.isEmpty(),
                     qPrintable(what + QStringLiteral(": ") + r.unresolved.join(QLatin1Char(','))));
            QVERIFY2(r.barcodeErrors.isEmpty(), qPrintable(what + r.barcodeErrors.join(QLatin1Char(','))));
            QCOMPARE(r.pageCount(), 1);
            const QString all = r.texts().join(QLatin1Char('\n'));
            if (doc) {
                // Either text will do: settlement lines carry no goods name, so their prints are
                // recognised by the document number.
                QVERIFY2(all.contains(kCode) || all.contains(QStringLiteral("货品2")), qPrintable(what));
                QVERIFY2(all.contains(QStringLiteral("头备注")), qPrintable(what));
                QVERIFY2(all.contains(QStringLiteral("第1页共1页")), qPrintable(what));
            }
            ++checked;
        }
    }

    // Types without a print window, over their archives as the lists show them.
    QHash<QString, QString> customerLabels = {
        {QStringLiteral("code"), QStringLiteral("客户编码")}, {QStringLiteral("name"), QStringLiteral("客户名称")},
        {QStringLiteral("dq"), QStringLiteral("所属地区")},   {QStringLiteral("lxr"), QStringLiteral("联系人")},
        {QStringLiteral("lxdh"), QStringLiteral("联系电话")}, {QStringLiteral("cz"), QStringLiteral("传真")},
        {QStringLiteral("lxdz"), QStringLiteral("联系地址")}, {QStringLiteral("ye"), QStringLiteral("欠款")}};
    // Maps column names to the captions that templates use in their fields. Customer and member
    // captions are spelled out in this test, while warehouse, supplier and goods captions come
    // from the server code.
    QHash<QString, QString> memberLabels = {
        {QStringLiteral("code"), QStringLiteral("编码")},     {QStringLiteral("name"), QStringLiteral("姓名")},
        {QStringLiteral("lxdh"), QStringLiteral("联系电话")}, {QStringLiteral("lxdz"), QStringLiteral("联系地址")},
        {QStringLiteral("zcrq"), QStringLiteral("注册日期")}, {QStringLiteral("yxq"), QStringLiteral("有效期")},
        {QStringLiteral("bz"), QStringLiteral("备注")}};
    auto table = [&db](const QString &sql, const QHash<QString, QString> &labels) {
        QSqlQuery q = db.exec(sql);
        return DataTable::fromQuery(q, labels);
    };
    DataContext archives;
    archives.addTable({QStringLiteral("仓库档案表")},
                      table(QStringLiteral("SELECT * FROM ckda"), server::warehouseLabels()));
    archives.addTable({QStringLiteral("客户档案表")}, table(QStringLiteral("SELECT * FROM khda"), customerLabels));
    // One table under two names, so templates that refer to the suppliers by either name resolve.
    archives.addTable({QStringLiteral("ghsdawh.Table1"), QStringLiteral("供货商档案表")},
                      table(QStringLiteral("SELECT * FROM ghsda"), server::partyLabels()));
    // The dataset name differs from the template type: the query below selects type 货品档案表, but the
    // data is offered as 货品资料档案表.
    archives.addTable({QStringLiteral("货品资料档案表")},
                      table(QStringLiteral("SELECT * FROM spda"), server::goodsLabels()));
    archives.addTable({QStringLiteral("会员档案表")}, table(QStringLiteral("SELECT * FROM hyda"), memberLabels));
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT rplx, rpdata FROM report WHERE rplx IN "
                       "('仓库档案表', '客户档案表', '供货商档案表', '货品档案表', '会员档案表') ORDER BY id"));
    while (q.next()) {
        ReportTemplate t;
        QString error;
        QVERIFY2(ReportTemplate::fromStoredText(q.value(1).toByteArray(), &t, &error), qPrintable(error));
        // Prepares the report directly, without a form, since these types have no print window.
        // The preview count therefore no longer keeps step with checked.
        const PreparedReport r = prepareReport(t, archives);
        QVERIFY2(r.unresolved.isEmpty(), qPrintable(q.value(0).toString() + r.unresolved.join(QLatin1Char(','))));
        QCOMPARE(r.pageCount(), 1);
        ++checked;
    }
    // Compares with the number of seeded templates, so a template type that neither loop reaches
    // shows up here. Adding a seed means changing both counts.
    QCOMPARE(checked, 38);
}

void TestReportTemplateForm::rights_onlySystemCreatesAndDesigns_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("SYSTEM") << QStringLiteral("SYSTEM") << true;
    // The operator code is compared with regard to case, so "system" does not get the rights of
    // "SYSTEM".
    QTest::newRow("lower case") << QStringLiteral("system") << false;
    QTest::newRow("other") << QStringLiteral("001") << false;
}

void TestReportTemplateForm::rights_onlySystemCreatesAndDesigns()
{
    QFETCH(QString, operatorCode);
    QFETCH(bool, allowed);
    testsupport::AccountSet db;
    Captured captured;
    bool designerRan = false;
    // Stands in for the designer window, which would otherwise wait for a user; the test needs to
    // know only whether it was opened.
    ReportTemplateForm::setDesignerRunner([&designerRan](ReportDesigner &) { designerRan = true; });
    ReportTemplateForm form(QStringLiteral("Tdycgshd"), PrintContext{db.db(), operatorCode});
    // The object name is the class name without its leading T.
    QCOMPARE(form.objectName(), QStringLiteral("dycgshd"));
    QCOMPARE(form.windowTitle(), QStringLiteral("打印采购收货单"));
    // BitBtn1 creates a template and BitBtn3 opens the designer, so these two follow the
    // operator's rights. BitBtn2 prints and stays available to everyone.
    QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->isEnabled(), allowed);
    QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->isEnabled(), allowed);
    QVERIFY(form.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->isEnabled());
    QVERIFY(form.findChild<QPushButton *>(QStringLiteral("BitBtn6"))->isEnabled());
    QCOMPARE(gridRows(form), 2);
    // Renaming in the grid is a change to the template too, so both the cell's flag and the grid's
    // edit triggers must follow the same right.
    QCOMPARE(nameCell(form, 0).flags().testFlag(Qt::ItemIsEditable), allowed);
    QCOMPARE(grid(form)->editTriggers() != QAbstractItemView::NoEditTriggers, allowed);
    // Even called directly, design and new refuse other operators.
    form.BitBtn3Click();
    form.BitBtn1Click();
    // One flag covers both calls: for a refused operator it stays false only if design and new
    // both turned the call down.
    QCOMPARE(designerRan, allowed);
}

// Several saves in one designer run of a new template append one row, then update it.
void TestReportTemplateForm::newTemplate_savesOfOneRunKeepOneRow()
{
    testsupport::AccountSet db;
    Captured captured;
    // Plays the user's part while the form waits for the designer to finish.
    ReportTemplateForm::setDesignerRunner([](ReportDesigner &designer) {
        const int band = designer.addBand(BandKind::MasterData);
        // With no object selected, this creates a new object in the band just added. It becomes
        // object 0 and the barcode added later becomes object 1, as checked below.
        designer.insertField(QStringLiteral("采购单子表.货品名称"));
        QVERIFY(designer.save());
        designer.addObject(band, ObjectKind::Barcode);
        // The first save appended the row; this one must find that row again and update it, or the
        // count below would be two higher.
        QVERIFY(designer.save());
        QVERIFY(designer.save());  // nothing changed: nothing written
    });
    ReportTemplateForm form(QStringLiteral("Tdycgshd"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    const int before = db.scalar(QStringLiteral("SELECT count(*) FROM report")).toInt();
    form.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM report")).toInt(), before + 1);
    // The highest id is the row just appended.
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, rplx, rpname, rpdata FROM report ORDER BY id DESC LIMIT 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("采购收货单"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("新建报表"));
    ReportTemplate stored;
    QString error;
    QVERIFY2(ReportTemplate::fromStoredText(q.value(3).toByteArray(), &stored, &error), qPrintable(error));
    QCOMPARE(stored.bands.size(), 1);
    QCOMPARE(stored.bands[0].objects.size(), 2);
    QCOMPARE(stored.bands[0].objects[1].kind, ObjectKind::Barcode);
    // The grid lists the new row as current.
    QCOMPARE(gridRows(form), 3);
    QCOMPARE(form.currentId(), q.value(0).toInt());

    // A designer run without a save appends nothing.
    ReportTemplateForm::setDesignerRunner([](ReportDesigner &) {});
    form.BitBtn1Click();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM report")).toInt(), before + 1);
}

void TestReportTemplateForm::design_storesBackIntoItsRow()
{
    testsupport::AccountSet db;
    Captured captured;
    ReportTemplateForm::setDesignerRunner([](ReportDesigner &designer) {
        QVERIFY(!designer.currentTemplate().isEmpty());
        // Band 0, object 0. With an object selected, insertField appends to its text instead of
        // adding an object, which is why the stored text must end with [Date].
        designer.select(0, 0);
        designer.insertField(QStringLiteral("Date"));
        QVERIFY(designer.save());
    });
    ReportTemplateForm form(QStringLiteral("Tdyxsdd"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    // Uses the second row on purpose: a save that always went to the first template of the type
    // would be caught by the comparison with the other row.
    selectRow(form, 1);
    const int id = form.currentId();
    // The stored bytes of another template of the same type, compared after the save to show that
    // it was left alone.
    const QByteArray otherBefore =
        db.scalar(QStringLiteral("SELECT rpdata FROM report WHERE rplx = '销售订单' AND id <> :id ORDER BY id LIMIT 1"),
                  {{QStringLiteral("id"), id}})
            .toByteArray();
    const int before = db.scalar(QStringLiteral("SELECT count(*) FROM report")).toInt();
    form.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM report")).toInt(), before);
    ReportTemplate stored;
    QString error;
    QVERIFY(ReportTemplate::fromStoredText(
        db.scalar(QStringLiteral("SELECT rpdata FROM report WHERE id = :id"), {{QStringLiteral("id"), id}})
            .toByteArray(),
        &stored, &error));
    QVERIFY(stored.bands[0].objects[0].text.endsWith(QStringLiteral("[Date]")));
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT rpdata FROM report WHERE rplx = '销售订单' AND id <> :id ORDER BY id LIMIT 1"),
                  {{QStringLiteral("id"), id}})
            .toByteArray(),
        otherBefore);
    // Storing must leave the same template selected, so that a print right after designing uses
    // the one just changed.
    QCOMPARE(form.currentId(), id);
}

void TestReportTemplateForm::rename_storedFromTheGrid()
{
    testsupport::AccountSet db;
    ReportTemplateForm form(QStringLiteral("Tdysyd"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    selectRow(form, 0);
    const int id = form.currentId();
    typeName(form, 0, QStringLiteral("损溢单（新）"));
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT rpname FROM report WHERE id = :id"), {{QStringLiteral("id"), id}}).toString(),
        QStringLiteral("损溢单（新）"));
    // A name longer than the column: the server's message, the stored name stays.
    testsupport::MessageRecorder messages;
    // Sixty characters exceed the column, so the database refuses the update. The recorder was
    // created after the first rename and therefore counts just this message.
    typeName(form, 0, QString(60, QLatin1Char('x')));
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT rpname FROM report WHERE id = :id"), {{QStringLiteral("id"), id}}).toString(),
        QStringLiteral("损溢单（新）"));
    // The grid must fall back to the stored name too, or it would show text the database never
    // accepted.
    QCOMPARE(nameAt(form, 0), QStringLiteral("损溢单（新）"));
}

void TestReportTemplateForm::keys_data()
{
    // Each row gives a starting widget, the keys to send and the expected outcome as one string.
    // "1 0 没条码的 open" means one preview, no print, the name unchanged and the window still
    // showing.
    QTest::addColumn<QString>("start");  // the focused component
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");  // previews, prints, the first template's name, the window
    // The first template of 损溢单 is named "没条码的".
    QTest::newRow("打印预览 by Enter") << "BitBtn4"
                                       << "Return"
                                       << "1 0 没条码的 open";
    // Depends on the tab order: the print button has to come directly before the preview button.
    QTest::newRow("打印报表 by Shift+Tab, Enter") << "BitBtn4"
                                                  << "Shift+Tab Return"
                                                  << "0 1 没条码的 open";
    QTest::newRow("退出 by Enter") << "BitBtn5"
                                   << "Return"
                                   << "0 0 没条码的 closed";
    QTest::newRow("Escape") << "BitBtn4"
                            << "Esc"
                            << "0 0 没条码的 closed";
    // Return belongs to the name editor here. It stores the name and must not also press a button,
    // hence no preview and no print.
    QTest::newRow("name typed, Enter") << "dxDBGrid1"
                                       << "F2 Ctrl+A 'X1' Return"
                                       << "0 0 X1 open";
    // The first Escape ends the editing and discards X1; the window takes the second one and
    // closes.
    QTest::newRow("name typed, Escape twice") << "dxDBGrid1"
                                              << "F2 Ctrl+A 'X1' Esc Esc"
                                              << "0 0 没条码的 closed";
}

// The print window answered by keys alone: Enter on a focused button presses
// it, Escape in a name being typed drops it and a second Escape closes.
void TestReportTemplateForm::keys()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    testsupport::AccountSet db;
    Captured captured;
    testsupport::MessageRecorder messages;
    ReportTemplateForm form(QStringLiteral("Tdysyd"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    selectRow(form, 0);
    const int id = form.currentId();
    // A widget can take the keyboard focus only in a visible window, so the form is shown before
    // setFocus().
    form.show();
    QWidget *focus = form.findChild<QWidget *>(start);
    QVERIFY(focus);
    focus->setFocus();
    // Window activation may arrive later, so the check retries for a while. The keys go to
    // whatever has the focus, and sending them too early would miss the intended widget.
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    testsupport::keysAtFocus(keys);
    QCoreApplication::processEvents();
    // Read from the database, not the grid, so the outcome tells what was stored rather than what
    // is displayed.
    const QString name =
        db.scalar(QStringLiteral("SELECT rpname FROM report WHERE id = :id"), {{QStringLiteral("id"), id}}).toString();
    QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                 .arg(captured.previews.size())
                 .arg(captured.prints.size())
                 .arg(name, form.isVisible() ? QStringLiteral("open") : QStringLiteral("closed")),
             after);
    QCOMPARE(messages.texts(), QStringList());
}

void TestReportTemplateForm::noTemplate_printPreviewDesignDoNothing()
{
    testsupport::AccountSet db;
    // Removes the seeded templates of this window's type, which leaves the grid without a current
    // row.
    db.exec(QStringLiteral("DELETE FROM report WHERE rplx = '退料单'"));
    Captured captured;
    bool designerRan = false;
    ReportTemplateForm::setDesignerRunner([&designerRan](ReportDesigner &) { designerRan = true; });
    testsupport::MessageRecorder messages;
    ReportTemplateForm form(QStringLiteral("Tdytld"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    form.BitBtn2Click();
    form.BitBtn4Click();
    form.BitBtn3Click();
    QVERIFY(captured.previews.isEmpty() && captured.prints.isEmpty());
    QVERIFY(!designerRan);
    QVERIFY(messages.messages().isEmpty());
    // Creating a template needs no current row, so it still works on an empty list. It comes last
    // because it sets the same flag that was just required to be false.
    form.BitBtn1Click();
    QVERIFY(designerRan);
}

void TestReportTemplateForm::damagedTemplate_showsErrorAndKeepsRow()
{
    testsupport::AccountSet db;
    // Damages every template of the type, so it does not matter which row the form makes current.
    // "7B0" has an odd number of digits and lacks the closing #.
    db.exec(QStringLiteral("UPDATE report SET rpdata = convert_to('7B0', 'UTF8') WHERE rplx = '盘点单'"));
    Captured captured;
    testsupport::MessageRecorder messages;
    ReportTemplateForm form(QStringLiteral("Tdypdlrd"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    form.BitBtn4Click();
    form.BitBtn2Click();
    QVERIFY(captured.previews.isEmpty() && captured.prints.isEmpty());
    // One message for the preview and one for the print: each attempt reports the damage for
    // itself.
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
    QVERIFY(messages.last().text.contains(QStringLiteral("#")));
    // An empty rpdata is an empty template: it prints one empty page.
    db.exec(QStringLiteral("UPDATE report SET rpdata = NULL WHERE rplx = '盘点单'"));
    // The same form prints now although it was created while the data was damaged, so the template
    // is read from the database at the time of the click.
    form.BitBtn2Click();
    QCOMPARE(captured.prints.size(), 1);
    QCOMPARE(captured.prints[0].pageCount(), 1);
}

void TestReportTemplateForm::openFile_previewsWithoutStoring()
{
    testsupport::AccountSet db;
    insertMasterData(db);
    Captured captured;
    testsupport::MessageRecorder messages;
    QTemporaryDir dir;
    ReportTemplate t;
    ReportBand band;
    band.kind = BandKind::ReportTitle;
    ReportObject o;
    o.rect = QRectF(0, 0, 100, 8);
    o.text = QStringLiteral("文件模板 [企业档案.名称]");
    band.objects.append(o);
    t.bands.append(band);
    // The same template goes into two files, once as JSON and once in the form used in the
    // database, since openFile accepts both.
    QFile json(dir.filePath(QStringLiteral("a.json")));
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(t.toJson());
    // Closing flushes the data to disk before the form opens the file by name.
    json.close();
    QFile hex(dir.filePath(QStringLiteral("b.rpt")));
    QVERIFY(hex.open(QIODevice::WriteOnly));
    hex.write(t.toStoredText());
    hex.close();
    // A fingerprint over all stored templates in id order. A changed template alters one checksum,
    // and an added template with data lengthens the list.
    const QVariant before = db.scalar(QStringLiteral("SELECT string_agg(md5(rpdata), ',' ORDER BY id) FROM report"));

    // An operator without design rights: opening a template from a file needs none, as it is just
    // previewed.
    ReportTemplateForm form(QStringLiteral("Tdysprk"), PrintContext{db.db(), QStringLiteral("001")});
    form.openFile(json.fileName());
    form.openFile(hex.fileName());
    QCOMPARE(captured.previews.size(), 2);
    // The field in brackets is replaced by the company name from insertMasterData, so the file's
    // template was filled with data from the account.
    for (const PreparedReport &r : captured.previews)
        QCOMPARE(r.texts(), QStringList{QStringLiteral("文件模板 示例超市")});
    form.openFile(dir.filePath(QStringLiteral("missing.json")));
    // One message in total, so the two readable files caused none and the missing one was
    // reported.
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT string_agg(md5(rpdata), ',' ORDER BY id) FROM report")), before);
}

// A 120-line receipt with the barcode template: true page count, headers on every
// page, and each line printing its own goods' barcode.
void TestReportTemplateForm::longDocument_paginatesWithEachLinesGoods()
{
    testsupport::AccountSet db;
    insertMasterData(db);
    insertGoods(db, 120);
    const DocumentTables &receipt = kDocuments[2];
    insertDocument(db, receipt, 120);
    Captured captured;
    ReportTemplateForm form(QStringLiteral("Tdycgshd"), PrintContext{db.db(), QStringLiteral("001")});
    fillDocument(form, receipt);
    // Looks the template up by name, so the test does not depend on its place in the grid. If the
    // name is absent the row stays -1 and the test stops.
    int row = -1;
    for (int r = 0; r < gridRows(form); ++r)
        if (nameAt(form, r) == QStringLiteral("有条形码"))
            row = r;
    QVERIFY(row >= 0);
    selectRow(form, row);
    const auto tmpl = form.currentTemplate();
    QVERIFY(tmpl);
    // Band heights are taken from the template itself, so the expected page count follows when the
    // seeded layout changes.
    double title = 0, header = 0, line = 0, footer = 0;
    for (const ReportBand &b : tmpl->bands) {
        if (b.kind == BandKind::ReportTitle)
            title = b.height;
        if (b.kind == BandKind::ColumnHeader)
            header = b.height;
        if (b.kind == BandKind::MasterData)
            line = b.height;
        if (b.kind == BandKind::PageFooter)
            footer = b.height;
    }
    // Height left for lines on a page. Margins, footer and column header are taken off on every
    // page, the title only on the first one.
    const double body = tmpl->page.height - tmpl->page.top - tmpl->page.bottom - footer - header;
    // Rounded down, because a line that does not fit whole moves to the next page.
    const int first = int((body - title) / line), others = int(body / line);
    // Adding others - 1 before dividing rounds up. If 20 lines fit on the first page and 25 on the
    // others, the remaining 100 give 1 + 124 / 25 = 5 pages; with 101 remaining it would be 6.
    const int expectedPages = 1 + (120 - first + others - 1) / others;

    form.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    QCOMPARE(captured.prints.size(), 1);
    const PreparedReport &r = captured.prints[0];
    QVERIFY(r.unresolved.isEmpty());
    QCOMPARE(r.pageCount(), expectedPages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    QString error;
    QVERIFY2(exportPdf(r, pdf, &error), qPrintable(error));
    // pdftotext ends each page with a form feed, so the split would leave an empty part at the end
    // if it were not skipped.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), expectedPages);
    // The line number expected next. It runs on across the pages, so a line lost or repeated at a
    // page break fails the comparison.
    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(pages[p].contains(QStringLiteral("第%1页共%2页").arg(p + 1).arg(expectedPages)));
        // The column header must appear exactly once on each page.
        QCOMPARE(pages[p].count(QStringLiteral("货品名称")), 1);
        const QStringList lines = pages[p].split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Picks out the lines that begin with a line number, a goods code and a goods name,
            // such as "7 100007 货品7". Titles, headers and barcode captions do not match and are
            // passed over.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^\\s*(\\d+)\\s+(1\\d{5})\\s+货品(\\d+)")).match(lines[i]);
            if (!m.hasMatch())
                continue;
            const int n = m.captured(1).toInt();
            QCOMPARE(n, next);
            QCOMPARE(m.captured(2), goodsCode(n));
            QCOMPARE(m.captured(3).toInt(), n);
            // The barcode caption under this line's bars is its own goods' barcode.
            const QString twelve = QStringLiteral("690%1").arg(n, 9, 10, QLatin1Char('0'));
            const QString caption = twelve + QString::number(ean13CheckDigit(twelve));
            QVERIFY2(lines.mid(i, 3).join(QLatin1Char(' ')).contains(caption), qPrintable(lines.mid(i, 3).join('\n')));
            ++next;
        }
    }
    // Starting from 1, the counter stands at 121 once all 120 lines have been seen.
    QCOMPARE(next, 121);
}

// The staff print window prints the list as the list window shows it.
void TestReportTemplateForm::staffList_printsTheRowsItIsGiven()
{
    testsupport::AccountSet db;
    // Puts 张三 into the staff table, a person the list below does not contain.
    insertMasterData(db);
    QStandardItemModel list(0, 3);
    list.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("在职")});
    list.appendRow({new QStandardItem(QStringLiteral("Y07")), new QStandardItem(QStringLiteral("筛选后的人")),
                    new QStandardItem(QStringLiteral("0"))});
    Captured captured;
    ReportTemplateForm form(QStringLiteral("Tdyryda"), PrintContext{db.db(), QStringLiteral("001")});
    // The field names are given in the order of the model's columns, so the third one, zzbz,
    // belongs to the column headed 在职.
    form.setMasterTable(
        DataTable::fromModel(&list, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("zzbz")}));
    form.BitBtn4Click();
    QCOMPARE(captured.previews.size(), 1);
    const QStringList texts = captured.previews[0].texts();
    QVERIFY(texts.contains(QStringLiteral("Y07")));
    QVERIFY(texts.contains(QStringLiteral("筛选后的人")));
    // The model holds "0" for zzbz, and the report prints it as 否.
    QVERIFY(texts.contains(QStringLiteral("否")));
    // The form can reach the staff table as well; the missing name shows that it printed the given
    // rows instead.
    QVERIFY(!texts.contains(QStringLiteral("张三")));
}

void TestReportTemplateForm::window_screenshot()
{
    const QString out = qEnvironmentVariable("REPORT_SHOTS");
    // Skipped in ordinary runs, since this slot writes pictures for a person to look at and
    // compares nothing.
    if (out.isEmpty())
        QSKIP("set REPORT_SHOTS to a folder to write screenshots");
    testsupport::AccountSet db;
    insertMasterData(db);
    insertGoods(db, 30);
    insertDocument(db, kDocuments[2], 30);
    Captured captured;
    ReportTemplateForm form(QStringLiteral("Tdycgshd"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    fillDocument(form, kDocuments[2]);
    form.show();
    form.grab().save(out + QStringLiteral("/form.png"));
    // Previews the templates in grid order, so the first captured report belongs to the first row
    // and the last one to the last row. The file names below rely on that order.
    for (int row = 0; row < gridRows(form); ++row) {
        selectRow(form, row);
        form.BitBtn4Click();
    }
    QString error;
    QVERIFY(exportPdf(captured.previews.last(), out + QStringLiteral("/receipt.pdf"), &error));
    renderPage(captured.previews.first(), 0, 100).save(out + QStringLiteral("/receipt-default.png"));
    renderPage(captured.previews.last(), 0, 100).save(out + QStringLiteral("/receipt-barcode.png"));
    // Has to run before the price tags are previewed, because it supplies the rows for them.
    db.exec(
        QStringLiteral("INSERT INTO spjq_t (spcode, spname, bzgg, jldw, lsj, hyj, cxj, barcode) "
                       "SELECT code, name, 12, jldw, lsj, hyj, cxj, barcode FROM spda"));
    ReportTemplateForm tags(QStringLiteral("Tdycxspda"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    tags.BitBtn4Click();
    // Every preview is appended to the same list, so last() must be rendered before the next form
    // adds its own.
    renderPage(captured.previews.last(), 0, 100).save(out + QStringLiteral("/price-tags.png"));
    ReportTemplateForm staff(QStringLiteral("Tdyryda"), PrintContext{db.db(), QStringLiteral("SYSTEM")});
    staff.BitBtn4Click();
    renderPage(captured.previews.last(), 0, 100).save(out + QStringLiteral("/staff.png"));
    // The designer receives a pointer to this data, so it is declared first and is destroyed after
    // the designer.
    DataContext data = form.dataContext();
    // The template is that of the last row, still current from the preview loop.
    ReportDesigner designer(*form.currentTemplate(), &data);
    // Band and object indexes count from zero, so this marks the second object of the third band
    // for the picture.
    designer.select(2, 1);
    designer.show();
    designer.grab().save(out + QStringLiteral("/designer.png"));
}

// The .moc file included below holds the meta-object code for the test class. A Q_OBJECT class
// defined in a .cpp file needs it there, or the program does not link.
QTEST_MAIN(TestReportTemplateForm)
#include "tst_reporttemplateform.moc"
