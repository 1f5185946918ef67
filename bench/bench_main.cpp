// The benchmark program: Qt's peers need an application object, made here under the
// offscreen platform (unless the caller chose another) before any benchmark runs.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <cstdio>

namespace {

// The offscreen platform says for every shown dialog that it can't pass size hints on.
void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    qInstallMessageHandler(DropOffscreenNotices);
    benchmark::AddCustomContext("compiler", QEV_BENCH_COMPILER);
    benchmark::AddCustomContext("flags", QEV_BENCH_FLAGS);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
