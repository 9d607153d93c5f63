// The goods archive of the large generated set (200,000 goods, 1,000,000 till
// sale lines): the goods list opening, a header sort, a column filter, saving
// one edited goods item and 增加 with its generated code; the goods query with
// empty filters at the root, a code prefix, a pinyin fragment, a name pattern
// and a leaf category; each under 1 second. Lower bound: the bare SQL of the
// same rows fetched to the client. Then a merge of two goods in the large set,
// well inside the 15-second statement limit. Run by hand; the last line is the
// query with empty filters against the bare fetch of every goods item.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "bench/support/LargeSet.h"
#include "platform/MessageBox.h"
#include "server/common/AppContext.h"
#include "server/master/ArchiveEditDialog.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/ArchiveQueryForm.h"
#include "server/master/Modal.h"

namespace {

constexpr double kTarget = 1.0;
constexpr double kMergeTarget = 15.0;
constexpr double kTargetRatio = 1.0;

void figure(const char *what, double s, double target = kTarget)
{
    std::printf("%-44s %8.3f s (target < %.0f s)%s\n", what, s, target, s < target ? "" : "  TOO SLOW");
}

double bare(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {})
{
    return bench::seconds([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(u':' + it.key(), it.value());
        if (!q.exec())
            bench::fail(q.lastError().text());
        // The record is built once: asking for it per cell costs more than the fetch.
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                q.value(c);
    });
}

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
    QApplication app(argc, argv);
    try {
        QTemporaryDir settings;
        qputenv("SHOPSYS_SETTINGS_DIR", settings.path().toUtf8());
        bench::Cluster cluster;
        bench::restoreLargeSet(cluster, QStringLiteral("bench"));
        // The context closes and removes the connection when it goes: made first, it goes last.
        AppContext context;
        QSqlDatabase db = cluster.open(QStringLiteral("bench"), AppContext::connectionName());
        double emptyAtRoot = 0;
        double emptyAtRootBare = 1;
        // Every window and query on the connection goes before the connection does.
        {
            QSqlQuery count(QStringLiteral("SELECT count(*) FROM spda"), db);
            count.next();
            std::printf("goods: %d\n", count.value(0).toInt());
            platform::MessageBox::setAnswerer([](const platform::MessageRequest &r) {
                std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
                return QMessageBox::Yes;
            });

            const QString columns = QStringLiteral(
                "code, name, lb, jldw, bzgg, barcode, cd, mainghs, jhj, suilu, wsjj, "
                "lsj, hyj, pfj, jqj, cxj, cxbz, sybz, zhsp, kcsx, kcxx, bz");
            const double bareAll = bare(db, QStringLiteral("SELECT %1 FROM spda ORDER BY code").arg(columns));
            std::printf("%-44s %8.3f s\n", "bare fetch of every goods item", bareAll);

            ArchiveListForm *list = nullptr;
            figure("open the goods list", bench::seconds([&] {
                       list = new ArchiveListForm(QStringLiteral("Tspdawh"), context);
                       list->show();
                       QCoreApplication::processEvents();
                   }));
            figure("header sort (name)", bench::seconds([&] {
                       list->grid()->setSortKeys({{QStringLiteral("name"), Qt::AscendingOrder}});
                       QCoreApplication::processEvents();
                   }));
            figure("column filter (name holds 可乐)", bench::seconds([&] {
                       list->grid()->setColumnFilter(QStringLiteral("name"), QStringLiteral("可乐"));
                       QCoreApplication::processEvents();
                   }));
            list->grid()->setColumnFilter(QStringLiteral("name"), QString());
            list->grid()->setSortKeys({{QStringLiteral("code"), Qt::AscendingOrder}});

            master::setModalRunner([&](QDialog &d) {
                auto &editor = static_cast<master::ArchiveEditDialog &>(d);
                list->table()->edit();
                list->table()->setValue(QStringLiteral("bz"), QStringLiteral("基准"));
                figure("save one edited goods item", bench::seconds([&] { editor.wwDBNavigator1PostClick(); }));
                figure("增加 with its generated code", bench::seconds([&] { editor.wwDBNavigator1InsertClick(); }));
                list->table()->cancel();
                return 0;
            });
            list->editCurrent();
            master::setModalRunner({});
            delete list;

            QSqlQuery leafQuery(QStringLiteral("SELECT lbid, lbname FROM lbda l WHERE NOT EXISTS "
                                               "(SELECT 1 FROM lbda c WHERE c.sjlbid = l.lbid) ORDER BY lbid LIMIT 1"),
                                db);
            leafQuery.next();
            const int leaf = leafQuery.value(0).toInt();
            const QString leafName = leafQuery.value(1).toString();
            ArchiveQueryForm query(QStringLiteral("Tcxspda"), context);
            struct Case
            {
                const char *what;
                const char *editor;
                QString text;
                int node;
                QString sql;
                QVariantMap values;
            };
            const QList<Case> cases = {
                {"query: empty filters at the root", nullptr, {}, 0, {}, {}},
                {"query: code prefix 1001%", "Edit1", "1001%", 0, "WHERE code LIKE :p", {{"p", "1001%"}}},
                {"query: pinyin fragment KK", "Edit5", "KK", 0, "WHERE pybm LIKE :p", {{"p", "%KK%"}}},
                {"query: name pattern %可乐%", "Edit2", "%可乐%", 0, "WHERE name LIKE :p", {{"p", "%可乐%"}}},
                {"query: a leaf category", nullptr, {}, leaf, "WHERE lb = :p", {{"p", leafName}}},
            };
            for (const Case &c : cases) {
                for (const char *e : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
                    query.filter(QString::fromLatin1(e))->clear();
                query.chooseNode(c.node);
                if (c.editor)
                    query.filter(QString::fromLatin1(c.editor))->setText(c.text);
                const double s = bench::seconds([&] {
                    query.Button1Click();
                    QCoreApplication::processEvents();
                });
                figure(c.what, s);
                const double b = bare(db, QStringLiteral("SELECT %1 FROM spda %2 ORDER BY code").arg(columns, c.sql),
                                      c.values);
                std::printf("%-44s %8.3f s (%d rows)\n", "  bare fetch of the same rows", b,
                            query.result() ? query.result()->rowCount() : -1);
                if (!c.node && !c.editor) {
                    emptyAtRoot = s;
                    emptyAtRootBare = b;
                }
            }

            // A merge of the two goods with the most till lines.
            QSqlQuery pair(QStringLiteral("SELECT spcode FROM spxs_s GROUP BY spcode ORDER BY count(*) DESC LIMIT 2"),
                           db);
            QStringList codes;
            while (pair.next())
                codes << pair.value(0).toString();
            figure("merge two goods (hbspda)", bench::seconds([&] {
                       QSqlQuery q(db);
                       q.prepare(QStringLiteral("SELECT hbspda(:a, :b, 'SYSTEM')"));
                       q.bindValue(QStringLiteral(":a"), codes.value(0));
                       q.bindValue(QStringLiteral(":b"), codes.value(1));
                       if (!q.exec())
                           bench::fail(q.lastError().text());
                   }),
                   kMergeTarget);
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(AppContext::connectionName());
        std::printf("ratio: %.2f (target %.0f)\n", emptyAtRoot / emptyAtRootBare, kTargetRatio);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
