/*
 * Builds a reactive-transport physics object from a Lua definition. It writes a row of unit-square
 * cells as the mesh and a physics table that puts the setup's fields after default attributes. It
 * runs both in a Lua environment and loads the mesh and then a chemical-reaction or iphreeqc
 * physics from the resulting globals. The input helpers give each physics operation a fresh
 * IPhreeqc and return the lines it received through Scripted::of. The saves dispatch to whichever
 * model class was built. Node values go in and out through the physics' accessors. The destructor
 * resets the physics before the mesh object.
 */
#include "GeochemFixture.h"

#include "KvpChemicalReaction.h"
#include "KvpIphreeqcReaction.h"
#include "KvpKavraElementMesh.h"
#include "KvValueAccessor.h"
#include "LuaTable.h"
#include "StructuredMesh.h"

#include <QDir>
#include <QTemporaryDir>

#include <lua.hpp>

namespace {
// The setup's attributes follow these in the same Lua table, so a field named again there is
// assigned after its default.
const char* const defaultAttributes =
    "iPhreeqcDataBase = 'carbonate.dat', FileRxnBc = 'bc.txt', Temp = 25, Pe = 4, Dw = 1, Mw = 1, Alk = 0.0014,"
    " pH = 8.3, Ca = 0.0005, Cl = 0.001, Mg = 0.0002, C = 0.0015, Fe = 0, Na = 0.001, nEcal = 10, nEdol = 1,"
    " SIcal = 0, SIdol = 0, nCal = 0.05, nDol = 0.02, SrCal = 0.05, Srdol = 0.1, Porosity = 0.3,"
    " Tempbc = 25, Pebc = 4, Dwbc = 1, Mwbc = 1, Alkbc = 0, pHbc = 7, Cabc = 0, Clbc = 0.002, Mgbc = 0.001,"
    " Cbc = 0, Febc = 0, Nabc = 0";
// IonSol holds seven values and EqRxn and Mineral four, the counts the step input needs. The
// setup's node attributes are appended after these.
const char* const defaultNodeAttributes =
    "IonSol = {0, 0, 0, 0, 0, 0, 0}, SIndex = {0, 0}, pH = {7}, EqRxn = {0, 0, 0, 0}, Mineral = {0, 0, 0, 0},"
    " poroM = {0.3, 1e-12, 2}, KinCtr = {0}";

// The physics takes its working folder for its life, and test programs run side by side: a
// program starts in a folder of its own.
struct ProgramFolder
{
    // The static object is built before main. Its QTemporaryDir member exists before this body
    // runs, so the program works in that folder from the start.
    ProgramFolder() { QDir::setCurrent(folder.path()); }
    QTemporaryDir folder;
} const programFolder;

// Pushes the global, wraps the table on the stack top, then pops it so the Lua stack is left
// balanced.
LuaTable global(LuaEnv& env, const char* name)
{
    lua_getglobal(env.state(), name);
    LuaTable table(env.state(), -1);
    lua_pop(env.state(), 1);
    return table;
}
}

GeochemFixture::GeochemFixture(Model model, const GeochemSetup& setup) : _model(model)
{
    // setup.cells unit squares in one row, for example 2 cells spanning 2 × 1 × 1.
    const StructuredMesh grid(setup.type, {setup.cells, 1, 1}, {double(setup.cells), 1.0, 1.0});
    // An empty attributes or node-attributes field is replaced by a field that repeats its
    // default, so the item after the comma is never empty.
    const QString text =
        QString("mesh = %1\n"
                "physics = { attributes = { %2, %3 }, properties = {{ %4 }},"
                " stateVars = { C = %5 }, nodeAttributes = { %6, %7 }, gaussAttributes = { %8 }, bc = { %9 } }")
            .arg(grid.lua(), defaultAttributes, setup.attributes.isEmpty() ? "Fe = 0" : setup.attributes,
                 setup.properties, setup.concentrations, defaultNodeAttributes,
                 setup.nodeAttributes.isEmpty() ? "pH = {7}" : setup.nodeAttributes, setup.gaussAttributes, setup.bc);
    QString error;
    // If the Lua text fails, the constructor returns with no mesh or physics, and loaded() reports
    // false.
    if (!_env.doString(text, "fixture", &error))
        return;
    LuaTable meshTable = global(_env, "mesh");
    LuaTable physicsTable = global(_env, "physics");
    // _meshObject owns the mesh as a plugin object. _mesh keeps the typed pointer that the physics
    // and numNodes use.
    auto* mesh = new KvpKavraElementMesh(&_simulation, "mesh", "", KvLogCategory("KavraMesh"));
    _meshObject.reset(mesh);
    _mesh = mesh;
    if (model == ChemicalReaction)
        _physics = std::make_unique<KvpChemicalReaction>(&_simulation, "geo", "", KvLogCategory("ReactiveTransport"));
    else
        _physics = std::make_unique<KvpIphreeqcReaction>(&_simulation, "geo", "", KvLogCategory("ReactiveTransport"));
    // Taken right after the physics is built, so the newest scripted engine is the one the physics
    // created.
    _engine = &Scripted::newest();
    if (!_mesh->loadPrivateData(meshTable))
        return;
    // The mesh is set before the physics loads its definition, so loading can use it.
    _physics->setMesh(_mesh);
    _loaded = _physics->loadPrivateData(physicsTable);
}

