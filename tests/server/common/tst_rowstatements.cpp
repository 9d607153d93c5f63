/*
 * Gathers SQL statements from the row tables and runs each as its own data row of a Qt test.
 * allChecks() passes table rows to the add functions, which append Check entries to one list;
 * statement_data() names them and statement() runs one. The runs share the account set made in
 * initTestCase(), which the rollback keeps unchanged between them. A missing column shows in two
 * ways: where it is named in a SELECT built here the statement itself fails, and where the text is
 * fixed or uses a star the expected names are looked up in the result.
 */
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "TestDatabase.h"
#include "server/common/DocumentKinds.h"
#include "server/common/DocumentQueryForm.h"
#include "server/common/ReportFrame.h"
#include "server/master/ArchiveKinds.h"
#include "server/reports/GoodsCheckForm.h"
#include "server/reports/OrderExecutionForm.h"
#include "server/reports/ReportWindows.h"
#include "server/retail/RetailQueries.h"
#include "server/retail/RetailReports.h"
#include "server/stock/CountReports.h"
#include "server/stock/StockKinds.h"
#include "server/trade/PullSourceDialog.h"

using namespace server;

// Every statement the row tables hold or imply (document, stock, settlement,
// document query, report and archive rows) runs against a fresh account set,
// each placeholder bound to NULL, inside a transaction that is rolled back; the
// columns the row reads from its result (grid columns, the sources of written
// fields) must be there. A wrong table or column fails here, not in a shop on
// the rarely used path that runs it.
class TestRowStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void statement_data();
    void statement();

private:
    std::unique_ptr<testsupport::AccountSet> m_set;
};

namespace {

QString latin(const char *text) { return QString::fromLatin1(text); }

// One statement to run and the result columns its row relies on.
struct Check
{
    QString name;
    QString statement;
    // Empty means that running without an error is enough.
    QStringList columns;
};

QStringList fieldsOf(const QList<platform::GridColumn> &columns)
{
    QStringList fields;
    for (const platform::GridColumn &c : columns)
        fields << c.field;
    return fields;
}

// The line fields written, or the goods row's columns they are written from.
QStringList fieldsOf(const LineWrites &writes, bool sources)
{
    // With sources true, a write without a source column is left out, since the goods row supplies
    // nothing for it; with sources false each written field is listed, source or not.
    QStringList fields;
    for (const LineWrite &w : writes)
        if (!sources || w.source)
            fields << latin(sources ? w.source : w.field);
    return fields;
}

QString selectOf(const QStringList &columns, const QString &table)
{
    // Columns code and name of khda give SELECT code,name FROM khda; an empty list gives a star,
    // so the table itself is still checked. The two-argument arg() fills both places at once.
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(u','), table);
}

