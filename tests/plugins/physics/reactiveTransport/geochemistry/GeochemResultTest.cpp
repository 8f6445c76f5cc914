// The mapping of a served selected-output table into the node attributes, "C", the rates,
// the porosity values and the boundary solution.
#include "GeochemFixture.h"
#include "KvpChemicalReaction.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Positions in the node-attribute list, where each named attribute is followed by its companion.
// pH's companion at 5 and KinCtr at 12 and 13 are not used here.
enum { IonSol = 0, IonSolCompanion = 1, SIndex = 2, SIndexCompanion = 3, PH = 4, EqRxn = 6, EqRxnCompanion = 7, Mineral = 8,
       MineralCompanion = 9, PoroM = 10, PoroMCompanion = 11 };
const GeochemFixture::Model models[] = {GeochemFixture::ChemicalReaction, GeochemFixture::Iphreeqc};

// Totals (mol/kgw), log10 H+ activity, equilibrium phases, indices, kinetic reactants.
const std::vector<double> record = {0.001, 0.002, 0.0005, 0.003, 0, 0.0004, -7,    10, 0.01,
                                    1,     -0.02, 0.1,    -0.3,  0.05, -1e-6, 0.02, -2e-6};

// The table as the last run's, beside a dump of a kilogram of water.
void serve(IPhreeqc& engine, const ScriptedTable& table)
{
    Scripted::of(engine).table = table;
    Scripted::of(engine).dumpStringOn = true;
}

// Compares element by element. The tolerance is relative to the expected value when its magnitude
// exceeds 1 and absolute otherwise: for an expected 10 and the default 1e-15, the allowance is
// 1e-14.
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance = 1e-15)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i]))) << "value " << i;
}
}

TEST(InitialSave, MapsTheSeventeenColumnsIntoTheNodeAndItsCompanions)
{
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model, GeochemSetup());
        IPhreeqc engine;
        serve(engine, Scripted::nodeTable({record}));
        ASSERT_TRUE(fixture.saveInitial(engine, 2));
        // Totals in mol/kgw come out multiplied by 1000, and the H+ column as 10 to its power:
        // 0.001 gives 1, and -7 gives 1e-7. Columns 7 to 10 fill both equilibrium-phase records,
        // 13 to 16 fill both kinetic-reactant records, and 11 and 12 fill only the
        // saturation-index companion.
        const std::vector<double> ions = {1, 2, 0.5, 3, 0, 0.4, 1e-7};
        expectValues(fixture.concentrations(2), ions);
        expectValues(fixture.nodeValues(IonSolCompanion, 2), ions);
        for (int phases : {EqRxn, EqRxnCompanion})
            expectValues(fixture.nodeValues(phases, 2), {10, 0.01, 1, -0.02});
        for (int reactants : {Mineral, MineralCompanion})
            expectValues(fixture.nodeValues(reactants, 2), {0.05, -1e-6, 0.02, -2e-6});
        expectValues(fixture.nodeValues(SIndexCompanion, 2), {0.1, -0.3});
        // The step's own records are not the initial save's.
        expectValues(fixture.nodeValues(IonSol, 2), std::vector<double>(7, 0.0));
        expectValues(fixture.nodeValues(SIndex, 2), {0, 0});
        // An initial save leaves the porosity triple at the values it had before.
        expectValues(fixture.nodeValues(PoroM, 2), {0.3, 1e-12, 2});
        // Other nodes keep their values.
        expectValues(fixture.concentrations(1), {1, 2, 3, 4, 0, 5, 1e-7});
    }
}

TEST(InitialSave, HydrogenActivityAboveTheCutOffIsZero)
{
    const struct
    {
        double logActivity, activity;
    } cases[] = {{-7, 1e-7}, {-0.0005, 0}, {-0.001, std::pow(10.0, -0.001)}, {0, 0}};
    for (const auto& c : cases) {
        GeochemFixture fixture(GeochemFixture::Iphreeqc);
        IPhreeqc engine;
        std::vector<double> r = record;
        r[6] = c.logActivity;
        serve(engine, Scripted::nodeTable({r}));
        ASSERT_TRUE(fixture.saveInitial(engine, 0));
        EXPECT_DOUBLE_EQ(fixture.concentrations(0)[6], c.activity) << c.logActivity;
    }
}

