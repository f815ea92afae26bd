#include "calc/RollupFixture.h"

#include <functional>
#include <limits>

#include <QSqlRecord>

#include "editors/EditorFrame.h"
#include "editors/airflow/InfVentDuctEditor.h"
#include "calc/airflow/infiltration/Infiltration.h"
#include "calc/airflow/infiltration/LeakageGrids.h"
#include "calc/elements/PanelTables.h"
#include "calc/rollup/Rollup.h"
#include "store/Databases.h"

using namespace ombrelta::airflow::infiltration;
using ombrelta::calc::rollup::LoadTriple;
using ombrelta::testing::RollupFixture;

namespace {

// Reference rows of the worked examples; the job's rows come with each test.
struct InfFixture : RollupFixture {
    void SetUp() override
    {
        RollupFixture::SetUp();
        addReferenceRows("HtgACH", R"(
            Const;   SqftMin; SqftMax; exposures; ACH
            Average; 0;       5000;    1-2;       0.5
            Loose;   0;       5000;    1-2;       0.7
        )");
        addReferenceRows("ClgACH", R"(
            Const;   SqftMin; SqftMax; exposures; ACH
            Average; 0;       5000;    1-2;       0.25
            Loose;   0;       5000;    1-2;       0.35
        )");
        addReferenceRows("FireplaceCFM", R"(
            Const;   CFM
            Average; 20
            Loose;   30
        )");
        addReferenceRows("airdensity", R"(
            altmin; altmax; LbCuFt
            -1000;  5000;   0.075
        )");
        addReferenceRows("ShieldingCs", R"(
            One;    Two;    Three
            0.0150; 0.0299; 0.0449
        )");
        addReferenceRows("ShieldingCw", R"(
            ShieldingClass; ShieldingDesc; One;    Two;    Three
            3;              Across street; 0.0113; 0.0086; 0.0101
        )");
    }

    ombrelta::calc::elements::CalcState& state() { return StateFor(ctx); }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : ui.shown)
            texts << shown.text;
        return texts;
    }

    int informationBoxes() const
    {
        int n = 0;
        for (const auto& shown : ui.shown)
            n += shown.icon == ombrelta::store::MsgIcon::Information ? 1 : 0;
        return n;
    }

    InfiltrationOutcome run(const InfiltrationInputs& in, const SystemQuantities& q, const DesignValues& d)
    {
        return CalcCurInf(ctx, state(), in, q, d);
    }

    static SystemQuantities volumes(double volume, double doorHtg = 0, double doorClg = 0)
    {
        SystemQuantities q;
        q.areas = {1000, volume, 1000, volume};
        q.doorHtg = doorHtg;
        q.doorClg = doorClg;
        return q;
    }

    // A multipoint blower door test of C and n in winds of 15 mph (heating) and 7.5 mph (cooling).
    static InfiltrationInputs multipoint(double c, double n)
    {
        InfiltrationInputs in;
        in.method = QStringLiteral("bd");
        in.bdtype = 1;
        in.bdc = c;
        in.bdn = n;
        in.htgwind = 15;
        in.clgwind = 7.5;
        return in;
    }

    static DesignValues design(double acf, double htd, double ctd, double grains)
    {
        DesignValues d;
        d.acf = acf;
        d.htd = htd;
        d.ctd = ctd;
        d.grains = grains;
        return d;
    }
};

void expectLoads(const LoadTriple& actual, const LoadTriple& expected, double tolerance = 0)
{
    EXPECT_NEAR(actual.heat, expected.heat, tolerance);
    EXPECT_NEAR(actual.sens, expected.sens, tolerance);
    EXPECT_NEAR(actual.lat, expected.lat, tolerance);
}