void addDocumentKind(QList<Check> &checks, const DocumentKind &k)
{
    const QString n = latin(k.className);
    auto add = [&](const QString &what, const char *statement, const QStringList &columns = {}) {
        if (statement)
            checks.append({n + u' ' + what, QString::fromUtf8(statement), columns});
    };
    // The header and line tables hold every edited, required and initial column.
    QStringList header{latin(k.creatorColumn)};
    for (const HeaderEditor &e : k.editors)
        header << latin(e.field);
    for (const auto *list : {&k.selectRequirements, &k.pullRequirements, &k.approveRequirements})
        for (const Requirement &r : *list)
            header << latin(r.field);
    for (const InitialValue &v : k.initialValues)
        header << latin(v.column);
    header.removeDuplicates();
    checks.append({n + QStringLiteral(" header"), selectOf(header, latin(k.headerTable)), {}});
    QStringList lines;
    for (const LineColumn &c : k.lineColumns)
        lines << c.field();
    // With false these are the fields written to the line table; the goods columns they come from
    // are checked further down, in the results of the typed code and select goods statements.
    lines += fieldsOf(k.typedCodeWrites, false);
    lines += fieldsOf(k.selectGoods.writes, false);
    lines += k.updateOnlyWhenChanged;
    lines.removeDuplicates();
    checks.append({n + QStringLiteral(" lines"),
                   selectOf(lines, latin(k.lineTable)) + QStringLiteral(" ORDER BY ") + latin(k.lineOrder),
                   {}});
    // The look-ups of the header editors, as the window reads them.
    for (const HeaderEditor &e : k.editors) {
        if (e.type != HeaderEditor::Type::LookUp)
            continue;
        QStringList columns = fieldsOf(e.dropDownColumns);
        columns << latin(e.lookUpKey) << latin(e.lookUpName);
        QString statement = selectOf(columns, latin(e.lookUpTable));
        if (e.lookUpFilter)
            statement += QStringLiteral(" WHERE ") + latin(e.lookUpFilter);
        checks.append({n + QStringLiteral(" look-up ") + latin(e.name), statement, {}});
    }
    // The true asks for the source columns: the result has to supply the values that go into the
    // line, under their own names and not the line's.
    add(QStringLiteral("typed code"), k.typedCodeStatement, fieldsOf(k.typedCodeWrites, true));
    add(QStringLiteral("goods check"), k.goodsCheckStatement);
    add(QStringLiteral("total"), k.totalStatement);
    add(QStringLiteral("print header"), k.printHeaderStatement);
    add(QStringLiteral("print lines"), k.printLinesStatement);
    add(QStringLiteral("last price"), k.lastPriceStatement, {QStringLiteral("dj")});
    add(QStringLiteral("approve check"), k.approveCheckStatement, {QStringLiteral("spname")});
    add(QStringLiteral("select goods"), k.selectGoods.statement,
        fieldsOf(k.selectGoods.columns) + fieldsOf(k.selectGoods.writes, true));
    add(QStringLiteral("find document"), k.findDocument.statement, fieldsOf(k.findDocument.columns));
    // A kind without this statement adds no settlement checks, and its two table names are not
    // touched. Otherwise the settled and the archived table must both have code, zt and yfje, as
    // the same SELECT is run against each.
    if (k.settlement.openDocumentsStatement) {
        add(QStringLiteral("open documents"), k.settlement.openDocumentsStatement,
            {QStringLiteral("code"), QStringLiteral("zje"), QStringLiteral("yfje")});
        for (const char *table : {k.settlement.settledTable, k.settlement.archivedTable})
            checks.append({n + QStringLiteral(" settled ") + latin(table),
                           QStringLiteral("SELECT code, zt, yfje FROM ") + latin(table),
                           {}});
    }
}

// The statements of a document query window, as it builds them.
void addDocumentQueryKind(QList<Check> &checks, const DocumentQueryKind &k)
{
    QStringList where{QStringLiteral("h.kdrq >= :d1"), QStringLiteral("h.code LIKE :code ESCAPE ''"),
                      QStringLiteral("h.%1 LIKE :party ESCAPE ''").arg(k.partyColumn)};
    if (!k.party2Column.isEmpty())
        where << QStringLiteral("h.%1 LIKE :party2 ESCAPE ''").arg(k.party2Column);
    // EXISTS tests the lines without joining them, so a document with three matching lines still
    // gives one head row, not three.
    if (k.goodsFilter)
        where << QStringLiteral("EXISTS (SELECT 1 FROM %1 l WHERE l.code = h.code AND l.spcode LIKE :goods ESCAPE '')")
                     .arg(k.lineView);
    checks.append({k.className + QStringLiteral(" heads"),
                   QStringLiteral("SELECT h.* FROM %1 h WHERE %2").arg(k.headView, where.join(QStringLiteral(" AND "))),
                   fieldsOf(k.headColumns)});
    // The star accepts a view that lacks a grid column, so the fields are passed along to be
    // looked up in the result.
    checks.append({k.className + QStringLiteral(" lines"),
                   QStringLiteral("SELECT * FROM %1 WHERE code = :code ORDER BY id").arg(k.lineView),
                   fieldsOf(k.lineColumns)});
    checks.append({k.className + QStringLiteral(" printed header"),
                   QStringLiteral("SELECT %1 FROM %2 WHERE code = :code").arg(k.printHeadColumns, k.headView),
                   {}});
    // The third tab differs by kind: settlements are found by the document's code in cgdh, a
    // summary by period and goods. Other values of third add no check.
    if (k.third == QueryThirdTab::Settlements)
        checks.append({k.className + QStringLiteral(" settlements"),
                       QStringLiteral("SELECT * FROM %1 WHERE cgdh = :code").arg(k.thirdView),
                       fieldsOf(k.thirdColumns)});
    if (k.third == QueryThirdTab::Summary)
        checks.append({k.className + QStringLiteral(" summary"),
                       QStringLiteral("SELECT * FROM %1 WHERE kdrq >= :d1 AND kdrq < :d2 AND spcode LIKE :goods "
                                      "ESCAPE ''")
                           .arg(k.thirdView),
                       fieldsOf(k.thirdColumns)});
}