namespace {
// A node before its step: concentrations 1 mol/m3 of Ca and an H+ activity of 2e-7, porosity
// triple (0.3, 1e-12, 2) before the step, dt 10.
GeochemFixture& prepareStep(GeochemFixture& fixture, int node)
{
    fixture.simulation().setTimes(110.0, 100.0);
    // The IonSol companion holds what the step hands the engine; rates are measured against these
    // values.
    fixture.setNodeValues(IonSolCompanion, node, {1.0, 2.0, 0.5, 3.0, 0.0, 0.4, 2e-7});
    // The PoroM companion holds the porosity triple from before the step; the step update reads
    // its first value as o0.
    fixture.setNodeValues(PoroMCompanion, node, {0.3, 1e-12, 2});
    return fixture;
}

// The record that changes nothing of those concentrations, with Ca at total.
std::vector<double> stepRecord(double ca, double logActivity)
{
    // Columns 1 to 5 are the node's other concentrations divided by 1000 (column 4 is already 0),
    // so only Ca and the H+ column can differ from what was handed.
    std::vector<double> r = record;
    r[0] = ca;
    r[1] = 0.002;
    r[2] = 0.0005;
    r[3] = 0.003;
    r[5] = 0.0004;
    r[6] = logActivity;
    return r;
}
}

TEST(StepSave, RatesArePorosityTimesChangeOverTheStep)
{
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model, GeochemSetup());
        prepareStep(fixture, 3);
        IPhreeqc engine;
        // Ca at 0.0015 mol/kgw is 1.5 mol/m3, and the H+ activity equals the 2e-7 handed, so only
        // the Ca rate is non-zero.
        serve(engine, Scripted::nodeTable({stepRecord(0.0015, std::log10(2e-7))}));
        ASSERT_TRUE(fixture.saveStep(engine, 3));
        // R = (new - old) phi / dt with phi 0.3 ("Porosity"), dt 10: Ca 1 -> 1.5 mol/m3.
        expectValues(fixture.nodeValues(IonSol, 3), {0.015, 0, 0, 0, 0, 0, 0}, 1e-12);
        expectValues(fixture.nodeValues(SIndex, 3), {0.1, -0.3});
        expectValues(fixture.nodeValues(EqRxn, 3), {10, 0.01, 1, -0.02});
        expectValues(fixture.nodeValues(Mineral, 3), {0.05, -1e-6, 0.02, -2e-6});
        // Porosity grows by the Ca gained over 25000: 0.5 / 25000.
        const double o0 = 0.3, p0 = 0.3 + 0.00002;
        expectValues(fixture.nodeValues(PoroM, 3),
                     {p0, 1e-12 * std::pow(p0 / o0, 3) * std::pow((1 - o0) / (1 - p0), 2),
                      std::log10(p0) * (p0 / o0) * 2 / std::log10(o0)},
                     1e-12);
        // The step leaves the initial records and "C" alone.
        expectValues(fixture.nodeValues(IonSolCompanion, 3), {1.0, 2.0, 0.5, 3.0, 0.0, 0.4, 2e-7});
        expectValues(fixture.nodeValues(EqRxnCompanion, 3), {0, 0, 0, 0});
        expectValues(fixture.concentrations(3), {1, 2, 3, 4, 0, 5, 1e-7});
    }
}