// The air-change method: volumes by the tables' air changes, fireplaces, doors, then the
// unbalanced exhaust, with whole-number flows and loads.
TEST_F(InfFixture, AirChangeMethodWorkedExamples)
{
    struct Case {
        const char* name;
        double exhaust, vent;
        double heatingCfm, coolingCfm;  // before rounding, to 2 decimals
    };
    const Case cases[] = {{"balanced", 0, 0, 227, 100}, {"exhaust 100, vent 40", 100, 40, 234.80, 116.62},
                          {"exhaust 0, vent 120", 0, 120, 192.69, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfiltrationInputs in;
        in.exposures = QStringLiteral("1-2");
        in.Fireplaces = 2;
        in.specifiedexhaust = c.exhaust;
        in.specifiedvent = c.vent;
        const InfiltrationOutcome out = run(in, volumes(24000), design(1, 70, 20, 30));
        ASSERT_TRUE(out.complete);
        EXPECT_EQ(out.heatingCfm, ombrelta::store::RoundTo(c.heatingCfm, 0));
        EXPECT_EQ(out.coolingCfm, ombrelta::store::RoundTo(c.coolingCfm, 0));
        if (c.exhaust == 0 && c.vent == 0)
            expectLoads(out.loads, {17479, 2200, 2040});
    }
    double qh = 227, qc = 100;
    ApplyUnbalancedExhaust(100, 40, qh, qc);
    EXPECT_NEAR(qh, 234.80, 0.005);
    EXPECT_NEAR(qc, 116.62, 0.005);
    qh = 227, qc = 100;
    ApplyUnbalancedExhaust(0, 120, qh, qc);
    EXPECT_NEAR(qh, 192.69, 0.005);
    EXPECT_EQ(qc, 0);
}

// Doors of the system count, doors of another system and a door never saved do not; the
// heating TD stays unrounded while the cooling TD is rounded half to even.
TEST_F(InfFixture, DoorsOfTheSystemAndTheStoredHeatingAirFlow)
{
    addNodes(R"(
        Node; Parent; Tag;    Name;  DoorInfCfmHtg; DoorInfCfmClg
        1;    0;      system; A;     \N;            \N
        2;    1;      inf;    Inf;   \N;            \N
        3;    1;      room;   R;     \N;            \N
        4;    3;      door;   D1;    20.5;          10.25
        5;    1;      door;   D2;    11.2;          5.6
        6;    3;      door;   D3;    \N;            \N
        7;    0;      system; B;     \N;            \N
        8;    7;      door;   D4;    100;           100
    )");
    SystemQuantities q = volumes(18000);
    SumDoorFlows(ctx, 1, q.doorHtg, q.doorClg);
    EXPECT_DOUBLE_EQ(q.doorHtg, 31.7);
    EXPECT_DOUBLE_EQ(q.doorClg, 15.85);
    InfiltrationInputs in;
    in.envtight = in.firetight = QStringLiteral("Loose");
    in.exposures = QStringLiteral("1-2");
    in.Fireplaces = 3;
    in.specifiedvent = 50;
    in.specifiedexhaust = 130;
    const InfiltrationOutcome out = run(in, q, design(0.96, 67.5, 22.5, 35));
    EXPECT_EQ(out.doorHtg, 32);
    EXPECT_EQ(out.doorClg, 16);
    EXPECT_EQ(out.heatingCfm, 293);
    EXPECT_EQ(out.coolingCfm, 145);
    expectLoads(out.loads, {20874, 3367, 3311});
    EXPECT_EQ(ResultsOf(out, {}).htginfcfm, 293);
}

TEST_F(InfFixture, FireplacesAddToTheTableValue)
{
    const struct {
        double count;
        qint32 flow;
    } cases[] = {{0, 0}, {1, 20}, {2, 27}, {3, 30}, {2.5, 27}, {3.5, 30}, {40000, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(FireplaceFlow(20, c.count), c.flow) << c.count;
    // A table value past 16 bits neither wraps nor fails.
    EXPECT_EQ(FireplaceFlow(32765, 3), 32775);
}

// The stack-and-wind methods: a multipoint test's ELA4 from C and n, and component leakage
// summed from the grid, each with its temperature differences rounded to whole degrees.
TEST_F(InfFixture, StackAndWindWorkedExamples)
{
    InfiltrationInputs bd = multipoint(120, 0.65);
    bd.floors = QStringLiteral("Two");
    bd.shielding = QStringLiteral("3 - Across street");
    const InfiltrationOutcome b = run(bd, volumes(0), design(0.95, 70.4, 20.5, 30));
    ASSERT_TRUE(b.complete);
    ASSERT_TRUE(b.multipoint);
    EXPECT_NEAR(*b.multipoint, 83.7964, 5e-5);
    EXPECT_NEAR(b.heatingCfm, 168.1783, 5e-5);
    EXPECT_NEAR(b.coolingCfm, 87.1543, 5e-5);
    expectLoads(b.loads, {12302.24, 1821.52, 1689.05}, 1e-9);

    LeakageGrid grid(LeakageGrid::Kind::ComponentLeakage);
    grid.Restore(QStringLiteral("\tWalls\tDoors\tFront door\t2\t10\t\t1\t5\t\t\t3"));
    InfiltrationInputs cl;
    cl.method = QStringLiteral("cl");
    cl.compleak = grid.Text();
    cl.shielding = QStringLiteral("3");
    cl.htgwind = 15;
    cl.clgwind = 7.5;
    cl.specifiedvent = 40;
    const InfiltrationOutcome c = run(cl, volumes(50000, 500, 500), design(1, 70, 20, 30));
    EXPECT_DOUBLE_EQ(c.ela4, 25);  // 2 x 10 + 1 x 5; the leaky cell has no quantity
    cl.compleak = QStringLiteral("\tWalls\tDoors\tFront door\t3\t10\t\t\t5\t\t\t3");
    const InfiltrationOutcome c30 = run(cl, volumes(50000, 500, 500), design(1, 70, 20, 30));
    EXPECT_DOUBLE_EQ(c30.ela4, 30);
    EXPECT_NEAR(c30.heatingCfm, 40.4135, 5e-5);
    EXPECT_EQ(c30.coolingCfm, 0);
    expectLoads(c30.loads, {3111.84, 0, 0}, 1e-9);
}

// The flow exponent N of a multipoint test: 0 (not entered) or from 0.5 to 1; only the second
// works the ELA4 out. Anything else, NaN and infinity included, is refused naming "N =" and
// the value.
TEST(FlowExponent, TheJudgeTakesZeroOrAHalfToOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double n;
        bool usable;
        bool worksOut;
        const char* shown;
    } cases[] = {
        {0, true, false, ""},        {0.5, true, true, ""},       {0.65, true, true, ""},
        {1, true, true, ""},         {0.49, false, false, "0.49"}, {1.01, false, false, "1.01"},
        {65, false, false, "65"},    {99999, false, false, "99999"}, {-0.65, false, false, "-0.65"},
        {0.001, false, false, "0.001"}, {inf, false, false, "inf"},
        {std::numeric_limits<double>::quiet_NaN(), false, false, "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(UsableFlowExponent(c.n), c.usable);
        EXPECT_EQ(WorksOutMultipointEla4(c.n), c.worksOut);
        const QString refusal = FlowExponentRefusal(c.n);
        if (c.usable) {
            EXPECT_TRUE(refusal.isEmpty());
            continue;
        }
        EXPECT_EQ(refusal, QStringLiteral("N = %1 cannot be used: the flow exponent N of a blower door test lies from 0.5 "
                                          "to 1. Please enter a value from 0.5 to 1, or 0 while the test is not entered.")
                               .arg(QString::fromLatin1(c.shown)));
    }
}

// A multipoint test works its ELA4 out of C and a usable N only: with N not entered, or one
// that came in past the judge, the ELA4 the record holds stands and the loads stay finite. An
// input that takes the flows or loads past any building (a leakage grid read from a file, a
// wind velocity no box takes) is told and gives flows and loads of 0, never an overflow.
TEST_F(InfFixture, OnlyFiniteInfiltrationReachesTheLoads)
{
    InfiltrationInputs bd = multipoint(50, 0.65);
    bd.bdpd = 35.29;
    bd.shielding = QStringLiteral("3");
    const InfiltrationOutcome measured = run(bd, volumes(0), design(1, 70, 20, 30));
    ASSERT_TRUE(measured.multipoint);
    EXPECT_NEAR(*measured.multipoint, 34.9152, 5e-5);  // 50 x 2.929 x 4^0.15 x (0.075 / 2)^0.5
    for (const double n : {0.0, 65.0, 99999.0}) {
        SCOPED_TRACE(n);
        bd.bdn = n;
        const InfiltrationOutcome kept = run(bd, volumes(0), design(1, 70, 20, 30));
        ASSERT_TRUE(kept.complete);
        ASSERT_TRUE(kept.multipoint);
        EXPECT_DOUBLE_EQ(*kept.multipoint, 35.29);
        EXPECT_NEAR(kept.heatingCfm, measured.heatingCfm * 35.29 / *measured.multipoint, 1e-9);
    }
    EXPECT_EQ(informationBoxes(), 0);

    LeakageGrid grid(LeakageGrid::Kind::ComponentLeakage);
    grid.Restore(QStringLiteral("\tWalls\tDoors\tFront door\t1e300\t10\t\t1\t5\t\t\t3"));
    InfiltrationInputs cl = bd;
    cl.method = QStringLiteral("cl");
    cl.bdtype = 0;
    cl.compleak = grid.Text();
    InfiltrationInputs windy = bd;
    windy.bdn = 0.65;
    windy.htgwind = 1e300;
    InfiltrationInputs exhaust;
    exhaust.specifiedexhaust = 1e300;
    // Still air and no temperature difference: flows and loads 0, the leakage area past any.
    InfiltrationInputs still = cl;
    still.htgwind = 0;
    still.clgwind = 0;
    const struct {
        const char* name;
        InfiltrationInputs in;
        DesignValues design;
    } cases[] = {
        {"leakage grid", cl, design(1, 70, 20, 30)},
        {"wind", windy, design(1, 70, 20, 30)},
        {"exhaust, air changes", exhaust, design(1, 70, 20, 30)},
        {"leakage area alone", still, design(1, 0, 0, 0)},
    };
    for (const auto& [name, in, conditions] : cases) {
        SCOPED_TRACE(name);
        ui.shown.clear();
        const InfiltrationOutcome out = run(in, volumes(6000), conditions);
        EXPECT_FALSE(out.complete);
        EXPECT_EQ(out.heatingCfm, 0);
        EXPECT_EQ(out.coolingCfm, 0);
        EXPECT_FALSE(out.multipoint);
        expectLoads(out.loads, {0, 0, 0});
        EXPECT_EQ(informationBoxes(), 1);
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("The infiltration inputs of a system give an air flow")));
    }
}

// No density band, no stack row or no wind row for the class: flows and loads 0 (never a
// previous system's), the run marked incomplete and the gap noted for the command.
TEST_F(InfFixture, AMissingCoefficientRowGivesZeroNotStaleValues)
{
    InfiltrationInputs in;
    in.method = QStringLiteral("bd");
    in.bdpd = 50;
    in.shielding = QStringLiteral("3");
    in.htgwind = 15;
    const struct {
        const char* name;
        double elevation;
        const char* shielding;
    } cases[] = {{"no density band", 6000, "3"}, {"no wind row", 0, "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        in.shielding = QString::fromLatin1(c.shielding);
        DesignValues d = design(1, 70, 20, 30);
        d.elevation = c.elevation;
        const InfiltrationOutcome out = run(in, volumes(0), d);
        EXPECT_FALSE(out.complete);
        EXPECT_EQ(out.heatingCfm, 0);
        expectLoads(out.loads, {0, 0, 0});
    }
    in.floors = QStringLiteral("Four");
    EXPECT_THROW(run(in, volumes(0), design(1, 70, 20, 30)), ombrelta::store::RuntimeError);
}

TEST_F(InfFixture, VentilationLoadsWithAndWithoutHeatRecovery)
{
    InfiltrationInputs in;
    in.specifiedvent = 100;
    VentilationOutcome out = CalcVent(in, design(1, 70, 20, 30));
    expectLoads(out.loads, {7700, 2200, 2040});
    EXPECT_EQ(out.htgventcfm, 100);

    in.specifiedvent = 150;
    in.hrvuse = 1;
    in.HRVCFM = 100;
    in.HRVHSER = 0.75;
    in.HRVCSER = 0.6;
    in.HRVLSER = 0.5;
    DesignValues d = design(0.92, 60, 17, 40);
    d.outdoorWinter = 10;
    d.indoorWinter = 70;
    d.outdoorSummerAtHour = 95;
    d.indoorSummer = 75;
    out = CalcVent(in, d);
    expectLoads(out.loads, {10626, 3573, 5005});
    EXPECT_EQ(out.htgventcfm, 250);
    // With the box cleared the ERV/HRV air flow H is kept for the next tick, and neither its
    // terms nor H count: the ventilation flow (humidification's) is the specified 150.
    in.hrvuse = 0;
    const VentilationOutcome cleared = CalcVent(in, d);
    EXPECT_EQ(cleared.htgventcfm, 150);
    in.HRVCFM = 0;
    expectLoads(cleared.loads, CalcVent(in, d).loads);
}

TEST_F(InfFixture, CodeRequirementAndItsColour)
{
    InfiltrationInputs in;
    in.codeuse = 1;
    in.codeach = 0.5;
    in.CodeCFM = 80;
    ConditionedAreaVolume areas{0, 8000, 0, 12000};
    in.specifiedvent = 90;
    CodeOutcome out = CodeCFM(in, areas, {});
    EXPECT_EQ(out.required, 100);
    EXPECT_TRUE(out.shortfall);
    in.specifiedvent = 100;
    EXPECT_FALSE(CodeCFM(in, areas, {}).shortfall);
    in.codeuse = 0;
    in.specifiedvent = 0;
    EXPECT_FALSE(CodeCFM(in, areas, {}).shortfall);
    in.CodeCFM = 0;
    in.codeach = 1;
    EXPECT_EQ(CodeCFM(in, {0, 5550, 0, 0}, {}).required, 92);  // 92.5
    EXPECT_EQ(CodeCFM(in, {0, 5610, 0, 0}, {}).required, 94);  // 93.5
    // Past 16 bits the requirement stays whole.
    EXPECT_EQ(CodeCFM(in, {0, 6000000, 0, 0}, {}).required, 100000);
}

// A room 99,999,999 ft wide: areas, volumes, flows and loads stay consistent with each
// other, the air changes of the largest band hold beyond it, and no whole number wraps.
TEST_F(InfFixture, AHugeBuildingKeepsConsistentFlows)
{
    InfiltrationInputs in;
    in.exposures = QStringLiteral("1-2");
    const double area = 99999999.0 * 30;
    const double volume = area * 9;
    SystemQuantities q;
    q.areas = {area, volume, area, volume};
    const InfiltrationOutcome out = run(in, q, design(1, 70, 20, 30));
    ASSERT_TRUE(out.complete);
    EXPECT_EQ(out.heatingCfm, ombrelta::store::RoundTo(volume * 0.5 / 60, 0));
    EXPECT_EQ(out.coolingCfm, ombrelta::store::RoundTo(volume * 0.25 / 60, 0));
    EXPECT_GT(out.heatingCfm, 2147483647.0 / 10);
    expectLoads(out.loads, {ombrelta::store::RoundTo(1.1 * out.heatingCfm * 70, 0), ombrelta::store::RoundTo(1.1 * out.coolingCfm * 20, 0),
                            ombrelta::store::RoundTo(0.68 * out.coolingCfm * 30, 0)},
                1e-3 * out.heatingCfm);
    // A band below the area still wins where one holds it.
    SystemQuantities small;
    small.areas = {4000, 36000, 4000, 36000};
    EXPECT_EQ(run(in, small, design(1, 70, 20, 30)).heatingCfm, 300);

    // Whole CFM past 32 bits stay whole and positive: 99,999,999 ft square.
    const double square = 99999999.0 * 99999999.0;
    const ConditionedAreaVolume huge{square, square * 9, square, square * 9};
    const InfiltrationOutcome hugeOut = run(in, {huge, 0, 0}, design(1, 70, 20, 30));
    in.codeuse = 1;
    in.codeach = 1;
    const CodeOutcome code = CodeCFM(in, huge, hugeOut);
    EXPECT_EQ(code.required, ombrelta::store::WholeNumber(square * 9 / 60));
    EXPECT_GT(code.required, 2147483647);
    EXPECT_EQ(code.minimumInfiltration, ombrelta::store::WholeNumber(hugeOut.coolingCfm));
    EXPECT_GT(code.minimumInfiltration, 2147483647);
    const FreshAirOutcome fresh = FreshAirCFM(in, huge, hugeOut);
    EXPECT_GT(fresh.freshAir, 2147483647);
    EXPECT_GE(fresh.ventilation, 0);
}

// Rooms of the system in stored order, a zone's rooms where the zone is met; dimensions by
// space type; rooms of no known type left out.
TEST_F(InfFixture, AreasRowsFollowTheSystemsRooms)
{
    addNodes(R"(
        Node; Parent; Tag;    Name;    Type;                    Length; Width; Height
        1;    0;      system; S;       \N;                      \N;     \N;    \N
        2;    1;      zone;   Z;       \N;                      \N;     \N;    \N
        3;    2;      room;   Z1;      Conditioned Area;        20;     10;    8
        4;    2;      room;   Z2;      Heated, not Cooled Area; 10;     10;    9
        5;    1;      room;   Garage;  Unconditioned Area;      30;     20;    10
        6;    1;      room;   Attic;   \N;                      5;      5;     5
    )");
    const std::vector<AreaRow> rows = AreasRows(ctx, 1);
    ASSERT_EQ(rows.size(), 3u);
    const QStringList z1{rows[0].name, rows[0].htgSqFt, rows[0].htgHeight, rows[0].htgVolume, rows[0].htgIsClg,
                         rows[0].clgSqFt, rows[0].clgHeight, rows[0].clgVolume};
    EXPECT_EQ(z1.join(QLatin1Char(' ')), QStringLiteral("Z1 200 8 1600 1 200 8 1600"));
    EXPECT_EQ(rows[1].clgVolume, QStringLiteral("0"));
    EXPECT_EQ(rows[1].htgVolume, QStringLiteral("900"));
    EXPECT_EQ(rows[2].name, QStringLiteral("Garage"));
    EXPECT_EQ(rows[2].htgSqFt, QStringLiteral("0"));
}

// Quantities: the calculator's value half up to 2 decimals, 0 or text empties the cell, the
// ventilation row total follows; group rows are derived and never stored.
TEST_F(InfFixture, GridQuantityEntry)
{
    LeakageGrid cl(LeakageGrid::Kind::ComponentLeakage);
    cl.Restore(QStringLiteral("\tA\tX\tone\t\t0.1\t\t\t0.2\t\t\t0.3\r\n\tA\tY\ttwo\t\t0.1\t\t\t\t\t\t0.3\r\n\tB\tY\tthree\t\t1\t\t\t1\t\t\t1"));
    cl.EnterQuantity(1, 4, 12.345);
    EXPECT_EQ(cl.cell(1, 4), QStringLiteral("12.35"));
    cl.EnterQuantity(1, 7, 12.344);
    EXPECT_EQ(cl.cell(1, 7), QStringLiteral("12.34"));
    cl.EnterQuantity(1, 7, 0);
    EXPECT_EQ(cl.cell(1, 7), QString());
    EXPECT_FALSE(cl.IsQuantityCell(2, 7));  // no rate beside it
    EXPECT_FALSE(cl.IsQuantityCell(1, 3));
    EXPECT_FALSE(cl.IsQuantityCell(0, 4));
    cl.setCell(2, 10, QStringLiteral("abc"));
    cl.QuantityTyped(2, 10);
    EXPECT_EQ(cl.cell(2, 10), QString());
    // A, X, one / Y, two / B, Y, three: the inner group starts again under a new outer one.
    QStringList shown;
    for (const auto& r : cl.DisplayRows())
        shown << (r.group ? r.text : QString::number(r.dataRow));
    EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("A,X,1,Y,2,B,Y,3"));
    EXPECT_FALSE(cl.Text().contains(QStringLiteral("\tX\t\r\n")));
    EXPECT_EQ(cl.Text().count(QStringLiteral("\r\n")), 2);

    LeakageGrid vent(LeakageGrid::Kind::Ventilation);
    vent.Restore(QStringLiteral("\tOffice\tPeople\t5 cfm\t\t20\t\r\n\tOffice\tArea\t0.06\t\t0.06\t"));
    vent.EnterQuantity(1, 4, 2.346);
    EXPECT_EQ(vent.cell(1, 4), QStringLiteral("2.35"));
    EXPECT_EQ(vent.cell(1, 6), QStringLiteral("47"));
    vent.EnterQuantity(2, 4, 1000);
    EXPECT_DOUBLE_EQ(vent.TotalVentCFM(), 107);
    vent.setCell(1, 4, QStringLiteral("x"));
    vent.QuantityTyped(1, 4);
    EXPECT_EQ(vent.cell(1, 4), QString());
    EXPECT_EQ(vent.cell(1, 6), QStringLiteral("0"));
}

// The roll-up computes each system's record with the same functions and stores it whole.
struct RecordFixture : InfFixture {
    void SetUp() override
    {
        InfFixture::SetUp();
        addRows(ctx.DbLoadData, "Custdata", R"(
            job;     BinCity; BinState
            working; Here;    HH
        )");
        addRows(ctx.DbWeather, "bindata_tavik", R"(
            State; City; Elevation; Range; grains45
            HH;    Here; 0;         L;     30
        )");
        ombrelta::store::RebuildBindata(ctx);
        addReferenceRows("acf", R"(
            LTEQ;  GT;    ACF
            -1000; 20000; 1
        )");
        ctx.Customer = {0, 90, 70, 70, QStringLiteral("45%"), ombrelta::store::MeasureUnit::Feet, QString(), QString()};
        addNodes(R"(
            Node; Parent; Tag;    Name;         Type;             Length; Width; Height; ductheat; ductcoollat2
            1;    0;      system; First;        \N;               \N;     \N;    \N;     \N;       \N
            2;    1;      inf;    Infiltration; \N;               \N;     \N;    \N;     0.15;     42
            3;    1;      room;   Office;       Conditioned Area; 30;     20;    10;     \N;       \N
            11;   0;      system; Second;       \N;               \N;     \N;    \N;     \N;       \N
            12;   11;     inf;    Infiltration; \N;               \N;     \N;    \N;     \N;       \N
            13;   11;     room;   Shop;         Conditioned Area; 40;     20;    10;     \N;       \N
        )");
        addRows(ctx.DbLoadData, "IVDSettings", R"(
            job;     Node; method; envtight; firetight; Fireplaces; exposures; bdtype; bdc; bdn; bdpd; htgwind; clgwind; floors; shielding; compleak; codeuse; codeach; CodeCFM; bedrooms; occupants; BurnerBTUH; specifiedvent; specifiedexhaust; hrvuse; HRVCFM; HRVCSER; HRVHSER; HRVLSER; Ventcfm; ducttype; DuctLoc2
            working; 2;    sqft;   Loose;    Average;   1;          1-2;       0;      0;   0;   0;    0;       0;       One;    3;         ;         0;       0;       0;       0;        1;         0;          100;           100;              0;      0;      0;       0;       0;       ;        A|B|C|D;  Conditioned Area
        )");
    }

    // The first system's supply and return run 1 on a catalogued duct system, its room with
    // loads on the first floor: the runs' floor-area basis.
    void chooseDuctRuns()
    {
        ctx.DbLoadData.exec(QStringLiteral(
            "UPDATE IVDSettings SET ducttype = 'Attic|Vented Attic|Asphalt Shingles|Medium', ductsupsa = '300', "
            "ducttypera = 'Attic|Vented Attic|Asphalt Shingles|Medium', ductretsa = '75', DuctLoc2 = NULL WHERE Node = 2"));
        setValue(3, "HeatLoad", 40000);
        setValue(3, "CoolLoadSens", 30000);
        setValue(3, "Direction", 1);
    }

    QStringList totals()
    {
        QStringList t;
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral(
                 "SELECT Node, HeatLoad, CoolLoadSens, CoolLoadLat, htginfcfm, htgventcfm, ventheat, totalheat, totalcoolsens "
                 "FROM Nodes WHERE job = 'working' AND Tag IN ('inf', 'system') ORDER BY Node"))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            t << cells.join(QLatin1Char(' '));
        }
        return t;
    }
};

