#pragma once

#include <QString>
#include <QStringList>

// The options of kavra. parse() never exits: it reports --help and every mistake (an unknown
// option, no model file or more than one) through its result, for main to print.
class KvCommandLine
{
public:
    enum Action
    {
        RunModel,
        ShowHelp,
        ShowPluginInfo,
        Refuse
    };

    Action parse(const QStringList& arguments, const QString& defaultPluginDirectory);

    const QString& modelFile() const { return _modelFile; }
    const QString& outputFile() const { return _outputFile; }
    const QString& pluginDirectory() const { return _pluginDirectory; }
    bool verbose() const { return _verbose; }
    bool phaseTimes() const { return _phaseTimes; }
    // The help text, or what is wrong with the command line.
    const QString& text() const { return _text; }

private:
    QString _modelFile;
    QString _outputFile;
    QString _pluginDirectory;
    bool _verbose = false;
    bool _phaseTimes = false;
    QString _text;
};