TEST(StepSave, MeasuresTheChangeFromWhatTheEngineWasHanded)
{
    // Values of more digits than the step input's six: the engine reads Cl 3.59999987 mol/m3 as
    // 0.0036 mol/kgw and calcite 1.23456789e-3 mol as 0.00123457. A Cl that it returns as it was
    // handed has no rate, Ca gains exactly what the engine added, and the calcite it dissolved is
    // taken from the amount before its rounding; an amount the engine used up stays zero, and
    // what the rounding took from an amount never takes it below zero.
    const struct
    {
        // Case 1: 1.23456789e-3 reads as 0.00123457, so a drop of 1e-5 is taken from the unrounded
        // amount. Case 2: 1.2345649e-3 reads as 0.00123456 and the engine returns 0, so the result
        // is 0, not the 4.9e-9 the rounding left. Case 3: 1.2345651e-3 reads as 0.00123457;
        // returning 4e-10 would leave 1.2345651e-3 - 0.00123457 + 4e-10 = -4.5e-9, which is held
        // at 0.
        double calciteBefore, calciteAfter, calcite;
    } cases[] = {
        {1.23456789e-3, 0.00123457 - 1e-5, 1.23456789e-3 - 1e-5},
        {1.2345649e-3, 0.0, 0.0},
        {1.2345651e-3, 4e-10, 0.0},
    };
    for (GeochemFixture::Model model : models)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.calciteBefore);
            GeochemFixture fixture(model, GeochemSetup());
            prepareStep(fixture, 1);
            // Ca 1.23456789 is handed as 0.00123457 mol/kgw, so the returned 0.00123457 + 0.0005
            // is a gain of exactly 0.5 mol/m3, giving a rate of 0.5 × 0.3 / 10 = 0.015.
            fixture.setNodeValues(IonSolCompanion, 1, {1.23456789, 3.59999987, 0.5, 3.0, 0.0, 0.4, 2e-7});
            fixture.setNodeValues(EqRxn, 1, {c.calciteBefore, 0, 2.00000049e-4, 0});
            std::vector<double> r = stepRecord(0.00123457 + 0.0005, std::log10(2e-7));
            r[1] = 0.0036;
            r[7] = c.calciteAfter;
            // The third phase comes back as 0.0002, which is its 2.00000049e-4 at six digits, so
            // that amount keeps its unrounded value.
            r[9] = 0.0002;
            IPhreeqc engine;
            serve(engine, Scripted::nodeTable({r}));
            ASSERT_TRUE(fixture.saveStep(engine, 1));
            const std::vector<double> rates = fixture.nodeValues(IonSol, 1);
            EXPECT_NEAR(rates[0], 0.5 * 0.3 / 10, 1e-15);
            for (int k = 1; k < 6; ++k)
                EXPECT_EQ(rates[size_t(k)], 0.0) << "species " << k;
            expectValues(fixture.nodeValues(EqRxn, 1), {c.calcite, 0.01, 2.00000049e-4, -0.02}, 1e-18);
            // Porosity follows the Ca the engine added.
            EXPECT_NEAR(fixture.nodeValues(PoroM, 1)[0], 0.3 + 0.5 / 25000, 1e-16);
        }
}

TEST(StepSave, TotalsCountInTheWaterTheReactionsLeave)
{
    // The step hands amounts in its solution; the engine gives them per kilogram of its water,
    // which the reactions changed to 1.00000087 kg: Cl it did not touch has no rate.
    const double water = 1.00000087;
    for (GeochemFixture::Model model : models) {
        GeochemFixture fixture(model, GeochemSetup());
        prepareStep(fixture, 3);
        IPhreeqc engine;
        // Totals are given per kilogram of 1.00000087 kg of water. Multiplied back by the dump's
        // mass_water, they give 1.5 mol/m3 of Ca and exactly the handed amounts for the other
        // species.
        std::vector<double> r = stepRecord(0.0015 / water, std::log10(2e-7));
        for (int k = 1; k < 6; ++k)
            r[size_t(k)] /= water;
        serve(engine, Scripted::nodeTable({r}));
        Scripted::of(engine).dump = "SOLUTION_RAW 1\n  -temp 25\n  -mass_water    1.00000087\n  -pH 7\n";
        ASSERT_TRUE(fixture.saveStep(engine, 3));
        expectValues(fixture.nodeValues(IonSol, 3), {0.015, 0, 0, 0, 0, 0, 0}, 1e-15);
        // A dump without its water is no record.
        LogCapture log("ReactiveTransport.*");
        Scripted::of(engine).dump = "SOLUTION_RAW 1\n  -temp 25\n";
        EXPECT_FALSE(fixture.saveStep(engine, 3));
        // A failed save logs under category ReactiveTransport.4 with the node number.
        EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{"Error retrieving IPhreeqc data for node 3"});
    }
}

