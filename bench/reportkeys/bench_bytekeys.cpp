// The report views and window statements that group by case-insensitive text,
// as they were and grouped by byte keys, side by side on the large generated
// set (plus 1,000,000 receipt lines, and rows whose codes, names, suppliers,
// customers and categories differ only in letter case, and a code beyond
// ASCII). The set is restored from a backup made before the views changed; the
// new views are made beside the old ones in a schema of their own from the
// upgrade step's own text. Per statement, over the whole period and over a
// partial period with filters: the old and the new statement each written into
// a table (the grouping's own work, as a snapshot window reads it), and the
// rows of each that the other lacks (EXCEPT ALL both ways, by the columns'
// own equality: both must be 0); "spelling" counts the rows of the old whose
// text the new lacks letter for letter (a group of several spellings shows
// whichever its grouping met first, before as now).
// Each time is the best of three runs, old and new in turn. The last line is the
// worst new time against the old (of the statements whose old time is 0.1 s or
// more, and that the steps changed: a view taken back reads as before).
//
//   bench_bytekeys [BACKUP]   (default: the large set kept in the build tree)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "bench/support/LargeSet.h"
#include "server/common/ReportFrame.h"
#include "server/reports/ReportWindows.h"
#include "server/retail/RetailReports.h"

namespace {

constexpr double kTargetRatio = 1.0;
constexpr double kRatioFloor = 0.1;
constexpr int kRuns = 3;
const QString kDatabase = QStringLiteral("shop");
const QString kNewSchema = QStringLiteral("bytekeys");

// The views the upgrade step replaces, and the views over them that it keeps.
const QStringList kUnionViews = {QStringLiteral("cgshmx_v"), QStringLiteral("ghsghcx_v"), QStringLiteral("lbjhcx_v"),
                                 QStringLiteral("xschmx_v"), QStringLiteral("khxshz_v"),  QStringLiteral("khlbxs_v"),
                                 QStringLiteral("khdqxs_v")};

// The step that groups by byte keys, then the step that takes some of them back.
QString upgradeStep()
{
    const QFileInfoList steps = QDir(QStringLiteral(SHOPSYS_SOURCE_DIR "/database/upgrade"))
                                    .entryInfoList({QStringLiteral("*_report_byte_keys.sql"),
                                                    QStringLiteral("*_report_byte_keys_reverted.sql")},
                                                   QDir::Files, QDir::Name);
    if (steps.size() != 2)
        bench::fail(QStringLiteral("the upgrade steps *_report_byte_keys[_reverted].sql are not found"));
    QString text;
    for (const QFileInfo &step : steps) {
        QFile file(step.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            bench::fail(QStringLiteral("cannot read ") + file.fileName());
        text += QString::fromUtf8(file.readAll()) + u'\n';
    }
    return text;
}

QString defaultBackup()
{
    const QFileInfoList kept = QDir(QStringLiteral(SHOPSYS_BINARY_DIR "/bench/large-sets"))
                                   .entryInfoList({QStringLiteral("large-*.backup")}, QDir::Files, QDir::Time);
    if (kept.isEmpty())
        bench::fail(QStringLiteral("no large-*.backup in build/bench/large-sets: copy one made before the byte keys"));
    return kept.constFirst().absoluteFilePath();
}

// Letter-case variants over the whole of the set's period: goods ABC01
// (category Drinks), 饮料01 (category drinks) and XYZ02 (category DRINKS), a
// supplier and a customer BK1 spelled both ways on the documents; receipts,
// returns, deliveries and their returns (live and archived), till lines (some
// on promotion), direct receipts, transfers and hand-ins whose lines spell the
// codes and names in several ways.
void addCaseVariants(const bench::Cluster &cluster)
{
    cluster.psql(kDatabase, QStringLiteral(R"sql(
INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (990001, 'Drinks', 0);
INSERT INTO ghsda (code, name) VALUES ('BK1', 'ByteKeys Supply');
INSERT INTO khda (code, name) VALUES ('BK1', 'ByteKeys Customer');
INSERT INTO spda (code, name, lb, jldw, mainghs, jhj, lsj, sybz) VALUES
    ('ABC01', 'Cola', 'Drinks', '瓶', 'BK1', 2, 3.5, 1), ('饮料01', '茶', 'drinks', '瓶', 'bk1', 3, 4, 1),
    ('XYZ02', 'Juice', 'DRINKS', '瓶', 'bk1', 1, 2, 1);
UPDATE spkcda SET kcsl = 9 WHERE spcode IN ('ABC01', '饮料01', 'XYZ02');
CREATE TEMP TABLE v (n int, spcode text, spname text, jldw text);
INSERT INTO v VALUES (0, 'ABC01', 'Cola', '瓶'), (1, 'abc01', 'COLA', '瓶'), (2, 'Abc01', 'cola', '瓶'),
    (3, '饮料01', '茶', '瓶'), (4, 'xyz02', 'JUICE', '瓶'), (5, 'XYZ02', 'Juice', '瓶');
CREATE TEMP TABLE h AS
SELECT i, timestamp '2025-01-01' + (i % 700) * interval '1 day' AS kdrq,
       CASE WHEN i % 2 = 0 THEN 'BK1' ELSE 'bk1' END AS party
  FROM generate_series(1, 400) i;
DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['cgsh', 'cgth', 'xsch', 'xsth', 'sprk', 'ckdd'] LOOP
        EXECUTE format('ALTER TABLE %1$s001 DISABLE TRIGGER USER; ALTER TABLE %1$s002 DISABLE TRIGGER USER;'
                       'ALTER TABLE %1$s001bak DISABLE TRIGGER USER; ALTER TABLE %1$s002bak DISABLE TRIGGER USER', t);
    END LOOP;
END $$;
INSERT INTO cgsh001 (code, kdrq, ghs, zt) SELECT 'BKR' || i, kdrq, party, '审核入账' FROM h WHERE i % 4 <> 3;
INSERT INTO cgsh001bak (code, kdrq, ghs, zt) SELECT 'BKR' || i, kdrq, party, '审核入账' FROM h WHERE i % 4 = 3;
INSERT INTO cgth001 (code, kdrq, ghs, zt) SELECT 'BKT' || i, kdrq, party, '审核入账' FROM h WHERE i % 5 = 0;
INSERT INTO xsch001 (code, kdrq, kh, zt) SELECT 'BKX' || i, kdrq, party, '审核入账' FROM h WHERE i % 4 <> 3;
INSERT INTO xsch001bak (code, kdrq, kh, zt) SELECT 'BKX' || i, kdrq, party, '审核入账' FROM h WHERE i % 4 = 3;
INSERT INTO xsth001 (code, kdrq, kh, zt) SELECT 'BKY' || i, kdrq, party, '审核入账' FROM h WHERE i % 5 = 0;
INSERT INTO sprk001 (code, kdrq, ck, bz, zt)
SELECT 'BKS' || i, kdrq, CASE WHEN i % 2 = 0 THEN c.code ELSE lower(c.code) END,
       CASE WHEN i % 3 = 0 THEN 'Restock' ELSE 'RESTOCK' END, '审核入账'
  FROM h, (SELECT min(code) AS code FROM ckda) c;
INSERT INTO ckdd001 (code, kdrq, dcck, drck, zt)
SELECT 'BKD' || i, kdrq, c.code, c.code, '审核入账' FROM h, (SELECT min(code) AS code FROM ckda) c;
INSERT INTO cgsh002 (code, spcode, spname, jldw, sl, dj, sui, je)
SELECT 'BKR' || i, v.spcode, v.spname, v.jldw, 1 + v.n, 2, 0, 2 * (1 + v.n) FROM h, v WHERE i % 4 <> 3;
INSERT INTO cgsh002bak (code, spcode, spname, jldw, sl, dj, sui, je, id)
SELECT 'BKR' || i, v.spcode, v.spname, v.jldw, 1 + v.n, 2, 0, 2 * (1 + v.n), 20000000 + i * 10 + v.n
  FROM h, v WHERE i % 4 = 3;
INSERT INTO cgth002 (code, spcode, spname, jldw, sl, dj, sui, je)
SELECT 'BKT' || i, v.spcode, v.spname, v.jldw, 1, 2, 0, 2 FROM h, v WHERE i % 5 = 0;
INSERT INTO xsch002 (code, spcode, spname, jldw, sl, dj, sui, je, jhj)
SELECT CASE WHEN v.n = 2 THEN 'bkx' ELSE 'BKX' END || i, v.spcode, v.spname, v.jldw, 1 + v.n, 5, 0, 5 * (1 + v.n), 2
  FROM h, v WHERE i % 4 <> 3;
INSERT INTO xsch002bak (code, spcode, spname, jldw, sl, dj, sui, je, jhj, id)
SELECT 'BKX' || i, v.spcode, v.spname, v.jldw, 1 + v.n, 5, 0, 5 * (1 + v.n), 2, 20000000 + i * 10 + v.n
  FROM h, v WHERE i % 4 = 3;
INSERT INTO xsth002 (code, spcode, spname, jldw, sl, dj, sui, je, jhj)
SELECT 'BKY' || i, v.spcode, v.spname, v.jldw, 1, 5, 0, 5, NULL FROM h, v WHERE i % 5 = 0;
INSERT INTO sprk002 (code, spcode, spname, sl, jhj, je)
SELECT 'BKS' || i, v.spcode, v.spname, 1, 2, 2 FROM h, v;
INSERT INTO ckdd002 (code, spcode, spname, jldw, sl, jhj, je)
SELECT 'BKD' || i, v.spcode, v.spname, v.jldw, 1, 2, 2 FROM h, v;
DO $$
DECLARE t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['cgsh', 'cgth', 'xsch', 'xsth', 'sprk', 'ckdd'] LOOP
        EXECUTE format('ALTER TABLE %1$s001 ENABLE TRIGGER USER; ALTER TABLE %1$s002 ENABLE TRIGGER USER;'
                       'ALTER TABLE %1$s001bak ENABLE TRIGGER USER; ALTER TABLE %1$s002bak ENABLE TRIGGER USER', t);
    END LOOP;
END $$;
ALTER TABLE spxs_m DISABLE TRIGGER USER; ALTER TABLE spxs_s DISABLE TRIGGER USER;
INSERT INTO spxs_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd)
SELECT (SELECT min(code) FROM qyda), '99', '99' || lpad(i::text, 8, '0'),
       (SELECT max(xsrq) FROM spxs_s) - (i % 60) * interval '1 day', (SELECT min(skyid) FROM skyda), 0, 0, '09'
  FROM h;
INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj)
SELECT '99' || lpad(i::text, 8, '0'), v.spcode, 3.5, 1 + v.n, 3.5 * (1 + v.n), 100, 0,
       (SELECT max(xsrq) FROM spxs_s) - (i % 60) * interval '1 day', CASE WHEN i % 3 = 0 THEN '是' ELSE '否' END, 2
  FROM h, v;
ALTER TABLE spxs_m ENABLE TRIGGER USER; ALTER TABLE spxs_s ENABLE TRIGGER USER;
INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje)
SELECT (SELECT max(xsrq) FROM spxs_s) - (i % 60) * interval '1 day', k.skyid,
       CASE WHEN i % 2 = 0 THEN f.name ELSE lower(f.name) END, 10, 10
  FROM h, (SELECT min(skyid) AS skyid FROM skyda) k, (SELECT min(name) AS name FROM syfkfs) f;
ANALYZE;
)sql"));
}

