// The PHREEQC inputs of the geochemical models, byte for byte: against the inputs of the
// reference cases (run by the real engine) and for the forms and edge cases those do not show.
#include "GeochemFixture.h"
#include "KvpChemicalReaction.h"
#include "KvpIphreeqcReaction.h"
#include "LogCapture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Node-attribute indices used by the step tests. IonSolCompanion takes the concentrations that
// SOLUTION_MODIFY writes, EqRxn the equilibrium-phase amounts, and Mineral the kinetic amounts.
const int IonSolCompanion = 1, EqRxn = 6, Mineral = 8;

// The file is split on '\n' alone, so any '\r' stays in the line. The empty item after a final
// newline is dropped, so a file that ends in a newline matches the engine's lines.
std::vector<std::string> fileLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Comma-separated numbers with empty items skipped. For example, "0.05, -1e-8," gives {0.05,
// -1e-08}. An item that does not parse becomes 0.
std::vector<double> numbers(const QString& list)
{
    std::vector<double> values;
    for (const QString& item : list.split(',', Qt::SkipEmptyParts))
        values.push_back(item.trimmed().toDouble());
    return values;
}

// One run of a reference case, as its case.txt describes it.
struct CaseRun
{
    // The .pqi file, inside the case folder, that holds the expected input.
    QString file;
    enum Kind { Initial, Step, Boundary } kind = Initial;
    int node = 0;
    // Read from the line after the run's header.
    QString attributes;  // Lua fields
    double dt = 0;
    // Filled from the indented value lines that follow the run's header.
    std::vector<double> concentrations, minerals, phases;
};

struct ReferenceCase
{
    GeochemFixture::Model model = GeochemFixture::ChemicalReaction;
    std::vector<CaseRun> runs;
};

ReferenceCase readCase(const QString& directory)
{
    QFile file(directory + "/case.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    ReferenceCase c;
    // Each run header names its .pqi file. Initial and step headers also carry the node, and step
    // headers the time step in seconds.
    const QRegularExpression initial("^(\\S+\\.pqi): initial-condition input of node (\\d+); attributes:");
    const QRegularExpression boundary("^(\\S+\\.pqi): boundary-solution input");
    const QRegularExpression step("^(\\S+\\.pqi): step input of node (\\d+), time step dt = (\\S+) s\\.");
    const QRegularExpression values("^\\s+(values written into SOLUTION_MODIFY|node attribute 8|node attribute 6)"
                                    " \\([^)]*\\): (.*)$");
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // A line with this prefix anywhere switches the whole case to the Iphreeqc model.
        if (line.startsWith("Input style: the iphreeqc class"))
            c.model = GeochemFixture::Iphreeqc;
        QRegularExpressionMatch m;
        if ((m = initial.match(line)).hasMatch() || (m = boundary.match(line)).hasMatch()) {
            CaseRun run;
            run.file = m.captured(1);
            // regularExpression() tells which of the two patterns matched.
            run.kind = m.regularExpression() == initial ? CaseRun::Initial : CaseRun::Boundary;
            // The boundary pattern has no second group, so a boundary run gets node 0.
            run.node = m.captured(2).toInt();
            // lines.value gives an empty string past the end, which leaves the attributes empty.
            run.attributes = lines.value(i + 1).trimmed();
            c.runs.push_back(run);
        } else if ((m = step.match(line)).hasMatch()) {
            CaseRun run;
            run.file = m.captured(1);
            run.kind = CaseRun::Step;
            run.node = m.captured(2).toInt();
            run.dt = m.captured(3).toDouble();
            // A step takes the attributes of the last initial run of its node, because the loop
            // keeps overwriting them.
            for (const CaseRun& earlier : c.runs)
                if (earlier.kind == CaseRun::Initial && earlier.node == run.node)
                    run.attributes = earlier.attributes;
            c.runs.push_back(run);
        } else if ((m = values.match(line)).hasMatch() && !c.runs.empty()) {
            CaseRun& run = c.runs.back();
            const QString which = m.captured(1);
            (which.startsWith("values") ? run.concentrations : which.endsWith("8") ? run.minerals : run.phases) =
                numbers(m.captured(2));
        }
    }
    return c;
}

GeochemSetup withAttributes(const QString& attributes, int cells = 1)
{
    GeochemSetup setup;
    setup.attributes = attributes;
    setup.cells = cells;
    return setup;
}
}

