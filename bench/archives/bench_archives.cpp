// The customer archive of the large demonstration set (scale 170, about 52,000
// customers) through its list window: opening with a stored layout, a header
// sort, a column filter and saving a new customer, each under 1 second;
// exporting every row to Excel and to text, each under 3 seconds. Lower bound:
// the bare fetch of the same rows, and for the text export the bare fetch
// written straight to a file. Run by hand; the last line is the text export's
// ratio against its bare fetch and write.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "bench/support/LargeSet.h"
#include "platform/GridPrintExport.h"
#include "server/common/AppContext.h"
#include "server/master/ArchiveEditDialog.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/Modal.h"

namespace {

constexpr double kTargetOpen = 1.0;
constexpr double kTargetExport = 3.0;
constexpr double kTargetRatio = 2.0;

const char *const kSelect = "SELECT code, name, dq, lxr, lxdh, cz, lxdz, qc, ye, bz, rq FROM khda ORDER BY code";

double bareFetch(const QSqlDatabase &db, QStringList *lines)
{
    return bench::seconds([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QString::fromLatin1(kSelect)))
            bench::fail(q.lastError().text());
        while (q.next()) {
            QStringList fields;
            for (int c = 0; c < 11; ++c)
                fields << q.value(c).toString();
            if (lines)
                lines->append(platform::GridPrintExport::textLine(fields));
        }
    });
}

void figure(const char *what, double s, double target)
{
    std::printf("%-40s %8.3f s (target < %.0f s)%s\n", what, s, target, s < target ? "" : "  TOO SLOW");
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
    try {
        QTemporaryDir settings;
        qputenv("SHOPSYS_SETTINGS_DIR", settings.path().toUtf8());
        bench::Cluster cluster;
        bench::restoreLargeSet(cluster, QStringLiteral("bench"));
        // The context closes and removes the connection when it goes: made first, it goes last.
        AppContext context;
        QSqlDatabase db = cluster.open(QStringLiteral("bench"), AppContext::connectionName());
        QSqlQuery count(QStringLiteral("SELECT count(*) FROM khda"), db);
        count.next();
        std::printf("customers: %d\n", count.value(0).toInt());

        const double bare = bareFetch(db, nullptr);
        std::printf("%-40s %8.3f s\n", "bare fetch of every customer", bare);

        // A stored layout: one column hidden, sorted by name.
        {
            ArchiveListForm first(QStringLiteral("Tkhdawh"), context);
            first.grid()->setColumnVisible(QStringLiteral("ye"), false);
            first.grid()->setSortKeys({{QStringLiteral("name"), Qt::AscendingOrder}});
            first.close();
        }
        ArchiveListForm *form = nullptr;
        const double open = bench::seconds([&] {
            form = new ArchiveListForm(QStringLiteral("Tkhdawh"), context);
            form->show();
            QCoreApplication::processEvents();
        });
        figure("open the list with its stored layout", open, kTargetOpen);
        figure("header sort (code, descending)", bench::seconds([&] {
                   form->grid()->setSortKeys({{QStringLiteral("code"), Qt::DescendingOrder}});
                   QCoreApplication::processEvents();
               }),
               kTargetOpen);
        figure("column filter (name holds 客户1)", bench::seconds([&] {
                   form->grid()->setColumnFilter(QStringLiteral("name"), QStringLiteral("客户1"));
                   QCoreApplication::processEvents();
               }),
               kTargetOpen);
        form->grid()->setColumnFilter(QStringLiteral("name"), QString());

        QSqlQuery region(QStringLiteral("SELECT dqname FROM dqda WHERE sjdqid IS NOT NULL LIMIT 1"), db);
        region.next();
        const QString dq = region.value(0).toString();
        master::setModalRunner([&](QDialog &d) {
            auto &editor = static_cast<master::ArchiveEditDialog &>(d);
            editor.wwDBNavigator1InsertClick();
            // Typed into its editor, as a user does: saving takes the editors' texts.
            auto *name = qobject_cast<QLineEdit *>(editor.editorOf(QStringLiteral("name")));
            if (!name)
                bench::fail("the customer editor has no name field");
            name->setText(QStringLiteral("基准新客户"));
            form->table()->setValue(QStringLiteral("dq"), dq);
            editor.wwDBNavigator1PostClick();
            return 0;
        });
        figure("save a new customer (generated code)", bench::seconds([&] { form->editCurrent(); }), kTargetOpen);
        master::setModalRunner({});

        QTemporaryDir out;
        QString error;
        const platform::GridPrintOptions options = form->printOptions();
        figure("export every row to Excel", bench::seconds([&] {
                   if (!platform::GridPrintExport::writeFile(form->grid(), platform::GridPrintExport::Format::Excel,
                                                             out.filePath("k.xlsx"), options, &error))
                       bench::fail(error);
               }),
               kTargetExport);
        const double text = bench::seconds([&] {
            if (!platform::GridPrintExport::writeFile(form->grid(), platform::GridPrintExport::Format::Text,
                                                      out.filePath("k.txt"), options, &error))
                bench::fail(error);
        });
        figure("export every row to text", text, kTargetExport);
        const double bareText = bench::seconds([&] {
            QStringList lines;
            bareFetch(db, &lines);
            QFile file(out.filePath("bare.txt"));
            if (!file.open(QIODevice::WriteOnly))
                bench::fail("cannot write the bare text file");
            file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
        });
        std::printf("%-40s %8.3f s\n", "bare fetch and write of the text", bareText);
        delete form;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(AppContext::connectionName());
        std::printf("ratio: %.2f (target %.0f)\n", text / bareText, kTargetRatio);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
