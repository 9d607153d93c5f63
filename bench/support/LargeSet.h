#pragma once

#include <QString>

#include "BenchCluster.h"

// The large generated account set that benchmarks run against (by default
// 200,000 goods, 1,000,000 till sale lines and the documents of scale 170).
// Generating it takes minutes, so it is built once and kept in the build tree
// as a backup, keyed by a hash of everything that shapes it: the schema, the
// template settings, the generator's sources and the sizes. A changed source
// gives a new key, and the next benchmark builds the set again.
namespace bench {

struct LargeSetSize
{
    int goods = 200000;
    int saleLines = 1000000;
    int scale = 170;
    int seed = 1;
    QString asOf = QStringLiteral("2026-11-30");
};

// The kept backup for these sizes (it may not exist yet).
QString largeSetBackup(const LargeSetSize &size = {});

// Runs the generator into `database` (made from the empty account set) in `cluster`.
void generateLargeSet(const Cluster &cluster, const QString &database, const LargeSetSize &size = {});

// Keeps `database`, generated with these sizes, as the backup, unless one exists.
void keepLargeSet(const Cluster &cluster, const QString &database, const LargeSetSize &size = {});

// The kept backup for these sizes, generated in a private cluster and kept first
// when there is none.
QString keptLargeSet(const LargeSetSize &size = {});

// The large set restored as a new database `database` in `cluster`: restored from
// the kept backup, or generated and kept first when there is none. Returns
// whether it had to be generated.
bool restoreLargeSet(const Cluster &cluster, const QString &database, const LargeSetSize &size = {});

// Adds 1,000,000 approved receipt lines to the large set in `database`, half
// live and half archived (`heads` receipts a side of 25 lines each) over its
// goods, all of its first supplier; the header totals are left as they are
// (the lines are what the reports read).
void addReceiptLines(const Cluster &cluster, const QString &database, int heads = 20000);
// The statements addReceiptLines runs, for a database outside a private cluster;
// they disable the tables' triggers for the inserts, so they need the tables' owner.
QString receiptLinesSql(int heads = 20000);

}  // namespace bench