// The new views in their own schema: the step's views, and the views over them
// as they are (their text read while they name the old ones).
void installNewViews(const bench::Cluster &cluster, const QSqlDatabase &db)
{
    QStringList unions;
    for (const QString &view : kUnionViews)
        unions << QStringLiteral("CREATE VIEW %1.%2 AS %3")
                      .arg(kNewSchema, view,
                           bench::scalar(db, QStringLiteral("SELECT pg_get_viewdef('public.%1'::regclass)").arg(view)));
    cluster.psql(kDatabase, QStringLiteral("CREATE SCHEMA %1; SET search_path = %1, public; %2 %3")
                                .arg(kNewSchema, upgradeStep(), unions.join(QStringLiteral(";\n")) + u';'));
}

struct Statement
{
    QString name;
    QString before;
    QString after;
    QString view;  // the view it reads, old or new by the search path
};

const server::ReportKind &kindOf(const QList<server::ReportKind> &kinds, const char *className)
{
    for (const server::ReportKind &k : kinds)
        if (k.className == QLatin1String(className))
            return k;
    bench::fail(QStringLiteral("no report kind ") + QLatin1String(className));
}

QString grouping(const QString &select, const QString &from, const QString &where, const QString &groupBy)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %4").arg(select, from, where, groupBy);
}

