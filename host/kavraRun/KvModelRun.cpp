/*
 * Drives one model from its Lua script to written results. loadFile or loadString sets the model
 * folder and runs the script in the shared Lua environment. load then calls loadModel, which reads
 * the global table model, creates the physics, then the mesh, then loads the physics data and the
 * output settings, checking for an interruption between phases. run builds a KvpFemProcess over
 * the loaded physics and either solves the steady state once or follows KvStepPlan's steps,
 * writing through a KvResultWriter that commits only on success. Every failure goes through fail,
 * which records and logs its text; _notices gathers what loading and running let pass.
 */
#include "KvModelRun.h"

#include "KvConcentrationRange.h"
#include "KvDiscretisationNotes.h"
#include "KvElementMesh.h"
#include "KvEngineFiles.h"
#include "KvInterrupt.h"
#include "KvMeshNotes.h"
#include "KvModelValidator.h"
#include "KvOutputInstant.h"
#include "KvPluginObjectFactory.h"
#include "KvPorosityCarry.h"
#include "KvProgress.h"
#include "KvResultWriter.h"
#include "KvStepPlan.h"
#include "KvUserFunction.h"
#include "KvValueAccessor.h"
#include "KvpElementSolverLua.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemProcess.h"
#include "KvpKavraElementMesh.h"
#include "KvpKavraMeshLua.h"
#include "LuaCall.h"
#include "LuaError.h"
#include "Unit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <lua.hpp>

#include <exception>

namespace {
// Wraps Lua's file readers so that the run knows the files a model reads.
const char* readFileRecorder = R"(
do
  local files = {}
  kavraReadFiles = files
  local function record(name) if type(name) == "string" then files[#files + 1] = name end end
  local dofile0, loadfile0, open0, lines0 = dofile, loadfile, io.open, io.lines
  dofile = function(name, ...) record(name) return dofile0(name, ...) end
  loadfile = function(name, ...) record(name) return loadfile0(name, ...) end
  io.lines = function(name, ...) record(name) return lines0(name, ...) end
  io.open = function(name, mode, ...)
    if mode == nil or tostring(mode):find("r") then record(name) end
    return open0(name, mode, ...)
  end
end
)";

// The attribute of a geochemical physics that names its database, a file of the model's folder.
const char* const databaseAttribute = "iPhreeqcDataBase";
}

// The element solver and mesh functions are registered in the Lua environment before any script
// runs, so a model can call them. The simulation data gets the same interruption check the run
// uses.
KvModelRun::KvModelRun(const QString& pluginDirectory, const KvLogCategory& logger)
    : _logger(logger), _plugins(pluginDirectory)
{
    KvpElementSolverLua::registerFunctions(_env);
    kvpRegisterKavraMeshLua(_env);
    _simulationData.setInterruptCheck(KvInterrupt::requested);
}

// Releases the physics, then the mesh, then the model table, all before _simulationData, _plugins
// and _env are destroyed.
KvModelRun::~KvModelRun()
{
    _physicsObject.reset();
    _meshObject.reset();
    _model = LuaTable();
}

// Always returns false, so callers can write return fail(...) or chain it after ||. A later call
// replaces the text in _error.
bool KvModelRun::fail(const QString& text)
{
    _error = text;
    _logger.log(KvLogCategory::Failure, text);
    return false;
}

// Sets the base that the physics resolves relative paths against and the Lua global modelFolder,
// in the file system's encoding.
void KvModelRun::setModelFolder(const QString& folder)
{
    _simulationData.path().setBaseDirectory(folder);
    lua_pushstring(_env.state(), QFile::encodeName(folder).constData());
    lua_setglobal(_env.state(), "modelFolder");
}

// Runs readFileRecorder, which wraps dofile, loadfile, io.lines and io.open in a read mode so that
// each string name is appended to the global kavraReadFiles. Only loadFile calls this.
void KvModelRun::recordReadFiles()
{
    QString error;
    _env.doString(QString::fromUtf8(readFileRecorder), "kavra", &error);
}

