// kavra run as a process on small models: what it refuses, what it says, and that it never
// destroys an earlier result.
#include "KavraModelFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>
#include <vector>

namespace {
// One refused run: the model to write, the fragments its standard error must contain, the command
// line, a file to compare before and after the run, and the exit status.
struct BadModel
{
    const char* name;
    const char* model;                   // Lua after which `model` is the model
    std::vector<const char*> words;      // all in the message
    // Names out.csv by default, so most cases check that an earlier out.csv survives the refusal.
    QStringList arguments = {"model.lua", "-o", "out.csv"};
    const char* kept = "out.csv";        // a file the run must leave as it was
    // Model errors expect 1; the command-line cases below expect 2.
    int status = 1;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const BadModel& c, std::ostream* os)
{
    *os << c.name;
}

class BadModelTest : public ::testing::TestWithParam<BadModel>
{
};

TEST_P(BadModelTest, IsRefusedWithAMessageAndKeepsTheEarlierResult)
{
    const BadModel& c = GetParam();
    const ModelFolder folder(c.model);
    // Read before the run, so the last check compares the file's content, not just that it exists.
    const QString kept = folder.read(c.kept);
    const Outcome run = folder.run(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    // Each fragment is searched for on its own, so the message may give them in any order and with
    // any text between them.
    for (const char* word : c.words)
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(word))) << "missing \"" << word << "\" in:\n" << run.err.toStdString();
    expectNoSanitizerReport(run);
    EXPECT_EQ(folder.read(c.kept), kept);
}

// Replaces all cells with one type-7 cell on nodes 1, 2 and 3, and clears the borders and
// conditions so that nothing refers to the removed cells. The CollinearTriangle case expects this
// triangle to be refused as having no area.
const char* const quadsToTriangle = R"(model = base()
model.mesh.cells = { { type = 7, nodes = { 1, 2, 3 } } }
model.mesh.borders = nil
model.physics.bc = {})";