QString period(const char *column, const char *from, const char *to)
{
    return QStringLiteral("%1 >= '%2' AND %1 <= '%3 23:59:59'")
        .arg(QLatin1String(column), QLatin1String(from), QLatin1String(to));
}

QList<Statement> statements()
{
    QList<Statement> list;
    // A view's rows under a condition; the same text reads the old or the new
    // view by the search path.
    const auto view = [&list](const char *name, const char *from, const QString &whole, const QString &partial) {
        const QString all = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(from));
        const QString some = all + QStringLiteral(" WHERE ") + partial;
        list.append({QLatin1String(name) + QStringLiteral(" whole"),
                     whole.isEmpty() ? all : all + QStringLiteral(" WHERE ") + whole, QString(), QLatin1String(from)});
        list.append({QLatin1String(name) + QStringLiteral(" partial"), some, QString(), QLatin1String(from)});
    };
    const QString trade = period("kdrq", "2000-01-01", "2030-12-31");
    const QString tradePart = period("kdrq", "2025-03-01", "2026-02-28");
    const QString till = period("xsrq", "2000-01-01", "2030-12-31");
    const QString tillPart = QStringLiteral("xsrq >= (SELECT max(xsrq) FROM spxs_s) - interval '20 days'");
    view("cgshmx_v", "cgshmx_v", trade,
         tradePart
             + QStringLiteral(" AND spname LIKE '%' AND (spcode LIKE '1%' OR barcode LIKE '1%'"
                              " OR spcode LIKE 'abc%' OR barcode LIKE 'abc%')"));
    view("ghsghcx_v", "ghsghcx_v", trade,
         tradePart
             + QStringLiteral(" AND (spcode LIKE 'ab%' OR spcode LIKE '1%') AND spname LIKE '%'"
                              " AND (ghscode LIKE 'bk%' OR ghscode LIKE '1%')"));
    view("xschmx_v", "xschmx_v", trade,
         tradePart + QStringLiteral(" AND spname LIKE '%' AND (spcode LIKE 'aBc%' OR barcode LIKE 'aBc%')"));
    view("khxshz_v", "khxshz_v", trade, tradePart + QStringLiteral(" AND khcode LIKE 'bk%' AND spcode LIKE 'X%'"));
    view("khlbxs_v", "khlbxs_v", trade, tradePart + QStringLiteral(" AND khcode LIKE 'Bk%'"));
    view("lbkchz_v", "lbkchz_v", QString(), QStringLiteral("code LIKE '0%' AND lb LIKE 'd%'"));
    view("ckddhz_v1", "ckddhz_v1", trade, tradePart + QStringLiteral(" AND spcode LIKE 'abc%'"));
    view("sprkhz_v1", "sprkhz_v1", trade, tradePart + QStringLiteral(" AND bz LIKE 'restock'"));
    view("ghsxscx_v", "ghsxscx_v", till, tillPart + QStringLiteral(" AND ghscode = 'bk1'"));
    view("cxspxscx_v", "cxspxscx_v", till,
         tillPart + QStringLiteral(" AND (spcode LIKE 'x%' OR barcode LIKE 'x%') AND name LIKE '%'"));
    view("syyjkcx_v", "syyjkcx_v", period("jkrq", "2000-01-01", "2030-12-31"),
         QStringLiteral("jkrq >= (SELECT max(xsrq) FROM spxs_s) - interval '20 days' AND syy LIKE '%'"));

    // The windows that group a view's rows again: the old text beside the window's own.
    const auto window = [&list](const char *name, const server::ReportQuery &query, const char *from,
                                const QString &oldSelect, const QString &oldGroupBy,
                                const QList<QPair<const char *, QString>> &conditions) {
        for (const auto &[label, where] : conditions)
            list.append({QLatin1String(name) + u' ' + QLatin1String(label),
                         grouping(oldSelect, QLatin1String(from), where, oldGroupBy),
                         grouping(query.select, QLatin1String(from), where, query.groupBy), QLatin1String(from)});
    };
    const server::ReportKind &khxshz = kindOf(server::reportKinds(), "Tkhxshz");
    window("Tkhxshz", khxshz.summary, "khxshz_v", QStringLiteral("spcode, spname, sum(sl) AS sl, sum(je) AS je"),
           QStringLiteral("spcode, spname"),
           {{"whole", trade}, {"partial", tradePart + QStringLiteral(" AND khcode LIKE 'bk%' AND spname LIKE 'c%'")}});
    window("Tkhxshz detail", khxshz.detail, "khxshz_v",
           QStringLiteral("kdrq, khcode, khname, spcode, spname, dj, sum(sl) AS sl, sum(je) AS je"),
           QStringLiteral("kdrq, khcode, khname, spcode, spname, dj"),
           {{"abc01", trade + QStringLiteral(" AND spcode = 'abc01'")},
            {"abc01 partial", tradePart + QStringLiteral(" AND spcode = 'ABC01' AND khcode LIKE 'BK%'")}});
    const server::ReportKind &pfsdxscx = kindOf(server::reportWindowKinds(), "Tpfsdxscx");
    window(
        "Tpfsdxscx", pfsdxscx.summary, "xschmx_v",
        QStringLiteral("spcode, spname, jldw, bzgg, lb, sum(sl) AS sl, sum(je) AS je"),
        QStringLiteral("spcode, spname, jldw, bzgg, lb"),
        {{"whole", trade},
         {"partial", tradePart + QStringLiteral(" AND spname LIKE '%' AND (spcode LIKE 'a%' OR barcode LIKE 'a%')")}});
    window("Tpfsdxscx detail", pfsdxscx.detail, "xschmx_v",
           QStringLiteral("kdrq, spcode, spname, dj, sui, sum(sl) AS sl, sum(je) AS je"),
           QStringLiteral("kdrq, spcode, spname, dj, sui"),
           {{"abc01", trade + QStringLiteral(" AND spcode = 'Abc01'")}});
    window("Tghsxscx detail", kindOf(retail::retailReportKinds(), "Tghsxscx").detail, "ghsxscx_v",
           QStringLiteral("spcode, spname, dj, jhj, sum(sl) AS sl, sum(je) AS je, sum(zkje) AS zkje, "
                          "sum(jhje) AS jhje, sum(mlje) AS mlje"),
           QStringLiteral("spcode, spname, dj, jhj"),
           {{"bk1", till + QStringLiteral(" AND ghscode = 'bk1'")},
            {"largest supplier", till
                                     + QStringLiteral(" AND ghscode = (SELECT mainghs FROM spda GROUP BY mainghs"
                                                      " ORDER BY count(*) DESC, mainghs LIMIT 1)")}});
    return list;
}