// A report grid's statement as the frame builds it, with every filter, the
// period and the tree's column in its condition.
QString reportStatement(const ReportKind &k, const ReportQuery &q, QStringList where)
{
    // Must be spelt exactly as addReportKind() builds it, because removeOne() below finds the term
    // by comparing the text.
    const QString period = QStringLiteral("%1 >= :d1 AND %1 <= :d2").arg(k.periodColumn);
    QString from = q.from;
    // A FROM with the mark takes the period inside itself, so the term moves there and leaves the
    // WHERE. The list is a copy, and the caller's keeps the term for later statements.
    if (from.contains(kPeriodMark)) {
        const bool hasPeriod = where.removeOne(period);
        // With no period in the list, as for the statement buttons, the mark becomes true, which
        // keeps the SQL valid and filters nothing.
        from.replace(kPeriodMark, hasPeriod ? u'(' + period + u')' : QStringLiteral("true"));
    }
    QString statement = QStringLiteral("SELECT %1 FROM %2").arg(q.select, from);
    // The parentheses hold an OR inside the condition together: a OR b joined with c must read (a
    // OR b) AND c, since AND binds tighter.
    if (!q.condition.isEmpty())
        where.prepend(u'(' + q.condition + u')');
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!q.groupBy.isEmpty())
        statement += QStringLiteral(" GROUP BY ") + q.groupBy;
    return statement;
}

void addReportKind(QList<Check> &checks, const ReportKind &k)
{
    QStringList where;
    // Filter number i uses one placeholder for its columns: with columns a and b, filter 0 tests a
    // against :f0 or b against :f0, so one value is sought in either.
    for (int i = 0; i < k.filters.size(); ++i) {
        QStringList any;
        for (const QString &column : k.filters.at(i).columns)
            any << QStringLiteral("%1 LIKE :f%2 ESCAPE ''").arg(column).arg(i);
        where << u'(' + any.join(QStringLiteral(" OR ")) + u')';
    }
    if (!k.periodColumn.isEmpty())
        where << QStringLiteral("%1 >= :d1 AND %1 <= :d2").arg(k.periodColumn);
    // IS NOT NULL takes no value, yet it makes the statement fail if the tree column is missing.
    if (!k.treeColumn.isEmpty())
        where << k.treeColumn + QStringLiteral(" IS NOT NULL");
    QStringList summaryColumns = fieldsOf(k.summary.columns);
    for (const platform::SortKey &s : k.summary.sort)
        summaryColumns << s.field;
    if (!k.summaryKey.isEmpty())
        summaryColumns << k.summaryKey;
    checks.append({k.className + QStringLiteral(" summary"), reportStatement(k, k.summary, where), summaryColumns});
    // A button runs the summary SELECT with its own condition in place of the filters, period and
    // tree, so those terms are not passed on. A negative prefixEditor means that it has no prefix
    // to test.
    for (const ReportStatementButton &b : k.statementButtons) {
        QStringList buttonWhere;
        if (!b.condition.isEmpty())
            buttonWhere << b.condition;
        if (b.prefixEditor >= 0)
            buttonWhere << b.prefixColumn + QStringLiteral(" LIKE :prefix ESCAPE ''");
        checks.append({k.className + u' ' + b.objectName, reportStatement(k, k.summary, buttonWhere),
                       fieldsOf(k.summary.columns)});
    }
    if (k.detail.from.isEmpty())
        return;
    QStringList detailWhere{k.detailColumn + QStringLiteral(" = :key")};
    if (!k.periodColumn.isEmpty())
        detailWhere << QStringLiteral("%1 >= :d1 AND %1 <= :d2").arg(k.periodColumn);
    // carriedFilters holds indexes into filters. Each column gets an AND term of its own here, not
    // the OR group of the summary; for this check it matters that the columns are named, not how
    // many rows match.
    for (int i : k.carriedFilters)
        for (const QString &column : k.filters.at(i).columns)
            detailWhere << QStringLiteral("%1 LIKE :c%2 ESCAPE ''").arg(column).arg(i);
    QStringList detailColumns = fieldsOf(k.detail.columns);
    for (const platform::SortKey &s : k.detail.sort)
        detailColumns << s.field;
    checks.append({k.className + QStringLiteral(" detail"), reportStatement(k, k.detail, detailWhere), detailColumns});
}