// Cases are grouped by what is wrong, and the lambda turns each name into the test's suffix. Later
// BadModel fields are given only where a case differs: UnknownOutputColumn runs without -o, the
// output cases guard model.lua or base.lua instead of out.csv, and the command-line cases expect
// status 2. In FailureDuringTheRun the boundary function raises an error once t passes 6, so some
// outputs are already written; the message must still say out.csv was left as it was.
INSTANTIATE_TEST_SUITE_P(
    Kavra, BadModelTest,
    ::testing::Values(
        // Names the physics does not declare.
        BadModel{"UnknownConditionType", "model = base(); model.physics.bc[1].type = 'dirichlet'",
                 {"physics.bc[1].type = \"dirichlet\"", "known types are", "\"fixed concentration\""}},
        BadModel{"ConditionTypeInOtherCase", "model = base(); model.physics.bc[1].type = 'Fixed Concentration'",
                 {"\"Fixed Concentration\"", "\"surface flux\""}},
        BadModel{"UnknownModelKey", "model = base(); model.bcs = model.physics.bc", {"model.bcs", "unknown key", "physics"}},
        BadModel{"UnknownMeshKey", "model = base(); model.mesh.nodesets = model.mesh.nodeSets",
                 {"mesh.nodesets", "unknown key", "\"nodeSets\""}},
        BadModel{"UnknownCellBlockKey", "model = base(); model.mesh.cells[1].materials = 1", {"mesh.cells[1].materials"}},
        BadModel{"UnknownTimeKey", "model = base(); model.time.outputs = { 5 }", {"time.outputs", "unknown key"}},
        BadModel{"UnknownProperty", "model = base(); model.physics.properties[1].porosity = 0.3",
                 {"physics.properties[1].porosity", "\"phi\""}},
        BadModel{"UnknownConditionValue", "model = base(); model.physics.bc[1].c = 1", {"physics.bc[1].c", "unknown key", "\"C\""}},
        BadModel{"UnknownPhysicsType", "model = base(); model.physics.type = 'lineer'", {"\"lineer\"", "\"linear\""}},
        BadModel{"EmptyBorderGroup", "model = base(); model.mesh.borders.inlet = {}", {"physics.bc[1].borders", "\"inlet\"", "empty"}},
        BadModel{"MissingNodeSet",
                 "model = base(); model.physics.bc[3] = { type = 'node concentration', nodes = 'wells', C = 1 }",
                 {"physics.bc[3].nodes", "\"wells\"", "no node set"}},
        BadModel{"UnknownOutputColumn", "model = base(); model.output = { file = 'out.csv', nodeAttributes = { 'pH' } }",
                 {"\"pH\"", "not a node attribute"}, {"model.lua"}},
        // Cells the physics or the mesh cannot take.
        BadModel{"LineCellsUnderLinear",
                 "model = base(); model.mesh.cells = { { type = 0, nodes = { 1,2, 2,3, 3,4 } } }; "
                 "model.mesh.borders = nil; model.physics.bc = {}",
                 {"cell 1 has type 0", "does not take", "4 (", "13 ("}},
        BadModel{"RepeatedNode", "model = base(); model.mesh.cells[1].nodes[3] = 2", {"cell 1", "node 2 appears twice"}},
        BadModel{"CollinearTriangle", quadsToTriangle, {"cell 1", "no area"}},
        BadModel{"FoldedQuadrilateral", "model = base(); model.mesh.cells[1].nodes = { 1,2,5,6,  2,3,7,6,  3,4,8,7 }",
                 {"cell 1", "folded"}},
        BadModel{"HexahedronIn2D",
                 "model = base(); model.mesh.cells = { { type = 13, nodes = { 1,2,3,4,5,6,7,8 } } }; "
                 "model.mesh.borders = nil; model.physics.bc = {}",
                 {"cell 1", "does not fit a 2-D mesh"}},
        BadModel{"CellListedTwice", "model = base(); model.mesh.cells[2] = { type = 4, nodes = { 7,6,2,3 } }",
                 {"cell 4 (type 4, a Quad4) cannot be used: it has the same nodes as cell 2"}},
        BadModel{"ZeroLengthPipe", "model = pipes(); model.mesh.nodes[2] = { 0, 0 }", {"cell 1", "one point"}},
        // Conditions the pipes would not apply.
        BadModel{"BorderConditionOnPipes",
                 "model = pipes(); model.physics.bc[2] = { type = 'fixed concentration', borders = 'inlet', C = 1 }",
                 {"\"fixed concentration\"", "use \"fixed concentration / cell\""}},
        BadModel{"ThirdKindOnPipes",
                 "model = pipes(); model.physics.bc[2] = { type = 'third kind boundary', borders = 'inlet', "
                 "['C-q'] = { 0, 0, 0 } }",
                 {"\"third kind boundary\"", "\"mixed boundary condition / cell\""}},
        BadModel{"NodeConditionOnPipes",
                 "model = pipes(); model.physics.bc[2] = { type = 'node concentration', nodes = 'first', C = 1 }",
                 {"\"node concentration\"", "\"fixed concentration / cell\""}},
        // Values no physics can mean.
        BadModel{"VelocityOfWrongShape",
                 "model = base(); model.mesh.cells[1].material = { 1, 2, 2 }; "
                 "model.physics.properties[2] = { D = 1e-3, k = 1, phi = 0.3, h = 1, v = { 1e-3, 0, 0 } }",
                 {"property \"v\" of material 2 is a vector of 3; it must be a vector of 2 (the model dimension)"}},
        BadModel{"UnknownMeshPlugin", "model = base(); model.mesh.plugin = 'Facetgrid'",
                 {"mesh.plugin = \"Facetgrid\": no mesh plug-in has that name; known mesh plug-ins are \"FacetGrid\""}},
        BadModel{"ZeroPorosity", "model = base(); model.physics.properties[1].phi = 0", {"porosity", "\"phi\"", "(0, 1]"}},
        BadModel{"PorosityAboveOne", "model = base(); model.physics.properties[1].phi = 1.5", {"\"phi\" = 1.5"}},
        BadModel{"ZeroRetardation", "model = base(); model.physics.properties[1].k = 0", {"retardation", "\"k\""}},
        BadModel{"NonFiniteRetardation", "model = base(); model.physics.properties[1].k = 0/0", {"\"k\""}},
        BadModel{"AsymmetricDispersion", "model = base(); model.physics.properties[1].D = { { 1e-3, 2e-3 }, { 0, 1e-3 } }",
                 {"\"D\"", "not symmetric"}},
        BadModel{"IndefiniteDispersion", "model = base(); model.physics.properties[1].D = { { 1e-3, 0 }, { 0, -1e-3 } }",
                 {"\"D\"", "semi-definite"}},
        BadModel{"IndefiniteDispersionAfterValidCells",
                 "model = base(); model.mesh.cells[1].material = { 1, 2, 1 }; "
                 "model.physics.properties[1].D = { { 1e-3, 0 }, { 0, 1e-3 } }; "
                 "model.physics.properties[2] = { D = { { 1e-3, 0 }, { 0, -1e-3 } }, k = 1, phi = 0.3, h = 1, "
                 "v = { 1e-3, 0 } }",
                 {"\"D\"", "in cell 2", "semi-definite"}},
        BadModel{"NegativeDispersion", "model = base(); model.physics.properties[1].D = -1e-3", {"\"D\"", "not negative"}},
        BadModel{"ZeroThickness", "model = base(); model.physics.properties[1].h = 0", {"thickness", "\"h\""}},
        BadModel{"ZeroPipeDiameter", "model = pipes(); model.physics.properties[1].Dp = 0", {"\"Dp\""}},
        BadModel{"ThetaAboveOne", "model = base(); model.time.theta = 2", {"time.theta = 2", "[0, 1]"}},
        BadModel{"ZeroStep", "model = base(); model.time.step = 0", {"time.step = 0", "positive"}},
        BadModel{"NegativeStep", "model = base(); model.time.step = -1", {"time.step = -1"}},
        BadModel{"InfiniteStep", "model = base(); model.time.step = 1/0", {"time.step", "finite"}},
        BadModel{"StepAsText", "model = base(); model.time.step = '1'", {"time.step = \"1\"", "number"}},
        BadModel{"InfiniteStop", "model = base(); model.time.stop = 1/0", {"time.stop", "finite"}},
        BadModel{"OutputAfterStop", "model = base(); model.time.output = { 5, 20 }", {"time.output[2] = 20", "[0, 10]"}},
        BadModel{"OutputBeforeStart", "model = base(); model.time.output = { -1 }", {"time.output[1] = -1"}},
        BadModel{"StepLongerThanRun", "model = base(); model.time.step = 100", {"time.step = 100", "longer than the run"}},
        BadModel{"StopBeforeStart", "model = base(); model.time.start = 30000; model.time.stop = 20000; model.time.output = nil",
                 {"time.stop = 20000 is before time.start = 30000"}},
        BadModel{"StepsBeyondAnyCount", "model = base(); model.time.stop = 1e20; model.time.output = nil",
                 {"asks for 1e+20 steps", "at most 9.01e+15"}},
        BadModel{"StepThatDoesNotAdvanceTime", "model = base(); model.time.stop = 100; model.time.step = 1e-300",
                 {"time.step = 1e-300", "asks for 1e+302 steps"}},
        // A run that fails after writing some results keeps them apart.
        BadModel{"FailureDuringTheRun",
                 "model = base(); model.physics.bc[1].C = function(x, y, z, t) if t > 6 then error('late') end return 1 end",
                 {"A model function failed at time 7 (step 7)", "late", ".partial;", "out.csv was left as it was"}},
        // Files the output must not replace.
        BadModel{"OutputIsTheModel", "model = base(); model.output = 'model.lua'", {"model.lua", "the model reads"},
                 {"model.lua"}, "model.lua"},
        BadModel{"OutputIsAFileTheModelReads", "model = base()", {"base.lua", "the model reads"},
                 {"model.lua", "-o", "base.lua"}, "base.lua"},
        // The command line.
        BadModel{"UnknownOption", "model = base()", {"frobnicate", "--help"}, {"--frobnicate", "model.lua"}, "out.csv", 2},
        BadModel{"TwoModels", "model = base()", {"one model file at a time"}, {"model.lua", "base.lua"}, "out.csv", 2},
        BadModel{"NoModel", "model = base()", {"no model file"}, {}, "out.csv", 2},
        BadModel{"MissingPluginFolder", "model = base()", {"/no/such/folder", "does not exist"},
                 {"--plugins", "/no/such/folder", "model.lua", "-o", "out.csv"}},
        BadModel{"PluginFolderWithoutPlugins", "model = base()", {"holds no plug-in"},
                 {"--plugins", ".", "model.lua", "-o", "out.csv"}}),
    [](const ::testing::TestParamInfo<BadModel>& info) { return std::string(info.param.name); });