// Writes a statement's rows into the table `table` under a search path; returns seconds.
double intoTable(const QSqlDatabase &db, const QString &searchPath, const QString &table, const QString &statement)
{
    bench::exec(db, QStringLiteral("SET search_path = ") + searchPath);
    bench::exec(db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.") + table);
    const double s = bench::seconds(
        [&] { bench::exec(db, QStringLiteral("CREATE TEMP TABLE %1 AS %2").arg(table, statement)); });
    bench::exec(db, QStringLiteral("SET search_path = public"));
    return s;
}

int count(const QSqlDatabase &db, const QString &sql) { return bench::scalar(db, sql).toInt(); }

// A view's text with the texts of every view under it, as the search path
// resolves them: equal under the old and the new path when the steps left it
// as it was (a view they took back reads as before).
QString definition(const QSqlDatabase &db, const QString &searchPath, const QString &view)
{
    bench::exec(db, QStringLiteral("SET search_path = ") + searchPath);
    const QString text = bench::scalar(db, QStringLiteral(R"sql(
WITH RECURSIVE under(oid) AS (
    SELECT '%1'::regclass::oid
    UNION
    SELECT d.refobjid FROM under u
      JOIN pg_rewrite r ON r.ev_class = u.oid
      JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = r.oid
      JOIN pg_class c ON c.oid = d.refobjid AND c.relkind = 'v'
     WHERE d.refobjid <> u.oid)
SELECT string_agg(c.relname || ': ' || pg_get_viewdef(c.oid), E'\n' ORDER BY c.relname)
  FROM under JOIN pg_class c ON c.oid = under.oid)sql")
                                               .arg(view));
    bench::exec(db, QStringLiteral("SET search_path = public"));
    return text;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        const QString backup = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultBackup();
        bench::Cluster cluster;
        cluster.createDatabase(kDatabase);
        bench::run(QStringLiteral("pg_restore"),
                   cluster.client()
                       + QStringList{"--no-owner", "--no-acl", "--exit-on-error", "-j",
                                     QString::number(std::clamp(QThread::idealThreadCount() / 2, 1, 4)), "-d",
                                     kDatabase, backup});
        QSqlDatabase db = cluster.open(kDatabase, QStringLiteral("bench"));
        if (bench::scalar(db, QStringLiteral("SELECT pg_get_viewdef('cgshmx_v1'::regclass) LIKE '%COLLATE \"C\"%'"))
            == QLatin1String("true"))
            bench::fail(backup + QStringLiteral(" already groups by byte keys: give a backup made before"));
        bench::addReceiptLines(cluster, kDatabase);
        addCaseVariants(cluster);
        installNewViews(cluster, db);
        bench::exec(db, QStringLiteral("SET jit = off"));  // as the programs' connections run
        std::printf("backup %s, %s receipt lines, %s till lines, load %s\n", qPrintable(QFileInfo(backup).fileName()),
                    qPrintable(bench::scalar(db, QStringLiteral("SELECT (SELECT count(*) FROM cgsh002) + "
                                                                "(SELECT count(*) FROM cgsh002bak)"))),
                    qPrintable(bench::scalar(db, QStringLiteral("SELECT count(*) FROM spxs_s"))), qPrintable([] {
                        QFile f(QStringLiteral("/proc/loadavg"));
                        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2)
                                                           : QStringLiteral("?");
                    }()));
        std::printf("%-32s %9s %9s %9s %9s %7s %7s %8s\n", "statement", "rows", "old best", "new best", "ratio",
                    "old-new", "new-old", "spelling");
        double worst = 0;
        bool equal = true;
        const QString oldPath = QStringLiteral("public");
        const QString newPath = kNewSchema + QStringLiteral(", public");
        for (const Statement &s : statements()) {
            const QString after = s.after.isEmpty() ? s.before : s.after;
            // The best of a few runs each, old and new taking turns, so that a
            // burst of load on the shared machine does not decide the figure.
            double before = 0, now = 0;
            for (int run = 0; run < kRuns; ++run) {
                const double b = intoTable(db, oldPath, QStringLiteral("bk_old"), s.before);
                const double n = intoTable(db, newPath, QStringLiteral("bk_new"), after);
                before = run == 0 ? b : std::min(before, b);
                now = run == 0 ? n : std::min(now, n);
            }
            const int rows = count(db, QStringLiteral("SELECT count(*) FROM bk_old"));
            const int missing = count(db,
                                      QStringLiteral("SELECT count(*) FROM (TABLE bk_old EXCEPT ALL TABLE bk_new) x"));
            const int extra = count(db,
                                    QStringLiteral("SELECT count(*) FROM (TABLE bk_new EXCEPT ALL TABLE bk_old) x"));
            const int spelling = count(db,
                                       QStringLiteral("SELECT count(*) FROM (SELECT o::text FROM bk_old o EXCEPT ALL"
                                                      " SELECT n::text FROM bk_new n) x"));
            const double ratio = now / std::max(before, 1e-6);
            // A statement the steps left as it was times the same work twice:
            // its ratio is the machine's noise, shown but not counted.
            const bool same = after == s.before && definition(db, oldPath, s.view) == definition(db, newPath, s.view);
            if (before >= kRatioFloor && !same)
                worst = std::max(worst, ratio);
            equal = equal && missing == 0 && extra == 0;
            std::printf("%-32s %9d %9.3f %9.3f %9.2f %7d %7d %8d%s\n", qPrintable(s.name), rows, before, now, ratio,
                        missing, extra, spelling, same ? "  unchanged" : "");
        }
        std::printf("%s\n",
                    equal ? "every statement equal to the old one" : "SOME STATEMENTS DIFFER FROM THE OLD ONES");
        std::printf("ratio: %.2f (target %.0f)\n", worst, kTargetRatio);
        return equal ? 0 : 1;
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "bench_bytekeys: %s\n", qPrintable(f.what));
        return 1;
    }
}
