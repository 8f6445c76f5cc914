#pragma once

#include "KvLogCategory.h"
#include "KvModelRun.h"

#include <armadillo>

#include <QString>
#include <QTemporaryDir>

#include <memory>

// Runs a model given as Lua text through the host's run loop and the plug-ins of the build,
// and reads back the node values.
class ModelRunner
{
public:
    // model: the text assigned to the global `model`.
    explicit ModelRunner(const QString& model);

    bool load();
    bool run();
    const QString& error() const { return _run->error(); }
    KvModelRun& model() { return *_run; }

    int numNodes() const;
    // Node coordinates, one row per node.
    arma::mat coordinates() const;
    // Values of the state variable, one row per node.
    arma::mat values() const;
    // A column with the node value of species k.
    arma::vec species(int k) const { return values().col(arma::uword(k)); }
    // The folder for files the model writes.
    QString directory() const { return _directory.path(); }

private:
    QTemporaryDir _directory;
    QString _text;
    std::unique_ptr<KvModelRun> _run;
};

// The plug-in directory of the build.
QString pluginDirectory();