TEST(StepSave, NoChangeGivesNoRateAndTheSamePorosity)
{
    GeochemFixture fixture(GeochemFixture::ChemicalReaction);
    prepareStep(fixture, 0);
    IPhreeqc engine;
    serve(engine, Scripted::nodeTable({stepRecord(0.001, std::log10(2e-7))}));
    ASSERT_TRUE(fixture.saveStep(engine, 0));
    expectValues(fixture.nodeValues(IonSol, 0), std::vector<double>(7, 0.0), 1e-12);
    // Ca unchanged at 1 mol/m3 gives p0 = o0, so the triple is reproduced unchanged.
    expectValues(fixture.nodeValues(PoroM, 0), {0.3, 1e-12, 2}, 1e-12);
}

TEST(StepSave, PorosityOutsideZeroToOneIsLeftAsItWas)
{
    // The update divides by o0, 1 - o0 and log10(o0).
    for (double o0 : {0.0, 1.0, -0.2, 1.5, std::nan("")}) {
        SCOPED_TRACE(o0);
        GeochemFixture fixture(GeochemFixture::Iphreeqc);
        prepareStep(fixture, 1);
        // o0 is set outside (0, 1) or to NaN, while PoroM holds earlier step results that must
        // survive untouched.
        fixture.setNodeValues(PoroMCompanion, 1, {o0, 1e-12, 2});
        fixture.setNodeValues(PoroM, 1, {0.25, 3e-12, 4});
        IPhreeqc engine;
        serve(engine, Scripted::nodeTable({stepRecord(0.0015, std::log10(2e-7))}));
        LogCapture log("ReactiveTransport.*");
        // The save still succeeds and still writes rates, which use the Porosity attribute of 0.3
        // rather than o0.
        ASSERT_TRUE(fixture.saveStep(engine, 1));
        expectValues(fixture.nodeValues(PoroM, 1), {0.25, 3e-12, 4});
        expectValues(fixture.nodeValues(IonSol, 1), {0.015, 0, 0, 0, 0, 0, 0}, 1e-12);
        // The warning goes to category ReactiveTransport.2 and prints o0 with six significant
        // digits; no error is logged.
        EXPECT_EQ(log.texts("ReactiveTransport.2"),
                  QStringList{QString("ReactiveTransport: Porosity %1 of node 2 before the step is not between 0 and 1; "
                                      "the porosity is left as it was.")
                                  .arg(QString::number(o0, 'g', 6))});
        EXPECT_TRUE(log.texts("ReactiveTransport.4").isEmpty());
    }
}

TEST(StepSave, FallingHydrogenRateIsTurnedPositiveAndDividedAgain)
{
    const struct
    {
        double before, logAfter, rate;
    } cases[] = {
        {1e-6, -7, 9e-9},                                             // (1e-7 - 1e-6) / 10 -> 9e-8 / 10
        {2e-7, -6.69897, 0.0},  // handed as pH 6.69897 and given back: no rate
        {1e-7, std::log10(2e-7), 1e-8},                               // a rise keeps its sign
        {0.0, -0.0005, std::pow(10.0, -0.0005) / 10},                 // no cut-off in a step
    };
    for (const auto& c : cases) {
        GeochemFixture fixture(GeochemFixture::Iphreeqc, [] {
            GeochemSetup s;
            // With porosity 1, the rate is the plain change over a step of 10.
            s.attributes = "Porosity = 1";
            return s;
        }());
        prepareStep(fixture, 0);
        fixture.setNodeValues(IonSolCompanion, 0, {1.0, 2.0, 0.5, 3.0, 0.0, 0.4, c.before});
        IPhreeqc engine;
        serve(engine, Scripted::nodeTable({stepRecord(0.001, c.logAfter)}));
        ASSERT_TRUE(fixture.saveStep(engine, 0));
        // The tolerance scales with the expected rate, so a zero rate must come out exactly zero.
        EXPECT_NEAR(fixture.nodeValues(IonSol, 0)[6], c.rate, 1e-12 * c.rate) << c.before;
    }
}

