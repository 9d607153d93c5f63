// The report and query windows over the large generated set (200,000 goods,
// 1,000,000 till lines, documents of scale 170) plus 1,000,000 receipt lines,
// live and archived: from 查询 (or opening, for the windows that open filled)
// to the grid showing its first rows, each under 2 seconds, and to its count and
// footers being in, beside the bare SQL of the same statement with every row
// fetched (the lower bound);
// also the receipt query by a goods prefix and the stock list's .xlsx export.
// Run by hand; the last line is the worst ratio against the bare fetch (of the
// windows whose bare fetch takes 0.1 s or more).
#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "bench/support/LargeSet.h"
#include "platform/Dataset.h"
#include "platform/GridPrintExport.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"
#include "server/common/DocumentQueryForm.h"
#include "server/common/MenuCommands.h"
#include "server/reports/GoodsCheckForm.h"
#include "server/reports/OrderExecutionForm.h"
#include "server/reports/ReportWindows.h"

namespace {

constexpr double kTarget = 2.0;
constexpr double kTargetRatio = 3.0;
// Every row of a statement, read as a window showing them must.
double bareFetch(const QSqlDatabase &db, const QString &statement, const QVariantMap &values, int *rows)
{
    return bench::seconds([&] {
        platform::sql::Query q(db, statement);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bind(it.key(), it.value());
        q.raw().setForwardOnly(true);
        if (!q.exec())
            bench::fail(q.error().text() + QStringLiteral(" | ") + statement);
        int n = 0;
        const int columns = q.raw().record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                (void)q.value(c).toString();
            ++n;
        }
        *rows = n;
    });
}

struct Worst
{
    double ratio = 0;
    bool overTarget = false;
};

// Below this the bare statement costs less than building the window itself,
// and the ratio measures the widgets, not the query: printed, not summarised.
constexpr double kRatioFloor = 0.1;

// `window`: until the first rows show; `complete`: until the count and footers
// are in too (the same for the windows counted at once). The ratio is the
// complete window against the bare fetch; the 2 s target is the first rows'.
void figure(const char *what, double window, double complete, double bare, int rows, Worst &worst)
{
    const double ratio = complete / std::max(bare, 1e-6);
    if (bare >= kRatioFloor)
        worst.ratio = std::max(worst.ratio, ratio);
    worst.overTarget = worst.overTarget || window >= kTarget;
    std::printf("%-28s %9d rows  first page %7.3f s  complete %7.3f s  bare SQL %7.3f s  ratio %5.2f%s\n", what, rows,
                window, complete, bare, ratio, window < kTarget ? "" : "  OVER 2 s");
}

