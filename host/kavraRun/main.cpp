// kavra: runs a model file through the host stand-in and its plug-ins.
#include "KvLogCategory.h"
#include "KvModelRun.h"
#include "KvPluginRegistry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // QCoreApplication takes the locale from the environment; the model's Lua reads and writes
    // numbers with a decimal point whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName("kavra");
    QCommandLineParser parser;
    parser.setApplicationDescription("Runs a model of the reactive transport plug-ins and writes node results as CSV.");
    parser.addHelpOption();
    parser.addPositionalArgument("model", "The model file (Lua).");
    const QCommandLineOption pluginsOption("plugins", "Directory of the plug-in libraries.", "dir", KAVRA_PLUGIN_DIR);
    const QCommandLineOption outputOption({"o", "output"}, "CSV file of the results (default: the model's \"output\").",
                                          "file");
    const QCommandLineOption verboseOption({"v", "verbose"}, "Show the trace messages too.");
    const QCommandLineOption infoOption("plugin-info", "Describe the plug-ins and exit.");
    parser.addOptions({pluginsOption, outputOption, verboseOption, infoOption});
    parser.process(app);

    qSetMessagePattern("%{category}: %{message}");
    if (!parser.isSet(verboseOption))
        QLoggingCategory::setFilterRules("*.0.debug=false\n*.1.debug=false\n*.2.debug=false\n*.3.debug=false");
    if (parser.isSet(infoOption)) {
        std::printf("%s", qPrintable(KvPluginRegistry(parser.value(pluginsOption)).describe()));
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    KvModelRun model(parser.value(pluginsOption), KvLogCategory("Kavra"));
    if (!model.loadFile(parser.positionalArguments().first()))
        return 1;
    const QString output = parser.isSet(outputOption) ? parser.value(outputOption) : model.modelOutputFile();
    if (!model.run(output))
        return 1;
    if (!output.isEmpty())
        std::printf("results written to %s\n", qPrintable(output));
    return 0;
}
