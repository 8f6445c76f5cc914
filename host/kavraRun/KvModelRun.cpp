#include "KvModelRun.h"

#include "KvElementMesh.h"
#include "KvPluginObjectFactory.h"
#include "KvPorosityCarry.h"
#include "KvResultWriter.h"
#include "KvValueAccessor.h"
#include "KvpElementSolverLua.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemProcess.h"
#include "KvpKavraElementMesh.h"
#include "KvpKavraMeshLua.h"
#include "Unit.h"

#include <QFile>
#include <QFileInfo>

#include <lua.hpp>

#include <cmath>

namespace {
// Output times not beyond the stop time, ascending.
QList<double> outputTimes(const LuaTable& time, double stop)
{
    QList<double> times;
    const LuaTable list = time.getField("output").value<LuaTable>();
    for (int i = 1; i <= list.length(); ++i)
        times << list.getIndex(i).toDouble();
    if (times.isEmpty())
        times << stop;
    std::sort(times.begin(), times.end());
    return times;
}
}

KvModelRun::KvModelRun(const QString& pluginDirectory, const KvLogCategory& logger)
    : _logger(logger), _plugins(pluginDirectory)
{
    KvpElementSolverLua::registerFunctions(_env);
    kvpRegisterKavraMeshLua(_env);
}

KvModelRun::~KvModelRun()
{
    _physicsObject.reset();
    _meshObject.reset();
    _model = LuaTable();
}

bool KvModelRun::fail(const QString& text)
{
    _error = text;
    _logger.log(KvLogCategory::Failure, text);
    return false;
}

void KvModelRun::setModelFolder(const QString& folder)
{
    _simulationData.path().setBaseDirectory(folder);
    lua_pushstring(_env.state(), folder.toUtf8().constData());
    lua_setglobal(_env.state(), "modelFolder");
}

bool KvModelRun::loadFile(const QString& fileName)
{
    setModelFolder(QFileInfo(fileName).absolutePath());
    QString error;
    if (!_env.doFile(fileName, &error))
        return fail(QStringLiteral("Error reading the model: %1").arg(error));
    return load();
}

bool KvModelRun::loadString(const QString& text, const QString& baseDirectory)
{
    setModelFolder(baseDirectory);
    QString error;
    if (!_env.doString(text, "model", &error))
        return fail(QStringLiteral("Error reading the model: %1").arg(error));
    return load();
}

bool KvModelRun::load()
{
    lua_getglobal(_env.state(), "model");
    _model = LuaTable(_env.state(), -1);
    lua_pop(_env.state(), 1);
    if (!_model.isValid())
        return fail(QStringLiteral("The model file does not set the table \"model\""));
    LuaTable meshDefinition = _model.getField("mesh").value<LuaTable>();
    LuaTable physicsDefinition = _model.getField("physics").value<LuaTable>();
    if (!meshDefinition.isValid() || !physicsDefinition.isValid())
        return fail(QStringLiteral("The model needs the tables \"mesh\" and \"physics\""));
    _simulationData.setTimes(_model.getField("time").value<LuaTable>().getField("start").toDouble(), 0.0);
    return createMesh(meshDefinition) && createPhysics(physicsDefinition);
}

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
    lua_getglobal(L, function);
    table.push();
    int numArgs = 1;
    if (meshType) {
        lua_pushstring(L, meshType);
        lua_pushboolean(L, 0);
        numArgs = 3;
    }
    if (lua_pcall(L, numArgs, 0, 0) != LUA_OK) {
        const QString message = QString::fromUtf8(lua_tostring(L, -1));
        lua_pop(L, 1);
        return fail(QStringLiteral("%1 rejects the model: %2").arg(pluginName, message));
    }
    return true;
}