QWidget *openWindow(AppContext &context, const QString &formName)
{
    const MenuCommand *command = MenuCommands::findByForm(formName);
    if (!command || !command->factory)
        bench::fail(QStringLiteral("no window for ") + formName);
    return command->factory(context);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
    try {
        QTemporaryDir settings;
        qputenv("SHOPSYS_SETTINGS_DIR", settings.path().toUtf8());
        bench::Cluster cluster;
        bench::restoreLargeSet(cluster, QStringLiteral("bench"));
        bench::addReceiptLines(cluster, QStringLiteral("bench"));
        // The context closes and removes the connection when it goes: made first, it goes last.
        AppContext context;
        QSqlDatabase db = cluster.open(QStringLiteral("bench"), AppContext::connectionName());
        // With its session settings kept, as the programs open it: a count read
        // on a second connection takes the same.
        db.close();
        if (!platform::sql::openSession(db, {QStringLiteral("SET jit = off")}))
            bench::fail(QStringLiteral("cannot open the set again"));
        context.setOperatorCode(QStringLiteral("SYSTEM"));
        context.setWorkDateFrom(QDate(2000, 1, 1));
        context.setWorkDateTo(QDate(2030, 12, 31));
        server::registerReportWindows();
        server::DocumentQueryForm::registerAll();
        MenuCommands::setWindowFactory(QStringLiteral("lbxscx"),
                                       server::ReportFrame::factory(QStringLiteral("Tlbxscx")));

        Worst worst;
        std::printf("report windows, every filter empty, period 2000-01-01 … 2030-12-31\n");
        QStringList forms;
        for (const server::ReportKind &k : server::reportWindowKinds())
            forms << k.className.mid(1).toLower();
        forms << QStringLiteral("kcda") << QStringLiteral("cgshmx") << QStringLiteral("khxshz")
              << QStringLiteral("khdqxscx") << QStringLiteral("lbxscx") << QStringLiteral("cgddzxqk")
              << QStringLiteral("xsddzxqk") << QStringLiteral("tmcf") << QStringLiteral("wjjsp")
              << QStringLiteral("sjdjj");
        server::ReportFrame *stock = nullptr;
        for (const QString &form : forms) {
            server::ReportFrame *window = nullptr;
            double seconds = 0;
            const double complete = bench::seconds([&] {
                seconds = bench::seconds([&] {
                    window = static_cast<server::ReportFrame *>(openWindow(context, form));
                    window->show();
                    if (!window->kind().openAtOnce)
                        window->Button1Click();
                    QCoreApplication::processEvents();
                });
                if (window->summaryGrid()->dataset() && !window->summaryGrid()->dataset()->waitForCount())
                    bench::fail(form + QStringLiteral(": ") + window->summaryGrid()->dataset()->countError().text());
                QCoreApplication::processEvents();
            });
            if (!window->summaryGrid()->dataset())
                bench::fail(form + QStringLiteral(": no rows read"));
            int rows = 0;
            const double bare = bareFetch(db, window->lastStatement(), window->lastValues(), &rows);
            figure(qPrintable(form), seconds, complete, bare, rows, worst);
            if (form == QStringLiteral("kcda"))
                stock = window;
            else
                delete window;
        }

        // The receipt query by a goods prefix over 1,000,000 lines, live and archived.
        {
            auto *query = new server::DocumentQueryForm(QStringLiteral("Tcgshdcxmx"), context);
            query->show();
            query->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("1001"));
            const double seconds = bench::seconds([&] {
                query->Button1Click();
                QCoreApplication::processEvents();
            });
            int rows = 0;
            const double bare = bareFetch(
                db,
                QStringLiteral("SELECT h.* FROM cgshcx_v h WHERE EXISTS (SELECT 1 FROM cgsh002_v l WHERE l.code = "
                               "h.code AND l.spcode LIKE :goods ESCAPE '') AND h.kdrq >= :d1 AND h.kdrq < :d2 "
                               "ORDER BY h.kdrq, h.code"),
                {{QStringLiteral("goods"), QStringLiteral("1001%")},
                 {QStringLiteral("d1"), QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
                 {QStringLiteral("d2"), QDateTime(QDate(2031, 1, 1), QTime(0, 0))}},
                &rows);
            figure("receipt query, goods prefix", seconds, seconds, bare, rows, worst);
            delete query;
        }

        // The stock list to .xlsx, every row.
        {
            QTemporaryDir out;
            QString error;
            platform::GridPrintOptions options;
            options.title = QStringLiteral("货品库存数量表");
            stock->summaryGrid()->dataset()->waitForCount();
            const double seconds = bench::seconds([&] {
                if (!platform::GridPrintExport::writeFile(stock->summaryGrid(),
                                                          platform::GridPrintExport::Format::Excel,
                                                          out.filePath(QStringLiteral("kc.xlsx")), options, &error))
                    bench::fail(error);
            });
            std::printf("%-34s %9d rows  export %7.3f s\n", "kcda to .xlsx",
                        stock->summaryGrid()->dataset()->rowCount(), seconds);
            delete stock;
        }

        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(AppContext::connectionName());
        std::printf("%s\n", worst.overTarget ? "some window over 2 s" : "every window under 2 s");
        std::printf("worst ratio of the windows whose bare SQL takes %.1f s or more:\n", kRatioFloor);
        std::printf("ratio: %.2f (target %.0f)\n", worst.ratio, kTargetRatio);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "bench_reportframe: %s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
