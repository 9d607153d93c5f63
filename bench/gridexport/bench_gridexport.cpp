// Exporting a grid of 200,000 goods to an .xlsx file, the way a window's Excel
// command does it: a query model read page by page through the grid, the shown
// texts written with number columns as numbers. Target: under 5 seconds.
// Lower bound: the bare fetch of the same rows plus writing the same cells
// straight with libxlsxwriter; the bare fetch alone is printed beside it.
#include <xlsxwriter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "platform/GridPrintExport.h"

using namespace bench;

namespace {

constexpr int kGoods = 200000;
constexpr double kTargetMs = 5000;
constexpr double kTargetRatio = 2;

const char *const kSelect = "SELECT code, name, lb, jldw, barcode, jhj, lsj, hyj, pfj, bz FROM spda ORDER BY code";
constexpr int kColumns = 10;
constexpr int kFirstNumber = 5;  // jhj .. pfj are amounts

// Amount columns are right-aligned, as the data grid shows them.
class GoodsColumns : public QIdentityProxyModel
{
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(
                (index.column() >= kFirstNumber && index.column() < kFirstNumber + 4 ? Qt::AlignRight : Qt::AlignLeft)
                | Qt::AlignVCenter);
        return QIdentityProxyModel::data(index, role);
    }
};

double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

double bareFetch(const QSqlDatabase &db, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kSelect)))
        fail(q.lastError().text());
    qint64 total = 0;
    while (q.next())
        for (int c = 0; c < kColumns; ++c)
            total += q.value(c).toString().size();
    *bytes = total;
    return elapsedMs(timer);
}

double bareFetchAndWrite(const QSqlDatabase &db, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kSelect)))
        fail(q.lastError().text());
    const QSqlRecord record = q.record();
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), record.fieldName(c).toUtf8().constData(), nullptr);
    lxw_row_t row = 1;
    while (q.next()) {
        for (int c = 0; c < kColumns; ++c) {
            const QString text = q.value(c).toString();
            if (c >= kFirstNumber && c < kFirstNumber + 4)
                worksheet_write_number(sheet, row, lxw_col_t(c), text.toDouble(), nullptr);
            else if (!text.isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
        ++row;
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        fail("cannot write " + fileName);
    return elapsedMs(timer);
}

double gridExport(const QSqlDatabase &db, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQueryModel query;
    query.setQuery(QString::fromLatin1(kSelect), db);
    if (query.lastError().isValid())
        fail(query.lastError().text());
    GoodsColumns columns;
    columns.setSourceModel(&query);
    QTableView view;
    view.setModel(&columns);
    platform::GridPrintOptions options;
    options.title = QStringLiteral("货品档案表");
    QString error;
    if (!platform::GridPrintExport::writeFile(&view, platform::GridPrintExport::Format::Excel, fileName, options,
                                              &error))
        fail(error);
    if (query.rowCount() != kGoods)
        fail(QStringLiteral("exported %1 rows").arg(query.rowCount()));
    return elapsedMs(timer);
}

void benchmark()
{
    Cluster cluster(Durability::Safe);
    cluster.createDatabase("bench");
    cluster.psqlFile("bench", SHOPSYS_ACCOUNTSET_SQL);

    QSqlDatabase db = cluster.open("bench", "bench");
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QElapsedTimer timer;
    timer.start();
    exec(db, "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING");
    exec(db, QStringLiteral("INSERT INTO spda (code, name, lb, jldw, barcode, jhj, lsj, hyj, pfj, bz) "
                            "SELECT 'P' || lpad(i::text, 6, '0'), '货品' || i, '类别档案', '个', "
                            "'690' || lpad(i::text, 10, '0'), (i % 1000) / 10.0, (i % 1000) / 8.0, "
                            "(i % 1000) / 9.0, (i % 1000) * 1.5, CASE WHEN i % 7 = 0 THEN '备注, \"引号\"' ELSE '' END "
                            "FROM generate_series(1, %1) AS i")
                 .arg(kGoods));
    exec(db, "ANALYZE spda");
    std::printf("goods generated            %8.1f ms\n", elapsedMs(timer));

    QTemporaryDir dir;
    qint64 bytes = 0;
    bareFetch(db, &bytes);  // warm-up: the table in the server's cache
    const double fetchMs = bareFetch(db, &bytes);
    const QString bareFile = dir.filePath(QStringLiteral("bare.xlsx"));
    const double bareMs = bareFetchAndWrite(db, bareFile);
    const QString gridFile = dir.filePath(QStringLiteral("grid.xlsx"));
    const double exportMs = gridExport(db, gridFile);

    std::printf("rows                       %8d\n", kGoods);
    std::printf("bare fetch                 %8.1f ms  (%lld characters)\n", fetchMs, static_cast<long long>(bytes));
    std::printf("bare fetch + bare xlsx     %8.1f ms  (%lld bytes)\n", bareMs,
                static_cast<long long>(QFileInfo(bareFile).size()));
    std::printf("grid export to xlsx        %8.1f ms  (%lld bytes; target < %.0f ms: %s)\n", exportMs,
                static_cast<long long>(QFileInfo(gridFile).size()), kTargetMs, exportMs < kTargetMs ? "met" : "MISSED");
    std::printf("grid export / bare fetch   %8.2f\n", fetchMs > 0 ? exportMs / fetchMs : 0.0);
    std::printf("ratio: %.2f (target %.0f)\n", bareMs > 0 ? exportMs / bareMs : 0.0, kTargetRatio);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    QSqlDatabase::removeDatabase("bench");
    return 0;
}