TEST(RecordRows, EachModelReadsItsRows)
{
    std::vector<double> first = record, last = record;
    // Column 11 is the first saturation index, so its value shows which row a save read.
    first[11] = 1.0;
    last[11] = 2.0;
    const ScriptedTable twoRecords = Scripted::nodeTable({first, last});
    const struct
    {
        GeochemFixture::Model model;
        bool initial;
        double index;
    } cases[] = {
        {GeochemFixture::ChemicalReaction, true, 2.0},  // every row, the last one's values
        {GeochemFixture::ChemicalReaction, false, 2.0},
        {GeochemFixture::Iphreeqc, true, 2.0},  // the last row
        {GeochemFixture::Iphreeqc, false, 1.0},  // row 1
    };
    for (const auto& c : cases) {
        GeochemFixture fixture(c.model);
        prepareStep(fixture, 0);
        IPhreeqc engine;
        serve(engine, twoRecords);
        ASSERT_TRUE(c.initial ? fixture.saveInitial(engine, 0) : fixture.saveStep(engine, 0));
        // Initial saves land in the SIndex companion, step saves in SIndex itself.
        EXPECT_EQ(fixture.nodeValues(c.initial ? SIndexCompanion : SIndex, 0)[0], c.index);
    }
}

TEST(RecordRows, ChemicalReactionTakesAColumnFromTheLastRowHoldingANumber)
{
    // After a boundary run the first row holds only the boundary columns, the second the rest.
    ScriptedTable table = Scripted::nodeTable({record, record});
    // Row 0 holds the headings. Row 1 is cut to the seven boundary columns and given Ca 0.004, and
    // row 2 loses its Ca cell.
    table[1].resize(7);
    table[2][0] = ScriptedCell();
    table[1][0] = ScriptedCell::of(0.004);
    GeochemFixture chemical(GeochemFixture::ChemicalReaction);
    IPhreeqc engine;
    serve(engine, table);
    ASSERT_TRUE(chemical.saveInitial(engine, 0));
    // The chemical-reaction model finds a number for Ca only in row 1: 0.004 × 1000 = 4.
    EXPECT_DOUBLE_EQ(chemical.concentrations(0)[0], 4.0);

    LogCapture log("ReactiveTransport.*");
    GeochemFixture iphreeqc(GeochemFixture::Iphreeqc);
    // Iphreeqc reads only the last row for an initial save, and that row's Ca cell is empty, so
    // the save fails.
    EXPECT_FALSE(iphreeqc.saveInitial(engine, 0));
    EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{"Error retrieving IPhreeqc data for node 0"});
}

