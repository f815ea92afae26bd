#include "ElementFixture.h"

#include "calc/elements/ElementLoadServices.h"

using namespace ombrelta::store;
using namespace ombrelta::calc::elements;
using ombrelta::testing::ElementFixture;

namespace {

using ElementServicesTest = ElementFixture;

// The job store reaches the element sequence through the context.
TEST_F(ElementServicesTest, TreeOperationsReachTheCalculation)
{
    julyAfternoon();
    reference(QStringLiteral("AEDTempGrainsOct"), QStringLiteral("YrlyRange;OTA;OGA\n85;-4;-9"));
    reference(QStringLiteral("walls"), QStringLiteral("ID;Wall Type;Depth #;UValue;group\n1;Frame;0;0.05;A"));
    reference(QStringLiteral("WallCLTD"), QStringLiteral("group;direction;time;cltd\nA;e;15;20"));
    node(3, 2, QStringLiteral("wall"), {{"Direction", 2}, {"Type", QStringLiteral("1")}, {"Length", 10}, {"Height", 10}});
    EXPECT_EQ(InstalledCalcState(ctx), nullptr);

    ElementLoadServices services(ctx);
    services.LoadTables();
    ctx.setLoadServices(&services);
    EXPECT_EQ(InstalledCalcState(ctx), &services.state());
    EXPECT_EQ(services.tables().vsTDGAOct.cell(0, 1), QStringLiteral("-4"));

    ctx.loads().GetDBData(QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("CLGHTM")), 20);
    ctx.loads().CalcElementLoad(QStringLiteral("n3"));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 300);
    set(3, {{"Length", 20}});
    ctx.loads().CalcWallLoad(QStringLiteral("3"));
    EXPECT_EQ(number(3, QStringLiteral("HeatLoad")), 600);
    EXPECT_EQ(number(3, QStringLiteral("NetArea")), 200);
    ctx.setLoadServices(nullptr);
}

}  // namespace