bool KvModelRun::createMesh(LuaTable& definition)
{
    const QString plugin = definition.getField("plugin").toString();
    if (plugin.isEmpty()) {
        auto* mesh = new KvpKavraElementMesh(&_simulationData, "mesh", "", KvLogCategory("KavraMesh"));
        _meshObject.reset(mesh);
        _mesh = mesh;
    } else {
        KvPluginObjectFactory* factory = _plugins.factory(plugin);
        if (!factory)
            return fail(QStringLiteral("No mesh plug-in named \"%1\"").arg(plugin));
        _meshObject.reset(factory->createPluginObject("Mesh", "elem", &_simulationData, "mesh", ""));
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

bool KvModelRun::createPhysics(LuaTable& definition)
{
    KvPluginObjectFactory* factory = _plugins.factory("ReactiveTransport");
    if (!factory)
        return fail(QStringLiteral("The reactive transport plug-in was not found"));
    const QString type = definition.getField("type").toString();
    const QString name = definition.getField("name").toString();
    _physicsObject.reset(factory->createPluginObject("Physics", type, &_simulationData,
                                                     name.isEmpty() ? type : name, ""));
    _physics = dynamic_cast<KvpFemPhysicsCommon*>(_physicsObject.get());
    if (!_physics)
        return fail(QStringLiteral("Unknown physics type \"%1\"").arg(type));
    if (!runCheckScript("ReactiveTransport", "CheckReactiveTransportAttributes", definition))
        return false;
    _physics->setMesh(_mesh);
    if (!_physics->loadPrivateData(definition))
        return fail(QStringLiteral("The physics data could not be loaded"));
    if (!_physics->checkLoadedData())
        return fail(QStringLiteral("The model data did not pass the checks of the physics"));
    return true;
}

QString KvModelRun::modelOutputFile() const
{
    const QString file = _model.getField("output").toString();
    return file.isEmpty() ? QString() : _simulationData.path().translatePath(file);
}

bool KvModelRun::run(const QString& outputFile)
{
    if (!_physics)
        return fail(QStringLiteral("No model loaded"));
    const LuaTable time = _model.getField("time").value<LuaTable>();
    KvpFemProcess process(_physics, &_simulationData, _logger);
    if (time.getField("theta").isValid())
        process.setTheta(time.getField("theta").toDouble());
    KvResultWriter writer;
    const KvValueAccessor* values = _physics->svAc(0);
    if (!outputFile.isEmpty() && !writer.open(outputFile, values->info()->name(), values->valueSize()))
        return fail(QStringLiteral("Cannot write %1: %2").arg(outputFile, writer.errorString()));
    std::unique_ptr<KvValueAccessor> coordinates(_mesh->nodeCoordAccessor(Unit("m"), _logger));
    auto output = [&](double t) {
        return outputFile.isEmpty() || writer.write(t, coordinates.get(), values, _mesh->numNodes());
    };

    bool ok = true;
    if (time.getField("steady").toBool()) {
        ok = process.solveSteady() && output(_simulationData.currentTime());
    } else {
        const double start = time.getField("start").toDouble();
        const double stop = time.getField("stop").toDouble();
        const double dt = time.getField("step").toDouble();
        if (!(dt > 0.0) || !(stop >= start))
            return fail(QStringLiteral("The model's time needs start <= stop and a positive step"));
        const QList<double> outputs = outputTimes(time, stop);
        int next = 0;
        while (next < outputs.size() && outputs[next] < start + 0.5 * dt * 1e-6)
            ok = ok && output(start), ++next;
        const long steps = std::lround((stop - start) / dt);
        _simulationData.setTimes(start, start);
        for (long i = 1; ok && i <= steps; ++i) {
            ok = process.step(dt);
            if (ok)
                kvCarryPorosity(*_physics);
            _simulationData.setTimes(start + double(i) * dt, start + double(i - 1) * dt);
            while (ok && next < outputs.size() && outputs[next] <= start + (double(i) + 0.5) * dt) {
                ok = output(_simulationData.currentTime());
                ++next;
            }
        }
    }
    if (!outputFile.isEmpty() && !writer.close())
        return fail(QStringLiteral("Cannot write %1: %2").arg(outputFile, writer.errorString()));
    return ok || fail(_error.isEmpty() ? QStringLiteral("The run failed") : _error);
}