TEST_F(RecordFixture, RollUpComputesAndStoresTheRecordWholeWithDuctColumnsUntouched)
{
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
    // 6000 ft3 x 0.7 / 60 + one Average fireplace (20) = 90 CFM; exhaust and ventilation
    // balance.
    EXPECT_EQ(number(2, "htginfcfm"), 90);
    EXPECT_EQ(number(2, "HeatLoad"), 6930);   // 1.1 x 90 x 70
    EXPECT_EQ(number(2, "htgventcfm"), 100);
    EXPECT_EQ(number(2, "ventheat"), 7700);
    // The duct runs' inputs pass through the record untouched; their factors belong to the
    // duct step, which finds no catalogued duct system on that path and gives 0.
    EXPECT_EQ(number(2, "ductheat"), 0);
    EXPECT_EQ(number(2, "ductcoollat2"), 0);
    const auto settings = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT ducttype, DuctLoc2, envtight FROM IVDSettings WHERE Node = 2"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->value(0).toString(), QStringLiteral("A|B|C|D"));
    EXPECT_EQ(settings->value(1).toString(), QStringLiteral("Conditioned Area"));
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDAreas WHERE Node = 2")).toInt(), 1);
    // The system without a record got the fixed defaults, stored.
    const auto defaults = ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT method, envtight, exposures, shielding, floors, occupants, ductins FROM IVDSettings WHERE Node = 12"));
    ASSERT_TRUE(defaults);
    QStringList d;
    for (int i = 0; i < defaults->count(); ++i)
        d << defaults->value(i).toString();
    EXPECT_EQ(d.join(QLatin1Char(',')), QStringLiteral("sqft,Average,1-2,3,One,1,R6"));

    // Load, save, load: the same record.
    const std::optional<InfiltrationInputs> first = ReadInputs(ctx, 2);
    ASSERT_TRUE(first);
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    EXPECT_EQ(ReadInputs(ctx, 2), first);
}

