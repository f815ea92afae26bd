#include <algorithm>
#include <cmath>
#include <optional>

#include "calc/elements/ConstructionBranches.h"
#include "calc/elements/ConstructionData.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ItemQueries.h"
#include "store/Helpers.h"

namespace ombrelta::calc::elements::detail {

using namespace ombrelta::store;

namespace {

const QString kSpecifyRValue = QStringLiteral("Specify R-Value");

// West-facing skylights read the east-facing mirror column.
QString foldedExposure(const QVariant& direction)
{
    static const QStringList folded = {QStringLiteral("n"), QStringLiteral("ne"), QStringLiteral("e"), QStringLiteral("se"),
                                       QStringLiteral("s"), QStringLiteral("se"), QStringLiteral("e"), QStringLiteral("ne")};
    const QString code = ExposureCode(direction);
    if (code.isEmpty())
        return QString();
    return folded[static_cast<int>(NumberOf(direction))];
}

std::optional<QSqlRecord> firstRow(AppContext& ctx, const QString& sql, const QVariantList& params)
{
    return CachedFirstRecord(ctx, ctx.DbCommTables, sql + QStringLiteral(" ORDER BY rowid LIMIT 1"), params);
}

// The Value of a curb, curb-area or shaft table row; a skylight that names a row the table
// lacks cannot be rated.
double valueOf(AppContext& ctx, const QString& table, const QString& item)
{
    const std::optional<QSqlRecord> row =
        firstRow(ctx, QStringLiteral("SELECT Value FROM %1 WHERE Item = ?").arg(table), {item});
    if (!row)
        throw NoCurrentRecord(QStringLiteral("%1 item \"%2\"").arg(table, item));
    return NumberOf(row->value(0));
}

// U-value of a construction given by name, or by its R-value (1 / R) when the user gave one.
double givenOrTableU(AppContext& ctx, const QString& table, const QString& construction, const QVariant& rValue, bool round)
{
    if (construction == kSpecifyRValue) {
        const double r = NumberOf(rValue);
        return r > 0 ? 1 / r : 0;
    }
    const double u = valueOf(ctx, table, construction);
    return round ? RoundTo(u, 2) : u;
}

}  // namespace

void skylightBranch(AppContext& ctx, CalcState& state, const NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update)
{
    const int node = row.value(QStringLiteral("Node")).toInt();
    state.SkylightConstWeight = TextOf(row.value(QStringLiteral("windconstruction")));
    const QString exposure = foldedExposure(row.value(QStringLiteral("Direction")));
    const double width = NumberOf(row.value(QStringLiteral("Width")));
    const double height = NumberOf(row.value(QStringLiteral("Height")));

    const QString curbSize = SkylightCurbSize(ctx, width, height, NumberOf(row.value(QStringLiteral("CurbHeight"))));

    double shgc = 0;
    const QVariant isNFRC = row.value(QStringLiteral("isNFRC"));
    if (!isNFRC.isNull() && !BoolOf(isNFRC)) {
        const QString construction = TextOf(row.value(QStringLiteral("Construction")));
        // No construction chosen yet, or not all of it: nothing to look up.
        if (!AllPartsNonEmpty(construction))
            return;
        const QStringList p = construction.split(QLatin1Char('|'));
        const QString what = QStringLiteral("skylight construction");
        std::optional<QSqlRecord> skylight;
        if (NumberOf(row.value(QStringLiteral("DDIndex"))) == 0) {
            skylight = firstRow(ctx,
                                QStringLiteral("SELECT UValue, SHGC FROM skylights WHERE \"Panel Type\" = ? AND Glass = ? AND Panes = ? "
                                               "AND Construction = ? AND curb = ? AND \"Curb Construction\" = ?"),
                                {pathPart(p, 0, what), pathPart(p, 1, what), pathPart(p, 2, what), pathPart(p, 3, what),
                                 curbSize, pathPart(p, 4, what)});
        } else {
            skylight = firstRow(ctx,
                                QStringLiteral("SELECT UValue, SHGC FROM skylights WHERE Number = ? AND Number2 = ? AND curb = ? "
                                               "AND \"Curb Construction\" = ?"),
                                {Val(pathPart(p, 0, what)), pathPart(p, 1, what), curbSize, pathPart(p, 2, what)});
        }
        if (!skylight) {
            state.notices.missingRow(ctx, QStringLiteral("skylights \"%1\" with curb \"%2\"").arg(construction, curbSize),
                                     QStringLiteral("GetDBData"));
            return;
        }
        out.U = NumberOf(skylight->value(0));
        shgc = NumberOf(skylight->value(1));
        update.set(QStringLiteral("SHGC"), shgc);
    } else {
        // A rated skylight whose curb is not described yet (a new one has neither its curb's
        // construction nor its height) is not complete: loads 0, listed by the job checker.
        const QString curbConstruction = TextOf(row.value(QStringLiteral("skycurbconst")));
        const bool knownCurbArea = NumberOf(row.value(QStringLiteral("skyknownsa"))) == 1;
        if (curbConstruction.isEmpty()
            || (!knownCurbArea && curbSize.isEmpty() && NumberOf(row.value(QStringLiteral("CurbHeight"))) == 0))
            return;
        shgc = NumberOf(row.value(QStringLiteral("SHGC")));
        const double curbU = givenOrTableU(ctx, QStringLiteral("SkylightCurbValues"), curbConstruction,
                                           row.value(QStringLiteral("skycurbrvalue")), true);
        double curbRatio = 0;
        if (knownCurbArea && height > 0 && width > 0)
            curbRatio = NumberOf(row.value(QStringLiteral("skycurbsa"))) / (height * width);
        else
            curbRatio = valueOf(ctx, QStringLiteral("SkylightAR"), curbSize + QStringLiteral(" Curb"));
        // The light shaft's wall area per sq ft of opening; its construction is read only when
        // there is a shaft.
        const double shaftHeight = NumberOf(row.value(QStringLiteral("skylightheight")));
        double shaftRatio = 0;
        double shaftU = 0;
        if (NumberOf(row.value(QStringLiteral("skyhaslight"))) == 1 && shaftHeight > 0 && height > 0 && width > 0) {
            shaftRatio = (2 * height * shaftHeight + 2 * width * shaftHeight) / (height * width);
            shaftU = givenOrTableU(ctx, QStringLiteral("SkylightShaftValues"),
                                   TextOf(row.value(QStringLiteral("SkylightConst"))),
                                   row.value(QStringLiteral("skylightrvalue")), false);
        }
        out.U = NumberOf(row.value(QStringLiteral("NFRCuvalue"))) + curbRatio * curbU + shaftU * shaftRatio;
    }
    update.set(QStringLiteral("HTGuValue"), out.U);

    const QString hour = QString::number(ctx.CurrentDesignHour);
    double clfWall = 0;
    double clfRoof = 0;
    if (const auto clf = firstRow(ctx, QStringLiteral("SELECT * FROM ClgCLFavg WHERE shade = 'No' AND time = ? AND Construction = ?"),
                                  {hour, state.SkylightConstWeight})) {
        clfWall = cellNumber(*clf, exposure);
        clfRoof = NumberOf(clf->value(QStringLiteral("Horiz")));
    } else {
        state.notices.missingRow(ctx,
                                 QStringLiteral("ClgCLFavg unshaded time \"%1\" construction \"%2\"").arg(hour, state.SkylightConstWeight),
                                 QStringLiteral("GetDBData"));
    }

    const QString psfTable = GetLoadMonth(ctx, QString::number(node)) == 0 ? QStringLiteral("ClgPSF") : QStringLiteral("ClgPSFOct");
    const int band = GetLatitudeBand(ctx);
    double psfWall = 0;
    double psfRoof = 0;
    if (const auto psf = firstRow(ctx, QStringLiteral("SELECT * FROM %1 WHERE Latitude = ?").arg(psfTable), {band})) {
        psfWall = RoundHalfEven(cellNumber(*psf, exposure));
        psfRoof = NumberOf(psf->value(QStringLiteral("Horiz")));
    } else {
        state.notices.missingRow(ctx, QStringLiteral("%1 latitude %2").arg(psfTable).arg(band), QStringLiteral("GetDBData"));
    }

    // The tilt splits the solar gain between the roof and the wall exposure.
    const double tilt = NumberOf(row.value(QStringLiteral("Angle"))) * 3.14159265358979 / 180;
    const double roofShare = std::cos(tilt) * psfRoof * clfRoof;
    const double wallShare = std::sin(tilt) * psfWall * clfWall;

    update.set(QStringLiteral("HTGHTM"), RoundTo(dv.HTD * out.U, 2));
    // The sun's share counts at any hour of a cooled space; the conduction part carries the CTD
    // (0 when the air outdoors is no warmer than the room) and the skylight's own 15 degrees.
    out.HTM = dv.cooled ? (roofShare + wallShare) * (shgc / 0.87) + (dv.CTD + 15) * out.U : 0;
    update.set(QStringLiteral("CLGHTM"), out.HTM);
    update.set(QStringLiteral("UValue"), out.U);
}

}  // namespace ombrelta::calc::elements::detail

namespace ombrelta::calc::elements {

bool SkylightAngleHeld(double degrees)
{
    return degrees >= 0 && degrees <= kMostSkylightAngle;
}

QString SkylightCurbSize(store::AppContext& ctx, double width, double height, double curbHeight)
{
    // The opening area to the nearest 4 sq ft (halves up), within the curb table's 4 to 56.
    double area = store::RoundTo(width * height / 4, 0) * 4;
    area = std::min(std::max(area, 4.0), 56.0);
    const std::optional<QSqlRecord> curbRow = store::CachedFirstRecord(
        ctx, ctx.DbCommTables,
        QStringLiteral("SELECT curbsize FROM skylightcurbs WHERE areaopening = ? AND curbheight = ? ORDER BY rowid LIMIT 1"),
        {area, curbHeight});
    return curbRow ? store::TextOf(curbRow->value(0)) : QString();
}

}  // namespace ombrelta::calc::elements