void addArchiveKinds(QList<Check> &checks)
{
    for (const master::ArchiveListKind &k : master::archiveListKinds()) {
        QStringList columns = fieldsOf(k.columns);
        // The looked-up column comes from another table, so the local field that leads to it is
        // selected in its place, and the other table is checked for its key and result fields.
        for (const master::ListLookup &l : k.lookups) {
            columns.removeAll(l.name);
            columns << l.localField;
            checks.append({k.className + QStringLiteral(" look-up ") + l.name,
                           selectOf({l.keyField, l.resultField}, l.table),
                           {}});
        }
        // A toggle may name looked-up columns again, which is why they are taken out a second time
        // after this loop.
        for (const master::ArchiveToggle &t : k.toggles)
            columns += t.fields;
        // A looked-up column is shown beside its row, not read from the table.
        for (const master::ListLookup &l : k.lookups)
            columns.removeAll(l.name);
        columns.removeDuplicates();
        checks.append({k.className + QStringLiteral(" list"), selectOf(columns, k.table), {}});
    }
    for (const master::ArchiveEditKind &k : master::archiveEditKinds()) {
        QStringList columns;
        for (const master::EditField &f : k.fields) {
            columns << f.field;
            if (!f.statement.isEmpty())
                checks.append({k.className + u' ' + f.editor, f.statement, {}});
        }
        for (const master::RequiredField &r : k.required)
            columns << r.field;
        columns += k.copyFields;
        columns += k.insertDefaults.keys();
        if (!k.openingStockField.isEmpty())
            columns << k.openingStockField;
        columns.removeDuplicates();
        checks.append({k.className + QStringLiteral(" record"), selectOf(columns, k.table), {}});
    }
}

QList<Check> allChecks()
{
    QList<Check> checks;
    for (const DocumentKind &k : documentKinds())
        addDocumentKind(checks, k);
    for (const DocumentKind &k : stock::stockKinds())
        addDocumentKind(checks, k);
    // The party column must be in the sources' result beside the grid's columns. The insert is run
    // as well; the rollback leaves no lines behind.
    for (const PullSourceKind &k : pullSourceKinds()) {
        const QString n = latin(k.className);
        checks.append({n + QStringLiteral(" sources"), QString::fromUtf8(k.sourceStatement),
                       fieldsOf(k.sourceColumns) << latin(k.partyColumn)});
        checks.append({n + QStringLiteral(" lines"), QString::fromUtf8(k.linesStatement), fieldsOf(k.lineColumns)});
        checks.append({n + QStringLiteral(" pull"), QString::fromUtf8(k.insertLines), {}});
    }
    for (const DocumentQueryKind &k : documentQueryKinds())
        addDocumentQueryKind(checks, k);
    QList<ReportKind> reports = reportKinds();
    reports += reportWindowKinds();
    reports += stock::countReportKinds();
    reports += retail::retailReportKinds();
    // These kinds come from functions of their own and not from a list, so a further window of
    // this sort has to be added here, or its statements are not run.
    reports << Thyxfcx::purchasesKind() << retail::DaySlotsFrame::kind() << Tsdxscx::daysKind();
    for (auto check : {GoodsCheckForm::Check::SharedBarcode, GoodsCheckForm::Check::NoPurchasePrice,
                       GoodsCheckForm::Check::PriceBelowCost})
        reports << GoodsCheckForm::kindOf(check);
    for (auto side : {OrderExecutionForm::Side::Purchase, OrderExecutionForm::Side::Sales})
        reports << OrderExecutionForm::kindOf(side);
    for (const ReportKind &k : reports)
        addReportKind(checks, k);
    addArchiveKinds(checks);
    return checks;
}

}  // namespace

void TestRowStatements::initTestCase() { m_set = std::make_unique<testsupport::AccountSet>(); }

void TestRowStatements::statement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("columns");
    QSet<QString> names;
    for (const Check &c : allChecks()) {
        QString name = c.name;
        // The second check named A becomes A#2 and the third A#3, so a failure, or a run by tag,
        // points to one statement.
        for (int i = 2; names.contains(name); ++i)
            name = c.name + u'#' + QString::number(i);
        names.insert(name);
        QTest::newRow(name.toUtf8().constData()) << c.statement << c.columns;
    }
}

void TestRowStatements::statement()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, columns);
    QString error;
    QSqlRecord record;
    const bool ok = testsupport::runRolledBack(m_set->db(), statement, &error, &record);
    QVERIFY2(ok, qPrintable(error + QStringLiteral("\n") + statement));
    // PostgreSQL folds unquoted names to lower case while the row tables may spell them otherwise;
    // the second try accepts a name kept as written.
    for (const QString &column : columns)
        QVERIFY2(record.indexOf(column.toLower()) >= 0 || record.indexOf(column) >= 0,
                 qPrintable(QStringLiteral("no column %1 in the result of\n%2").arg(column, statement)));
}

// Without a GUI application no widget may be created; the forms are used here for their static
// kind functions alone.
QTEST_GUILESS_MAIN(TestRowStatements)
#include "tst_rowstatements.moc"
