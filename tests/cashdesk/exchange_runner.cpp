// Runs one data exchange of the till in the folder given, on this thread, and
// prints its lines as they come: the process a test kills at a moment of its
// choosing, as a power cut would.
#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <memory>

#include "TillExchange.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TillExchange::Worker worker(QString::fromLocal8Bit(argv[1]), std::make_shared<std::atomic_bool>(true));
    QObject::connect(&worker, &TillExchange::Worker::line, &worker, [](const QString &text) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    worker.BMDThread7Execute();
    return 0;
}