// Models that run but are likely not what was meant get notes; a fracture's coincident faces
// and a front the cells and steps resolve get none.
TEST(KavraRun, NotesNameWhatTheModellerMayNotHaveMeant)
{
    // Nodes 9 and 10 are placed at the same points as nodes 2 and 6, and the middle quadrilateral
    // uses them instead, so it meets the first quadrilateral only at coinciding but distinct
    // nodes. The seam case expects a note naming both pairs. The fracture case joins the two with
    // a type-9 cell on 2, 6, 10, 9 and expects no such note.
    const char* const seam = "model = base(); model.physics.properties[1].D = 1e-2; "
                             "model.mesh.nodes[9] = { 1, 0 }; model.mesh.nodes[10] = { 1, 1 }; "
                             "model.mesh.cells[1].nodes = { 1,2,6,5,  9,3,7,10,  3,4,8,7 }";
    // Every string in notes must appear in standard error, and none in absent may. With absent, a
    // case can show that a cause other than its own was not reported.
    const struct
    {
        const char* name;
        const char* model;
        std::vector<const char*> notes;
        std::vector<const char*> absent;
    } cases[] = {
        {"resolved",
         "model = base(); model.physics.properties[1].D = 1e-2; model.time = { start = 0, stop = 1000, step = 100 }",
         {}, {"note:"}},
        // Steps shorter than the cells' dispersion time let consistent storage undershoot, with
        // theta 1 as well.
        {"short steps", "model = base(); model.physics.properties[1].D = 1e-2; model.time.theta = 1",
         {"the concentrations left the range that the inputs bound, 0 to 1, by more than 1 %: the smallest -0.0",
          "likely cause: steps short for the cells (a dispersion number D*dt/(k*h^2) of 0.01 along the flow, below 1/6"},
         {"Peclet", "Courant", "Crank-Nicolson"}},
        // A jump that Crank-Nicolson cannot damp in steps long for the cells.
        {"Crank-Nicolson start", "model = base(); model.physics.properties[1].D = 10",
         {"the concentrations left the range that the inputs bound, 0 to 1, by more than 1 %: the largest 1.4",
          "likely cause: the Crank-Nicolson start (with theta 0.5 the jump between the initial and the prescribed "
          "values rings over the first steps; theta = 1 damps it)"},
         {"Peclet", "Courant", "steps short"}},
        // What a flux inlet brings in and what the wall dissolves are within what the inputs bound.
        {"flux inlet",
         "model = base(); model.physics.properties[1].D = 1e-2; model.time = { start = 0, stop = 3000, step = 100 }; "
         "model.physics.attributes.reactionMatrix = { { 0, 0 }, { 0, 0 } }; model.physics.stateVars.C = { 0, 1 }; "
         "model.physics.bc = { { type = 'third kind boundary', borders = 'inlet', "
         "['C-q'] = { { 0, 0 }, { 0, 0 }, { 3.6e-3, 1e-3 } } }, "
         "{ type = 'surface flux', borders = 'outlet', q = { 0, 0 } } }",
         {}, {"note:"}},
        {"pipe dissolution",
         "model = pipes(); model.physics.type = 'pipeNonLinearReaction'; local p = model.physics.properties[1]; "
         "p.R = nil; p.Cs = 1.2; p.Ko = 2e-7; p.Ceq = 2; p.m = 1; p.D = 1e-3; p.Dp = 0.05; "
         "model.physics.bc[1].cells[1].C = 0.5; "
         "model.physics.bc[2] = { type = 'surface flux / cell', cells = { { cell = 3, Cells_Node = 1, q = 0 } } }; "
         "model.time = { start = 0, stop = 4e5, step = 2000 }",
         {}, {"note:"}},
        {"seam", seam, {"nodes at the same place that no cell joins: 2 pairs (nodes 2 and 9, 6 and 10)"}, {}},
        {"fracture between the blocks",
         "model = base(); model.physics.properties[1].D = 1e-2; "
         "model.mesh.nodes[9] = { 1, 0 }; model.mesh.nodes[10] = { 1, 1 }; "
         "model.mesh.cells = { { type = 4, nodes = { 1,2,6,5,  9,3,7,10,  3,4,8,7 } }, "
         "{ type = 9, nodes = { 2,6,10,9 } } }",
         {}, {"same place"}},
        {"clockwise", "model = base(); model.physics.properties[1].D = 1e-2; model.mesh.cells[1].nodes[5] = 2; "
                      "model.mesh.cells[1].nodes[6] = 6; model.mesh.cells[1].nodes[7] = 7; model.mesh.cells[1].nodes[8] = 3",
         {"corners numbered clockwise: 1 of the 3 surface cells (cells 2)"}, {}},
        {"unused nodes",
         "model = base(); model.physics.properties[1].D = 1e-2; "
         "for i = 9, 15 do model.mesh.nodes[i] = { i, 5 } end",
         {"nodes that belong to no cell: 7 (nodes 9, 10, 11, 12, 13, ...)"}, {"same place"}},
        {"Peclet", "model = base()", {"the largest cell Peclet number |q|*h/(phi*D) is 3.33 (cell 1)"}, {"Courant number"}},
        // |q| h / (phi D) rounds to a little above 2.
        {"Peclet at 2",
         "model = base(); local p = model.physics.properties[1]; p.v = { 7e-3, 0 }; p.phi = 0.7; p.D = 7e-3 / 1.4; "
         "model.time = { start = 0, stop = 1000, step = 100 }",
         {}, {"Peclet number"}},
        {"one step over the run",
         "model = base(); model.physics.properties[1].D = 1e-2; model.time = { start = 0, stop = 2000, step = 2000 }",
         {"the largest Courant number |q|/phi*dt/h is 6.67 (cell 1, step 2000 s)",
          "the concentrations left the range that the inputs bound, 0 to 1, by more than 1 %: the largest 1.7",
          "likely cause: the Crank-Nicolson start", "; steps long for the front (the Courant note)"},
         {"Peclet number"}},
    };
    // Each case gets a fresh folder, so the models share no files.
    for (const auto& c : cases) {
        const ModelFolder folder(c.model);
        const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
        // Notes never fail a run: every case, including those with notes, must exit with 0.
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err.toStdString();
        // The prefix is looked for anywhere in standard error, not next to the note text, so one
        // prefixed line is enough for all of a case's notes.
        for (const char* note : c.notes)
            EXPECT_TRUE(run.err.contains("kavra: note: ") && run.err.contains(QString::fromUtf8(note)))
                << c.name << ": missing \"" << note << "\" in:\n" << run.err.toStdString();
        // An empty absent list checks nothing; "note:" in the list requires a run that gives no
        // note at all.
        for (const char* word : c.absent)
            EXPECT_FALSE(run.err.contains(QString::fromUtf8(word))) << c.name << ":\n" << run.err.toStdString();
        expectNoSanitizerReport(run);
    }
}