class ReferenceInputs : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ReferenceInputs, AreWrittenByteForByte)
{
    const QString directory = QString(GEOCHEM_MODEL_CASES_DIR) + "/" + GetParam();
    const ReferenceCase c = readCase(directory);
    ASSERT_FALSE(c.runs.empty());
    for (const CaseRun& run : c.runs) {
        SCOPED_TRACE(run.file.toStdString());
        // A row of n quads has 2(n + 1) corner nodes, so node / 2 + 1 cells always contain the
        // node. For example, node 3 gets 2 cells and 6 nodes.
        GeochemFixture fixture(c.model, withAttributes(run.attributes, run.node / 2 + 1));
        ASSERT_TRUE(fixture.loaded());
        std::vector<std::string> lines;
        if (run.kind == CaseRun::Initial) {
            lines = fixture.initialInput(run.node);
        } else if (run.kind == CaseRun::Boundary) {
            lines = fixture.boundaryInput();
        } else {
            // The step length is the difference of the two times, so dt after time 0 gives a step
            // of dt.
            fixture.simulation().setTimes(run.dt, 0.0);
            fixture.setNodeValues(IonSolCompanion, run.node, run.concentrations);
            fixture.setNodeValues(Mineral, run.node, run.minerals);
            fixture.setNodeValues(EqRxn, run.node, run.phases);
            lines = fixture.stepInput(run.node);
        }
        // Compared line for line, including trailing spaces and tabs.
        EXPECT_EQ(lines, fileLines(directory + "/" + run.file));
    }
}

INSTANTIATE_TEST_SUITE_P(NodeCases, ReferenceInputs,
                         ::testing::Values("06-node-equilibrium", "07-node-kinetics", "08-node-mixed",
                                           "09-node-alkalinity", "10-node-kinetics-iphreeqc-30C",
                                           "11-node-iron-redox", "12-boundary-solution", "13-two-nodes-one-engine",
                                           "14-boundary-then-node"));

namespace {
// The lines of an input from the first line that starts with first, count lines long.
std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& first, size_t count)
{
    // The first line starting with the prefix begins the block. The block is cut short at the
    // input's end and is empty when no line matches.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, first.size(), first) == 0)
            return std::vector<std::string>(lines.begin() + long(i), lines.begin() + long(std::min(lines.size(), i + count)));
    return {};
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines after the solution's "END " for the equilibrium forms. Calcite gets the default nEcal
// 10 and dolomite the nEdol 5 that these tests set.
const std::vector<std::string> equilibriumBlock = {"EQUILIBRIUM_PHASES 1 ", "Calcite 0 10", "Dolomite 0 5", "END "};
}

