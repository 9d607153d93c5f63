// A data grid with a screen reader on: a client that has read every cell of a
// grid shaped as the goods list (1,500 rows of 22 columns, 33,000 cells)
// through the accessibility interfaces (the grid's table keeps one for every
// cell it was asked for, following its row), then a row inserted (增加),
// the new row dropped again (Escape) and the rows read again, beside the same
// three steps with no reader. Runs in a private cluster.
//
// Offscreen, Qt's accessibility is never active and the view tells the grid's
// table of no model change: the benchmark then tells it itself, as the view
// does with a reader on, so the table's handling of each change is measured,
// and it says so; what it cannot measure there is the bridge's own work. On a
// display with an accessibility bus (QT_QPA_PLATFORM=xcb,
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) Qt's AT-SPI bridge runs as it does for a
// screen reader, and the view tells the table itself.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/BenchCluster.h"
#include "platform/DataGrid.h"

using namespace bench;

namespace {

constexpr int kRows = 1500;
constexpr int kColumns = 22;
constexpr int kRuns = 9;

// What a reader does: every cell's interface asked for and its text read.
int readEveryCell(QWidget *grid)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    if (!table)
        fail(QStringLiteral("the grid has no accessibility interface"));
    int cells = 0;
    const int children = table->childCount();
    for (int i = 0; i < children; ++i) {
        QAccessibleInterface *child = table->child(i);
        if (child && child->role() == QAccessible::Cell) {
            child->text(QAccessible::Name);
            ++cells;
        }
    }
    return cells;
}

void settle() { QCoreApplication::processEvents(); }

struct Steps
{
    double insert = 0;
    double drop = 0;
    double reread = 0;
    double total() const { return insert + drop + reread; }
};

Steps measure(const QSqlDatabase &db, bool reader)
{
    platform::Dataset ds(db, "goods");
    ds.setSort("code");
    platform::DataGrid grid;
    QList<platform::GridColumn> columns{platform::GridColumn("code", "编码", 80)};
    for (int c = 1; c < kColumns; ++c)
        columns.append(platform::GridColumn(QStringLiteral("c%1").arg(c), QStringLiteral("列%1").arg(c), 70));
    grid.setColumns(columns);
    grid.setDataset(&ds);
    if (!ds.open())
        fail(ds.lastError().text());
    grid.resize(900, 600);
    grid.show();
    settle();

    // With accessibility off the view sends no notices; the table is told of
    // each change here instead, as the view would tell it.
    int told = 0;
    if (reader) {
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(&grid)->tableInterface();
        auto tell = [table, &grid, &told](QAccessibleTableModelChangeEvent::ModelChangeType type, int first, int last) {
            if (QAccessible::isActive())
                return;  // the view tells it
            ++told;
            QAccessibleTableModelChangeEvent event(&grid, type);
            event.setFirstRow(first);
            event.setLastRow(last);
            table->modelChange(&event);
        };
        const QAbstractItemModel *model = grid.model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &grid, [tell](const QModelIndex &, int f, int l) {
            tell(QAccessibleTableModelChangeEvent::RowsInserted, f, l);
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &grid, [tell](const QModelIndex &, int f, int l) {
            tell(QAccessibleTableModelChangeEvent::RowsRemoved, f, l);
        });
        QObject::connect(model, &QAbstractItemModel::modelReset, &grid,
                         [tell] { tell(QAccessibleTableModelChangeEvent::ModelReset, -1, -1); });
    }

    std::vector<double> inserts, drops, rereads;
    int cells = 0;
    // A reader outside the process (an AT-SPI client on the bus) reads the
    // grid before the first step; the benchmark waits until the file named
    // by BENCH_READER_DONE exists.
    const QString readerDone = qEnvironmentVariable("BENCH_READER_DONE");
    if (reader && !readerDone.isEmpty()) {
        std::printf("waiting for the reader (pid %lld)\n", QCoreApplication::applicationPid());
        std::fflush(stdout);
        while (!QFile::exists(readerDone)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
    }
    for (int run = 0; run < kRuns; ++run) {
        if (reader && readerDone.isEmpty())
            cells = readEveryCell(&grid);
        grid.setCurrentIndex(grid.model()->index(kRows / 2, 0));
        inserts.push_back(milliseconds([&] {
            if (!grid.insertRow())
                fail(QStringLiteral("insert refused"));
            settle();
        }));
        if (reader && readerDone.isEmpty())
            readEveryCell(&grid);
        drops.push_back(milliseconds([&] {
            ds.cancel();
            settle();
        }));
        if (reader && readerDone.isEmpty())
            readEveryCell(&grid);
        rereads.push_back(milliseconds([&] {
            if (!ds.refresh())
                fail(ds.lastError().text());
            settle();
        }));
    }
    if (reader) {
        std::printf("reader read %d cells before each step; accessibility %s on %s\n", cells,
                    QAccessible::isActive() ? "active" : "not active", qPrintable(QGuiApplication::platformName()));
        if (told)
            std::printf(
                "no accessibility bridge: the table was told of %d changes by the benchmark, as the view "
                "tells it; a bridge's own work is not in these figures\n",
                told);
    }
    return {median(inserts), median(drops), median(rereads)};
}

void benchmark()
{
    Cluster cluster;
    cluster.createDatabase("bench");
    {
        QSqlDatabase db = cluster.open("bench", "bench");
        QStringList definitions{"code text PRIMARY KEY"}, values{"lpad(i::text, 8, '0')"};
        for (int c = 1; c < kColumns; ++c) {
            definitions << QStringLiteral("c%1 text").arg(c);
            values << QStringLiteral("'值' || (i * %1 % 9973)").arg(c + 1);
        }
        exec(db, QStringLiteral("CREATE TABLE goods (%1)").arg(definitions.join(", ")));
        exec(db, QStringLiteral("INSERT INTO goods SELECT %1 FROM generate_series(1, %2) AS i")
                     .arg(values.join(", "))
                     .arg(kRows));

        std::printf("data grid of %d rows x %d columns (%d cells), median of %d runs\n", kRows, kColumns,
                    kRows * kColumns, kRuns);
        const Steps bare = measure(db, false);
        const Steps read = measure(db, true);
        auto line = [](const char *what, double without, double with) {
            std::printf("%-28s no reader %9.2f ms   reader %9.2f ms   ratio %6.2f\n", what, without, with,
                        with / without);
        };
        line("insert a row (增加)", bare.insert, read.insert);
        line("drop the new row (Escape)", bare.drop, read.drop);
        line("read the rows again", bare.reread, read.reread);
        std::printf("ratio: %.2f (target 2)\n", read.total() / bare.total());
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_grid_accessibility: %s\n", qPrintable(failure.what));
        return 1;
    }
    return 0;
}