// A system without a record never takes another system's inputs: the order of the roll-ups
// and their repetition change nothing.
TEST_F(RecordFixture, TotalsDoNotDependOnTheOrderOfSystems)
{
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n11"), false));
    const QStringList forward = totals();
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IVDSettings WHERE Node = 12"));
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n11"), false));
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    EXPECT_EQ(totals(), forward);
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    EXPECT_EQ(totals(), forward);
}

// One roll-up is one transaction, however many systems it has: when the last system's record
// cannot be stored, the first system's record, its loads and every total are as before too.
TEST_F(RecordFixture, ARollUpThatFailsInItsLastSystemLeavesTheJobAsItWas)
{
    const auto jobRows = [&] {
        QStringList rows;
        for (const char* table : {"Nodes", "IVDSettings", "IVDAreas"}) {
            for (const QSqlRecord& r : ctx.DbLoadData.records(
                     QStringLiteral("SELECT * FROM %1 WHERE job = 'working' ORDER BY Node, rowid").arg(QLatin1String(table)))) {
                QStringList cells{QLatin1String(table)};
                for (int i = 0; i < r.count(); ++i)
                    cells << r.fieldName(i) + QLatin1Char('=') + (r.value(i).isNull() ? QStringLiteral("NULL") : r.value(i).toString());
                rows << cells.join(QLatin1Char(' '));
            }
        }
        return rows;
    };
    const QStringList before = jobRows();
    // The second system's Areas rows are the last rows its record writes.
    ctx.DbLoadData.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON IVDAreas WHEN NEW.Node = 12 "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    EXPECT_EQ(jobRows(), before);
    EXPECT_EQ(errorBoxes(), 1);

    ctx.DbLoadData.exec(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    EXPECT_NE(jobRows(), before);
    EXPECT_EQ(number(2, "HeatLoad"), 6930);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM IVDAreas WHERE Node = 12")).toInt(), 1);
}

// Humidification works from the air flows just computed, not the previous roll-up's.
TEST_F(RecordFixture, HumidificationUsesTheFreshAirFlows)
{
    addRows(ctx.DbInternalLoads, "humidity", R"(
        airlocation; humtemp; altitude; Grains
        outdoor;     0;       0;        10
        indoor;      40;      0;        50
    )");
    setValue(1, "doHum", 1);
    setValue(1, "humRH", 40);
    setValue(2, "htginfcfm", 1000);
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    // (90 + 100) CFM x 0.68 x 40 grains
    EXPECT_EQ(number(1, "humidloss"), 5168);
}

// A system on a loop of parents (its room is its own grandparent): the roll-up and the editor's
// load come to their end, and the roll-up tells the items it left out.
TEST_F(RecordFixture, ASystemOnALoopOfParentsLeavesTheLoopedItemsOut)
{
    setValue(1, "Parent", 3);
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("loop of parents"))) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("system 1: 2, 3"))) << ui.lastText().toStdString();
    InfVentDuctEditor editor(ctx);
    EXPECT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    // the other system is whole
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n11"), false));
    EXPECT_EQ(errorBoxes(), 1);
}

