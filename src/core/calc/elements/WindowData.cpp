#include <optional>

#include "calc/elements/ConstructionBranches.h"
#include "calc/elements/CoolingLookups.h"
#include "calc/elements/DesignConditions.h"
#include "calc/elements/ItemQueries.h"
#include "store/Helpers.h"

namespace ombrelta::calc::elements::detail {

using namespace ombrelta::store;

namespace {

// The number of parts of a catalogue-number selection: Number|Number2|Construction|Correction.
constexpr int kNumberPathParts = 4;
constexpr int kShadingParts = 5;

std::optional<QSqlRecord> firstRow(AppContext& ctx, const QString& sql, const QVariantList& params)
{
    return CachedFirstRecord(ctx, ctx.DbCommTables, sql + QStringLiteral(" ORDER BY rowid LIMIT 1"), params);
}

struct WindowFactors {
    double U = 0;    // heating U-value before the correction factor
    double K = 0;    // correction factor
    double SCR = 0;  // sun-screen correction
    int PSF = 0;
    int PSFN = 0;
    double CLF = 0;
    double CLFN = 0;
    double ISC = 0;
    double FR = 0;
    double SH = 0;  // % of the glass behind interior shading
    double G = 0;   // solar heat gain coefficient
    bool shaded = false;
};

// Cooling HTM of the glass (Btuh per sq ft): conduction plus the solar part, where the shaded
// share of the glass carries the interior shading coefficient, scaled by the correction and
// the sun screen.
double coolingHTM(const WindowFactors& f, int ctd, int psf, double clf)
{
    const double shading = (100 - f.SH) / 100 + f.ISC * f.SH / 100;
    return RoundTo((f.U * ctd + psf * clf * (f.G / 0.87) * shading) * f.K * f.SCR, 2);
}

// A part of the window's construction path. A missing part ends the lookup as the error it is
// (reported once per command) without unwinding: windows whose construction is not chosen
// yet are common in a job being built, and a recalculation meets each of them twice.
std::optional<QString> constructionPart(AppContext& ctx, CalcState& state, const QStringList& parts, int index,
                                        const QString& what)
{
    if (index >= 0 && index < parts.size())
        return parts[index];
    ReportOnce(ctx, state, QStringLiteral("GetDBData"), SubscriptOutOfRange(what));
    return std::nullopt;
}

}  // namespace

void windowBranch(AppContext& ctx, CalcState& state, const NodeRow& row, const DesignValues& dv, DBData& out, RowUpdate& update)
{
    state.WindowConstWeight = TextOf(row.value(QStringLiteral("windconstruction")));
    const int node = row.value(QStringLiteral("Node")).toInt();
    const QString key = QStringLiteral("n") + QString::number(node);
    const QString exposure = GetExposure(ctx, key);
    const QString solarExposure = GetExposureReopen(ctx, key);
    const bool nfrc = row.value(QStringLiteral("isNFRC")).isNull() || BoolOf(row.value(QStringLiteral("isNFRC")));

    const QString construction = TextOf(row.value(QStringLiteral("Construction")));
    QStringList p = construction.split(QLatin1Char('|'));
    const QString type = TextOf(row.value(QStringLiteral("Type")));
    // A window whose type or construction is not fully chosen yet is not complete: nothing to
    // compute, and nothing to tell (the job checker lists it).
    if (type.isEmpty() || !AllPartsNonEmpty(construction))
        return;
    if (!nfrc && p.size() == kNumberPathParts)
        p = LookupWindowType(ctx, construction).split(QLatin1Char('|'));

    // A shading choice with a part missing is not complete yet: nothing to compute.
    const QString shading = TextOf(row.value(QStringLiteral("shadedd")));
    const QStringList s = shading.split(QLatin1Char('|'));
    if (s.size() < kShadingParts || !AllPartsNonEmpty(shading))
        return;

    WindowFactors f;
    std::optional<QSqlRecord> catalogue;
    double heatingHTM = 0;
    // An NFRC window's U-value is its own rating; a catalogue window's needs its correction row.
    bool storesU = nfrc;
    if (!nfrc) {
        catalogue = firstRow(ctx, QStringLiteral("SELECT * FROM windows WHERE ID = ?"), {type});
        if (!catalogue) {
            update.set(QStringLiteral("UValue"), out.U);
            state.notices.missingRow(ctx, QStringLiteral("windows ID %1").arg(type), QStringLiteral("GetDBData"));
            return;
        }
        const std::optional<QString> part = constructionPart(ctx, state, p, 1, QStringLiteral("window construction"));
        if (!part)
            return;
        const QString& correction = *part;
        if (const auto k = firstRow(ctx, QStringLiteral("SELECT clgcor FROM WindowCorrection WHERE type = ?"), {correction})) {
            storesU = true;
            heatingHTM = NumberOf(catalogue->value(QStringLiteral("UValue"))) * dv.HTD;
            f.K = NumberOf(k->value(0));
        } else {
            state.notices.missingRow(ctx, QStringLiteral("WindowCorrection type \"%1\"").arg(correction),
                                     QStringLiteral("GetDBData"));
        }
    }

    if (const auto screen = firstRow(ctx, QStringLiteral("SELECT correction FROM WindowScreens WHERE screen = ?"), {s[0]}))
        f.SCR = NumberOf(screen->value(0));
    else
        state.notices.missingRow(ctx, QStringLiteral("WindowScreens screen \"%1\"").arg(s[0]), QStringLiteral("GetDBData"));

    // Glass in a partition wall looks into the next space: no sun reaches it, and its
    // conduction follows the partition's TDs.
    if (!PartitionHostSTD(ctx, key)) {
        const int month = GetLoadMonth(ctx, key);
        f.PSF = static_cast<int>(RoundHalfEven(GetPSF(ctx, state, month, solarExposure)));
        f.PSFN = static_cast<int>(RoundHalfEven(GetPSF(ctx, state, month, QStringLiteral("n"))));
    }

    // Both paths read the cooling load factors of the design hour; unshaded glass also by the
    // window's construction weight.
    f.shaded = s[2] != QLatin1String("None");
    const QString hour = QString::number(ctx.CurrentDesignHour);
    const std::optional<QSqlRecord> clf =
        f.shaded ? firstRow(ctx, QStringLiteral("SELECT * FROM ClgCLFavg WHERE shade = 'Yes' AND time = ?"), {hour})
                 : firstRow(ctx, QStringLiteral("SELECT * FROM ClgCLFavg WHERE shade = 'No' AND time = ? AND Construction = ?"),
                            {hour, state.WindowConstWeight});
    if (clf) {
        f.CLF = cellNumber(*clf, exposure);
        f.CLFN = cellNumber(*clf, QStringLiteral("N"));
    } else {
        state.notices.missingRow(ctx,
                                 f.shaded ? QStringLiteral("ClgCLFavg shaded time \"%1\"").arg(hour)
                                          : QStringLiteral("ClgCLFavg unshaded time \"%1\" construction \"%2\"")
                                                .arg(hour, state.WindowConstWeight),
                                 QStringLiteral("GetDBData"));
    }

    const std::optional<QString> glassPart = constructionPart(ctx, state, p, nfrc ? 0 : 2, QStringLiteral("window construction"));
    if (!glassPart)
        return;
    const std::optional<QString> panesPart = constructionPart(ctx, state, p, nfrc ? 1 : 3, QStringLiteral("window construction"));
    if (!panesPart)
        return;
    const QString& glass = *glassPart;
    const QString panes = panesPart->left(1);
    if (const auto isc = firstRow(ctx, QStringLiteral("SELECT * FROM WindowsISC WHERE \"glass type\" = ? AND panes = ?"),
                                  {glass, panes})) {
        f.ISC = cellNumber(*isc, s[3] + QStringLiteral(" - ") + s[4]);
        if (s[2] == QLatin1String("Blinds at 45 Deg."))
            f.ISC *= 1.175;
    } else {
        state.notices.missingRow(ctx, QStringLiteral("WindowsISC glass type \"%1\" panes \"%2\"").arg(glass, panes),
                                 QStringLiteral("GetDBData"));
    }

    if (const auto fr = firstRow(ctx, QStringLiteral("SELECT htmcor FROM ForeRefl WHERE Surface = ?"), {s[1]}))
        f.FR = NumberOf(fr->value(0));

    if (nfrc) {
        const std::optional<QString> part = constructionPart(ctx, state, p, 2, QStringLiteral("NFRC window construction"));
        if (!part)
            return;
        const QString& correction = *part;
        if (const auto k = firstRow(ctx, QStringLiteral("SELECT clgcor FROM WindowNFRCCorrection WHERE type = ?"), {correction}))
            f.K = NumberOf(k->value(0));
        else
            state.notices.missingRow(ctx, QStringLiteral("WindowNFRCCorrection type \"%1\"").arg(correction),
                                     QStringLiteral("GetDBData"));
        f.U = NumberOf(row.value(QStringLiteral("NFRCuvalue")));
        f.G = NumberOf(row.value(QStringLiteral("SHGC")));
        heatingHTM = dv.HTD * f.U;
    } else {
        f.U = NumberOf(catalogue->value(QStringLiteral("UValue")));
        f.G = NumberOf(catalogue->value(QStringLiteral("SHGC")));
    }
    f.SH = NumberOf(row.value(QStringLiteral("shade")));

    // A cooled space takes the sun through its glass at any hour; only the conduction part
    // follows the CTD, which is 0 when the air outdoors is no warmer than the room.
    double clgHTM = 0;
    double northHTM = 0;
    if (dv.cooled) {
        clgHTM = coolingHTM(f, dv.CTD, f.PSF, f.CLF);
        northHTM = coolingHTM(f, dv.CTD, f.PSFN, f.CLFN);
        // The sun screen keeps the shaded-glass HTM and the given fraction of the excess over
        // it; a window without a sun screen (coefficient 1, or none stored) keeps its own.
        const QVariant angle = row.value(QStringLiteral("Angle"));
        const double coefficient = angle.isNull() ? 1.0 : NumberOf(angle);
        clgHTM = RoundTo(northHTM + coefficient * (clgHTM - northHTM), 2);
    }

    update.set(QStringLiteral("CLGHTM"), clgHTM);
    update.set(QStringLiteral("CLGHTMNorth"), northHTM);
    update.set(QStringLiteral("HTGuValue"), f.K * f.U);
    update.set(QStringLiteral("HTGHTM"), heatingHTM);
    update.set(QStringLiteral("CProjAss"), f.K);
    update.set(QStringLiteral("CScreen"), f.SCR);
    update.set(QStringLiteral("CPSF"), f.PSF);
    update.set(QStringLiteral("CPSFNorth"), f.PSFN);
    update.set(QStringLiteral("CShaded"), f.shaded);
    update.set(QStringLiteral("CCLF"), f.CLF);
    update.set(QStringLiteral("CCLFNorth"), f.CLFN);
    update.set(QStringLiteral("ISC"), f.ISC);
    update.set(QStringLiteral("ForeRefl"), f.FR);
    if (nfrc)
        out.HTM = clgHTM;
    else
        update.set(QStringLiteral("SHGC"), f.G);
    out.U = storesU ? f.U : 0;
    // The U-value the reports print beside the window's loads: for a catalogue window its
    // corrected U-value, the one its heating load is taken with and its editor shows and saves
    // ("Htg U-Value"), so that the line reads the same whether the window was last computed
    // here or saved by its editor; an NFRC window's rating (the reports print the rating).
    update.set(QStringLiteral("UValue"), nfrc ? out.U : f.K * out.U);
}

}  // namespace ombrelta::calc::elements::detail
