#pragma once

#include "KvCellType.h"
#include "KvSimulationData.h"
#include "KvpReactiveTransport.h"
#include "LuaEnv.h"
#include "ScriptedIPhreeqc.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class KvpChemicalReaction;
class KvpIphreeqcReaction;
class KvElementMesh;
class KvPluginObject;

// What a fixture's model holds besides the defaults: the node values of the tests' models are
// those of a calcite-dolomite water (seven species: Ca, Cl, Mg, C, Fe, Na, H+).
struct GeochemSetup
{
    QString attributes;                                      // Lua fields added to (or replacing) the defaults
    QString nodeAttributes;                                  // likewise for the node attributes
    QString concentrations = "{1, 2, 3, 4, 0, 5, 1e-7}";      // initial "C"
    QString gaussAttributes;                                 // the model's integration-point attributes
    QString properties = "D = 1e-9, k = 1, phi = 0.3, h = 1, v = {0, 0}";
    QString bc;                                              // the boundary conditions
    int cells = 1;                                           // cells in a row of unit squares
    KvCellType type = KvQuad4;
};

// A geochemical physics object of the scripted build on a small mesh of unit squares, loaded
// from a Lua definition as the host loads it.
class GeochemFixture
{
public:
    enum Model { ChemicalReaction, Iphreeqc };
    Model model() const { return _model; }

    explicit GeochemFixture(Model model, const GeochemSetup& setup = GeochemSetup());
    ~GeochemFixture();

    // Whether the host's loading accepted the definition.
    bool loaded() const { return _loaded; }
    KvpReactiveTransport& physics() { return *_physics; }
    KvpChemicalReaction& chemical();
    KvpIphreeqcReaction& iphreeqc();
    // The physics' own engine.
    IPhreeqc::Impl& engine() { return *_engine; }
    KvSimulationData& simulation() { return _simulation; }
    KvElementMesh& mesh() { return *_mesh; }
    int numNodes() const;

    // The lines an input operation of the physics hands to a fresh engine; step also reports
    // the operation's result.
    std::vector<std::string> initialInput(int node);
    std::vector<std::string> boundaryInput();
    std::vector<std::string> stepInput(int node, bool* result = nullptr);
    // The saves of the physics, whichever the model.
    bool saveInitial(IPhreeqc& engine, int node);
    bool saveStep(IPhreeqc& engine, int node);

    std::vector<double> nodeValues(int attribute, int node) const;
    void setNodeValues(int attribute, int node, const std::vector<double>& values);
    std::vector<double> concentrations(int node) const;

private:
    Model _model;
    LuaEnv _env;
    KvSimulationData _simulation;
    std::unique_ptr<KvPluginObject> _meshObject;
    KvElementMesh* _mesh = nullptr;
    std::unique_ptr<KvpReactiveTransport> _physics;
    IPhreeqc::Impl* _engine = nullptr;
    bool _loaded = false;
};