// A Null where a value must be stored, or a blower door kind of 5, reads as the default and
// is told once; the record is then stored whole.
TEST_F(RecordFixture, BadStoredValuesReadAsDefaults)
{
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET envtight = NULL, bdtype = 5, occupants = NULL WHERE Node = 2"));
    const std::optional<InfiltrationInputs> in = ReadInputs(ctx, 2);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->envtight, QStringLiteral("Average"));
    EXPECT_EQ(in->bdtype, 0);
    EXPECT_EQ(in->occupants, 1);
    EXPECT_EQ(in->firetight, QStringLiteral("Average"));
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("envtight")));
}

// A job stored with a flow exponent no test gives, or with a figure no box takes, still rolls
// up (its reports open): the exponent is read as not entered and the test keeps the ELA4 its
// record holds, told once; the figure reads as the default, noted. What is stored again is
// what the loads used.
TEST_F(RecordFixture, AStoredFlowExponentNoTestGivesLeavesTheStoredEla4)
{
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET method = 'bd', bdtype = 1, bdc = 50, bdn = 65, bdpd = 35.29, "
                                       "htgwind = 15, clgwind = 7.5 WHERE Node = 2"));
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
    ASSERT_EQ(informationBoxes(), 1);
    EXPECT_EQ(shownTexts().filter(QStringLiteral("N = 65")), QStringList{QStringLiteral("The blower door test of system \u201CFirst\u201D holds N = 65, which no test gives "
                                            "(the flow exponent N lies from 0.5 to 1). It is read as 0, not entered, and the "
                                            "test's ELA4 of 35.29 sq in stands until an N from 0.5 to 1 is entered.")});
    const std::optional<InfiltrationInputs> stored = ReadInputs(ctx, 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bdn, 0);
    EXPECT_EQ(stored->bdpd, 35.29);
    // 35.29 x (0.0113 x 15^2 + 0.0150 x 70)^0.5, with ventilation and exhaust balanced.
    EXPECT_NEAR(number(2, "htginfcfm"), 35.29 * std::sqrt(0.0113 * 225 + 0.015 * 70), 1e-9);

    // A figure no box takes, or no finite number, reads as the default.
    ui.shown.clear();
    ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET bdn = 0.65, bdc = 9e999, htgwind = 900000001, "
                                       "specifiedvent = -9e999 WHERE Node = 2"));
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
    EXPECT_EQ(shownTexts().filter(QStringLiteral("default taken for specifiedvent, bdc, htgwind")).size(), 1)
        << shownTexts().join(QLatin1Char('\n')).toStdString();
    const std::optional<InfiltrationInputs> mended = ReadInputs(ctx, 2);
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->bdc, 0);
    EXPECT_EQ(mended->htgwind, 0);
    EXPECT_EQ(mended->specifiedvent, 0);
    EXPECT_EQ(mended->bdn, 0.65);
}

}  // namespace

namespace {

using EditorFixture = RecordFixture;

// The editor loads the record (tree key or bare number alike), saves it whole and loads the
// same values again; the duct-run inputs pass through untouched.
TEST_F(EditorFixture, LoadSaveLoadKeepsTheRecord)
{
    InfVentDuctEditor editor(ctx);
    editor.Form_Load();
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    EXPECT_EQ(editor.txtID, QStringLiteral("n2"));
    EXPECT_EQ(editor.LoadedNodeKey, QStringLiteral("n2"));
    EXPECT_EQ(editor.inputs.envtight, QStringLiteral("Loose"));
    EXPECT_EQ(editor.sqftBoxes.heatingCfm, 90);
    ASSERT_EQ(editor.areas.size(), 1u);
    EXPECT_EQ(editor.areas[0].htgVolume, QStringLiteral("6000"));
    const InfiltrationInputs loaded = editor.inputs;
    ASSERT_TRUE(editor.SaveNode());
    InfVentDuctEditor again(ctx);
    ASSERT_TRUE(again.LoadNode(QStringLiteral("2")));
    EXPECT_EQ(again.LoadedNodeKey, QStringLiteral("2"));
    EXPECT_EQ(again.txtID, QStringLiteral("n2"));
    InfiltrationInputs expected = loaded;
    expected.compleak = editor.compLeak.Text();
    expected.Ventcfm = editor.ventRates.Text();
    EXPECT_EQ(again.inputs, expected);
    EXPECT_EQ(again.inputs.ductRuns.value(QStringLiteral("ducttype")).toString(), QStringLiteral("A|B|C|D"));
    EXPECT_EQ(number(2, "ductcoollat2"), 42);
    EXPECT_EQ(number(2, "HeatLoad"), 6930);
}

// A load that fails leaves the editor with the record it had and no guard flag set, so the
// next save writes that record and not a mixture.
TEST_F(EditorFixture, AFailedLoadLeavesTheEditorWhole)
{
    InfVentDuctEditor editor(ctx);
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    const InfiltrationInputs before = editor.inputs;
    ctx.DbCommTables.open(ctx.dbPath(ombrelta::store::DbId::CommTables), false);
    ctx.DbCommTables.exec(QStringLiteral("ALTER TABLE componentleakage RENAME TO componentleakage_gone"));
    EXPECT_FALSE(editor.LoadNode(QStringLiteral("n12")));
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("LoadNode(12)")));
    EXPECT_FALSE(ctx.LoadingFlag);
    EXPECT_FALSE(ctx.EditorBusyFlag);
    EXPECT_EQ(editor.txtID, QStringLiteral("n2"));
    EXPECT_EQ(editor.inputs, before);
    ASSERT_TRUE(editor.SaveNode());
    EXPECT_EQ(ReadInputs(ctx, 2)->envtight, QStringLiteral("Loose"));
    EXPECT_FALSE(ReadInputs(ctx, 12));
}

