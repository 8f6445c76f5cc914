// kavra: runs a model file through the host stand-in and its plug-ins.
#include "KvCommandLine.h"
#include "KvInterrupt.h"
#include "KvLogCategory.h"
#include "KvModelRun.h"
#include "KvPathCodec.h"
#include "KvPluginRegistry.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {
const int interruptedStatus = 130;

int showPluginInfo(const QString& directory)
{
    const KvPluginRegistry registry(directory);
    if (!registry.problem().isEmpty()) {
        std::fprintf(stderr, "kavra: %s\n", qPrintable(registry.problem()));
        return 1;
    }
    std::printf("%s", qPrintable(registry.describe()));
    return 0;
}

int runModel(const KvCommandLine& options)
{
    KvInterrupt::install();
    KvModelRun model(options.pluginDirectory(), KvLogCategory("Kavra"));
    if (!model.loadFile(options.modelFile()))
        return KvInterrupt::requested() ? interruptedStatus : 1;
    for (const QString& notice : model.notices())
        std::fprintf(stderr, "kavra: note: %s\n", qPrintable(notice));
    QString output = options.outputFile();
    if (output.isEmpty())
        output = model.modelOutputFile();
    if (output.isEmpty()) {
        output = model.defaultOutputFile();
        std::printf("the model names no output: writing to %s\n", qPrintable(output));
    }
    model.showProgress(isatty(fileno(stderr)) != 0);
    const int loadNotices = model.notices().size();
    const bool ran = model.run(output);
    if (options.phaseTimes())
        std::fprintf(stderr, "%s", qPrintable(model.phaseTimes().report()));
    if (!ran)
        return KvInterrupt::requested() ? interruptedStatus : 1;
    for (const QString& notice : model.notices().mid(loadNotices))
        std::fprintf(stderr, "kavra: note: %s\n", qPrintable(notice));
    std::printf("results written to %s\n", qPrintable(output));
    return 0;
}
}

int main(int argc, char** argv)
{
    // A write past the file size limit fails with EFBIG, reported as a full disk is, instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Paths are bytes: arguments, the working folder and file names go through QString unchanged.
    KvPathCodec::install();
    QCoreApplication app(argc, argv);
    // QCoreApplication takes the locale from the environment; the model's Lua reads and writes
    // numbers with a decimal point whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName("kavra");
    KvCommandLine options;
    const KvCommandLine::Action action = options.parse(app.arguments(), KAVRA_PLUGIN_DIR);
    if (action == KvCommandLine::Refuse || action == KvCommandLine::ShowHelp) {
        std::fprintf(action == KvCommandLine::Refuse ? stderr : stdout, "%s\n", qPrintable(options.text()));
        return action == KvCommandLine::Refuse ? 2 : 0;
    }
    qSetMessagePattern("%{category}: %{message}");
    if (!options.verbose())
        QLoggingCategory::setFilterRules("*.0.debug=false\n*.1.debug=false\n*.2.debug=false\n*.3.debug=false");
    try {
        return action == KvCommandLine::ShowPluginInfo ? showPluginInfo(options.pluginDirectory()) : runModel(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavra: internal error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "kavra: internal error\n");
    }
    return 1;
}