TEST(RecordRows, AMissingColumnIsAFailureAndNothingIsWritten)
{
    ScriptedTable shortTable = Scripted::nodeTable({record});
    // Sixteen columns: the last kinetic-reactant column is missing.
    for (auto& row : shortTable)
        row.resize(16);
    ScriptedTable textCell = Scripted::nodeTable({record});
    // A text cell stands where a number is expected.
    textCell[1][9] = ScriptedCell::heading("n/a");
    const ScriptedTable none;
    for (GeochemFixture::Model model : models)
        for (const ScriptedTable* table : std::vector<const ScriptedTable*>{&shortTable, &none, &textCell}) {
            GeochemFixture fixture(model);
            prepareStep(fixture, 3);
            LogCapture log("ReactiveTransport.*");
            for (bool initial : {true, false}) {
                IPhreeqc engine;
                serve(engine, *table);
                // Each of the two saves must fail and log once.
                EXPECT_FALSE(initial ? fixture.saveInitial(engine, 3) : fixture.saveStep(engine, 3));
            }
            EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList({"Error retrieving IPhreeqc data for node 3", "Error retrieving IPhreeqc data for node 3"}));
            // A failed save writes nothing: C, the rates and the default pH of 7 keep their
            // values.
            expectValues(fixture.concentrations(3), {1, 2, 3, 4, 0, 5, 1e-7});
            expectValues(fixture.nodeValues(IonSol, 3), std::vector<double>(7, 0.0));
            expectValues(fixture.nodeValues(PH, 3), {7});
        }
}

TEST(Saves, BothSavesStoreTheRunsPHAtTheNode)
{
    std::vector<double> acidic = record;
    acidic[6] = -6.25;  // log10 of the H+ activity
    for (GeochemFixture::Model model : models)
        for (bool initial : {true, false}) {
            GeochemFixture fixture(model);
            prepareStep(fixture, 2);
            IPhreeqc engine;
            serve(engine, Scripted::nodeTable({acidic}));
            ASSERT_TRUE(initial ? fixture.saveInitial(engine, 2) : fixture.saveStep(engine, 2));
            // pH is minus the log activity; node 1 keeps its default of 7.
            expectValues(fixture.nodeValues(PH, 2), {6.25});
            expectValues(fixture.nodeValues(PH, 1), {7});
        }
}

TEST(Saves, NodeValuesOfAnotherSizeAreRefusedWithAMessage)
{
    struct Case
    {
        const char* nodeAttributes;
        const char* concentrations;
        bool initial;
        const char* message;
    };
    // Required sizes per node are EqRxn 4, SIndex 2, poroM 3 and IonSol 7 values, and C 7 species.
    // Each case breaks one of them while the setup still loads.
    const Case cases[] = {
        {"EqRxn = {0, 0, 0}", "{1, 2, 3, 4, 0, 5, 1e-7}", true,
         "ReactiveTransport: Node attribute \"EqRxn\" holds 3 values per node; the geochemical model needs 4."},
        {"SIndex = {0, 0, 0}", "{1, 2, 3, 4, 0, 5, 1e-7}", true,
         "ReactiveTransport: Node attribute \"SIndex\" holds 3 values per node; the geochemical model needs 2."},
        {"pH = {7}", "{1, 2, 3, 4, 0, 5}", true,
         "ReactiveTransport: State variable \"C\" holds 6 species; the geochemical model exchanges 7."},
        {"poroM = {0.3, 1}", "{1, 2, 3, 4, 0, 5, 1e-7}", false,
         "ReactiveTransport: Node attribute \"poroM\" holds 2 values per node; the geochemical model needs 3."},
        {"IonSol = {0, 0, 0, 0, 0, 0, 0, 0}", "{1, 2, 3, 4, 0, 5, 1e-7, 0}", false,
         "ReactiveTransport: Node attribute \"IonSol\" holds 8 values per node; the geochemical model needs 7."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeAttributes);
        GeochemSetup setup;
        setup.nodeAttributes = c.nodeAttributes;
        setup.concentrations = c.concentrations;
        GeochemFixture fixture(GeochemFixture::Iphreeqc, setup);
        ASSERT_TRUE(fixture.loaded());
        fixture.simulation().setTimes(110.0, 100.0);
        const std::vector<double> before = fixture.concentrations(0);
        IPhreeqc engine;
        serve(engine, Scripted::nodeTable({record}));
        LogCapture log("ReactiveTransport.*");
        EXPECT_FALSE(c.initial ? fixture.saveInitial(engine, 0) : fixture.saveStep(engine, 0));
        EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{c.message});
        // A refused save writes nothing: C and the Mineral record keep their values.
        EXPECT_EQ(fixture.concentrations(0), before);
        EXPECT_EQ(fixture.nodeValues(Mineral, 0), std::vector<double>(4, 0.0));
    }
}

