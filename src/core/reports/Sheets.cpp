#include "reports/Sheets.h"

#include <algorithm>
#include <map>
#include <optional>

#include <QSqlRecord>

#include "calc/airflow/ducts/SystemDucts.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ElementLoad.h"
#include "calc/jobrows/AreaSums.h"
#include "calc/rollup/Rollup.h"
#include "editors/opaque/CeilingEditor.h"
#include "editors/opaque/FloorEditor.h"
#include "editors/opaque/WallEditor.h"
#include "editors/openings/DoorEditor.h"
#include "editors/openings/SkylightEditor.h"
#include "editors/openings/WindowEditor.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"
#include "job/TreeQueries.h"

namespace ombrelta::reports {

using namespace ombrelta::store;
using calc::rollup::BreakdownSums;

namespace {

const ReportFont kBold10{10, true, false};
const ReportFont kTitleFont{14, true, true};
const ReportFont kHeading{9.75, false, false};

ReportLabel makeLabel(const char* name, int left, int top, int width, const QString& caption, Align align,
                      ReportFont font = kBold10, int height = 270, quint32 fore = kBlue)
{
    ReportLabel l;
    l.name = QString::fromLatin1(name);
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    l.caption = caption;
    l.align = align;
    l.font = font;
    l.foreColor = fore;
    return l;
}

ReportLine makeLine(const char* name, int x1, int y1, int x2, int y2, LineStyle style = LineStyle::Dash,
                    quint32 color = kRed)
{
    ReportLine l;
    l.name = QString::fromLatin1(name);
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    l.style = style;
    l.color = color;
    return l;
}

void set(Sheet& sheet, const char* name, const QString& caption)
{
    if (ReportLabel* l = sheet.detail.label(QString::fromLatin1(name)))
        l->caption = caption;
}

QString bareNode(QString rptNode)
{
    if (rptNode.startsWith(QLatin1Char('n')))
        rptNode.remove(0, 1);
    return rptNode;
}

int nodeOf(const QString& bare)
{
    return static_cast<int>(Val(bare));
}

// A stored field as its value in text; a field without a value gives an empty cell.
QString storedText(const ReportRows& rows, int node, const char* column)
{
    const QVariant value = rows.value(node, QString::fromLatin1(column));
    if (value.isNull())
        return QString();
    return GeneralText(NumberOf(value));
}

double sumOf(const ReportRows& rows, int node, const char* column)
{
    double sum = 0;
    const QString base = QString::fromLatin1(column);
    for (const QString& suffix : {QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})
        sum += rows.number(node, base + suffix);
    return sum;
}

bool isElement(const QString& tag)
{
    static const QStringList kinds{QStringLiteral("wall"),    QStringLiteral("window"),   QStringLiteral("door"),
                                   QStringLiteral("ceiling"), QStringLiteral("skylight"), QStringLiteral("floor")};
    return kinds.contains(tag, Qt::CaseInsensitive);
}

bool isOpening(const QString& tag)
{
    return tag == QLatin1String("window") || tag == QLatin1String("door") || tag == QLatin1String("skylight");
}

// The item's system and its settings as the sheets read them: an empty value reads 0, as every
// stored load does, so a report never stops on a system saved before its air settings.
int systemOf(ReportRun& run, int node)
{
    return run.systemOf(node);
}

bool isVavSystem(ReportRun& run, int node)
{
    return RoundHalfEven(run.rows().number(systemOf(run, node), QStringLiteral("VAV")), 0) != 0;
}

int heatingSupplyTemp(ReportRun& run, int node)
{
    return static_cast<int>(RoundHalfEven(run.rows().number(systemOf(run, node), QStringLiteral("htgsupplytemp")), 0));
}

// Runs a report start's filling under the report's error trap.
void reportStart(ReportRun& run, const Sheet& sheet, const std::function<void()>& fill)
{
    BusyPointer busy(run.ctx.ui());
    trap(run.ctx, sheet.name, QStringLiteral("ReportStart()"), fill);
}

}  // namespace

// ---- Container ----

Sheet arMainReport(ReportRun& run, const ProgramVersion& version)
{
    Sheet sheet;
    sheet.name = QStringLiteral("arMainReport");
    sheet.printWidth = 11490;
    sheet.pageHeader.height = 2025;
    sheet.pageFooter.height = 450;
    Section& h = sheet.pageHeader;
    h.add(makeLabel("lblcompany", 360, 90, 6120, QStringLiteral("Company"), Align::Center, {14.5, true, false}, 360));
    h.add(makeLabel("lblcaddress", 360, 450, 6120, QStringLiteral("Address"), Align::Center));
    h.add(makeLabel("lblcphone", 360, 720, 6120, QStringLiteral("Phone"), Align::Center));
    h.add(makeLabel("lblname", 7200, 180, 4140, QStringLiteral("Name"), Align::Center, {9.75, true, false}));
    h.add(makeLabel("lbladdress", 7200, 450, 4140, QStringLiteral("Address"), Align::Center));
    h.add(makeLabel("lblcity", 7200, 720, 4140, QStringLiteral("City"), Align::Center));
    h.add(makeLabel("lblphone", 7200, 990, 4140, QStringLiteral("Phone"), Align::Center));
    h.add(makeLabel("Label1", 1170, 1080, 1890, QStringLiteral("Sales Consultant:"), Align::Right));
    h.add(makeLabel("Label2", 1620, 1350, 1440, QStringLiteral("Job#:"), Align::Right));
    h.add(makeLabel("Label3", 2070, 1620, 990, QStringLiteral("Date:"), Align::Right));
    h.add(makeLabel("lbleng", 3240, 1080, 2430, QStringLiteral("Consultant"), Align::Left));
    h.add(makeLabel("lblproposal", 3240, 1350, 2430, QStringLiteral("Job"), Align::Left));
    h.add(makeLabel("lbldate", 3240, 1620, 1260, QStringLiteral("Date"), Align::Left));
    h.add(makeLine("Line2", 90, 1980, 11430, 1980));
    sheet.pageFooter.add(makeLabel("Label4", 90, 90, 4770, QStringLiteral("Version"), Align::Left));
    sheet.pageFooter.add(makeLabel("lblPgNum", 10260, 90, 1170, QStringLiteral("Page"), Align::Right));

    const ReportContext& r = run.report;
    reportStart(run, sheet, [&] {
        sheet.caption = JobTitle(r.jobNumber, r.customerName);
        run.ctx.ui().processEvents();
        auto put = [&](const char* name, const QString& text) { h.label(QString::fromLatin1(name))->caption = text; };
        put("lblcompany", r.companyName);
        // An empty field takes its separator with it, so a blank company prints blank lines.
        put("lblcaddress", JoinPresent(r.companyAddress, {{QStringLiteral(" - "), r.companyCity},
                                                          {QStringLiteral(", "), r.companyState},
                                                          {QStringLiteral(" "), r.companyZip}}));
        put("lblcphone", JoinPresent(r.companyPhone, {{QStringLiteral(" - "), r.companyEmail}}));
        put("lblproposal", r.jobNumber);
        put("lblname", r.customerName);
        put("lbladdress", r.address1);
        put("lblcity", JoinPresent(r.city, {{QStringLiteral(", "), r.state}, {QStringLiteral(" "), r.zip}}));
        put("lblphone", r.homePhone);
        put("lbleng", r.salesConsultant);
        put("lbldate", r.date);
        sheet.pageFooter.label(QStringLiteral("Label4"))->caption =
            QStringLiteral("Tavik Ombrelta Report Version %1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
    });
    return sheet;
}

// ---- Load summary ----

namespace {

struct SummaryRow {
    int top;
    const char* caption;
    const char* text;
    int left;
    int width;
    const char* loss;
    const char* sens;
    const char* lat;
    const char* line;
    int lineY;
};

const SummaryRow kSummaryRows[] = {
    {3420, "Label7", "Walls", 2790, 1530, "Label19", "Label31", "Label74", "Line4", 3690},
    {3780, "Label10", "Windows", 2790, 1530, "Label20", "Label32", "Label75", "Line5", 4050},
    {4140, "Label11", "Doors", 2790, 1530, "Label21", "Label33", "Label76", "Line6", 4410},
    {4500, "Label12", "Ceilings", 2790, 1530, "Label22", "Label34", "Label77", "Line7", 4770},
    {4860, "Label14", "Skylights", 2790, 1530, "Label24", "Label36", "Label79", "Line8", 5130},
    {5220, "Label13", "Floors", 2790, 1530, "Label23", "Label35", "Label78", "Line9", 5490},
    {5580, "Label40", "Room Internal Loads", 1710, 2610, "Label27", "Label41", "Label82", "Line10", 5850},
    {5940, "Label94", "Blower Load", 1710, 2610, "Label93", "Label95", "Label96", "Line20", 6210},
    {6300, "Label117", "Hot Water Piping Load", 1890, 2430, "Label116", "Label118", "Label119", "Line22", 6570},
    {6660, "Label121", "Winter Humidification Load", 1440, 2880, "Label120", "Label122", "Label123", "Line23", 6930},
    {7020, "Label39", "Infiltration", 2790, 1530, "Label26", "Label38", "Label81", "Line11", 7290},
    {7380, "Label91", "Ventilation", 2790, 1530, "Label89", "Label90", "Label92", "Line19", 7650},
    {7740, "Label15", "Duct Loss/Gain", 0, 4320, "Label25", "Label37", "Label142", "Line13", 8010},
    {8100, "Label139", "Duct Loss/Gain", 0, 4320, "Label140", "Label141", "Label80", nullptr, 0},
    {8460, "Label17", "Subtotal", 2790, 1530, "Label28", "Label42", "Label83", nullptr, 0},
};

void summaryLayout(Sheet& sheet)
{
    Section& d = sheet.detail;
    d.height = 12420;
    d.add(makeLabel("Label4", 90, 90, 11340, QStringLiteral("Whole House Heat Loss/Gain System I"), Align::Center,
                    kTitleFont, 360));
    d.add(makeLabel("Label124", 4770, 540, 1890, QStringLiteral("Design Conditions"), Align::Center));
    struct Cell {
        const char* name;
        int left;
        int top;
        int width;
        const char* caption;
        Align align;
    };
    static const Cell cells[] = {
        {"Label125", 0, 900, 1440, "Location:", Align::Right},
        {"Label126", 1530, 900, 4140, "", Align::Left},
        {"Label127", 5760, 900, 1440, "Elevation:", Align::Right},
        {"Label131", 7290, 900, 1170, "0", Align::Left},
        {"Label129", 8550, 900, 1620, "Daily Range:", Align::Right},
        {"Label133", 10260, 900, 1080, "0", Align::Left},
        {"Label107", 0, 1260, 1440, "Input Data:", Align::Right},
        {"Label110", 1710, 1260, 1890, "Outdoor Dry Bulb", Align::Center},
        {"Label111", 3780, 1260, 1890, "Indoor Dry Bulb", Align::Center},
        {"Label128", 5760, 1260, 1440, "Latitude:", Align::Right},
        {"Label132", 7290, 1260, 1170, "0", Align::Left},
        {"Label130", 8550, 1260, 1620, "Design Grains:", Align::Right},
        {"Label134", 10260, 1260, 1080, "0", Align::Left},
        {"Label108", 0, 1620, 1440, "Summer:", Align::Right},
        {"Label112", 1710, 1620, 1890, "", Align::Center},
        {"Label115", 3780, 1620, 1890, "", Align::Center},
        {"Label104", 5760, 1620, 1440, "Heated Area", Align::Center},
        {"Label101", 7290, 1620, 1170, "0", Align::Left},
        {"Label143", 8550, 1620, 1620, "Design Hour:", Align::Right},
        {"Label144", 10260, 1620, 1080, "0", Align::Left},
        {"Label109", 0, 1980, 1440, "Winter:", Align::Right},
        {"Label113", 1710, 1980, 1890, "", Align::Center},
        {"Label114", 3780, 1980, 1890, "", Align::Center},
        {"Label105", 5760, 1980, 1440, "Cooled Area", Align::Center},
        {"Label102", 7290, 1980, 1170, "0", Align::Left},
        {"Label145", 8550, 1980, 1620, "Design Month:", Align::Right},
        {"Label146", 10260, 1980, 1080, "0", Align::Left},
    };
    for (const Cell& c : cells)
        d.add(makeLabel(c.name, c.left, c.top, c.width, QString::fromUtf8(c.caption), c.align));
    d.add(makeLine("Line3", 270, 2340, 10890, 2340));

    const ReportFont heading{11.5, true, false};
    d.add(makeLabel("Label6", 1440, 2430, 8640, QStringLiteral("Loss/Gain Summary:"), Align::Center, heading));
    d.add(makeLabel("Label8", 4590, 3060, 1170, QStringLiteral("Loss"), Align::Center, heading));
    d.add(makeLabel("Label9", 5850, 2790, 1170, QStringLiteral("Sensible Gain"), Align::Center, heading, 540));
    d.add(makeLabel("Label73", 7110, 2790, 1170, QStringLiteral("Latent Gain"), Align::Center, heading, 540));

    for (const SummaryRow& row : kSummaryRows) {
        d.add(makeLabel(row.caption, row.left, row.top, row.width, QString::fromLatin1(row.text), Align::Right));
        d.add(makeLabel(row.loss, 4590, row.top, 1170, QStringLiteral("0"), Align::Center));
        d.add(makeLabel(row.sens, 5850, row.top, 1170, QStringLiteral("0"), Align::Center));
        const bool supplyLatent = QLatin1String(row.lat) == QLatin1String("Label142");
        d.add(makeLabel(row.lat, 7110, row.top, 1170, supplyLatent ? QStringLiteral("n/a") : QStringLiteral("0"),
                        Align::Center));
        if (row.line)
            d.add(makeLine(row.line, 1440, row.lineY, 8280, row.lineY));
    }
    // Beside the lines: what of a system's loads no room takes (empty when every load has a room).
    d.add(makeLabel("lblNoRoom", 8370, 5580, 3060, QString(), Align::Left, kHeading, 2070));
    // Beside the duct lines: why they hold nothing, when the building gives them nothing to work on.
    d.add(makeLabel("lblDuctNote", 8370, 7740, 3060, QString(), Align::Left, kHeading, 720));
    d.add(makeLine("Line16", 1425, 8415, 8265, 8415, LineStyle::DashDot));
    d.add(makeLine("Line15", 3780, 8415, 7380, 8415));
    d.add(makeLine("Line18", 1440, 8820, 8280, 8820, LineStyle::DashDot));

    d.add(makeLabel("Label18", 2790, 9000, 1530, QStringLiteral("Total Heating"), Align::Right));
    d.add(makeLabel("Label44", 4590, 9000, 1170, QStringLiteral("0"), Align::Center));
    d.add(makeLabel("Label88", 5850, 9000, 540, QStringLiteral("Btuh"), Align::Left));
    d.add(makeLabel("Label136", 6840, 9000, 720, QStringLiteral("0"), Align::Right));
    d.add(makeLabel("Label135", 7650, 9000, 3150, QStringLiteral("kw of electric heat"), Align::Left));
    // The baseboard length is a heating figure (the heating total over the baseboard's Btuh per
    // foot): it stands under the kilowatts of the heating line, and the cooling line a row lower.
    d.add(makeLabel("Label138", 6840, 9360, 720, QStringLiteral("0"), Align::Right));
    d.add(makeLabel("Label137", 7650, 9360, 3600, QStringLiteral("Linear ft. of  Hydronic Baseboard"), Align::Left));
    d.add(makeLabel("Label84", 2790, 9720, 1530, QStringLiteral("Total Cooling"), Align::Right));
    d.add(makeLabel("Label86", 4590, 9720, 1170, QStringLiteral("0"), Align::Center));
    d.add(makeLabel("Label87", 5850, 9720, 540, QStringLiteral("Btuh"), Align::Left));
    d.add(makeLine("Line21", 2790, 9000, 6390, 9000));
    d.add(makeLine("Line17", 2790, 9990, 6390, 9990));
    d.add(makeLabel("Label68", 540, 10170, 10530,
                    QStringLiteral("*All computed calculations are estimates based on building use, weather data, and "
                                   "inputted values such as R-Values, window types, duct loss, etc. Equipment selection "
                                   "should meet both the latent and sensible gain as well as building heat loss. "
                                   "Calculations use the CLF/CLTD method and are intended for commercial buildings three "
                                   "stories or less."),
                    Align::Center, kBold10, 1080));
    d.add(makeLabel("Label147", 540, 11340, 10530,
                    QStringLiteral("Ombrelta Commercial HVAC Load Calculations are based on ACCA Manual-N Principles."),
                    Align::Center));
}

QString hourText(int hour)
{
    switch (hour) {
    case 9:
        return QStringLiteral("9:00 AM");
    case 12:
        return QStringLiteral("12:00 PM");
    case 15:
        return QStringLiteral("3:00 PM");
    case 18:
        return QStringLiteral("6:00 PM");
    default:
        return QStringLiteral("N/A");
    }
}

// A room's share of its system's own heating (Btuh), split between the two loads it holds.
struct OwnHeatShares {
    double piping = 0;
    double humidification = 0;
};

// The roll-up gives a room one share of the system's own heating, the hot-water piping loss
// plus the humidification load by the room's heating ratio, rounded to whole Btuh. The
// humidification part is taken by the same ratio and rounded the same way, and the piping the
// rest, so the two lines hold exactly the share the room's total holds. Nothing when the room
// holds no share.
std::optional<OwnHeatShares> ownHeatShares(ReportRun& run, int room)
{
    const ReportRows& rows = run.rows();
    const QVariant share = rows.value(room, QStringLiteral("Sysheat"));
    if (share.isNull())
        return std::nullopt;
    const double whole = NumberOf(share);
    double humidification =
        RoundTo(rows.number(room, QStringLiteral("RLRH")) * rows.number(systemOf(run, room), QStringLiteral("humidloss")), 0);
    // The roll-up gives the shares out to the Btuh among the rooms, so a share may fall a Btuh
    // short of its ratio: the piping part never goes below nothing for it.
    if (whole >= 0 && humidification > whole)
        humidification = whole;
    return OwnHeatShares{whole - humidification, humidification};
}

// What of a system's totals no room holds: the loads that no room of the system can take.
// Empty when the rooms hold them all.
QString NoRoomNote(ReportRun& run, const std::vector<int>& rooms, const calc::rollup::LoadTriple& totals)
{
    const ReportRows& rows = run.rows();
    calc::rollup::LoadTriple inRooms;
    for (int room : rooms)
        inRooms += {rows.number(room, QStringLiteral("totalheat")), rows.number(room, QStringLiteral("totalcoolsens")),
                    rows.number(room, QStringLiteral("totalcoollat"))};
    const double heat = RoundTo(totals.heat - inRooms.heat, 0);
    const double sens = RoundTo(totals.sens - inRooms.sens, 0);
    const double lat = RoundTo(totals.lat - inRooms.lat, 0);
    QStringList parts;
    if (heat != 0)
        parts << QStringLiteral("heating loss %1 Btuh (no heated room can take it)").arg(GeneralText(heat));
    if (sens != 0 || lat != 0)
        parts << QStringLiteral("sensible gain %1 Btuh, latent gain %2 Btuh (no cooled room can take them)")
                     .arg(GeneralText(sens), GeneralText(lat));
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("In no room, counted in this system's totals only: ") + parts.join(QStringLiteral("; ")) +
           QLatin1Char('.');
}

void fillSummary(ReportRun& run, Sheet& sheet, const QString& number)
{
    AppContext& ctx = run.ctx;
    const ReportRows& rows = run.rows();
    const ReportContext& r = run.report;
    const int node = nodeOf(number);
    if (!rows.has(node)) {
        run.missing(QStringLiteral("item ") + number, sheet.name);
        return;
    }
    const QString kind = rows.tag(node);
    const int system = GetSystemID(ctx, number);
    const QString procedure = isVavSystem(run, node) ? QStringLiteral("(Peak Load Procedure)")
                                                     : QStringLiteral("(Average Load Procedure)");
    QString title = run.caption(node);
    if (kind == QLatin1String("system"))
        title += QStringLiteral("   (Average Load Procedure)");
    else if (kind == QLatin1String("zone") || kind == QLatin1String("room"))
        title += QStringLiteral("   ") + procedure;
    set(sheet, "Label4", title);

    std::vector<int> rooms;
    if (kind == QLatin1String("system") || kind == QLatin1String("zone") || kind == QLatin1String("room")) {
        bool anyRow = false;
        if (kind == QLatin1String("room")) {
            rooms.push_back(node);
            anyRow = true;
        } else {
            const std::vector<int> all = rows.tagged(QStringLiteral("room"));
            anyRow = !all.empty();
            for (int room : all) {
                const bool inItem = kind == QLatin1String("system")
                                        ? run.systemOf(room) == system
                                        : static_cast<int>(rows.number(room, QStringLiteral("Parent"))) == node;
                if (inItem)
                    rooms.push_back(room);
            }
        }
        if (anyRow) {
            double heated = 0;
            double cooled = 0;
            for (int room : rooms) {
                const QString type = rows.text(room, QStringLiteral("Type"));
                const double area = rows.number(room, QStringLiteral("Length")) * rows.number(room, QStringLiteral("Width"));
                if (calc::rollup::IsHeatedSpace(type))
                    heated = calc::rollup::AddToPrintedArea(heated, area);
                if (calc::rollup::IsCooledSpace(type))
                    cooled = calc::rollup::AddToPrintedArea(cooled, area);
            }
            set(sheet, "Label101", GeneralText(heated) + QStringLiteral(" Sq.Ft."));
            set(sheet, "Label102", GeneralText(cooled) + QStringLiteral(" Sq.Ft."));
            set(sheet, "Label112", r.outdoorSummer);
            set(sheet, "Label113", r.outdoorWinter);
            set(sheet, "Label114", r.indoorWinter);
            set(sheet, "Label115", r.indoorSummer);
            if (kind == QLatin1String("system")) {
                for (int child : rows.children(system)) {
                    if (rows.tag(child) != QLatin1String("inf"))
                        continue;
                    // Each caption stands beside the loss and gain of all four runs of its
                    // kind, each run's factor a multiplier of the same system basis: the
                    // factor of the line is their sum (its loss over that basis), not the first
                    // run's alone.
                    auto factor = [&](const char* column) { return GeneralText(RoundTo(sumOf(rows, child, column), 3)); };
                    set(sheet, "Label139", QStringLiteral("Return Duct  EHLF=") + factor("ductheatra") +
                                               QStringLiteral(" ESGF=") + factor("ductcoolsensra"));
                    set(sheet, "Label15", QStringLiteral("Supply Duct  EHLF=") + factor("ductheat") +
                                              QStringLiteral(" ESGF=") + factor("ductcoolsens"));
                    if (!airflow::ducts::UnsizedDuctRuns(ctx, child).isEmpty())
                        set(sheet, "lblDuctNote",
                            QStringLiteral("No duct loss or gain: the system has no heated or cooled floor area."));
                    break;
                }
            }
        }
    }

    set(sheet, "Label134", GeneralText(calc::elements::GetGrainDiff(ctx, run.calcState(), number)));
    set(sheet, "Label131", r.elevation);
    set(sheet, "Label132", r.latitude);
    set(sheet, "Label133", r.dailyRange);
    set(sheet, "Label126", JoinPresent(r.weatherCity, {{QStringLiteral(", "), r.weatherState}}));

    calc::rollup::LoadTriple totals;
    calc::rollup::GetNodeTotals(ctx, number, totals);
    const double heat = RoundTo(totals.heat, 0);
    const double sens = RoundTo(totals.sens, 0);
    const double lat = RoundTo(totals.lat, 0);
    set(sheet, "Label28", GeneralText(heat));
    set(sheet, "Label44", GeneralText(heat));
    set(sheet, "Label136", GeneralText(RoundUpTo(heat / 3413.0, 0)));
    if (ctx.NumericSettings[0] > 0)
        set(sheet, "Label138", GeneralText(RoundUpTo(heat / ctx.NumericSettings[0], 0)));
    set(sheet, "Label42", GeneralText(sens));
    set(sheet, "Label83", GeneralText(lat));
    set(sheet, "Label86", GeneralText(sens + lat));
    if (kind == QLatin1String("system"))
        set(sheet, "lblNoRoom", NoRoomNote(run, rooms, {heat, sens, lat}));

    set(sheet, "Label146", GetLoadMonth(ctx, number) == 1 ? QStringLiteral("October") : QStringLiteral("July"));
    ctx.CurrentDesignHour = GetDesignTime(ctx, number);
    set(sheet, "Label144", hourText(ctx.CurrentDesignHour));
    set(sheet, "Label6", QStringLiteral("Heat/Loss Summary"));

    BreakdownSums bh{};
    BreakdownSums bs{};
    BreakdownSums bl{};
    calc::rollup::SumLoadBreakdown(ctx, run.ownLoads(), number, bh, bs, bl, false);
    static const char* const breakdownCells[7][3] = {
        {"Label27", "Label41", "Label82"}, {"Label19", "Label31", "Label74"}, {"Label20", "Label32", "Label75"},
        {"Label21", "Label33", "Label76"}, {"Label22", "Label34", "Label77"}, {"Label24", "Label36", "Label79"},
        {"Label23", "Label35", "Label78"},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        set(sheet, breakdownCells[i][0], GeneralText(bh[i]));
        set(sheet, breakdownCells[i][1], GeneralText(bs[i]));
        set(sheet, breakdownCells[i][2], GeneralText(bl[i]));
    }

    // The blower heats nothing: its loss cell stays empty on every sheet. A room's and a zone's
    // share of the system's own heating stands on the piping and humidification lines, as the
    // system's own does, so that each sheet's lines add up to its totals.
    set(sheet, "Label93", QString());
    if (kind == QLatin1String("system")) {
        set(sheet, "Label120", storedText(rows, node, "humidloss"));
        set(sheet, "Label116", storedText(rows, node, "pipeloss"));
        set(sheet, "Label95", storedText(rows, node, "CoolLoadSens"));
        set(sheet, "Label96", storedText(rows, node, "CoolLoadLat"));
    } else if (kind == QLatin1String("room")) {
        const std::optional<OwnHeatShares> own = ownHeatShares(run, node);
        set(sheet, "Label116", own ? GeneralText(own->piping) : QString());
        set(sheet, "Label120", own ? GeneralText(own->humidification) : QString());
        set(sheet, "Label95", storedText(rows, node, "SysCoolSens"));
        set(sheet, "Label96", storedText(rows, node, "SysCoolLat"));
    } else if (kind == QLatin1String("zone")) {
        // The sums of its rooms' shares: only a room holds one.
        OwnHeatShares sum;
        for (int child : rows.children(node)) {
            if (const std::optional<OwnHeatShares> own = ownHeatShares(run, child)) {
                sum.piping += own->piping;
                sum.humidification += own->humidification;
            }
        }
        set(sheet, "Label116", GeneralText(sum.piping));
        set(sheet, "Label120", GeneralText(sum.humidification));
        set(sheet, "Label95", QString());
        set(sheet, "Label96", QString());
    } else {
        for (const char* cell : {"Label95", "Label96", "Label116", "Label120"})
            set(sheet, cell, QString());
    }
    // The leakage methods work the infiltration out to hundredths of a Btuh; the line stands in
    // whole Btuh as every other line and as the totals, rounded as they are, so the page adds up.
    set(sheet, "Label26", GeneralText(RoundTo(rows.number(node, QStringLiteral("InfHeat")), 0)));
    set(sheet, "Label38", GeneralText(RoundTo(rows.number(node, QStringLiteral("InfCoolSens")), 0)));
    set(sheet, "Label81", GeneralText(RoundTo(rows.number(node, QStringLiteral("InfCoolLat")), 0)));

    if (kind != QLatin1String("zone")) {
        set(sheet, "Label89", GeneralText(rows.number(node, QStringLiteral("ventheat"))));
        set(sheet, "Label90", GeneralText(rows.number(node, QStringLiteral("ventcoolsens"))));
        set(sheet, "Label92", GeneralText(rows.number(node, QStringLiteral("ventcoollat"))));
        set(sheet, "Label25", GeneralText(sumOf(rows, node, "ductheat")));
        set(sheet, "Label37", GeneralText(sumOf(rows, node, "ductcoolsens")));
        set(sheet, "Label80", GeneralText(sumOf(rows, node, "ductcoollat")));
        set(sheet, "Label140", GeneralText(sumOf(rows, node, "ductheatra")));
        set(sheet, "Label141", GeneralText(sumOf(rows, node, "ductcoolsensra")));
    } else {
        const std::array<double, 26> s = SumZoneRoomLoads(run, node);
        auto four = [&](int first) { return GeneralText(s[first] + s[first + 1] + s[first + 2] + s[first + 3]); };
        set(sheet, "Label89", GeneralText(s[1]));
        set(sheet, "Label90", GeneralText(s[2]));
        set(sheet, "Label92", GeneralText(s[3]));
        set(sheet, "Label25", four(4));
        set(sheet, "Label37", four(8));
        set(sheet, "Label80", four(12));
        set(sheet, "Label140", four(16));
        set(sheet, "Label141", four(20));
        set(sheet, "Label95", GeneralText(s[24]));
        set(sheet, "Label96", GeneralText(s[25]));
    }
}

}  // namespace

std::array<double, 26> SumZoneRoomLoads(ReportRun& run, int zone)
{
    static const char* const fields[26] = {
        nullptr,         "ventheat",       "ventcoolsens",    "ventcoollat",     "ductheat",
        "ductheat2",     "ductheat3",      "ductheat4",       "ductcoolsens",    "ductcoolsens2",
        "ductcoolsens3", "ductcoolsens4",  "ductcoollat",     "ductcoollat2",    "ductcoollat3",
        "ductcoollat4",  "ductheatra",     "ductheatra2",     "ductheatra3",     "ductheatra4",
        "ductcoolsensra", "ductcoolsensra2", "ductcoolsensra3", "ductcoolsensra4", "SysCoolSens",
        "SysCoolLat",
    };
    std::array<double, 26> sums{};
    const ReportRows& rows = run.rows();
    std::vector<int> rooms;
    for (int child : rows.children(zone)) {
        if (rows.tag(child) == QLatin1String("room"))
            rooms.push_back(child);
    }
    if (rooms.empty()) {
        // A zone laid out before its rooms is no fault: its sheet prints the zeros it holds.
        run.tellOnce(QStringLiteral("Zone '%1' of system '%2' holds no rooms: its summary shows no room loads.")
                         .arg(rows.text(zone, QStringLiteral("Name")), rows.text(systemOf(run, zone), QStringLiteral("Name"))),
                     MsgIcon::Information);
        return sums;
    }
    // Doubles, not 16-bit sums: a zone's duct loads pass 32767 Btuh in ordinary commercial work.
    for (int room : rooms) {
        for (std::size_t i = 1; i < sums.size(); ++i)
            sums[i] += RoundHalfEven(rows.number(room, QString::fromLatin1(fields[i])), 0);
    }
    return sums;
}

void TellNoSystemChosen(AppContext& ctx)
{
    ctx.ui().message(QStringLiteral("Please select a system or an item in a system to view this report."),
                     MsgIcon::Information);
}

Sheet arSystemReport(ReportRun& run, const QString& rptNode)
{
    Sheet sheet;
    sheet.name = QStringLiteral("arSystemReport");
    sheet.rptNode = rptNode;
    sheet.printWidth = 11490;
    summaryLayout(sheet);
    reportStart(run, sheet, [&] {
        sheet.caption = JobTitle(run.report.jobNumber, run.report.customerName);
        run.ctx.ui().processEvents();
        if (rptNode.isEmpty()) {
            TellNoSystemChosen(run.ctx);
            sheet.detail = Section();
            return;
        }
        sheet.rptNode = bareNode(rptNode);
        fillSummary(run, sheet, sheet.rptNode);
    });
    return sheet;
}

// ---- Load breakdown ----

namespace {

struct Column {
    const char* name;
    int left;
    int width;
    const char* caption;
};

const Column kBreakdownColumns[] = {
    {"lblItemName", 90, 2790, "Item Name"},    {"lbluvalue", 2880, 990, "U-Value"},
    {"lblnetarea", 3870, 1080, "Net Area"},    {"lblhtghtm", 4950, 1080, "Htg. HTM."},
    {"lblclghtm", 6030, 1080, "Clg. HTM"},     {"lblSensHtg", 7110, 1080, "Sens. Htg."},
    {"lblSensClg", 8190, 1080, "Sens. Clg."},  {"lblLatClg", 9270, 1080, "Lat. Clg."},
    {"lblTotalClg", 10350, 1080, "Total Clg."},
};

int nextRowNumber(const Sheet& sheet)
{
    return sheet.detail.nextRow();
}

ReportLabel rowLabel(const Sheet& sheet, const char* heading, int top, const QString& caption, Align align, int row)
{
    const ReportLabel* templ = sheet.detail.label(QString::fromLatin1(heading));
    const ReportLabel* name = sheet.detail.label(QStringLiteral("lblItemName"));
    ReportLabel l;
    l.left = templ->left;
    l.width = templ->width;
    l.height = name->height;
    l.font = name->font;
    l.foreColor = kBlack;
    l.top = top;
    l.caption = caption;
    l.align = align;
    l.row = row;
    return l;
}

ReportLine rowLine(int top, int row)
{
    ReportLine line = makeLine("", 90, top, 11430, top, LineStyle::Dot, kRowSeparator);
    line.row = row;
    return line;
}

// How much of its cell a wrapped name fills: the renderer shrinks a caption wider than 97 % of
// its label, and glyph widths move a little from one device to another.
constexpr double kNameFill = 0.94;

// A row's item name as the lines of its cell: one while it fits, else the name wrapped within
// the cell, each line behind the prefix of the item's level, so that a long name keeps its
// size and its indent.
QStringList nameLines(const Sheet& sheet, const QString& prefix, const QString& name)
{
    const ReportLabel* cell = sheet.detail.label(QStringLiteral("lblItemName"));
    const double room = cell->width * kNameFill;
    if (TextWidth(prefix + name, cell->font) <= room)
        return {prefix + name};
    QStringList lines = WrapToWidth(name, room - TextWidth(prefix, cell->font), cell->font);
    for (QString& line : lines)
        line.prepend(prefix);
    return lines;
}

// The further lines of a wrapped name, each under the one before in the name's column.
void addNameLines(Sheet& sheet, const QStringList& lines, int top, int row)
{
    const int lineHeight = sheet.detail.label(QStringLiteral("lblItemName"))->height;
    for (qsizetype i = 1; i < lines.size(); ++i)
        sheet.detail.add(rowLabel(sheet, "lblItemName", top + static_cast<int>(i) * lineHeight, lines[i], Align::Left, row));
}

// What the sheet holds before its rows, which start at `rowsTop` (the title and the column
// headings), as each further page of the table repeats it, the title said to be continued.
void keepHead(Sheet& sheet, int rowsTop)
{
    Section head = sheet.detail;
    head.label(QStringLiteral("Label4"))->caption += QStringLiteral(" (continued)");
    head.height = rowsTop;
    sheet.continuedHead = std::move(head);
}

QString area2(double x)
{
    return GeneralText(RoundHalfEven(x, 2));
}

// A sheet of run-time rows: its title and the column headings that are the rows' templates.
template <std::size_t N>
Sheet rowSheet(const char* name, const QString& rptNode, int detailHeight, const Column (&columns)[N], int headingTop)
{
    Sheet sheet;
    sheet.name = QString::fromLatin1(name);
    sheet.rptNode = bareNode(rptNode);
    sheet.printWidth = 11520;
    sheet.detail.height = detailHeight;
    sheet.detail.add(makeLabel("Label4", 1440, 90, 8640, QString(), Align::Center, kTitleFont, 360));
    for (const Column& c : columns)
        sheet.detail.add(makeLabel(c.name, c.left, headingTop, c.width, QString::fromLatin1(c.caption),
                                   QLatin1String(c.name) == QLatin1String("lblItemName") ? Align::Left : Align::Center,
                                   kHeading, 270, kBlack));
    return sheet;
}

}  // namespace

void AddDetail(ReportRun& run, Sheet& sheet, int node, int& top, const QString& prefix)
{
    run.keepAlive();
    run.rowStarts(sheet, top);
    const ReportRows& rows = run.rows();
    const ReportLabel* nameHeading = sheet.detail.label(QStringLiteral("lblItemName"));
    const int lineHeight = nameHeading->height;
    if (!rows.has(node)) {
        run.missing(QStringLiteral("item ") + QString::number(node), sheet.name);
        top += lineHeight + lineHeight;
        sheet.detail.growTo(top + lineHeight + 30);
        return;
    }
    const QString tag = rows.tag(node);
    const bool element = isElement(tag);
    auto n = [&](const char* column) { return rows.number(node, QString::fromLatin1(column)); };
    const double width = n("Width");
    const double height = n("Height");
    const double length = n("Length");
    const double sens = n("CoolLoadSens");
    const bool slab = n("slab") != 0;

    const QString prefixText = rows.text(node, QStringLiteral("nameprefix"));
    const QStringList name = nameLines(sheet, prefix, (prefixText.isEmpty() ? QString() : prefixText + QLatin1Char(' ')) +
                                                          rows.text(node, QStringLiteral("Name")));
    // A rated window's or skylight's U-value is the one its heating load is taken with (the
    // rating with its correction, a skylight's with its curb and shaft), so that the line
    // multiplies out; the rating alone is its editor's.
    QString uvalue;
    if (element)
        uvalue = BoolOf(rows.value(node, QStringLiteral("isNFRC"))) ? storedText(rows, node, "HTGuValue")
                                                                          : storedText(rows, node, "UValue");
    // An element's line shows the quantity and multipliers its loads were taken over, so that
    // each multiplier times the area gives the load beside it.
    std::optional<calc::elements::ElementFactors> factors;
    if (element)
        factors = calc::elements::LoadFactors(run.ctx, run.calcState(), QString::number(node), n("netarea"));
    const double quantity = factors ? factors->quantity : n("netarea");
    QString area;
    if (isOpening(tag) || tag == QLatin1String("floor") || quantity > 0)
        area = area2(quantity);
    // Every line rounds its multipliers alike, heating to 3 decimals and cooling to 2, so that
    // equal surfaces print equal figures whatever their areas.
    QString heatingHtm;
    if (n("HTGuValue") > 0 && factors)
        heatingHtm = GeneralText(RoundHalfEven(factors->heating, 3));
    QString coolingHtm;
    auto htm = [&](double load, double divisor) { return GeneralText(RoundTo(load / divisor, 2)); };
    if (isOpening(tag)) {
        if (sens > 0 && width > 0 && height > 0)
            coolingHtm = htm(sens, quantity);
    } else if (tag == QLatin1String("wall") || tag == QLatin1String("ceiling")) {
        if (sens > 0 && quantity > 0)
            coolingHtm = htm(sens, quantity);
    } else if (tag == QLatin1String("floor")) {
        if (slab)
            coolingHtm = sens > 0 && length > 0 ? htm(sens, quantity) : QStringLiteral("0");
        else if (sens > 0 && width > 0 && length > 0)
            coolingHtm = htm(sens, quantity);
    }
    const QString total = GeneralText(sens + n("CoolLoadLat"));

    const int row = nextRowNumber(sheet);
    const QString cells[] = {name.front(),
                             uvalue,
                             area,
                             heatingHtm,
                             coolingHtm,
                             storedText(rows, node, "HeatLoad"),
                             storedText(rows, node, "CoolLoadSens"),
                             storedText(rows, node, "CoolLoadLat"),
                             total};
    for (std::size_t i = 0; i < std::size(kBreakdownColumns); ++i)
        sheet.detail.add(rowLabel(sheet, kBreakdownColumns[i].name, top, cells[i], i == 0 ? Align::Left : Align::Center, row));
    ReportLabel construction = rowLabel(sheet, "lblConstruction", top + lineHeight,
                                        element ? ConstructionName(run.ctx, rows, node) : QString(), Align::Left, row);
    construction.left = sheet.detail.label(QStringLiteral("lbluvalue"))->left;
    // Moved right under the U-value, the heading's width would run past the page's content.
    construction.width = std::min(construction.width, kContentRight - construction.left);
    sheet.detail.add(construction);
    addNameLines(sheet, name, top, row);
    sheet.detail.add(rowLine(top, row));
    // The construction stands on the second line, beside a wrapped name's second line.
    top += static_cast<int>(std::max<qsizetype>(2, name.size())) * lineHeight;

    for (int child : rows.childrenInTreeOrder(node)) {
        const QString childTag = rows.tag(child);
        if (childTag == QLatin1String("inf") || childTag == QLatin1String("vent") || childTag == QLatin1String("duct"))
            continue;
        AddDetail(run, sheet, child, top, prefix + QStringLiteral("    "));
    }
    sheet.detail.growTo(top + lineHeight + 30);
}

QString ConstructionName(AppContext& ctx, const ReportRows& rows, int element)
{
    const QString tag = rows.tag(element);
    const QString stored = rows.text(element, QStringLiteral("Construction"));
    const bool nfrc = BoolOf(rows.value(element, QStringLiteral("isNFRC")));
    if (tag == QLatin1String("skylight") && nfrc)
        return QStringLiteral("NFRC Rated Fenestration");
    static const std::map<QString, QString> tables{
        {QStringLiteral("wall"), QStringLiteral("walls")},       {QStringLiteral("ceiling"), QStringLiteral("ceilings")},
        {QStringLiteral("floor"), QStringLiteral("floors")},     {QStringLiteral("door"), QStringLiteral("doors")},
        {QStringLiteral("window"), QStringLiteral("windows")},   {QStringLiteral("skylight"), QStringLiteral("skylights")},
    };
    const auto table = tables.find(tag);
    const QString key = rows.text(element, QStringLiteral("Type"));
    if (table == tables.end() || key.isEmpty())
        return stored;
    // A job holds few constructions and a report names each many times: read once a run.
    const std::optional<QSqlRecord> reference = CachedFirstRecord(
        ctx, ctx.DbCommTables, QStringLiteral("SELECT * FROM %1 WHERE ID = ? LIMIT 1").arg(table->second), {key});
    if (!reference)
        return stored;
    if (tag == QLatin1String("wall"))
        return editors::opaque::WallDescription(*reference);
    if (tag == QLatin1String("ceiling"))
        return editors::opaque::CeilingDescription(*reference);
    if (tag == QLatin1String("floor"))
        return editors::opaque::FloorDescription(*reference);
    if (tag == QLatin1String("door"))
        return editors::openings::DoorDescription(*reference);
    if (tag == QLatin1String("skylight"))
        return editors::openings::SkylightEditor::TypeLine(*reference);
    // The window's line takes its correction from the second part of a type path; a path of
    // catalogue numbers holds none there, and the row's own correction is the one chosen.
    using editors::openings::WindowEditor;
    return WindowEditor::TypeLine(*reference, WindowEditor::ConstructionLevels(nfrc),
                                  QLatin1Char('|') + TextOf(reference->value(QStringLiteral("Correction"))));
}

Sheet arBreakDowns(ReportRun& run, const QString& rptNode)
{
    Sheet sheet = rowSheet("arBreakDowns", rptNode, 1170, kBreakdownColumns, 540);
    sheet.pageHeader.height = 15;
    Section& d = sheet.detail;
    d.add(makeLabel("lblConstruction", 90, 810, 9180, QStringLiteral("Construction Type"), Align::Left, kHeading, 270,
                    kBlack));
    d.add(makeLine("Line3", 90, 1080, 11430, 1080));

    reportStart(run, sheet, [&] {
        sheet.caption = JobTitle(run.report.jobNumber, run.report.customerName);
        run.ctx.ui().processEvents();
        const int node = nodeOf(sheet.rptNode);
        set(sheet, "Label4", run.caption(node) + QStringLiteral(" Breakdown"));
        int top = 1140;
        keepHead(sheet, top);
        AddDetail(run, sheet, node, top, QString());
    });
    return sheet;
}

// ---- CFM ----

namespace {

const Column kCfmColumns[] = {
    {"lblItemName", 90, 2880, "Item Name"},       {"lblralvelocity", 2970, 1080, "Velocity"},
    {"lblraductsize", 4050, 1260, "RA Duct Size"}, {"lblvelocity", 5310, 1080, "Velocity"},
    {"lblductsize", 6390, 1350, "SA Duct Size"},   {"lblSensHtg", 7740, 1170, "Winter CFM"},
    {"lblSensClg", 8910, 1260, "Summer CFM"},      {"lblLatClg", 10170, 1260, "System CFM"},
};

const QString kVavMessage = QStringLiteral(
    "You are calculating a VAV system with no zones, please recalculate using Constant Volume or add zones to the VAV "
    "system!");

// What keeps a VAV system's cooling air from being shared by its zones' loads: it has no zone,
// its zones hold no cooled room, or their cooling beyond their glass is under 1 Btuh.
QString vavBaseMessage(ReportRun& run, int node)
{
    const ReportRows& rows = run.rows();
    const int system = systemOf(run, node);
    bool zones = false;
    bool cooledRoom = false;
    for (int zone : rows.children(system)) {
        if (rows.tag(zone) != QLatin1String("zone"))
            continue;
        zones = true;
        for (int room : rows.children(zone)) {
            if (rows.tag(room) == QLatin1String("room") &&
                calc::rollup::IsCooledSpace(rows.text(room, QStringLiteral("Type"))))
                cooledRoom = true;
        }
    }
    if (!zones)
        return kVavMessage;
    const QString name = rows.text(system, QStringLiteral("Name"));
    if (!cooledRoom)
        return QStringLiteral("VAV system '%1' has zones, but none of them holds a cooled room: its cooling air cannot "
                              "be shared by the zones' loads. Please place the cooled rooms in zones, or recalculate "
                              "using Constant Volume.")
            .arg(name);
    return QStringLiteral("The zones of VAV system '%1' carry less than 1 Btuh of sensible cooling beyond their window "
                          "and skylight gains: its cooling air cannot be shared by the zones' loads. Please check the loads of the "
                          "zones' rooms, or recalculate using Constant Volume.")
        .arg(name);
}

// What a duct cell shows: its size, or "no size" where it has air to carry and none was found
// (the note under the table says why); its velocity only beside a size, 0 where it carries no air,
// marked "low" where even the schedule's smallest size is slower than the minimum velocity (the
// note under the table says so).
void ductCells(const DuctSize& duct, double systemCfm, QString& velocity, QString& size, QStringList& notes)
{
    const auto note = [&notes](const QString& mark, const QString& why) {
        const QString text = QStringLiteral("\"%1\": ").arg(mark) + why;
        if (!why.isEmpty() && !notes.contains(text))
            notes << text;
    };
    if (systemCfm > 0 && duct.text.isEmpty()) {
        velocity.clear();
        size = QStringLiteral("no size");
        note(size, duct.unsized);
        return;
    }
    velocity = QString::number(duct.velocity);
    if (!duct.belowMinimum.isEmpty()) {
        velocity += QStringLiteral(" low");
        note(QStringLiteral("low"), duct.belowMinimum);
    }
    size = duct.text;
}

// A zone's or room's cooling as a VAV system counts it: its sensible total without the gain of
// its windows and skylights (Btuh).
double vavCooling(ReportRun& run, int node)
{
    BreakdownSums h{};
    BreakdownSums s{};
    BreakdownSums l{};
    calc::rollup::SumLoadBreakdown(run.ctx, run.ownLoads(), QString::number(node), h, s, l, false);
    return run.rows().number(node, QStringLiteral("totalcoolsens")) - s[2] - s[5];
}

}  // namespace

int CoolingSupplyTD(double sens, double lat)
{
    const double all = sens + lat;
    if (!(all > 0))
        return 17;
    const double shr = sens / all;
    return shr < 0.80 ? 21 : shr <= 0.85 ? 19 : 17;
}

void AddAllZones(ReportRun& run, const QString& node, double& base)
{
    const ReportRows& rows = run.rows();
    const int system = nodeOf(bareNode(node));
    double zones = 0;
    bool any = false;
    for (int child : rows.children(system)) {
        if (rows.tag(child) != QLatin1String("zone"))
            continue;
        any = true;
        // Each zone as its own row counts it: without the glass of its windows and skylights.
        zones += vavCooling(run, child);
    }
    if (any)
        base = zones;
}

void AddDetail(ReportRun& run, Sheet& sheet, int node, CfmStart& start, int& top, const QString& prefix, double air)
{
    run.keepAlive();
    AppContext& ctx = run.ctx;
    const ReportRows& rows = run.rows();
    const int lineHeight = sheet.detail.label(QStringLiteral("lblItemName"))->height;
    if (!rows.has(node)) {
        run.missing(QStringLiteral("item ") + QString::number(node), sheet.name);
        top += lineHeight;
        sheet.detail.growTo(top + lineHeight + 30);
        return;
    }
    const QString tag = rows.tag(node);
    const bool vav = RoundHalfEven(rows.number(systemOf(run, node), QStringLiteral("VAV")), 0) == 1;
    const bool systemRow = tag == QLatin1String("system");
    const double heat = rows.number(node, QStringLiteral("totalheat"));
    const double q = vav && !systemRow ? vavCooling(run, node) : rows.number(node, QStringLiteral("totalcoolsens"));

    QStringList cells(8);
    const QStringList name = nameLines(sheet, prefix, rows.text(node, QStringLiteral("Name")));
    cells[0] = name.front();
    if (start.airFlows) {
        // The air that carries the loads at the job's altitude, as the air loads were worked out.
        const double summer = RoundTo(calc::elements::SensibleAirFlow(q, start.coolingTD, start.acf), 0);
        const double winter = RoundTo(calc::elements::SensibleAirFlow(heat, start.heatingTD, start.acf), 0);
        // The system's air is set by the larger of its summer and winter air: its zones and
        // rooms share it on that one basis all down the sheet.
        if (systemRow)
            start.coolingLed = summer >= winter;
        if (vav && !systemRow && q > 0 && start.coolingBase != 0 && start.vavBase < 1 && !start.vavTold) {
            // Without zones' loads to size a VAV system's air by, the designer is told; the
            // rows still share the air by their own loads.
            start.vavTold = true;
            ctx.ui().message(vavBaseMessage(run, node), MsgIcon::None, MsgButtons::Ok);
        }
        RowDucts ducts;
        if (air > 0 && start.sizer)
            ducts = start.sizer->SizeRow(tag == QLatin1String("room") ? DuctKind::Runout : DuctKind::Main, air);
        ductCells(ducts.ret, air, cells[1], cells[2], start.ductNotes);
        ductCells(ducts.supply, air, cells[3], cells[4], start.ductNotes);
        cells[5] = GeneralText(winter);
        cells[6] = GeneralText(summer);
        cells[7] = GeneralText(air);
    }

    const int row = nextRowNumber(sheet);
    for (std::size_t i = 0; i < std::size(kCfmColumns); ++i)
        sheet.detail.add(rowLabel(sheet, kCfmColumns[i].name, top, cells[static_cast<int>(i)],
                                  i == 0 ? Align::Left : Align::Center, row));
    addNameLines(sheet, name, top, row);
    sheet.detail.add(rowLine(top, row));
    top += static_cast<int>(name.size()) * lineHeight;

    // The row's air goes to its zones and rooms, each its part by its load of the system's
    // basis, in whole CFM that add up to the row's own, so every level of the sheet adds up.
    // A load below 0 takes no air.
    // Where no row below has a load on that basis (a system led by cooling that only its own
    // lines, the blower's heat, hold, over heated-only rooms), the rows share it by the other
    // one: the air goes to the rooms that need it, never to none.
    std::vector<int> children;
    for (int child : rows.childrenInTreeOrder(node)) {
        const QString childTag = rows.tag(child);
        if (childTag == QLatin1String("zone") || childTag == QLatin1String("room"))
            children.push_back(child);
    }
    const auto weightsBy = [&](bool cooling) {
        std::vector<double> weights;
        for (int child : children) {
            const double weight = !cooling ? rows.number(child, QStringLiteral("totalheat"))
                                  : vav    ? vavCooling(run, child)
                                           : rows.number(child, QStringLiteral("totalcoolsens"));
            weights.push_back(std::max(weight, 0.0));
        }
        return weights;
    };
    const auto noneAbove0 = [](const std::vector<double>& w) {
        return std::none_of(w.begin(), w.end(), [](double x) { return x > 0; });
    };
    std::vector<double> weights = weightsBy(start.coolingLed);
    if (air > 0 && noneAbove0(weights))
        weights = weightsBy(!start.coolingLed);
    const std::vector<double> shares = calc::rollup::Apportion(air, weights);
    for (std::size_t i = 0; i < children.size(); ++i)
        AddDetail(run, sheet, children[i], start, top, prefix + QStringLiteral("    "), shares[i]);
    sheet.detail.growTo(top + lineHeight + 30);
}

Sheet arCFMReport(ReportRun& run, const QString& rptNode)
{
    Sheet sheet = rowSheet("arCFMReport", rptNode, 2010, kCfmColumns, 1260);
    sheet.pageFooter.height = 510;
    Section& d = sheet.detail;
    d.add(makeLabel("Label8", 0, 540, 11340,
                    QStringLiteral("*Duct sizes are based on velocities selected from the setup screen."), Align::Center,
                    {9, false, false}, 360, kBlack));
    d.add(makeLabel("Label7", 2970, 990, 1080, QStringLiteral("Return"), Align::Center, kHeading, 270, kBlack));
    d.add(makeLabel("Label5", 5310, 990, 1080, QStringLiteral("Supply"), Align::Center, kHeading, 270, kBlack));
    d.add(makeLine("Line3", 90, 1530, 11430, 1530));

    reportStart(run, sheet, [&] {
        AppContext& ctx = run.ctx;
        sheet.caption = JobTitle(run.report.jobNumber, run.report.customerName);
        ctx.ui().processEvents();
        const int node = nodeOf(sheet.rptNode);
        set(sheet, "Label4", run.caption(node) + QStringLiteral(" CFM"));
        CfmStart start;
        AddAllZones(run, sheet.rptNode, start.vavBase);
        if (!run.rows().has(node))
            return;
        calc::rollup::LoadTriple totals;
        calc::rollup::GetNodeTotals(ctx, sheet.rptNode, totals);
        start.coolingBase = totals.sens;
        int coolingTD = CoolingSupplyTD(totals.sens, totals.lat);
        const int clgSupply = GetClgSupplyTemp(ctx, sheet.rptNode);
        if (clgSupply != -999)
            coolingTD = static_cast<int>(RoundHalfEven(ctx.Customer.indoorSummer - clgSupply, 0));
        start.coolingTD = coolingTD;
        start.heatingTD = static_cast<int>(RoundHalfEven(heatingSupplyTemp(run, node) - ctx.Customer.indoorWinter, 0));
        start.suppliedCfm = GetSystemCFM(ctx, sheet.rptNode);
        start.acf = calc::elements::GetACF(ctx, run.calcState());
        const double elevation = calc::elements::GetElevation(ctx);
        // A supply TD of 0 would divide by zero and one below 0 would print negative air flows.
        if (start.heatingTD <= 0 || start.coolingTD <= 0) {
            start.airFlows = false;
            const QString which = start.heatingTD <= 0 ? QStringLiteral("heating") : QStringLiteral("cooling");
            run.tellOnce(QStringLiteral("The %1 supply temperature difference of system '%2' is not above 0 (%3 F): "
                                        "its air flows and duct sizes are left out. Please check the system's "
                                        "supply temperatures and the indoor design temperatures.")
                             .arg(which, run.rows().text(node, QStringLiteral("Name")))
                             .arg(start.heatingTD <= 0 ? start.heatingTD : start.coolingTD),
                         MsgIcon::Exclamation);
        } else if (!(start.acf > 0)) {
            // Without a factor the air loads count 0 and no air carries a load.
            start.airFlows = false;
            run.tellOnce(QStringLiteral("The altitude table holds no correction factor for the elevation of this job's "
                                        "weather city (%1): the air flows and duct sizes of system '%2' are left out. "
                                        "Please check the weather city's elevation.")
                             .arg(ElevationCaption(elevation), run.rows().text(node, QStringLiteral("Name"))),
                         MsgIcon::Exclamation);
        }
        DuctSizer sizer(ctx, [&run](const QString& text) { run.tellOnce(text); });
        start.sizer = &sizer;
        int top = 1540;
        keepHead(sheet, top);
        AddDetail(run, sheet, node, start, top, QString(), start.suppliedCfm);
        // Under the table, the air at altitude the figures were worked out with, where it is not
        // air at sea level, why a duct it lists has no size, and a missing blower air flow: the
        // page says it, not only a box.
        top += 90;
        const auto addNote = [&](const char* name, const QString& note) {
            ReportLabel l = makeLabel(name, 90, top, 11340, note, Align::Left, {9, false, false}, 270, kBlack);
            l.row = nextRowNumber(sheet);
            sheet.detail.add(l);
            top += l.height;
            sheet.detail.growTo(top + 30);
        };
        if (start.airFlows && start.acf != 1)
            addNote("lblAcfNote", QStringLiteral("Altitude correction factor: %1 (%2); CFM = Btuh / (1.1 x %1 x supply "
                                                 "temperature difference).")
                                      .arg(GeneralText(start.acf), ElevationCaption(elevation)));
        for (const QString& note : start.ductNotes)
            addNote("lblDuctNote", note);
        // Without a blower air flow no row has air to size a duct by: the sizes stay empty and
        // the velocities 0, and the note names the box that is missing, as the job check does.
        if (start.suppliedCfm == 0)
            addNote("lblCfmNote", QStringLiteral("System Blower CFM of system '%1' is 0: no duct sizes. Please enter "
                                                 "the \"System CFM\" in the system editor.")
                                      .arg(run.rows().text(node, QStringLiteral("Name"))));
    });
    return sheet;
}

}  // namespace ombrelta::reports
