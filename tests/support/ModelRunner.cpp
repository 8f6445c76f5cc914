/*
 * Builds a model run from Lua text and reads its results back as Armadillo matrices. The
 * constructor prefixes the text with "model = ", appends any solver override and creates the run
 * with the build's plug-in folder; load() hands the text over with the temporary folder as the
 * run's folder. coordinates() and values() copy the loaded mesh's coordinates and the state
 * variable's node values into matrices with one row per node.
 */
#include "ModelRunner.h"

#include "KvElementMesh.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"
#include "Unit.h"

QString pluginDirectory()
{
    return QStringLiteral(KAVRA_TEST_PLUGIN_DIR);
}

namespace {
// KAVRA_TEST_SOLVER=iterative runs the models of a test program with the iterative solver, unless
// a model names its solver.
QString solverOverride()
{
    const QByteArray solver = qgetenv("KAVRA_TEST_SOLVER");
    if (solver.isEmpty())
        return QString();
    // With KAVRA_TEST_SOLVER=iterative the appended lines set the solver to 'iterative' and the
    // tolerance to 1e-14, each only where the model left it unset, through Lua's or.
    return QStringLiteral("\nlocal time = type(model.time) == 'table' and model.time or {}"
                          "\ntime.solver = time.solver or '%1'"
                          "\ntime.tolerance = time.tolerance or 1e-14")
        .arg(QString::fromLatin1(solver));
}
}

ModelRunner::ModelRunner(const QString& model)
    : _text("model = " + model + solverOverride()),
      _run(std::make_unique<KvModelRun>(pluginDirectory(), KvLogCategory("Kavra")))
{
}

bool ModelRunner::load()
{
    return _run->loadString(_text, _directory.path());
}

bool ModelRunner::run()
{
    return _run->run();
}

int ModelRunner::numNodes() const
{
    return _run->mesh()->numNodes();
}

arma::mat ModelRunner::coordinates() const
{
    std::unique_ptr<KvValueAccessor> coords(_run->mesh()->nodeCoordAccessor(Unit("m"), KvLogCategory("Kavra")));
    arma::mat X(arma::uword(numNodes()), arma::uword(coords->valueSize()));
    for (int i = 0; i < numNodes(); ++i)
        for (int d = 0; d < coords->valueSize(); ++d)
            X(arma::uword(i), arma::uword(d)) = coords->value(i)[d];
    return X;
}

arma::mat ModelRunner::values() const
{
    const KvValueAccessor* c = _run->physics()->svAc(0);
    arma::mat V(arma::uword(numNodes()), arma::uword(c->valueSize()));
    for (int i = 0; i < numNodes(); ++i)
        for (int k = 0; k < c->valueSize(); ++k)
            V(arma::uword(i), arma::uword(k)) = c->value(i)[k];
    return V;
}