// The solution block always ends with "END " at index 15. What follows depends on the model and
// the reaction type, so the same type can give different blocks. For example, "kinetics" is
// equilibrium in both models, while "Alkalinity" gives rates only in the chemical-reaction model.
TEST(InitialInput, ReactionTypeSelectsTheBlocksOfEachModel)
{
    struct Case
    {
        GeochemFixture::Model model;
        const char* type;
        std::vector<std::string> expected;  // the lines after "END " of the solution
    };
    const std::vector<std::string> mixedIphreeqc = {
        "EQUILIBRIUM_PHASES 1 ", "Calcite 0 10", "END ", "RATES 1 ", "Dolomite ", "-start "};
    const Case cases[] = {
        {GeochemFixture::ChemicalReaction, "equilibrium", equilibriumBlock},
        {GeochemFixture::ChemicalReaction, "kinetics", equilibriumBlock},
        {GeochemFixture::Iphreeqc, "kinetics", equilibriumBlock},
        {GeochemFixture::Iphreeqc, "Alkalinity", equilibriumBlock},
        {GeochemFixture::Iphreeqc, "mixed", mixedIphreeqc},
        {GeochemFixture::ChemicalReaction, "Alkalinity", {"RATES 1 ", "Calcite ", "10  si_cc = SI(\"Calcite\") "}},
        {GeochemFixture::Iphreeqc, "Kinetics", {"RATES 1 ", "Calcite ", "-start ", "10 R = 8.3144 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GeochemFixture fixture(c.model, withAttributes(QString("reactionType = '%1', nEdol = 5").arg(c.type)));
        const std::vector<std::string> lines = fixture.initialInput(0);
        ASSERT_EQ(lines.at(15), "END ");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 16, lines.begin() + 16 + long(c.expected.size())),
                  c.expected);
        // The selected-output and dump files are named after node 0.
        EXPECT_TRUE(contains(lines, "-file   calcite0.sel"));
        EXPECT_TRUE(contains(lines, "-file reaction0.dmp"));
    }
}

TEST(InitialInput, IphreeqcMixedFormKeepsItsOwnSolutionAndTail)
{
    // nDol 0.05 appears as the dolomite's "-m  0.05" in the kinetics block, and node 3 does not
    // change the solution's alkalinity line.
    GeochemFixture fixture(GeochemFixture::Iphreeqc, withAttributes("reactionType = 'mixed', nDol = 0.05"));
    const std::vector<std::string> lines = fixture.initialInput(3);
    EXPECT_EQ(lines.at(14), "Alkalinity 0.0014 as HCO3");
    EXPECT_EQ(block(lines, "KINETICS 1", 4),
              (std::vector<std::string>{"KINETICS 1\t\t\t\t", "Dolomite ", "-m  0.05", "INCREMENTAL_REACTIONS true\t"}));
    // The initial input uses a zero time step.
    EXPECT_TRUE(contains(lines, "-time_step 0.00  "));
    EXPECT_FALSE(contains(lines, "-time_step 1.00  "));
}

TEST(InitialInput, NumbersTakeTheShortestSixDigitForm)
{
    // Numbers take the shortest "%g" form with six significant digits. 1234567 becomes
    // 1.23457e+06, 0.00001 becomes 1e-05, and -2.5e6 becomes -2.5e+06.
    GeochemFixture fixture(GeochemFixture::Iphreeqc,
                           withAttributes("Temp = 25, pH = 0.1, Pe = 1234567, Dw = 0.0001, Mw = 0.00001, Ca = -2.5e6"));
    const std::vector<std::string> lines = fixture.initialInput(0);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6),
              (std::vector<std::string>{"temp 25", "pH 0.1", "pe 1.23457e+06", "density 0.0001", "-water 1e-05"}));
    EXPECT_EQ(lines.at(8), "Ca -2.5e+06");
}

TEST(FileNames, CarryTheNodeIndexAsIntegerDigits)
{
    // Up to 999,999 the digits are those of "%g" too; beyond, every file keeps its own node's
    // name and the step includes the dump its node wrote.
    for (GeochemFixture::Model model : {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc}) {
        // A two-cell mesh, while the node indices below go far past its nodes. The file names are
        // still written from the index.
        GeochemFixture fixture(model, withAttributes("", 2));
        // 1234567 and 1234568 would both print as 1.23457e+06 under "%g", so only integer digits
        // keep their files apart.
        for (int node : {0, 42, 999999, 1000000, 1234567, 1234568}) {
            SCOPED_TRACE(node);
            const std::string index = std::to_string(node);
            const std::vector<std::string> initial = fixture.initialInput(node);
            EXPECT_TRUE(contains(initial, "-file   calcite" + index + ".sel"));
            EXPECT_TRUE(contains(initial, "-file reaction" + index + ".dmp"));
        }
        // A step includes the dump that it then rewrites.
        const std::vector<std::string> step = fixture.stepInput(5);
        EXPECT_EQ(step.at(0), "INCLUDE$ reaction5.dmp");
        EXPECT_TRUE(contains(step, "-file reaction5.dmp"));
        EXPECT_TRUE(contains(step, "-file   calcite5.sel"));
    }
}