namespace {
// The boundary values that the "node concentration" nodes receive.
QList<double> prescribedBoundary(GeochemFixture& fixture)
{
    QList<int> nodes, dofs;
    QList<double> values;
    bool flag = false;
    // The call must succeed and set the flag even before any boundary values have been saved.
    EXPECT_TRUE(fixture.chemical().fillFixedNodalDofsBCAlkalinity(nodes, dofs, values, &flag));
    EXPECT_TRUE(flag);
    return values;
}

GeochemSetup boundarySetup(const QString& concentrations)
{
    GeochemSetup setup;
    setup.attributes = "Alkalanity = true";
    setup.concentrations = concentrations;
    // The same C literal serves as both the initial concentrations and the boundary C, which fixes
    // the species count for both.
    setup.bc = QString("{ type = 'node concentration', nodes = 'xmin', C = %1 }").arg(concentrations);
    return setup;
}
}

TEST(BoundarySave, GivesOneValuePerSpeciesToTheNodeConcentrationNodes)
{
    // Six boundary totals plus the log10 H+ activity. Five species take the first five totals ×
    // 1000; seven species also take the sixth total and the H+ activity, 10^-7.
    const std::vector<double> boundary = {0, 0.002, 0.001, 0, 0, 0, -7};
    const struct
    {
        const char* concentrations;
        QList<double> perNode;
    } cases[] = {
        {"{0, 0, 0, 0, 0}", {0, 2, 1, 0, 0}},
        {"{0, 0, 0, 0, 0, 0, 0}", {0, 2, 1, 0, 0, 0, 1e-7}},
    };
    for (const auto& c : cases) {
        GeochemFixture fixture(GeochemFixture::ChemicalReaction, boundarySetup(c.concentrations));
        ASSERT_TRUE(fixture.loaded());
        // Nothing is prescribed before the boundary save.
        EXPECT_TRUE(prescribedBoundary(fixture).isEmpty());
        IPhreeqc engine;
        serve(engine, Scripted::boundaryTable(boundary));
        ASSERT_TRUE(fixture.chemical().saveIPhreeqcValuestoBCNode(engine));
        const QList<double> values = prescribedBoundary(fixture);
        ASSERT_EQ(values.size(), 2 * c.perNode.size());  // the two nodes at x = 0
        for (int i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.perNode[i % c.perNode.size()], 1e-15) << i;
    }
}

TEST(BoundarySave, MoreSpeciesThanTheBoundaryRecordOrNoRecordFail)
{
    GeochemFixture fixture(GeochemFixture::ChemicalReaction, boundarySetup("{0, 0, 0, 0, 0, 0, 0, 0}"));
    ASSERT_TRUE(fixture.loaded());
    LogCapture log("ReactiveTransport.*");
    IPhreeqc engine;
    serve(engine, Scripted::boundaryTable({0, 0.002, 0.001, 0, 0, 0, -7}));
    // Eight species exceed the seven boundary values, so the save fails with a size message.
    EXPECT_FALSE(fixture.chemical().saveIPhreeqcValuestoBCNode(engine));
    serve(engine, ScriptedTable());
    // An empty table fails with the retrieval error.
    EXPECT_FALSE(fixture.chemical().saveIPhreeqcValuestoBCNode(engine));
    EXPECT_EQ(log.texts("ReactiveTransport.4"),
              QStringList({"ReactiveTransport: State variable \"C\" holds 8 species; the boundary solution gives 7.",
                           "Error retrieving IPhreeqc data for the boundary solution"}));
    // Neither failed save prescribes any values.
    EXPECT_TRUE(prescribedBoundary(fixture).isEmpty());
}
