// Support code for the benchmarks, not a benchmark itself: the programs that
// use it print their own figures and their closing `ratio:` line.
#include "LargeSet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace bench {

namespace {

// Raise when the way the set is built or kept changes, so old backups are not used.
constexpr int kRecipe = 1;

const QString kDemoFolder = QStringLiteral(SHOPSYS_SOURCE_DIR "/database/demo");
const QString kKeepFolder = QStringLiteral(SHOPSYS_BINARY_DIR "/bench/large-sets");

// Names a backup by what shapes its contents, so a stale one is simply not found. It reads the
// source files on each call and fails if one cannot be opened.
QString key(const LargeSetSize &size)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QStringLiteral("recipe %1 goods %2 lines %3 scale %4 seed %5 as of %6")
                     .arg(kRecipe)
                     .arg(size.goods)
                     .arg(size.saleLines)
                     .arg(size.scale)
                     .arg(size.seed)
                     .arg(size.asOf)
                     .toUtf8());
    QStringList files{QStringLiteral(SHOPSYS_ACCOUNTSET_SQL), QStringLiteral(SHOPSYS_TEMPLATE_SETTINGS_SQL)};
    // Sorted by name, because the hash depends on the order of the files and a folder's own order
    // can differ between machines.
    const QStringList demo = QDir(kDemoFolder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : demo)
        files << kDemoFolder + u'/' + name;
    for (const QString &path : std::as_const(files)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1 (build the project first)").arg(path));
        // Only the bare file name goes in, so the same sources in another checkout folder give the
        // same key, while a renamed file gives a new one.
        hash.addData(QFileInfo(path).fileName().toUtf8());
        hash.addData(f.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// Half the processor's threads, held between 1 and 4: 1 thread gives 0, raised to 1; 6 give 3; 16
// give 8, cut to 4.
QString workers() { return QString::number(qBound(1, QThread::idealThreadCount() / 2, 4)); }

}  // namespace

QString largeSetBackup(const LargeSetSize &size)
{
    return kKeepFolder + QStringLiteral("/large-%1.backup").arg(key(size));
}

void generateLargeSet(const Cluster &cluster, const QString &database, const LargeSetSize &size)
{
    cluster.createDatabase(database);
    // The empty account set brings the tables that demo.sql then fills, so this has to come first.
    run(QStringLiteral("pg_restore"), cluster.client()
                                          + QStringList{"--no-owner", "--no-acl", "--exit-on-error", "-d", database,
                                                        QStringLiteral(SHOPSYS_EMPTY_BACKUP)});
    cluster.psqlFile(database, kDemoFolder + QStringLiteral("/demo.sql"),
                     {QStringLiteral("seed=%1").arg(size.seed), QStringLiteral("scale=%1").arg(size.scale),
                      QStringLiteral("as_of=%1").arg(size.asOf), QStringLiteral("goods=%1").arg(size.goods),
                      QStringLiteral("sale_lines=%1").arg(size.saleLines)});
    // VACUUM cannot run inside a transaction block, and psql sends several statements in one
    // string as one transaction, so it needs a call of its own.
    cluster.psql(database, QStringLiteral("VACUUM ANALYZE"));
}

void keepLargeSet(const Cluster &cluster, const QString &database, const LargeSetSize &size)
{
    const QString backup = largeSetBackup(size);
    if (QFileInfo::exists(backup))
        return;
    QDir().mkpath(kKeepFolder);
    // Written beside and renamed, so a broken run never leaves a half backup
    // that a later run would take for whole.
    const QString part = backup + QStringLiteral(".part");
    run(QStringLiteral("pg_dump"),
        cluster.client()
            + QStringList{"--format=custom", "--compress=1", "--no-owner", "--no-acl", "-f", part, database});
    // QFile::rename does not replace an existing file, so a backup that another run finished since
    // the check above has to go first.
    QFile::remove(backup);
    if (!QFile::rename(part, backup))
        fail(QStringLiteral("cannot keep %1").arg(backup));
    // Backups of older sources are of no more use.
    const QFileInfoList old = QDir(kKeepFolder).entryInfoList({QStringLiteral("large-*.backup")}, QDir::Files);
    // The pattern matches sets of every size, so keeping one size also removes the backups of
    // others. A .part file does not match it.
    for (const QFileInfo &file : old) {
        if (file.absoluteFilePath() != QFileInfo(backup).absoluteFilePath())
            QFile::remove(file.absoluteFilePath());
    }
}

QString keptLargeSet(const LargeSetSize &size)
{
    const QString backup = largeSetBackup(size);
    if (!QFileInfo::exists(backup)) {
        // On the error stream: scripts read the path from the output.
        std::fprintf(stderr, "building the large account set once (it is kept in %s)\n", qPrintable(kKeepFolder));
        // This cluster lives only to the end of the block; the backup file outlasts it.
        const Cluster cluster;
        generateLargeSet(cluster, QStringLiteral("large"), size);
        keepLargeSet(cluster, QStringLiteral("large"), size);
    }
    return backup;
}

bool restoreLargeSet(const Cluster &cluster, const QString &database, const LargeSetSize &size)
{
    const QString backup = largeSetBackup(size);
    if (!QFileInfo::exists(backup)) {
        std::printf("building the large account set once (it is kept in %s)\n", qPrintable(kKeepFolder));
        std::fflush(stdout);
        // The freshly generated database is used as it stands and also saved, which spares this
        // run a restore.
        generateLargeSet(cluster, database, size);
        keepLargeSet(cluster, database, size);
        return true;
    }
    cluster.createDatabase(database);
    // Parallel jobs (-j) need an archive in custom or directory format, which is why keepLargeSet
    // dumps with --format=custom.
    run(QStringLiteral("pg_restore"),
        cluster.client()
            + QStringList{"--no-owner", "--no-acl", "--exit-on-error", "-j", workers(), "-d", database, backup});
    // Gathers planner statistics for the restored tables, so that statements timed later are
    // planned from the real row counts. The generated path has this from its VACUUM ANALYZE.
    cluster.psql(database, QStringLiteral("ANALYZE"));
    return false;
}

void addReceiptLines(const Cluster &cluster, const QString &database, int heads)
{
    // psql sends the whole text as one request, which the server runs as one transaction. If an
    // insert fails, the disabling of the triggers is rolled back with it.
    cluster.psql(database, receiptLinesSql(heads));
}

QString receiptLinesSql(int heads)
{
    return QStringLiteral(
               "ALTER TABLE cgsh001 DISABLE TRIGGER USER; ALTER TABLE cgsh002 DISABLE TRIGGER USER;"
               "ALTER TABLE cgsh001bak DISABLE TRIGGER USER; ALTER TABLE cgsh002bak DISABLE TRIGGER USER;"
               "CREATE TEMP TABLE g AS SELECT row_number() OVER (ORDER BY code) AS n, code, name FROM spda;"
               "INSERT INTO cgsh001 (code, kdrq, ghs, zt) SELECT 'B' || i, timestamp '2026-01-01' + i * "
               "interval '7 minutes', (SELECT min(code) FROM ghsda), '审核入账' FROM generate_series(1, %1) i;"
               "INSERT INTO cgsh001bak (code, kdrq, ghs, zt) SELECT 'A' || i, timestamp '2025-01-01' + i * "
               "interval '7 minutes', (SELECT min(code) FROM ghsda), '审核入账' FROM generate_series(1, %1) i;"
               "INSERT INTO cgsh002 (code, spcode, spname, sl, dj, je) SELECT 'B' || i, g.code, g.name, 1, 2, 2"
               " FROM generate_series(1, %1) i CROSS JOIN generate_series(1, 25) j"
               " JOIN g ON g.n = 1 + (i::bigint * 25 + j) * 7919 % 200000;"
               "INSERT INTO cgsh002bak (code, spcode, spname, sl, dj, je, id) SELECT 'A' || i, g.code, g.name, 1, "
               "2, 2, 10000000 + i * 25 + j FROM generate_series(1, %1) i CROSS JOIN generate_series(1, 25) j"
               " JOIN g ON g.n = 1 + (i::bigint * 25 + j) * 7919 % 200000;"
               "ALTER TABLE cgsh001 ENABLE TRIGGER USER; ALTER TABLE cgsh002 ENABLE TRIGGER USER;"
               "ALTER TABLE cgsh001bak ENABLE TRIGGER USER; ALTER TABLE cgsh002bak ENABLE TRIGGER USER;"
               "ANALYZE;")
        .arg(heads);
}

}  // namespace bench