// The numeric boxes' handlers: bedrooms set occupants, clearing ERV/HRV drops its air flow
// from the stored ventilation flow and its loads while the typed flow stays for the next tick,
// which counts it again, also after a save and a reload; an SER outside 0 to 1 is told and
// neither kept nor used.
TEST_F(EditorFixture, VentilationInputHandlers)
{
    InfVentDuctEditor editor(ctx);
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    editor.calcInput_Change(0, 3);
    EXPECT_EQ(editor.inputs.occupants, 4);
    editor.chkHRV_Click(true);
    editor.calcInput_Change(15, 50);
    EXPECT_EQ(number(2, "htgventcfm"), 150);
    const double ticked = editor.ventBoxes.loads.heat;
    editor.chkHRV_Click(false);
    EXPECT_EQ(editor.inputs.HRVCFM, 50);
    EXPECT_EQ(number(2, "htgventcfm"), 100);
    const double unticked = editor.ventBoxes.loads.heat;
    EXPECT_LT(unticked, ticked);
    ASSERT_TRUE(editor.SaveNode());
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    EXPECT_EQ(editor.inputs.HRVCFM, 50);
    EXPECT_EQ(number(2, "htgventcfm"), 100);
    EXPECT_EQ(editor.ventBoxes.loads.heat, unticked);
    editor.chkHRV_Click(true);
    EXPECT_EQ(number(2, "htgventcfm"), 150);
    EXPECT_EQ(editor.ventBoxes.loads.heat, ticked);
    editor.chkHRV_Click(false);
    const double kept = editor.inputs.HRVHSER;
    // Each SER box is named as captioned, with the value refused.
    const struct {
        int box;
        double value;
        const char* message;
    } refused[] = {
        {14, 1.2, "Heating SER: 1.2 cannot be used: an SER is the share of the heat or moisture the ERV/HRV recovers, "
                  "from 0 to 1. Example: 65% should be entered as 0.65."},
        {12, 65, "Cooling SER: 65 cannot be used: an SER is the share of the heat or moisture the ERV/HRV recovers, "
                 "from 0 to 1. Example: 65% should be entered as 0.65."},
        {2, 1.01, "Latent SER: 1.01 cannot be used: an SER is the share of the heat or moisture the ERV/HRV recovers, "
                  "from 0 to 1. Example: 65% should be entered as 0.65."},
    };
    for (const auto& r : refused) {
        const InfiltrationInputs before = editor.inputs;
        EXPECT_FALSE(editor.calcInput_Change(r.box, r.value)) << r.box;
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(r.message));
        EXPECT_EQ(editor.inputs, before) << r.box;
    }
    EXPECT_EQ(editor.inputs.HRVHSER, kept);
    EXPECT_TRUE(editor.calcInput_Change(14, 1));
    EXPECT_EQ(editor.inputs.HRVHSER, 1);
    EXPECT_TRUE(editor.calcInput_Change(13, 5));
    // A method tab switch recomputes by that method; the save stores its key.
    editor.TabStrip1_Click(InfiltrationMethod::BlowerDoor);
    ASSERT_TRUE(editor.SaveNode());
    EXPECT_EQ(ReadInputs(ctx, 2)->method, QStringLiteral("bd"));
}

// Whether the ventilation meets the code (the colour of its boxes) follows the code box at
// once, both ways, not at the next entry.
TEST_F(EditorFixture, TheCodeColourFollowsTheCodeBox)
{
    InfVentDuctEditor editor(ctx);
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    editor.Check3_Click(false);
    editor.inputs.CodeCFM = 1e6;
    editor.inputs.codeach = 0;
    for (bool ticked : {true, false, true}) {
        SCOPED_TRACE(ticked);
        editor.Check3_Click(ticked);
        EXPECT_EQ(editor.code.shortfall, ticked);
    }
}

namespace {

// The first cell of the grid that takes a quantity; (0, 0) where none does.
std::pair<int, int> firstQuantityCell(const LeakageGrid& grid)
{
    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (grid.IsQuantityCell(row, column))
                return {row, column};
        }
    }
    return {0, 0};
}

}  // namespace

// Counts, air flows, air changes, burner sizes, wind speeds, the blower door's values and the
// grids' quantities are never negative: each entry is refused with the message and changes
// neither an input nor a grid.
TEST_F(EditorFixture, NegativeEntriesAreRefusedAndChangeNothing)
{
    InfVentDuctEditor editor(ctx);
    editor.Form_Load();
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    const auto [leakRow, leakColumn] = firstQuantityCell(editor.compLeak);
    const auto [ventRow, ventColumn] = firstQuantityCell(editor.ventRates);
    ASSERT_GT(leakRow, 0);
    ASSERT_GT(ventRow, 0);
    const struct {
        const char* entry;
        std::function<void()> enter;
    } cases[] = {
        {"bedrooms", [&] { editor.calcInput_Change(0, -1); }},
        {"occupants", [&] { editor.calcInput_Change(1, -2); }},
        {"fireplaces", [&] { editor.calcInput_Change(5, -1); }},
        {"code ACH", [&] { editor.calcInput_Change(6, -0.35); }},
        {"burner", [&] { editor.calcInput_Change(10, -40000); }},
        {"ventilation CFM", [&] { editor.calcInput_Change(13, -150); }},
        {"ERV/HRV CFM", [&] { editor.calcInput_Change(15, -50); }},
        {"exhaust CFM", [&] { editor.calcInput_Change(16, -0.5); }},
        {"heating wind", [&] { editor.fpWind_Change(0, -15); }},
        {"cooling wind", [&] { editor.fpWind_Change(1, -7.5); }},
        {"blower door C", [&] { editor.fpBlowDoor_Change(0, -1); }},
        {"blower door ELA", [&] { editor.fpBlowDoor_Change(2, -20); }},
        {"component leakage", [&] { editor.compLeakEntered(leakRow, leakColumn, -2); }},
        {"typed component leakage", [&] { editor.compLeakTyped(leakRow, leakColumn, QStringLiteral("-2")); }},
        {"ventilation rate", [&] { editor.ventRateEntered(ventRow, ventColumn, -3); }},
        {"typed ventilation rate", [&] { editor.ventRateTyped(ventRow, ventColumn, QStringLiteral("-")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const InfiltrationInputs before = editor.inputs;
        const QString leakage = editor.compLeak.Text();
        const QString rates = editor.ventRates.Text();
        ui.shown.clear();
        c.enter();
        EXPECT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), ombrelta::editors::NegativeEntryMessage());
        EXPECT_TRUE(!ui.shown.empty() && ui.shown.back().icon == ombrelta::store::MsgIcon::Exclamation);
        EXPECT_EQ(editor.inputs, before);
        EXPECT_EQ(editor.compLeak.Text(), leakage);
        EXPECT_EQ(editor.ventRates.Text(), rates);
    }
}

// N is judged as typed: one no blower door test gives is refused naming it, and the test keeps
// the N, ELA4, flows and loads it had; 0.5 to 1 works the ELA4 out; 0 (not entered) is taken
// and the ELA4 stands.
TEST_F(EditorFixture, AFlowExponentNoTestGivesIsRefused)
{
    InfVentDuctEditor editor(ctx);
    editor.Form_Load();
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    editor.TabStrip1_Click(InfiltrationMethod::BlowerDoor);
    editor.Option2_Click(1);
    ASSERT_TRUE(editor.fpBlowDoor_Change(0, 50));
    ASSERT_TRUE(editor.fpBlowDoor_Change(1, 0.65));
    ASSERT_TRUE(editor.stackBoxes.multipoint);
    EXPECT_NEAR(editor.inputs.bdpd, 34.9152, 5e-5);
    const double heating = editor.stackBoxes.heatingCfm;
    EXPECT_GT(heating, 0);
    for (const double n : {65.0, 99999.0, 0.3, 1.5}) {
        SCOPED_TRACE(n);
        const InfiltrationInputs before = editor.inputs;
        const InfiltrationOutcome boxes = editor.stackBoxes;
        ui.shown.clear();
        EXPECT_FALSE(editor.fpBlowDoor_Change(1, n));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.lastText(), FlowExponentRefusal(n));
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("N = %1 ").arg(n)));
        EXPECT_EQ(ui.shown.back().icon, ombrelta::store::MsgIcon::Exclamation);
        EXPECT_EQ(errorBoxes(), 0);
        EXPECT_EQ(editor.inputs, before);
        EXPECT_EQ(editor.stackBoxes.heatingCfm, boxes.heatingCfm);
        EXPECT_EQ(editor.stackBoxes.loads.heat, boxes.loads.heat);
    }
    ui.shown.clear();
    EXPECT_TRUE(editor.fpBlowDoor_Change(1, 0));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(editor.inputs.bdn, 0);
    EXPECT_NEAR(editor.inputs.bdpd, 34.9152, 5e-5);
    EXPECT_EQ(editor.stackBoxes.heatingCfm, heating);
    EXPECT_TRUE(editor.fpBlowDoor_Change(1, 1));
    EXPECT_NEAR(editor.inputs.bdpd, 34.9152 * std::pow(4.0, 0.35), 5e-4);
}