TEST(StepInput, HeadModifiesTheSolutionToTheNodeConcentrations)
{
    struct Case
    {
        std::vector<double> concentrations;
        std::vector<std::string> expected;  // "-totals " up to the line before the modify block
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // The concentrations divided by 1000, in the order Ca, Cl, Mg, C, Fe, Na. For example, 10
    // becomes 0.01 and 2 becomes 0.002.
    const std::vector<std::string> totals = {"-totals ", "Ca 0.01", "Cl 0", "Mg 0.002", "C 0.005", "Fe 0", "Na 0.001"};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> lines = totals;
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    // The seventh value is the H+ activity. Both 1e-7 and -1e-7 give "-pH 7", while zero, infinity
    // and NaN give no pH line.
    const Case cases[] = {
        {{10, 0, 2, 5, 0, 1, 1e-7}, with({"-pH 7"})},
        {{10, 0, 2, 5, 0, 1, -1e-7}, with({"-pH 7"})},
        {{10, 0, 2, 5, 0, 1, 0.0}, with({})},  // no pH from a zero activity
        {{10, 0, 2, 5, 0, 1, inf}, with({})},
        {{10, 0, 2, 5, 0, 1, nan}, with({})},
        // An undershoot of the transport below zero goes to the engine as zero.
        {{10, -0.5, 2, 5, -1e-48, 1, 1e-7},
         {"-totals ", "Ca 0.01", "Cl 0", "Mg 0.002", "C 0.005", "Fe 0", "Na 0.001", "-pH 7"}},
    };
    for (GeochemFixture::Model model : {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.concentrations[6]);
            GeochemFixture fixture(model);
            fixture.setNodeValues(IonSolCompanion, 0, c.concentrations);
            const std::vector<std::string> lines = fixture.stepInput(0);
            // The size is checked first so the indexing below stays inside the lines.
            ASSERT_GE(lines.size(), 2 + c.expected.size());
            EXPECT_EQ(lines[1], "SOLUTION_MODIFY 1 ");
            EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + long(c.expected.size())), c.expected);
            // The phase modify block comes right after the totals and pH.
            EXPECT_EQ(lines[2 + c.expected.size()], "EQUILIBRIUM_PHASES_MODIFY 1 ");
        }
}