// Looks for the database attribute among the physics' declared attributes and resolves the value
// the model gave it against the model folder. A physics must already exist.
QString KvModelRun::databaseFile() const
{
    typedef KvpFemPhysicsCommon P;
    for (const P::Attribute& attribute : _physics->physicsMetaDataMap()->value("attributes").value<P::AttributeList>())
        if (attribute.name == databaseAttribute)
            return _simulationData.path().translatePath(_physics->attribute(attribute.id).toString());
    return QString();
}

QStringList KvModelRun::readFiles() const
{
    // The model file and database entries may be empty strings; readsFile skips empty entries.
    QStringList files{_modelFile, databaseFile()};
    lua_State* L = _env.state();
    const LuaTable read = global("kavraReadFiles");
    // The loop reads entries 1 to length only while a table is on top of the stack, and the final
    // pop removes what push left there.
    read.push();
    // The names as the bytes the script gave.
    for (int i = 1; lua_istable(L, -1) && i <= read.length(); ++i) {
        lua_rawgeti(L, -1, i);
        files << QFile::decodeName(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return files;
}

// Applies only when the physics names a database. The file must then lie in the current working
// folder and have one of the names kvEngineFiles gives for this many nodes. An empty canonical
// path for the working folder fails the test.
bool KvModelRun::isEngineFile(const QString& fileName) const
{
    if (databaseFile().isEmpty())
        return false;
    const QFileInfo file(fileName);
    const QString working = QDir::current().canonicalPath();
    return !working.isEmpty() && QDir(file.absolutePath()).canonicalPath() == working
           && kvEngineFiles(_mesh->numNodes()).contains(file.fileName());
}

// Compares canonical paths, so a link or a relative name that reaches the same file matches. A
// file that does not exist has no canonical path, so apart from an engine file it never counts as
// read.
bool KvModelRun::readsFile(const QString& fileName) const
{
    if (isEngineFile(fileName))
        return true;
    const QString target = QFileInfo(fileName).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QString& file : readFiles())
        if (!file.isEmpty() && QFileInfo(file).canonicalFilePath() == target)
            return true;
    return false;
}

// The folder is set and the recorder installed before the script runs, so both relative names and
// the list of files read apply to it.
bool KvModelRun::loadFile(const QString& fileName)
{
    setModelFolder(QFileInfo(fileName).absolutePath());
    _modelFile = QFileInfo(fileName).absoluteFilePath();
    recordReadFiles();
    QString error;
    // fail returns false, so failLoading is always called after it and can prefix an interruption.
    if (!runScript([&] { return _env.doFile(fileName, &error); }))
        return fail(QStringLiteral("Error reading the model: %1").arg(error)) || failLoading();
    return load();
}

// Unlike loadFile, this leaves _modelFile empty and installs no recorder, so defaultOutputFile is
// empty and readFiles holds no model file.
bool KvModelRun::loadString(const QString& text, const QString& baseDirectory)
{
    setModelFolder(baseDirectory);
    QString error;
    if (!runScript([&] { return _env.doString(text, "model", &error); }))
        return fail(QStringLiteral("Error reading the model: %1").arg(error)) || failLoading();
    return load();
}

// The Scope charges the script's time to the Script phase until it returns.
bool KvModelRun::runScript(const std::function<bool()>& script)
{
    const KvPhaseTimes::Scope timed(&_phaseTimes, KvPhaseTimes::Script);
    return script();
}

// A global that raises an error when read throws LuaError, while one that is merely no table gives
// an invalid LuaTable. The value is popped after the LuaTable is built, leaving the stack as it
// was.
LuaTable KvModelRun::global(const char* name) const
{
    QString error;
    if (!LuaCall::pushGlobal(_env.state(), name, error))
        throw LuaError(QStringLiteral("reading the global \"%1\" raised an error: %2").arg(name, error));
    const LuaTable table(_env.state(), -1, name);
    lua_pop(_env.state(), 1);
    return table;
}

// Catches what loadModel throws: LuaError from reading tables, bad_alloc (named with _loadPhase,
// the phase under way) and any other std::exception. Every path that does not load ends in
// failLoading.
bool KvModelRun::load()
{
    const KvPhaseTimes::Scope timed(&_phaseTimes, KvPhaseTimes::Load);
    bool loaded = false;
    try {
        loaded = loadModel();
    } catch (const LuaError& e) {
        fail(QStringLiteral("Error reading the model: %1").arg(e.text()));
    } catch (const std::bad_alloc&) {
        fail(QStringLiteral("Memory ran out while %1").arg(_loadPhase));
    } catch (const std::exception& e) {
        fail(QStringLiteral("Error loading the model: %1").arg(e.what()));
    }
    return loaded || failLoading();
}

// On a requested interruption, replaces _error with an "Interrupted while loading the model"
// message that keeps the earlier text after it. Returns false either way.
bool KvModelRun::failLoading()
{
    if (KvInterrupt::requested())
        fail(QStringLiteral("Interrupted while loading the model") + (_error.isEmpty() ? QString() : ": " + _error));
    return false;
}

bool KvModelRun::goOn()
{
    return !KvInterrupt::requested();
}

// The physics is created first because the validator checks the whole model against its metadata.
// The mesh comes next, and loadPhysics needs both. goOn between phases stops a load once an
// interruption is requested.
bool KvModelRun::loadModel()
{
    _loadPhase = "reading the model's tables";
    _model = global("model");
    if (!_model.isValid())
        return fail(QStringLiteral("The model file does not set the table \"model\""));
    LuaTable meshDefinition = _model.getField("mesh").value<LuaTable>();
    LuaTable physicsDefinition = _model.getField("physics").value<LuaTable>();
    if (!meshDefinition.isValid() || !physicsDefinition.isValid())
        return fail(QStringLiteral("The model needs the tables \"mesh\" and \"physics\""));
    QString error;
    if (!_times.read(_model.getField("time").value<LuaTable>(), error))
        return fail(error);
    // Set to the start time before the physics loads its data, which calls the model functions for
    // initial values.
    _simulationData.setTimes(_times.start, 0.0);
    if (!(goOn() && createPhysics(physicsDefinition) && goOn() && createMesh(meshDefinition) && goOn()
          && loadPhysics(physicsDefinition) && goOn() && readOutput()))
        return false;
    // A steady model has no time step, so the notes and range signs get 0.
    const double step = _times.steady ? 0.0 : _times.step;
    const QStringList flow = kvDiscretisationNotes(*_physics, step);
    _notices << kvMeshNotes(*_mesh) << flow;
    // The range learns of Peclet or Courant warnings by searching the notes' text, so these
    // strings must match what kvDiscretisationNotes writes.
    _rangeSigns = {!flow.filter(QStringLiteral("Peclet number")).isEmpty(),
                   !flow.filter(QStringLiteral("Courant number")).isEmpty(), _times.theta, _times.start, step,
                   kvDispersionNumbers(*_physics, step)};
    return true;
}

// The script is a Qt resource named after the plug-in. It runs in the model's environment and
// defines function, which is then called with the table and, for a mesh, with the mesh type and
// false. A Lua error from the call becomes the plug-in's rejection text.
bool KvModelRun::runCheckScript(const QString& pluginName, const char* function, const LuaTable& table,
                                const char* meshType)
{
    QFile script(QStringLiteral(":/Kavra_%1/pluginScripts.lua").arg(pluginName));
    if (!script.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The plug-in %1 has no check script").arg(pluginName));
    QString error;
    if (!_env.doString(QString::fromUtf8(script.readAll()), "pluginScripts.lua", &error))
        return fail(QStringLiteral("The check script of %1 failed: %2").arg(pluginName, error));
    lua_State* L = _env.state();
    if (!LuaCall::pushGlobal(L, function, error))
        return fail(QStringLiteral("The check script of %1 failed: %2").arg(pluginName, error));
    table.push();
    int numArgs = 1;
    if (meshType) {
        lua_pushstring(L, meshType);
        lua_pushboolean(L, 0);
        numArgs = 3;
    }
    if (LuaCall::protectedCall(L, numArgs, 0) != LUA_OK)
        return fail(QStringLiteral("%1 rejects the model: %2").arg(pluginName, LuaCall::popError(L)));
    return true;
}

// Without mesh.plugin the host's own mesh is made. Otherwise the named plug-in must make an
// element mesh, and its check script must accept the definition. _meshObject owns the object and
// _mesh is a typed pointer to it.
bool KvModelRun::createMesh(LuaTable& definition)
{
    _loadPhase = "loading the mesh";
    const QString plugin = definition.getField("plugin").toString();
    if (plugin.isEmpty()) {
        auto* mesh = new KvpKavraElementMesh(&_simulationData, "mesh", "", KvLogCategory("KavraMesh"));
        _meshObject.reset(mesh);
        _mesh = mesh;
    } else {
        KvPluginObjectFactory* factory = _plugins.factory(plugin);
        if (!factory) {
            const QStringList known = _plugins.pluginNamesMaking("Mesh");
            return fail(QStringLiteral("mesh.plugin = \"%1\": no mesh plug-in has that name; %2 (without mesh.plugin "
                                       "the host's own mesh holds the mesh)")
                            .arg(plugin, known.isEmpty() ? QStringLiteral("the plug-in folder holds none")
                                                         : "known mesh plug-ins are \"" + known.join("\", \"") + '"'));
        }
        _meshObject.reset(factory->createPluginObject("Mesh", "elem", &_simulationData, "mesh", ""));
        // Null when the plug-in makes another kind of object, which fails below.
        _mesh = dynamic_cast<KvElementMesh*>(_meshObject.get());
        if (!_mesh)
            return fail(QStringLiteral("The plug-in \"%1\" makes no element mesh").arg(plugin));
        if (!runCheckScript(plugin, "CheckFacetGridAttributes", definition, "elem"))
            return false;
    }
    if (!_mesh->loadPrivateData(definition))
        return fail(QStringLiteral("The mesh could not be loaded"));
    return true;
}

// The physics always comes from the ReactiveTransport plug-in; the model picks only the type, and
// the name defaults to the type. The model is checked against the physics' metadata before any
// mesh exists.
bool KvModelRun::createPhysics(LuaTable& definition)
{
    _loadPhase = "creating the physics";
    KvPluginObjectFactory* factory = _plugins.factory("ReactiveTransport");
    if (!factory)
        return fail(QStringLiteral("The reactive transport plug-in was not found: %1").arg(_plugins.problem()));
    const QString type = definition.getField("type").toString();
    const QString name = definition.getField("name").toString();
    _physicsObject.reset(factory->createPluginObject("Physics", type, &_simulationData,
                                                     name.isEmpty() ? type : name, ""));
    _physics = dynamic_cast<KvpFemPhysicsCommon*>(_physicsObject.get());
    if (!_physics)
        return fail(QStringLiteral("physics.type = \"%1\": known types are \"%2\"")
                        .arg(type, factory->objectTypes("Physics").join("\", \"")));
    KvModelValidator validator(*_physics->physicsMetaDataMap());
    return validator.checkModel(_model) || fail(validator.error());
}

// The checks that need the mesh come first, then the plug-in's script. Only after both is the mesh
// given to the physics and its data loaded.
bool KvModelRun::loadPhysics(LuaTable& definition)
{
    _loadPhase = "loading the physics data";
    KvModelValidator validator(*_physics->physicsMetaDataMap());
    if (!validator.checkMesh(definition, *_mesh))
        return fail(validator.error());
    _notices << validator.notices();
    if (!runCheckScript("ReactiveTransport", "CheckReactiveTransportAttributes", definition))
        return false;
    _physics->setMesh(_mesh);
    // Clears any error left by earlier calls, so the error taken after loading belongs to this
    // load.
    KvUserFunction::takeError();
    const bool loaded = _physics->loadPrivateData(definition);
    // The initial values are the model functions' first calls off the origin.
    const QString functionError = KvUserFunction::takeError();
    // A function's error is reported before the plain load failure because it says more.
    if (!functionError.isEmpty())
        return fail(QStringLiteral("A model function failed while the physics data were loaded: %1").arg(functionError));
    if (!loaded)
        return fail(QStringLiteral("The physics data could not be loaded"));
    if (!_physics->checkLoadedData())
        return failedChecks();
    return true;
}

bool KvModelRun::failedChecks()
{
    // Stopped on request, the checks say so through failLoading.
    if (KvInterrupt::requested())
        return false;
    // The simulation data records when the physics failed with its files, so the message can name
    // the working folder.
    if (_simulationData.fileFailureReported())
        return fail(QStringLiteral("The physics could not use its files in the working folder %1")
                        .arg(QDir::currentPath()));
    return fail(QStringLiteral("The model data did not pass the checks of the physics"));
}

bool KvModelRun::readOutput()
{
    KvModelValidator validator(*_physics->physicsMetaDataMap());
    // Fills _outputFile and _outputAttributes from model.output, for openOutput and
    // modelOutputFile.
    return validator.readOutput(_model.getField("output"), _outputFile, _outputAttributes) || fail(validator.error());
}

QString KvModelRun::modelOutputFile() const
{
    // The name is resolved against the model folder; an empty name stays empty.
    return _outputFile.isEmpty() ? QString() : _simulationData.path().translatePath(_outputFile);
}

QString KvModelRun::defaultOutputFile() const
{
    // For case.v1.lua this gives case.v1.csv in the same folder, because completeBaseName drops
    // only the last suffix.
    if (_modelFile.isEmpty())
        return QString();
    const QFileInfo model(_modelFile);
    return model.dir().filePath(model.completeBaseName() + QStringLiteral(".csv"));
}

bool KvModelRun::openOutput(const QString& outputFile, KvResultWriter& writer)
{
    // Refuses to overwrite any file the model reads.
    if (readsFile(outputFile))
        return fail(QStringLiteral("The output file %1 is a file the model reads; choose another name").arg(outputFile));
    // Columns start with the state variable (accessor 0), then each requested node attribute in
    // output.nodeAttributes order. A name the metadata does not list adds no column.
    const KvValueAccessor* values = _physics->svAc(0);
    writer.addValues(values->info()->name(), values);
    typedef KvpFemPhysicsCommon P;
    const P::ValueList records = _physics->physicsMetaDataMap()->value("nodeAttributes").value<P::ValueList>();
    for (const QString& name : _outputAttributes)
        for (const P::Value& record : records)
            if (record.name == name) {
                // Null when the model gave the attribute no values.
                const KvValueAccessor* attribute = _physics->nodeAttrAc(record.id);
                if (!attribute)
                    return fail(QStringLiteral("output.nodeAttributes: \"%1\" holds no values in this model; "
                                               "give it in physics.nodeAttributes")
                                    .arg(name));
                writer.addValues(name, attribute);
            }
    return writer.open(outputFile) || fail(writer.errorString());
}

// Each run makes a fresh process and range. The output lambda times writing and turns a failed
// write into fail. A steady model solves once, updates the range and writes at the current time.
bool KvModelRun::run(const QString& outputFile)
{
    if (!_physics)
        return fail(QStringLiteral("No model loaded"));
    KvpFemProcess process(_physics, &_simulationData, _logger);
    process.setTheta(_times.theta);
    process.setSolverSettings(_times.solver);
    process.setInterruptCheck(KvInterrupt::requested);
    process.setPhaseTimes(&_phaseTimes);
    KvResultWriter writer;
    if (!outputFile.isEmpty() && !openOutput(outputFile, writer))
        return false;
    std::unique_ptr<KvValueAccessor> coordinates(_mesh->nodeCoordAccessor(Unit("m"), _logger));
    auto output = [&](double t) {
        const KvPhaseTimes::Scope timed(&_phaseTimes, KvPhaseTimes::Output);
        return outputFile.isEmpty() || writer.write(t, coordinates.get(), _mesh->numNodes()) ||
               fail(QStringLiteral("The run failed writing time %1: %2").arg(t).arg(writer.errorString()));
    };

    bool ok = false;
    try {
        const KvPhaseTimes::Scope timed(&_phaseTimes, KvPhaseTimes::Steps);
        _range = std::make_unique<KvConcentrationRange>(*_physics, _rangeSigns);
        ok = _times.steady ? process.solveSteady() && reached() && output(_simulationData.currentTime())
                           : stepInTime(process, output);
    } catch (const std::bad_alloc&) {
        ok = fail(QStringLiteral("Memory ran out at time %1 while writing the results").arg(_simulationData.currentTime()));
    } catch (const std::exception& e) {
        ok = fail(QStringLiteral("The run stopped at time %1: %2").arg(_simulationData.currentTime()).arg(e.what()));
    }
    if (!ok) {
        // When nothing has set _error, the process's error or a generic text names the failure.
        // With an output file, the partial file's name is appended so the results written so far
        // can be found.
        if (_error.isEmpty())
            fail(!process.error().isEmpty()
                     ? process.error()
                     : QStringLiteral("The run failed at time %1").arg(_simulationData.currentTime()));
        if (!outputFile.isEmpty()) {
            const QString kept = QStringLiteral("The results written so far are in %1; %2 was left as it was")
                                     .arg(writer.partialName(), outputFile);
            _logger.log(KvLogCategory::Failure, kept);
            _error += "\n" + kept;
        }
        return false;
    }
    // The range note is added only after a successful run.
    if (const QString note = _range->note(); !note.isEmpty())
        _notices << note;
    // commit is the step that puts the results at outputFile, and a failed commit still fails the
    // run.
    return outputFile.isEmpty() || writer.commit() || fail(writer.errorString());
}

bool KvModelRun::reached()
{
    _range->reached(_simulationData.currentTime());
    return true;
}

// Writes the start state when the plan asks for it. Then each step checks for an interruption,
// advances through KvOutputInstant, carries the porosity and sets the current and previous times
// to the step's end and start. It then updates the range and writes when the step ends at an
// output time.
bool KvModelRun::stepInTime(KvpFemProcess& process, const std::function<bool(double)>& output)
{
    KvStepPlan plan(_times.start, _times.stop, _times.step, _times.outputs);
    const long steps = long(plan.numSteps());
    bool ok = !plan.outputAtStart() || output(_times.start);
    _simulationData.setTimes(_times.start, _times.start);
    KvProgress progress(steps, _showProgress);
    KvOutputInstant instant(process, *_physics, _simulationData, output);
    // Chooses the most specific reason: a failed write has already set _error, then the instant's
    // error, then the process's, then the caller's text. An interruption prefixes the reason
    // unless it already starts with Interrupted.
    auto failure = [&](const QString& otherwise) {
        progress.finish();
        if (!_error.isEmpty())  // a failed write has said why
            return false;
        const QString reason = !instant.error().isEmpty()  ? instant.error()
                               : !process.error().isEmpty() ? process.error()
                                                            : otherwise;
        // A model function stopped by the interruption fails with Lua's "interrupted".
        const bool interrupted = KvInterrupt::requested() && !reason.startsWith(QLatin1String("Interrupted"));
        return fail(interrupted ? QStringLiteral("Interrupted: %1").arg(reason) : reason);
    };
    KvStepPlan::Step step;
    // Steps are counted from 1, so an interruption before step 4 of 10 reports 3 of 10 done.
    for (long i = 1; ok && plan.next(step); ++i) {
        if (KvInterrupt::requested()) {
            progress.finish();
            return fail(QStringLiteral("Interrupted at time %1, after step %2 of %3").arg(step.from).arg(i - 1).arg(steps));
        }
        if (!instant.step(step.dt))
            return failure(QStringLiteral("The run failed in step %1 of %2, from time %3").arg(i).arg(steps).arg(step.from));
        kvCarryPorosity(*_physics);
        _simulationData.setTimes(step.to, step.from);
        reached();
        if (step.output)
            ok = instant.reached(step.to);
        progress.update(i, step.to);
    }
    // finish runs only after every step succeeded, and its failure is reported as a write at the
    // final time.
    if (ok && !instant.finish())
        return failure(QStringLiteral("The run failed writing time %1").arg(_simulationData.currentTime()));
    return ok;
}