// Fireplaces are counted whole: a fraction, typed or from the box's calculator, is refused with
// its message and changes no input nor the infiltration worked out; a whole count is taken.
// A quantity typed into either grid is read as the numeric boxes read one, to the two decimals
// the calculator gives it: an exponent, letters or a decimal comma are refused quoting the
// entry, and the grid keeps what it held; a plain number is kept as typed.
TEST_F(EditorFixture, AQuantityTypedIntoAGridIsReadAsTheBoxesReadOne)
{
    InfVentDuctEditor editor(ctx);
    editor.Form_Load();
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    const struct {
        const char* typed;
        const char* kept;  // none: refused, the cell as it was
    } cases[] = {{"3", "3"}, {"1e2", nullptr}, {"12a", nullptr}, {"2,5", nullptr}, {"2.125", nullptr}, {" 2.5 ", "2.5"}};
    for (const bool leakage : {true, false}) {
        LeakageGrid& grid = leakage ? editor.compLeak : editor.ventRates;
        const auto [row, column] = firstQuantityCell(grid);
        ASSERT_GT(row, 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(leakage ? "leakage " : "ventilation ") + c.typed);
            const QString before = grid.Text();
            ui.shown.clear();
            if (leakage)
                editor.compLeakTyped(row, column, QString::fromLatin1(c.typed));
            else
                editor.ventRateTyped(row, column, QString::fromLatin1(c.typed));
            if (c.kept) {
                EXPECT_TRUE(ui.shown.empty()) << ui.lastText().toStdString();
                EXPECT_EQ(grid.cell(row, column), QString::fromLatin1(c.kept));
            } else {
                ASSERT_EQ(ui.shown.size(), 1u);
                EXPECT_TRUE(ui.lastText().contains(QStringLiteral("\u201C%1\u201D").arg(QString::fromLatin1(c.typed))))
                    << ui.lastText().toStdString();
                EXPECT_EQ(grid.Text(), before);
            }
        }
    }
}

TEST_F(EditorFixture, AFractionOfAFireplaceIsRefused)
{
    InfVentDuctEditor editor(ctx);
    editor.Form_Load();
    ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
    ASSERT_TRUE(editor.calcInput_Change(InfVentDuctEditor::kFireplacesBox, 2));
    const struct {
        double entered;
        bool taken;
    } cases[] = {{1.5, false}, {0.25, false}, {2.999, false}, {3, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        const InfiltrationInputs before = editor.inputs;
        const double heatingCfm = editor.sqftBoxes.heatingCfm;
        const double heat = editor.sqftBoxes.loads.heat;
        ui.shown.clear();
        EXPECT_EQ(editor.calcInput_Change(InfVentDuctEditor::kFireplacesBox, c.entered), c.taken);
        if (c.taken) {
            EXPECT_EQ(ui.shown.size(), 0u);
            EXPECT_EQ(editor.inputs.Fireplaces, c.entered);
        } else {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.lastText(), InfVentDuctEditor::fireplacesMessage());
            EXPECT_EQ(ui.shown.back().icon, ombrelta::store::MsgIcon::Exclamation);
            EXPECT_EQ(editor.inputs, before);
            EXPECT_EQ(editor.sqftBoxes.heatingCfm, heatingCfm);
            EXPECT_EQ(editor.sqftBoxes.loads.heat, heat);
        }
        ASSERT_TRUE(editor.calcInput_Change(InfVentDuctEditor::kFireplacesBox, 2));
    }
}

}  // namespace

namespace {

// The record is replaced in one transaction: a write that fails part way leaves the stored
// record as it was, settings row and item results alike.
TEST_F(RecordFixture, AFailedWriteLeavesTheStoredRecord)
{
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    const std::optional<InfiltrationInputs> before = ReadInputs(ctx, 2);
    ASSERT_TRUE(before);
    const double heat = number(2, "HeatLoad");
    ctx.DbLoadData.exec(QStringLiteral("ALTER TABLE IVDAreas RENAME TO IVDAreasGone"));
    InfiltrationInputs changed = *before;
    changed.envtight = QStringLiteral("Tight");
    RecordResults results;
    results.infiltration.heat = 1;
    EXPECT_THROW(WriteRecord(ctx, 2, 1, changed, results, {AreaRow{}}), ombrelta::store::RuntimeError);
    EXPECT_EQ(ReadInputs(ctx, 2), before);
    EXPECT_EQ(number(2, "HeatLoad"), heat);
}

}  // namespace

// The roll-up of every system reads the rows it has cached for the run; the roll-up of one
// system reads them from the database. Both give the same records and totals: the door flows
// in the infiltration, the blower heat in the duct runs' basis.
TEST_F(RecordFixture, EverySystemRolledUpAtOnceGivesWhatEachRolledUpAloneGives)
{
    chooseDuctRuns();
    setValue(1, "CoolLoadSens", 1500);
    addNodes(R"(
        Node; Parent; Tag;  Name; Direction; DoorInfCfmHtg; DoorInfCfmClg
        4;    3;      door; Door; 3;         50;            20
    )");
    const auto stored = [&] {
        QStringList rows = totals();
        for (const char* table : {"IVDSettings", "IVDAreas"}) {
            for (const QSqlRecord& r : ctx.DbLoadData.records(
                     QStringLiteral("SELECT * FROM %1 ORDER BY Node, rowid").arg(QLatin1String(table)))) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << r.fieldName(i) + QLatin1Char('=') + r.value(i).toString();
                rows << cells.join(QLatin1Char(' '));
            }
        }
        for (const QSqlRecord& r : ctx.DbLoadData.records(QStringLiteral(
                 "SELECT Node, ductheat, ductcoolsens, ductheatra, ductcoolsensra, ductcoollat FROM Nodes ORDER BY Node")))
            rows << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                                r.value(4).toString(), r.value(5).toString()}
                        .join(QLatin1Char(' '));
        return rows;
    };
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n11"), false));
    const QStringList alone = stored();
    EXPECT_EQ(number(2, "htginfcfm"), 90 + 50);
    ASSERT_TRUE(ombrelta::calc::rollup::RollUpAllSystems(ctx));
    EXPECT_EQ(stored(), alone);
}

