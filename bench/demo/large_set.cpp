// The large generated account set for scripts (scripts/load-large-set.sh), not a
// benchmark:
//   large_set --backup             prints the kept backup's path, generating the
//                                  set and keeping it first when there is none
//   large_set --receipt-lines-sql  prints the statements that add the 1,000,000
//                                  receipt lines the report benchmarks add
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "bench/support/LargeSet.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"backup", "Print the kept backup's path, generating the set first when it is missing."});
    parser.addOption({"receipt-lines-sql", "Print the statements that add the receipt lines."});
    parser.process(app);
    try {
        if (parser.isSet("backup")) {
            const QString backup = bench::keptLargeSet();
            std::printf("%s\n", qPrintable(backup));
            return 0;
        }
        if (parser.isSet("receipt-lines-sql")) {
            std::printf("%s\n", bench::receiptLinesSql().toUtf8().constData());
            return 0;
        }
    } catch (const bench::Failure &e) {
        std::fprintf(stderr, "large_set: %s\n", qPrintable(e.what));
        return 1;
    }
    parser.showHelp(2);
}
