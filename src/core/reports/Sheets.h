#pragma once

#include <array>

#include <QSqlRecord>
#include <QString>

#include "reports/DuctSizing.h"
#include "reports/ReportModel.h"
#include "reports/ReportRun.h"

namespace ombrelta::reports {

// The four report designers as plain functions: each returns its sheet as its report start
// leaves it. A run-time error in a start is logged under the sheet's name and "ReportStart()"
// (unless DebugMode is on) and the sheet keeps what was filled until then.

// Program version printed in the container's footer.
struct ProgramVersion {
    int major = OMBRELTA_VERSION_MAJOR;
    int minor = OMBRELTA_VERSION_MINOR;
    int revision = OMBRELTA_VERSION_PATCH;
};

// The container: company and customer blocks in the page header, version and page number in
// the page footer, an empty Detail section for the sheets.
Sheet arMainReport(ReportRun& run, const ProgramVersion& version = {});

// The load summary of a system, zone or room (rptNode "12" or "n12"). Sets
// ctx.CurrentDesignHour to the design hour of the item's system.
Sheet arSystemReport(ReportRun& run, const QString& rptNode);
// What the System Report says when no system, nor an item in one, is chosen.
void TellNoSystemChosen(store::AppContext& ctx);

// Ventilation and duct loads and the shares of the system's own cooling (24 sensible, 25
// latent) summed over the rooms directly under a zone (Btuh), index 1 to 25 as the summary
// sheet uses them, each room's value rounded half to even. Gives zeros when the zone has no
// room, and says so once, naming the zone.
std::array<double, 26> SumZoneRoomLoads(ReportRun& run, int zone);

// An element's construction as its editor names it on the line under the construction picker,
// whichever way it was chosen (by type or by catalogue number); the stored picker path when the
// element has no reference row.
QString ConstructionName(store::AppContext& ctx, const ReportRows& rows, int element);

// The load breakdown of a system, zone or room: one row per item of its subtree.
Sheet arBreakDowns(ReportRun& run, const QString& rptNode);
// Adds the item's row at `top` (twips, advanced past it) and then its children's rows.
void AddDetail(ReportRun& run, Sheet& sheet, int node, int& top, const QString& prefix);

// The CFM and duct sizing sheet of a system.
Sheet arCFMReport(ReportRun& run, const QString& rptNode);
// The sum of the sensible totals of the system's zones, each less its own windows' and
// skylights' sensible gain (Btuh): the zones' rows' cooling loads, which a VAV system's air is
// sized by (below 1 Btuh the designer is told); `base` unchanged when the system has no zones.
void AddAllZones(ReportRun& run, const QString& node, double& base);

// The cooling supply temperature difference (degrees F) from the sensible heat ratio of a
// system's sensible and latent totals (Btuh): 21 below 0.80, 19 up to 0.85, 17 above or without
// cooling.
int CoolingSupplyTD(double sens, double lat);

// What one CFM row needs of its sheet's start.
struct CfmStart {
    int heatingTD = 0;  // degrees F
    int coolingTD = 0;  // degrees F
    double coolingBase = 0;   // Btuh
    double suppliedCfm = 0;
    double vavBase = 0;       // Btuh
    bool airFlows = true;     // false when a supply TD is not above 0 or no altitude factor holds
    double acf = 1;           // the job's altitude correction factor, the loads' own
    // The system's summer air is at least its winter air: its zones and rooms share the
    // system's air by their cooling, otherwise by their heating. Set by the system's row.
    bool coolingLed = true;
    bool vavTold = false;     // the VAV message shows once per sheet
    DuctSizer* sizer = nullptr;
    QStringList ductNotes;    // why ducts with air have no size, each once, for under the table
};
// Adds the item's row at `top` (twips, advanced past it) with `air` (CFM) as its system CFM,
// then its zones' and rooms' rows, which share that air by their loads in whole CFM that add up
// to it.
void AddDetail(ReportRun& run, Sheet& sheet, int node, CfmStart& start, int& top, const QString& prefix, double air);

}  // namespace ombrelta::reports