// A system with both infiltration and duct-run inputs: each roll-up computes the record and
// the runs afresh, so rolling up twice gives the same totals and leaves the record as it was,
// the duct inputs beside the infiltration inputs.
TEST_F(RecordFixture, InfiltrationAndDuctRunsRollUpToTheSameTotalsTwice)
{
    chooseDuctRuns();
    const auto record = [&] {
        QStringList cells;
        const auto row = ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM IVDSettings WHERE Node = 2"));
        for (int i = 0; row && i < row->count(); ++i)
            cells << row->fieldName(i) + QLatin1Char('=') + row->value(i).toString();
        return cells;
    };
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    const QStringList first = totals();
    const QStringList stored = record();
    EXPECT_GT(number(2, "ductheat"), 0);
    EXPECT_GT(number(2, "ductcoolsensra"), 0);
    EXPECT_GT(number(1, "ductheat"), 0);
    EXPECT_EQ(number(2, "htginfcfm"), 90);
    // the room has no exposed wall, so the system's heating total holds the room, the
    // ventilation and both runs
    EXPECT_GT(number(1, "totalheat"), 40000 + 7700);
    ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false));
    EXPECT_EQ(totals(), first);
    EXPECT_EQ(record(), stored);
    EXPECT_EQ(ctx.DbLoadData.scalar(QStringLiteral("SELECT ductsupsa FROM IVDSettings WHERE Node = 2")).toString(),
              QStringLiteral("300"));
}

namespace {

// One system with 100 CFM of ventilation (exhaust balanced) and an ERV/HRV of 100 CFM with SER
// 0.7 heating, 0.6 cooling and 0.5 latent, in Denver (5,413 ft, ACF 0.82, daily range H, dry)
// or Bangor (148 ft, ACF 1, range M): the customer's boxes hold 7/91.8 F and -1/84 F outdoors,
// 70/75 F indoors.
struct ErvFixture : InfFixture {
    void SetUp() override
    {
        InfFixture::SetUp();
        addRows(ctx.DbWeather, "bindata_tavik", R"(
            State;    City;   Elevation; Range; grains45
            Colorado; Denver; 5413;      H;     -27
            Maine;    Bangor; 148;       M;     28
        )");
        ombrelta::store::RebuildBindata(ctx);
        addReferenceRows("acf", R"(
            LTEQ; GT;   ACF
            0;    250;  1
            5250; 5500; 0.82
        )");
        addNodes(R"(
            Node; Parent; Tag;    Name;         Type;             Length; Width; Height
            1;    0;      system; First;        \N;               \N;     \N;    \N
            2;    1;      inf;    Infiltration; \N;               \N;     \N;    \N
            3;    1;      room;   Office;       Conditioned Area; 30;     20;    10
        )");
        addRows(ctx.DbLoadData, "IVDSettings", R"(
            job;     Node; method; envtight; firetight; Fireplaces; exposures; bdtype; floors; shielding; occupants; specifiedvent; specifiedexhaust; hrvuse; HRVCFM; HRVCSER; HRVHSER; HRVLSER
            working; 2;    sqft;   Average;  Average;   0;          1-2;       0;      One;    3;         1;         100;           100;              0;      100;    0.6;     0.7;     0.5
        )");
    }

    void chooseCity(bool denver)
    {
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata"));
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity, BinState) VALUES ('working', ?, ?)"),
                            {denver ? QStringLiteral("Denver") : QStringLiteral("Bangor"),
                             denver ? QStringLiteral("Colorado") : QStringLiteral("Maine")});
        ctx.Customer = {denver ? 7.0 : -1.0, denver ? 91.8 : 84.0, 70, 75, QStringLiteral("45%"),
                        ombrelta::store::MeasureUnit::Feet, QString(), QString()};
    }
};

// The ERV/HRV treats the outdoor air of the design hour, the air the plain ventilation takes:
// where that air is no warmer than the room (9 AM in both cities) neither brings a sensible
// gain, and at every hour the unit's sensible term lies between 0 and what the same air brings
// unrecovered. Heating and latent do not follow the hour; a dry city's latent stays below 0,
// the unit's term with it. The roll-up stores what the editor shows.
TEST_F(ErvFixture, TheRecoveredAirIsTheOutdoorAirOfTheDesignHour)
{
    // Heating: 1.1 x ACF x 100 x HTD, and the unit's 1.1 x ACF x 100 x (70 - (To,w + 0.7 x HTD));
    // latent: 0.68 x ACF x 100 x grains, and the unit's half of it.
    const struct {
        bool denver;
        double heat, ervHeat, lat, ervLat;
    } cities[] = {
        {true, 5683, 1705, -1506, -753},    // HTD 63, TDh 18.9; grains -27
        {false, 7810, 2343, 1904, 952},     // HTD 71, TDh 21.3; grains 28
    };
    // Sensible: 1.1 x ACF x 100 x CTD at the hour, and the unit's 1.1 x ACF x 100 x (1 - 0.6) x
    // CTD; the hour lowers the outdoor air by the daily range x 0.71 (9 AM), 0.23 (12 PM), 0
    // (3 PM) or 0.21 (6 PM).
    const struct {
        bool denver;
        int hour;
        double sens, ervSens;
    } hours[] = {
        {true, 15, 1515, 606},   // 91.8: CTD 16.8
        {true, 9, 0, 0},         // 91.8 - 21.3 = 70.5, below 75
        {true, 12, 893, 357},    // 84.9: CTD 9.9
        {true, 18, 947, 379},    // 85.5: CTD 10.5
        {false, 15, 990, 396},   // 84: CTD 9
        {false, 9, 0, 0},        // 84 - 14.2 = 69.8
        {false, 12, 484, 194},   // 79.4: CTD 4.4
        {false, 18, 528, 211},   // 79.8: CTD 4.8
    };
    for (const auto& h : hours) {
        for (int erv : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2, ERV/HRV %3")
                             .arg(h.denver ? QStringLiteral("Denver") : QStringLiteral("Bangor"))
                             .arg(h.hour)
                             .arg(erv)
                             .toStdString());
            chooseCity(h.denver);
            setValue(1, "timeofday", QString::number(h.hour));
            ctx.DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET hrvuse = ? WHERE Node = 2"), {erv});
            const auto& c = h.denver ? cities[0] : cities[1];
            const LoadTriple expected{c.heat + erv * c.ervHeat, h.sens + erv * h.ervSens, c.lat + erv * c.ervLat};

            InfVentDuctEditor editor(ctx);
            ASSERT_TRUE(editor.LoadNode(QStringLiteral("n2")));
            expectLoads(editor.ventBoxes.loads, expected);
            EXPECT_LE(h.ervSens, h.sens);

            ASSERT_TRUE(ombrelta::calc::rollup::CalcNode(ctx, QStringLiteral("n1"), false)) << ui.lastText().toStdString();
            expectLoads({number(2, "ventheat"), number(2, "ventcoolsens"), number(2, "ventcoollat")}, expected);
        }
    }
}

// In October the outdoor air is adjusted by the yearly range; the unit takes the same air as
// the plain ventilation: 91.8 - 6 = 85.8 F at 3 PM, CTD 10.8, the unit's term 0.4 x 10.8.
TEST_F(ErvFixture, AnOctoberSystemRecoversFromTheOctoberAir)
{
    chooseCity(true);
    addReferenceRows("AEDTempGrainsOct", R"(
        YrlyRange; OTA; OGA
        85;        -6;  -12
    )");
    ombrelta::calc::elements::PanelTables tables;
    tables.Load(ctx.DbCommTables);
    ombrelta::calc::elements::CalcState october(tables);
    setValue(1, "LoadMonth", 1);
    InfiltrationInputs in;
    in.specifiedvent = 100;
    in.hrvuse = 1;
    in.HRVCFM = 100;
    in.HRVCSER = 0.6;
    const DesignValues d = DesignValuesFor(ctx, october, QStringLiteral("2"));
    EXPECT_NEAR(d.ctd, 10.8, 1e-9);
    // 1.1 x 0.82 x 100 x 10.8 = 974.16; 1.1 x 0.82 x 100 x 4.32 = 389.664.
    EXPECT_EQ(CalcVent(in, d).loads.sens, 974 + 390);
}

}  // namespace
