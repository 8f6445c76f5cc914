#pragma once

#include "KvConcentrationRange.h"
#include "KvLogCategory.h"
#include "KvPhaseTimes.h"
#include "KvPluginRegistry.h"
#include "KvRunTimes.h"
#include "KvSimulationData.h"
#include "LuaEnv.h"
#include "LuaTable.h"

#include <QString>

#include <functional>
#include <memory>

class KvElementMesh;
class KvPluginObject;
class KvpFemPhysicsCommon;
class KvpFemProcess;
class KvResultWriter;

// One model: a Lua file that sets the global table `model` with its mesh, physics, times and
// output. Loading builds the mesh (the host's own, or a mesh plug-in's), creates the physics
// through the plug-in's factory, runs the plug-ins' check scripts, loads and checks the data;
// running steps in time and writes the node results.
//
//   model = {
//     mesh = { plugin = "FacetGrid", nodes = ..., cells = ..., ... },   -- plugin optional
//     physics = { type = "linear", name = "transport", attributes = {...}, properties = {...},
//                 stateVars = { C = ... }, gaussAttributes = {...}, nodeAttributes = {...},
//                 bc = {...} },
//     time = { start = 0, stop = 100, step = 1, theta = 0.5, output = { 50, 100 } },
//            -- or { steady = true }
//     output = "results.csv",   -- or { file = "results.csv", nodeAttributes = { "pH" } }
//   }
//
// The model's script finds the global `modelFolder`, the folder of the model file, for the
// files it reads itself. Keys and values are checked when the model is loaded; a run writes
// its results beside the output file and moves them over it only when it succeeds.
class KvModelRun
{
public:
    KvModelRun(const QString& pluginDirectory, const KvLogCategory& logger);
    ~KvModelRun();
    KvModelRun(const KvModelRun&) = delete;
    KvModelRun& operator=(const KvModelRun&) = delete;

    bool loadFile(const QString& fileName);
    // A model given as text; file names in it are taken from baseDirectory.
    bool loadString(const QString& text, const QString& baseDirectory);
    // Runs the time loop (or the steady solve) and writes the results to outputFile, when given.
    // A failed or interrupted run keeps an earlier outputFile and leaves its own results in a
    // partial file of its own beside it (KvResultFile), which error() names.
    bool run(const QString& outputFile = QString());
    // Shows the progress of the time loop on the terminal.
    void showProgress(bool show) { _showProgress = show; }

    const QString& error() const { return _error; }
    // What loading let pass but the modeller should know (the mesh's and the discretisation's
    // notes among them), then what a successful run adds (concentrations out of range).
    const QStringList& notices() const { return _notices; }
    KvElementMesh* mesh() const { return _mesh; }
    KvpFemPhysicsCommon* physics() const { return _physics; }
    KvSimulationData& simulationData() { return _simulationData; }
    LuaEnv& env() { return _env; }
    // The time spent in each phase of loading and running so far.
    const KvPhaseTimes& phaseTimes() const { return _phaseTimes; }
    // The output file the model names, resolved from its folder; empty when none.
    QString modelOutputFile() const;
    // The model file's name with the suffix .csv, beside it; empty for a model given as text.
    QString defaultOutputFile() const;

private:
    // Loads the model; an exception of the libraries becomes a failure with its text.
    bool load();
    // Runs the model's script, timed.
    bool runScript(const std::function<bool()>& script);
    bool loadModel();
    // After a failed load: an interruption (Ctrl-C, SIGTERM) says so, before the failure's text.
    bool failLoading();
    // False when the run was interrupted, between two phases of the load.
    bool goOn();
    // The global table name (invalid when it is no table); throws LuaError when reading raises.
    LuaTable global(const char* name) const;
    bool fail(const QString& text);
    void setModelFolder(const QString& folder);
    void recordReadFiles();
    // The file the physics reads its database from; empty when it names none.
    QString databaseFile() const;
    // The files the run reads: the model, the physics' database and what the script read.
    QStringList readFiles() const;
    // A file of the working folder at a name the geochemical physics keeps a node's state in.
    bool isEngineFile(const QString& fileName) const;
    // Whether the run reads the file, under any name.
    bool readsFile(const QString& fileName) const;
    bool createMesh(LuaTable& definition);
    bool createPhysics(LuaTable& definition);
    bool loadPhysics(LuaTable& definition);
    // Why the physics' checks failed: an interruption, its files in the working folder (which it
    // has named) or the model's data.
    bool failedChecks();
    bool readOutput();
    bool openOutput(const QString& outputFile, KvResultWriter& writer);
    // Takes the state of the time reached into the range of concentrations; true.
    bool reached();
    // The time loop.
    bool stepInTime(KvpFemProcess& process, const std::function<bool(double)>& output);
    // Runs a plug-in's embedded script and calls its check function with the given table.
    bool runCheckScript(const QString& pluginName, const char* function, const LuaTable& table,
                        const char* meshType = nullptr);

    KvPhaseTimes _phaseTimes;
    LuaEnv _env;
    KvLogCategory _logger;
    KvPluginRegistry _plugins;
    KvSimulationData _simulationData;
    LuaTable _model;
    std::unique_ptr<KvPluginObject> _meshObject;
    std::unique_ptr<KvPluginObject> _physicsObject;
    KvElementMesh* _mesh = nullptr;
    KvpFemPhysicsCommon* _physics = nullptr;
    QString _modelFile;
    const char* _loadPhase = "";  // the part of the load under way, for a failure to name
    KvRunTimes _times;
    QString _outputFile;
    QStringList _outputAttributes;
    bool _showProgress = false;
    QString _error;
    QStringList _notices;
    KvConcentrationRange::Signs _rangeSigns;
    std::unique_ptr<KvConcentrationRange> _range;
};
