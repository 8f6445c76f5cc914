/*
 * Parses kavra's command line into one of four actions, keeping the option values and any text to
 * print in members.
 */
#include "KvCommandLine.h"

#include <QCommandLineParser>

KvCommandLine::Action KvCommandLine::parse(const QStringList& arguments, const QString& defaultPluginDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Runs a model of the reactive transport plug-ins and writes node results as CSV.\n"
        "Without -o and without \"output\" in the model, the results go to the model's name with .csv.");
    // Help is declared as an ordinary option, so parse only reports that it is set and the choice
    // is made below.
    const QCommandLineOption helpOption({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption pluginsOption("plugins", "Folder of the plug-in libraries (default: " + defaultPluginDirectory
                                                          + ").",
                                           "dir", defaultPluginDirectory);
    const QCommandLineOption outputOption({"o", "output"}, "CSV file of the results (default: the model's \"output\").",
                                          "file");
    const QCommandLineOption verboseOption({"v", "verbose"}, "Show the trace messages too.");
    const QCommandLineOption timesOption("phase-times",
                                         "After the run, print on standard error the wall-clock seconds spent in "
                                         "each phase: model script, load, pattern, assembly, factorisation, solves, "
                                         "the rest of the steps, output.");
    const QCommandLineOption infoOption("plugin-info",
                                        "Describe the plug-ins and, for each physics type, its properties, attributes, "
                                        "conditions and cell types; then exit.");
    parser.addOptions({helpOption, pluginsOption, outputOption, verboseOption, timesOption, infoOption});
    parser.addPositionalArgument("model", "The model file (Lua).");
    const QString usage = "\nSee kavra --help for the options.";
    // parse refuses unknown options and missing option values without printing or exiting; the
    // caller shows _text.
    if (!parser.parse(arguments)) {
        _text = "kavra: " + parser.errorText() + usage;
        return Refuse;
    }
    // The option values are stored before the help and plug-in-info returns, so they hold for
    // every action.
    _pluginDirectory = parser.value(pluginsOption);
    _outputFile = parser.value(outputOption);
    _verbose = parser.isSet(verboseOption);
    _phaseTimes = parser.isSet(timesOption);
    // Help takes precedence over plug-in info and over any problem with the model arguments.
    if (parser.isSet(helpOption)) {
        _text = parser.helpText();
        return ShowHelp;
    }
    // Plug-in info needs no model file.
    if (parser.isSet(infoOption))
        return ShowPluginInfo;
    const QStringList models = parser.positionalArguments();
    if (models.isEmpty()) {
        _text = "kavra: no model file given." + usage;
        return Refuse;
    }
    // Two or more model files are refused, all of them listed: "a.lua, b.lua".
    if (models.size() > 1) {
        _text = QStringLiteral("kavra: one model file at a time, not %1: %2").arg(models.size()).arg(models.join(", "))
                + usage;
        return Refuse;
    }
    _modelFile = models.first();
    return RunModel;
}