TEST(StepInput, ModifyBlockAndTimeStepFollowTheReactionType)
{
    struct Case
    {
        GeochemFixture::Model model;
        const char* type;
        std::vector<std::string> expected;  // from the modify block through "-time_step"
    };
    const std::vector<std::string> tail = {"-cells 1 ", "-time_step 86400"};
    // The chemical-reaction model writes "RUN_CELLS" and the Iphreeqc model writes "RUN_CELLS "
    // with a trailing space.
    auto with = [&](std::vector<std::string> lines, const char* runCells) {
        lines.push_back(runCells);
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    // The EqRxn amounts 10.0001875937569 and 0.999857103237012 appear with six significant digits
    // as 10.0002 and 0.999857.
    const std::vector<std::string> equilibrium = {"EQUILIBRIUM_PHASES_MODIFY 1 ", "-component Calcite", "-moles 10.0002",
                                                  "-dissolve_only\t\t\t1", "-component Dolomite", "-moles 0.999857",
                                                  "-precipitate_only\t\t\t0"};
    // The Mineral values 0.05 and 0.02 become both -m and -m0 of calcite and dolomite.
    const std::vector<std::string> kinetics = {"KINETICS_MODIFY 1 ", "-component Calcite", "-tol 1e-8", "-m 0.05",
                                               "-m0 0.05", "-component Dolomite", "-tol 1e-8", "-m 0.02", "-m0 0.02"};
    std::vector<std::string> alkalinity = kinetics;
    // The chemical-reaction model's Alkalinity header has no trailing space.
    alkalinity[0] = "KINETICS_MODIFY 1";
    const std::vector<std::string> mixed = {"EQUILIBRIUM_PHASES_MODIFY 1 ", "-component Calcite", "-moles 10.0002",
                                            "-dissolve_only\t\t\t1", "KINETICS_MODIFY 1 ", "-component Dolomite",
                                            "-tol 1e-8", "-m 0.02", "-m0 0.02"};
    // The Iphreeqc model writes the equilibrium block for "kinetics" and "Alkalinity" alike.
    const Case cases[] = {
        {GeochemFixture::ChemicalReaction, "equilibrium", with(equilibrium, "RUN_CELLS")},
        {GeochemFixture::Iphreeqc, "equilibrium", with(equilibrium, "RUN_CELLS ")},
        {GeochemFixture::Iphreeqc, "kinetics", with(equilibrium, "RUN_CELLS ")},
        {GeochemFixture::ChemicalReaction, "Kinetics", with(kinetics, "RUN_CELLS")},
        {GeochemFixture::Iphreeqc, "Kinetics", with(kinetics, "RUN_CELLS ")},
        {GeochemFixture::ChemicalReaction, "Alkalinity", with(alkalinity, "RUN_CELLS")},
        {GeochemFixture::Iphreeqc, "Alkalinity", with(equilibrium, "RUN_CELLS ")},
        {GeochemFixture::ChemicalReaction, "mixed", with(mixed, "RUN_CELLS")},
        {GeochemFixture::Iphreeqc, "mixed", with(mixed, "RUN_CELLS ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.model == GeochemFixture::Iphreeqc ? " iphreeqc" : " chemicalReaction"));
        GeochemFixture fixture(c.model, withAttributes(QString("reactionType = '%1'").arg(c.type)));
        // A current time of 87400 s after 1000 s gives "-time_step 86400".
        fixture.simulation().setTimes(86400.0 + 1000.0, 1000.0);
        fixture.setNodeValues(Mineral, 0, {0.05, -1e-8, 0.02, 0});
        fixture.setNodeValues(EqRxn, 0, {10.0001875937569, 0.0002, 0.999857103237012, -0.0001});
        const std::vector<std::string> lines = fixture.stepInput(0);
        EXPECT_EQ(block(lines, c.expected.front(), c.expected.size()), c.expected);
    }
}

TEST(StepInput, TooFewNodeValuesStopTheInputWithAMessage)
{
    struct Case
    {
        const char* nodeAttributes;
        const char* message;
    };
    // Each attribute has one value too few, or more, for the seven species and four phases.
    const Case cases[] = {
        {"IonSol = {0, 0, 0, 0, 0, 0}",
         "ReactiveTransport: Node attribute \"IonSol\" holds 6 values per node; the geochemical model needs 7."},
        {"Mineral = {0, 0, 0}",
         "ReactiveTransport: Node attribute \"Mineral\" holds 3 values per node; the geochemical model needs 4."},
        {"EqRxn = {0}", "ReactiveTransport: Node attribute \"EqRxn\" holds 1 values per node; the geochemical model needs 4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeAttributes);
        GeochemSetup setup;
        setup.nodeAttributes = c.nodeAttributes;
        GeochemFixture fixture(GeochemFixture::Iphreeqc, setup);
        ASSERT_TRUE(fixture.loaded());
        LogCapture log("ReactiveTransport.*");
        bool created = true;
        // A short attribute stops the input before any line is sent, and the result is false.
        EXPECT_TRUE(fixture.stepInput(0, &created).empty());
        EXPECT_FALSE(created);
        // Exactly one message, at the ".4" level of the category.
        EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{c.message});
    }
}

TEST(BoundaryInput, IsTheBoundarySolutionWithoutReactionsWhateverTheType)
{
    for (const char* type : {"Kinetics", "mixed", "Alkalinity", "equilibrium"}) {
        SCOPED_TRACE(type);
        GeochemFixture fixture(GeochemFixture::ChemicalReaction,
                               withAttributes(QString("reactionType = '%1', Alkbc = 0.002, Cabc = 1e-05").arg(type)));
        IPhreeqc engine;
        EXPECT_TRUE(fixture.chemical().createIPhreeqcBC(engine));
        const IPhreeqc::Impl& sent = Scripted::of(engine);
        EXPECT_TRUE(sent.selectedOutputFileOn);
        EXPECT_TRUE(sent.dumpFileOn);
        // A boundary input is 24 lines long. Cabc and Alkbc appear at fixed places, and no
        // reaction or dump keyword appears for any type.
        ASSERT_EQ(sent.lines.size(), 24u);
        EXPECT_EQ(sent.lines[8], "Ca 1e-05");
        EXPECT_EQ(sent.lines[14], "Alkalinity 0.002");
        for (const std::string& line : sent.lines)
            for (const char* word : {"RATES", "KINETICS", "DUMP", "EQUILIBRIUM"})
                EXPECT_EQ(line.find(word), std::string::npos) << line;
    }
}

TEST(ConcatenateChar, ChemicalReactionJoinsIntoItsLineBuffer)
{
    GeochemFixture fixture(GeochemFixture::ChemicalReaction);
    KvpChemicalReaction& physics = fixture.chemical();
    // An integer prints as is, doubles in "%g" form, and each entry of an arma vector as "%f"
    // followed by a space.
    EXPECT_STREQ(physics.concatenateChar("INCLUDE$ ", "reaction", -12, ".dmp"), "INCLUDE$ reaction-12.dmp");
    EXPECT_STREQ(physics.concatenateChar("temp ", 25.0, " C"), "temp 25 C");
    EXPECT_STREQ(physics.concatenateChar("Calcite ", 0.0, " ", 0.00001), "Calcite 0 1e-05");
    EXPECT_STREQ(physics.concatenateChar("pe ", 1234567.0), "pe 1.23457e+06");
    EXPECT_STREQ(physics.concatenateChar("v ", arma::vec{1.5, -2.0}), "v 1.500000 -2.000000 ");
    // A join longer than the buffer is cut to its 199 characters.
    char* joined = physics.concatenateChar("x", arma::vec(60, arma::fill::value(123.456)));
    EXPECT_EQ(std::string(joined).size(), 199u);
    EXPECT_EQ(std::string(joined).substr(0, 12), "x123.456000 ");
    // Both calls return the same buffer, so an earlier result is overwritten by the next join.
    EXPECT_EQ(physics.concatenateChar("a", 1.0), joined);
}

TEST(ConcatenateChar, IphreeqcFormatsIntoTheCallersBuffer)
{
    GeochemFixture fixture(GeochemFixture::Iphreeqc);
    KvpIphreeqcReaction& physics = fixture.iphreeqc();
    LogCapture log("ReactiveTransport.*");
    char buffer[256];
    // The caller's buffer is returned, filled as a C string.
    EXPECT_EQ(physics.concatenateChar(buffer, 256, "Alkalinity ", 0.0014, " as HCO3"), buffer);
    EXPECT_STREQ(buffer, "Alkalinity 0.0014 as HCO3");
    EXPECT_STREQ(physics.concatenateChar(buffer, 256, "Calcite ", 0.0, " ", 10.0), "Calcite 0 10");
    EXPECT_STREQ(physics.concatenateChar(buffer, 256, "-time_step ", 86400.0), "-time_step 86400");
    EXPECT_TRUE(log.texts().isEmpty());

    char small[8];
    // With 8 bytes, the text is cut to 7 characters ("temp 25.5" becomes "temp 25"), and each cut
    // logs one error naming the parameter.
    EXPECT_STREQ(physics.concatenateChar(small, 8, "temp ", 25.5), "temp 25");
    EXPECT_STREQ(physics.concatenateChar(small, 8, "Calcite ", 1.0, " ", 2.0), "Calcite");
    EXPECT_EQ(log.texts("ReactiveTransport.4"),
              QStringList({"Error formating IPhreeqc parameter temp ", "Error formating IPhreeqc parameter Calcite "}));
}
