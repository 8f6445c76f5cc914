/*
 * Sets up the scratch folder each test runs kavra in, and the helpers that read what a run leaves.
 * The constructor writes base.lua with the two base models, a model.lua that loads it before the
 * test's text, and out.csv holding previousResult. runProgram then starts a program in that folder
 * and gathers its exit status and output. keptFile and expectNoSanitizerReport read the error
 * output afterwards.
 */
#include "KavraModelFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {
// base() writes output at times 5 and 10, so a good run's out.csv begins with rows of time 5.
const char* const baseModels = R"(
function base()
  return {
    mesh = {
      nodes = { {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1} },
      cells = { { type = 4, nodes = { 1,2,6,5,  2,3,7,6,  3,4,8,7 } } },
      borders = { inlet = { 1, 4 }, outlet = { 3, 2 } },
      nodeSets = { corner = { 1 } },
    },
    physics = {
      type = "linear",
      attributes = { reactionMatrix = { { 0 } } },
      properties = { { D = 1e-3, k = 1, phi = 0.3, h = 1, v = { 1e-3, 0 } } },
      stateVars = { C = 0 },
      bc = {
        { type = "fixed concentration", borders = "inlet", C = 1 },
        { type = "surface flux", borders = "outlet", q = 0 },
      },
    },
    time = { start = 0, stop = 10, step = 1, output = { 5, 10 } },
  }
end

function pipes()
  return {
    mesh = {
      nodes = { {0, 0}, {1, 0}, {2, 0}, {3, 0} },
      cells = { { type = 0, nodes = { 1,2, 2,3, 3,4 } } },
      borders = { inlet = { 1, 1 } },
      nodeSets = { first = { 1 } },
    },
    physics = {
      type = "pipeFixedReaction",
      properties = { { D = 1e-6, k = 1, phi = 1, h = 1, Dp = 0.1, R = 0, v = { 1e-3, 0 } } },
      stateVars = { C = 0 },
      bc = { { type = "fixed concentration / cell", cells = { { cell = 1, Cells_Node = 0, C = 1 } } } },
    },
    time = { start = 0, stop = 10, step = 1 },
  }
end
)";

}

// No run writes this line, so finding it after a run shows that out.csv was left untouched.
const char* const previousResult = "time,node,x,y,z,C\nan earlier result\n";

ModelFolder::ModelFolder(const QString& model)
{
    write("base.lua", baseModels);
    write("model.lua", "dofile(modelFolder .. '/base.lua')\n" + model + "\n");
    write("out.csv", previousResult);
}

void ModelFolder::write(const QString& name, const QString& text) const
{
    QFile file(path(name));
    // An ASSERT here returns from write only; the test goes on, marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

QString ModelFolder::read(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ModelFolder::keptFile(const QString& message) const
{
    const QRegularExpressionMatch kept =
        QRegularExpression("The results written so far are in (.+); \\S+ was left as it was").match(message);
    const QDir folder(_dir.path());
    // Going through the absolute path turns a relative or an absolute name in the message into one
    // relative to the folder, e.g. an absolute path inside it becomes out.csv.partial.
    return kept.hasMatch() ? folder.relativeFilePath(folder.absoluteFilePath(kept.captured(1))) : QString();
}

Outcome ModelFolder::runProgram(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(_dir.path());
    process.start(program, arguments);
    Outcome result;
    if (!process.waitForFinished(120000))
        return result;
    // A process that a signal kills gives -1, like one that runs past 120 s.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void expectNoSanitizerReport(const Outcome& run)
{
    EXPECT_FALSE(run.err.contains("AddressSanitizer")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("runtime error:")) << run.err.toStdString();
}