GeochemFixture::~GeochemFixture()
{
    // The physics goes first because it refers to the mesh.
    _physics.reset();
    _meshObject.reset();
}

KvpChemicalReaction& GeochemFixture::chemical()
{
    // The reference dynamic_cast throws std::bad_cast when the fixture was built with the other
    // model.
    return dynamic_cast<KvpChemicalReaction&>(*_physics);
}

KvpIphreeqcReaction& GeochemFixture::iphreeqc()
{
    return dynamic_cast<KvpIphreeqcReaction&>(*_physics);
}

int GeochemFixture::numNodes() const
{
    return _mesh->numNodes();
}

std::vector<std::string> GeochemFixture::initialInput(int node)
{
    // Each call uses a fresh engine, so the returned lines are only those this operation sent.
    IPhreeqc engine;
    if (_model == ChemicalReaction)
        chemical().createIPhreeqcIC(engine, node);
    else
        iphreeqc().createIPhreeqcIC(engine, node);
    return Scripted::of(engine).lines;
}

std::vector<std::string> GeochemFixture::boundaryInput()
{
    IPhreeqc engine;
    // Only the chemical-reaction model is asked, so on an Iphreeqc fixture chemical() throws.
    chemical().createIPhreeqcBC(engine);
    return Scripted::of(engine).lines;
}

std::vector<std::string> GeochemFixture::stepInput(int node, bool* result)
{
    IPhreeqc engine;
    const bool created = _model == ChemicalReaction ? chemical().createIPhreeqcInput(engine, node)
                                                    : iphreeqc().createIPhreeqcInput(engine, node);
    if (result)
        *result = created;
    return Scripted::of(engine).lines;
}

bool GeochemFixture::saveInitial(IPhreeqc& engine, int node)
{
    // The two classes spell their save methods differently ("Valuesto" and "ValuesTo").
    return _model == ChemicalReaction ? chemical().saveIPhreeqcValuestoMeshIC(engine, node)
                                      : iphreeqc().saveIPhreeqcValuesToMeshIC(engine, node);
}

bool GeochemFixture::saveStep(IPhreeqc& engine, int node)
{
    return _model == ChemicalReaction ? chemical().saveIPhreeqcValuestoNode(engine, node)
                                      : iphreeqc().saveIPhreeqcValuesToNode(engine, node);
}

std::vector<double> GeochemFixture::nodeValues(int attribute, int node) const
{
    const KvValueAccessor* accessor = _physics->nodeAttrAc(attribute);
    const double* values = accessor->value(node);
    // Copies valueSize doubles of the node, the attribute's full width.
    return std::vector<double>(values, values + accessor->valueSize());
}

void GeochemFixture::setNodeValues(int attribute, int node, const std::vector<double>& values)
{
    // setValue reads from values.data(), so the vector should hold as many values as the attribute
    // has per node.
    _physics->nodeAttrAc(attribute)->setValue(node, values.data());
}

std::vector<double> GeochemFixture::concentrations(int node) const
{
    // State variable 0 is "C", the seven dissolved species.
    const KvValueAccessor* accessor = _physics->svAc(0);
    const double* values = accessor->value(node);
    return std::vector<double>(values, values + accessor->valueSize());
}