// Without -o, the results go to model.csv next to model.lua, and standard output names that path.
TEST(KavraRun, WritesBesideTheModelWhenNoOutputIsNamed)
{
    const ModelFolder folder("model = base()");
    const Outcome run = folder.run({"model.lua"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(folder.path("model.csv"))) << run.out.toStdString();
    const QString results = folder.read("model.csv");
    EXPECT_TRUE(results.startsWith("time,node,x,y,z,C\n"));
    EXPECT_EQ(results.count('\n'), 1 + 2 * 8);  // outputs at 5 and 10, 8 nodes each
}

// A successful run leaves out.csv with the new results and leaves no file matching *.partial in
// the folder.
TEST(KavraRun, ASuccessfulRunReplacesTheEarlierResultAndLeavesNoPartialFile)
{
    const ModelFolder folder("model = base()");
    const Outcome run = folder.run({"model.lua", "-o", "out.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The first data row is the output at time 5 for node 1, at the origin, with C equal to 1.
    EXPECT_TRUE(folder.read("out.csv").startsWith("time,node,x,y,z,C\n5,1,0,0,0,1\n"));
    EXPECT_EQ(QDir(folder.path(".")).entryList({"*.partial"}, QDir::Files), QStringList());
    expectNoSanitizerReport(run);
}

// The model prints "stepping" the first time the boundary function sees t > 0, and flushes stdout
// so the test learns at once that stepping has begun. stop = 1e7 keeps the run going long enough
// for the signal to arrive during the steps.
TEST(KavraRun, InterruptKeepsTheEarlierResultAndTheStepsDone)
{
    // The marker comes once the steps have begun (a signal during the load stops the load).
    const ModelFolder folder("model = base(); model.time.stop = 1e7; model.time.output = { 0, 1e7 }; "
                             "model.physics.bc[1].C = function(x, y, z, t) if t > 0 and not said then said = true; "
                             "print('stepping'); io.stdout:flush() end return 1 end");
    // Driven through QProcess instead of folder.run, because the test must signal the process
    // while it runs.
    QProcess process;
    process.setWorkingDirectory(QFileInfo(folder.path("model.lua")).absolutePath());
    process.start(KAVRA_EXECUTABLE, {"model.lua", "-o", "out.csv"});
    // Waits up to 60 s for the first bytes on stdout, which are the "stepping" marker.
    ASSERT_TRUE(process.waitForReadyRead(60000));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000)) << "the signal was lost";
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // A normal exit with code 130 (128 plus SIGINT's number, 2) means the program handled the
    // signal and ended on its own terms, rather than being killed by it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("Interrupted")) << err.toStdString();
    // keptFile takes from the message the name of the file that holds the steps done so far.
    const QString kept = folder.keptFile(err);
    EXPECT_TRUE(kept.startsWith("out.csv.") && kept.endsWith(".partial")) << err.toStdString();
    // out.csv must still equal previousResult, the content it held before the interrupted run.
    EXPECT_EQ(folder.read("out.csv"), previousResult);
    // Time 0 is in the output list, so the kept file starts with the rows for time 0.
    EXPECT_TRUE(folder.read(kept).startsWith("time,node,x,y,z,C\n0,1,"));
}

// Runs the same model twice, once with --phase-times and once without.
TEST(KavraRun, PhaseTimesAddUpToTheRunAndChangeNoResult)
{
    const ModelFolder folder("model = base()");
    const Outcome plain = folder.run({"model.lua", "-o", "plain.csv"});
    const Outcome timed = folder.run({"model.lua", "-o", "timed.csv", "--phase-times"});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    ASSERT_EQ(timed.status, 0) << timed.err.toStdString();
    // Timing must not change the results, byte for byte.
    EXPECT_EQ(folder.read("timed.csv"), folder.read("plain.csv"));
    // Without the option, no phase lines are printed.
    EXPECT_FALSE(plain.err.contains("phase "));
    double sum = 0.0, total = 0.0;
    // Every phase except total is added to sum; total is read separately and compared with that
    // sum.
    for (const char* name : {"script", "load", "pattern", "assembly", "factorisation", "solves", "steps", "output",
                             "other", "total"}) {
        // Each phase must be a line of its own: "phase", the name, one or more spaces, and a
        // decimal number. MultilineOption makes ^ and $ match at each line.
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("^phase %1 +([0-9.]+)$").arg(name), QRegularExpression::MultilineOption)
                .match(timed.err);
        ASSERT_TRUE(line.hasMatch()) << name << "\n" << timed.err.toStdString();
        // The captured number, such as 0.123, goes into total for the total line and into sum for
        // every other phase.
        const double seconds = line.captured(1).toDouble();
        EXPECT_GE(seconds, 0.0) << name;
        (QLatin1String(name) == QLatin1String("total") ? total : sum) += seconds;
    }
    // The parts must add up to the total within 0.01 s; for example, parts summing to 1.234
    // against a total of 1.240 pass.
    EXPECT_NEAR(sum, total, 0.01);
}

// --help must exit with 0 and name every option on standard output. --plugin-info must list the
// physics types, their properties with units and whether each is required, the condition types
// with where they apply, and the cell types.
TEST(KavraRun, HelpAndPluginInfoDescribeWhatAModelMayGive)
{
    const ModelFolder folder("model = base()");
    const Outcome help = folder.run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--plugin-info", "--output", "--plugins", "--phase-times", "model"})
        EXPECT_TRUE(help.out.contains(word)) << word;
    const Outcome info = folder.run({"--plugin-info"});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    // Each entry is matched verbatim against the plug-in description on standard output.
    for (const char* word : {"physics type \"linear\"", "reactionMatrix (matrix, 1/s, required)", "phi (scalar, l/l, required",
                             "\"fixed concentration\" on a border group", "physics type \"pipeNonLinearReaction\"",
                             "\"surface flux / cell\" on listed cells", "cell types: 0 (",
                             "EqRxn (vector, mol, required, computed by the physics, Reaction in equillibrium)",
                             "Ca (number, mol/L, required)", "Temp (number, degC, required)", "pH (number, required)"})
        EXPECT_TRUE(info.out.contains(word)) << word << "\n" << info.out.toStdString();
}
}
