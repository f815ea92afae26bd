#include "reports/DuctSizing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <QSqlRecord>

#include "reports/ReportModel.h"
#include "job/OptionRows.h"
#include "setup/DuctSizing.h"
#include "store/Helpers.h"

namespace ombrelta::reports {

using namespace ombrelta::store;

namespace {

constexpr double kPi = 3.14159;

// An option row's value1 as a number; nothing when the row is missing.
std::optional<double> optionValue(AppContext& ctx, const char* option)
{
    const std::optional<setup::OptionRow> row =
        setup::FindOption(ctx.DbSettings, QStringLiteral("frmSetup"), QString::fromLatin1(option));
    if (!row)
        return std::nullopt;
    return NumberOf(row->value1);
}

bool atLeast(AppContext& ctx, const char* option, int velocity)
{
    const std::optional<double> limit = optionValue(ctx, option);
    return limit && velocity >= *limit;
}

bool atMost(AppContext& ctx, const char* option, int velocity)
{
    const std::optional<double> limit = optionValue(ctx, option);
    return limit && velocity <= *limit;
}

// A velocity or size in whole numbers; an absurd air flow stops at the largest one.
int whole(double x)
{
    return static_cast<int>(std::clamp<qint64>(WholeNumber(x), -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

std::optional<QSqlRecord> scheduleRow(AppContext& ctx, const QString& schedule)
{
    return ctx.DbDuct.firstRecord(QStringLiteral("SELECT * FROM sizing WHERE Schedule = ?"), {schedule});
}

}  // namespace

bool CheckMinSaMainVel(AppContext& ctx, int velocity) { return atLeast(ctx, "MinSaMainVel", velocity); }
bool CheckMaxSaMainVel(AppContext& ctx, int velocity) { return atMost(ctx, "MaxSaMainVel", velocity); }
bool CheckMinSaRoomVel(AppContext& ctx, int velocity) { return atLeast(ctx, "MinSaRoomVel", velocity); }
bool CheckMaxSaRoomVel(AppContext& ctx, int velocity) { return atMost(ctx, "MaxSaRoomVel", velocity); }
bool CheckMinRaMainVel(AppContext& ctx, int velocity) { return atLeast(ctx, "MinRaMainVel", velocity); }
bool CheckMaxRaMainVel(AppContext& ctx, int velocity) { return atMost(ctx, "MaxRaMainVel", velocity); }
bool CheckMinRaRoomVel(AppContext& ctx, int velocity) { return atLeast(ctx, "MinRaRoomVel", velocity); }
bool CheckMaxRaRoomVel(AppContext& ctx, int velocity) { return atMost(ctx, "MaxRaRoomVel", velocity); }

int DuctVelocity(double cfm, double squareInches)
{
    return whole(RoundUpTo(cfm / (squareInches / 144.0), 0));
}

// One of the four sizing targets: where its schedule number and target velocity sit in
// DuctSettings, and its two velocity checks.
struct DuctSizer::Target {
    const char* side;  // "supply" or "return"
    int schedule;
    int velocity;
    bool (*checkMin)(AppContext&, int);
    bool (*checkMax)(AppContext&, int);
    const char* minOption;     // the option row checkMin reads
    const char* maxOption;     // the option row checkMax reads
    const char* targetOption;  // the option whose DuctSettings entry is `velocity`
};

DuctSizer::DuctSizer(AppContext& ctx, std::function<void(const QString&)> tell) : m_ctx(ctx), m_tell(std::move(tell)) {}

QString DuctSizer::GetDuctShape(const QString& schedule)
{
    if (const std::optional<QSqlRecord> row = scheduleRow(m_ctx, schedule))
        return TextOf(row->value(QStringLiteral("ductshape")));
    m_tell(QStringLiteral("Duct Schedule '") + schedule +
           QStringLiteral("' not found in database, please check 'Setup' tab"));
    return QStringLiteral("No Record");
}

bool DuctSizer::LoadDuctVar(const QString& schedule)
{
    const std::optional<QSqlRecord> row = scheduleRow(m_ctx, schedule);
    if (!row)
        return false;
    static const char* const columns[] = {"starthi", "maxhi", "inchi", "startwi", "maxwi",
                                          "incwi",   "startdia", "maxdia", "incdia"};
    DuctVar.fill(0);
    for (std::size_t i = 0; i < DuctVar.size(); ++i)
        DuctVar[i] = NumberOf(row->value(QString::fromLatin1(columns[i])));
    return true;
}

QString DuctSizer::GetEvenOdd(const QString& schedule)
{
    if (const std::optional<QSqlRecord> row = scheduleRow(m_ctx, schedule))
        return TextOf(row->value(QStringLiteral("typenumber")));
    return QStringLiteral("all");
}

RowDucts DuctSizer::SizeRow(DuctKind kind, double systemCfm)
{
    static const Target supplyMain{"supply", 12, 0, CheckMinSaMainVel, CheckMaxSaMainVel, "MinSaMainVel", "MaxSaMainVel", "TargetSaMainVel"};
    static const Target supplyRunout{"supply", 13, 1, CheckMinSaRoomVel, CheckMaxSaRoomVel, "MinSaRoomVel", "MaxSaRoomVel", "TargetSaRoomVel"};
    static const Target returnMain{"return", 14, 6, CheckMinRaMainVel, CheckMaxRaMainVel, "MinRaMainVel", "MaxRaMainVel", "TargetRaMainVel"};
    static const Target returnRunout{"return", 15, 7, CheckMinRaRoomVel, CheckMaxRaRoomVel, "MinRaRoomVel", "MaxRaRoomVel", "TargetRaRoomVel"};
    const bool main = kind == DuctKind::Main;
    RowDucts ducts;
    ducts.supply = sizeTarget(main ? supplyMain : supplyRunout, kind, systemCfm);
    ducts.ret = sizeTarget(main ? returnMain : returnRunout, kind, systemCfm);
    return ducts;
}

DuctSize DuctSizer::sizeTarget(const Target& target, DuctKind kind, double systemCfm)
{
    const QString schedule = m_ctx.DuctSettings[static_cast<std::size_t>(target.schedule)];
    const std::optional<double> cfmPerRun = setup::DuctFigure(m_ctx.DuctSettings[20]);
    // A target velocity or air flow per run of 0 or less would divide by zero or size
    // backwards, and limits of 0 or less would step a duct to absurd sizes: the target's
    // cells stay empty, and the figures are told by their boxes.
    const QStringList faults = figureFaults(&target, kind);
    if (!faults.isEmpty()) {
        m_tell(QStringLiteral("The duct sizing settings hold figures no duct can be sized by: %1. Each velocity and the CFM "
                              "per Runout must be a number above 0; please correct them on the Duct Sizing tab of 'Setup'.")
                   .arg(figureFaults(nullptr, DuctKind::Runout).join(QStringLiteral("; "))));
        DuctSize none;
        none.unsized = QStringLiteral("%1 ducts cannot be sized: %2, where a number above 0 is needed.")
                           .arg(QString::fromLatin1(target.side), faults.join(QStringLiteral("; ")));
        return none;
    }
    const double q = kind == DuctKind::Main ? systemCfm : *cfmPerRun;
    const QString side = QString::fromLatin1(target.side);
    if (GetDuctShape(schedule) == QLatin1String("Rect.")) {
        DuctSize size = rectSearch(target, kind, q, systemCfm, cfmPerRun.value_or(0));
        if (size.text.isEmpty())
            size.unsized = QStringLiteral("no size in %1 schedule %2 carries this air.").arg(side, schedule);
        return size;
    }
    if (GetDuctShape(schedule) == QLatin1String("Round"))
        return roundSearch(target, kind, q, systemCfm, cfmPerRun.value_or(0));
    DuctSize none;
    if (GetDuctShape(schedule) == QLatin1String("No Record")) {
        m_tell(QStringLiteral("No matching duct schedule in database"));
        none.unsized = QStringLiteral("%1 schedule %2 is not in the duct database.").arg(side, schedule);
    } else {
        none.unsized = QStringLiteral("%1 schedule %2 is neither round nor rectangular.").arg(side, schedule);
    }
    return none;
}

QStringList DuctSizer::figureFaults(const Target* target, DuctKind kind)
{
    QStringList faults;
    for (const setup::DuctOptionBox& box : setup::DuctOptionBoxes()) {
        if (box.schedule)
            continue;
        const QLatin1String key(box.key);
        const bool cfm = key == QLatin1String("CFMperRun");
        // A target reads its own three velocities, and a runout the CFM per Runout too.
        if (target && (cfm ? kind != DuctKind::Runout
                           : key != QLatin1String(target->minOption) && key != QLatin1String(target->maxOption)
                                 && key != QLatin1String(target->targetOption)))
            continue;
        // The sizing reads the target velocity and the CFM per Runout as loaded, the limits
        // from their rows at each check.
        QString text;
        bool held = true;
        if (cfm || key.startsWith(QLatin1String("Target"))) {
            text = m_ctx.DuctSettings[static_cast<std::size_t>(setup::DuctSettingsEntry(key))];
        } else if (const std::optional<setup::OptionRow> row = setup::FindOption(m_ctx.DbSettings, QStringLiteral("frmSetup"), key)) {
            text = TextOf(row->value1);
        } else {
            held = false;
        }
        if (setup::DuctFigure(text))
            continue;
        faults << (!held                    ? setup::DuctBoxName(box) + QStringLiteral(" is missing")
                   : text.trimmed().isEmpty() ? setup::DuctBoxName(box) + QStringLiteral(" is empty")
                                              : setup::DuctBoxName(box) + QStringLiteral(" holds ") + text.trimmed());
    }
    return faults;
}

DuctSize DuctSizer::roundSearch(const Target& target, DuctKind kind, double q, double systemCfm, double cfmPerRun)
{
    const QString schedule = m_ctx.DuctSettings[static_cast<std::size_t>(target.schedule)];
    const double t = Val(m_ctx.DuctSettings[static_cast<std::size_t>(target.velocity)]);
    const double area = RoundUpTo(q / t * 144.0, 0);
    LoadDuctVar(schedule);
    const double step = DuctVar[incdia];
    // A duct never leaves its schedule: no diameter below its smallest one.
    const double smallest = std::max(1.0, DuctVar[startdia]);
    double d = std::max(RoundUpTo(2.0 * std::sqrt(area / kPi), 0), DuctVar[startdia]);
    if (GetEvenOdd(schedule) == QLatin1String("even") && !IsEven(static_cast<qint32>(d)))
        d += 1;

    auto velocityAt = [&](double diameter) {
        const double r = diameter / 2.0;
        return DuctVelocity(q, r * r * kPi);
    };
    int v = velocityAt(d);
    // A step that would pass the smallest diameter stops on it; at the smallest the duct stays.
    bool floored = false;
    for (int steps = 0; !target.checkMin(m_ctx, v) && steps < kMaxSizingSteps; ++steps) {
        if (d <= smallest) {
            floored = true;
            break;
        }
        d = std::max(d - step, smallest);
        v = velocityAt(d);
    }
    for (int steps = 0; !target.checkMax(m_ctx, v) && steps < kMaxSizingSteps; ++steps) {
        if (d + step < 1)
            break;
        d += step;
        v = velocityAt(d);
    }

    DuctSize size;
    size.velocity = v;
    if (floored)
        size.belowMinimum = belowMinimumNote(target, schedule, QStringLiteral("smallest diameter"));
    if (kind == DuctKind::Main) {
        size.text = GeneralText(d);
    } else {
        const double r = d / 2.0;
        runouts(size, target, schedule, systemCfm, cfmPerRun, GeneralText(d) + QLatin1Char('"'), r * r * kPi);
    }
    return size;
}

void DuctSizer::runouts(DuctSize& size, const Target& target, const QString& schedule, double roomCfm, double cfmPerRun,
                        const QString& each, double squareInches)
{
    // The room's air is shared among as many runouts as it takes at the air flow per run; what
    // each carries, and so the velocity shown, is the room's share of it.
    const double runs = RoundUpTo(roomCfm / cfmPerRun, 0);
    size.text = GeneralText(runs) + QLatin1Char('-') + each + (runs > 1 ? QStringLiteral(" Runs") : QStringLiteral(" Run"));
    size.velocity = DuctVelocity(roomCfm, runs * squareInches);
    if (size.belowMinimum.isEmpty() && !target.checkMin(m_ctx, size.velocity)) {
        const std::optional<double> minimum = optionValue(m_ctx, target.minOption);
        size.belowMinimum = QStringLiteral("the runouts of %1 schedule %2 carry their room's air slower than the minimum "
                                           "velocity%3.")
                                .arg(QString::fromLatin1(target.side), schedule,
                                     minimum ? QStringLiteral(" of %1 FPM").arg(GeneralText(*minimum)) : QString());
    }
}

bool DuctSizer::fitWidth(const Target& target, const QString& schedule, double q, double a, int h, int& width,
                         int& velocity, bool& floored)
{
    const int first = whole(DuctVar[startwi]);
    const int last = whole(DuctVar[maxwi]);
    // A duct never leaves its schedule: no width below its narrowest one.
    const int narrowest = std::max(1, first);
    floored = false;
    for (int w = first; w <= last; ++w) {
        if (!(a / h < w))
            continue;
        width = w;
        if (GetEvenOdd(schedule) == QLatin1String("even") && !IsEven(w))
            width = w + 1;
        velocity = DuctVelocity(q, static_cast<double>(h) * width);
        // A step that would pass the narrowest width stops on it; at the narrowest the duct stays.
        for (int steps = 0; !target.checkMin(m_ctx, velocity) && steps < kMaxSizingSteps; ++steps) {
            if (width <= narrowest) {
                floored = true;
                break;
            }
            width = std::max(whole(width - DuctVar[incwi]), narrowest);
            velocity = DuctVelocity(q, static_cast<double>(h) * width);
        }
        for (int steps = 0; !target.checkMax(m_ctx, velocity) && steps < kMaxSizingSteps; ++steps) {
            const int next = whole(width + DuctVar[incwi]);
            if (next < 1)
                break;
            width = next;
            velocity = DuctVelocity(q, static_cast<double>(h) * width);
        }
        return true;
    }
    return false;
}

QString DuctSizer::belowMinimumNote(const Target& target, const QString& schedule, const QString& size)
{
    const std::optional<double> minimum = optionValue(m_ctx, target.minOption);
    return QStringLiteral("even the %1 of %2 schedule %3 is slower than the minimum velocity%4.")
        .arg(size, QString::fromLatin1(target.side), schedule,
             minimum ? QStringLiteral(" of %1 FPM").arg(GeneralText(*minimum)) : QString());
}

DuctSize DuctSizer::rectSearch(const Target& target, DuctKind kind, double q, double systemCfm, double cfmPerRun)
{
    const QString schedule = m_ctx.DuctSettings[static_cast<std::size_t>(target.schedule)];
    const double t = Val(m_ctx.DuctSettings[static_cast<std::size_t>(target.velocity)]);
    const double area = RoundUpTo(q / t * 144.0, 0);
    LoadDuctVar(schedule);

    int foundH = 0;
    int foundW = 0;
    int v = 0;
    bool found = false;
    // The width stays at the narrowest of the schedule, too slow for the air.
    bool floored = false;
    if (kind == DuctKind::Runout) {
        const int h = whole(DuctVar[starthi]);
        int w = 0;
        if (h >= 1 && fitWidth(target, schedule, q, area / DuctVar[starthi] * h, h, w, v, floored)) {
            foundH = h;
            foundW = w;
            found = true;
        }
    } else {
        int h = whole(DuctVar[starthi]);
        for (int steps = 0; h >= DuctVar[starthi] && h <= DuctVar[maxhi] && steps < kMaxSizingSteps; ++steps) {
            int w = 0;
            if (h >= 1 && fitWidth(target, schedule, q, area, h, w, v, floored)) {
                foundH = h;
                foundW = w;
                found = true;
                break;
            }
            h = whole(h + DuctVar[inchi]);
        }
    }
    // No height and width of the schedule carry the air (its sizes stop short, or it was
    // stored with a start beyond its maximum): the cells stay empty, as for a schedule not
    // found, and the report says why rather than print a duct of 0 x 0.
    if (!found) {
        m_tell(QStringLiteral("Duct Schedule '") + schedule +
               QStringLiteral("' holds no size that carries the air of some ducts; their sizes are left empty, "
                              "please check 'Setup' tab"));
        return {};
    }
    DuctSize size;
    size.text = QString::number(foundW) + QStringLiteral(" x ") + QString::number(foundH);
    size.velocity = v;
    if (floored)
        size.belowMinimum = belowMinimumNote(target, schedule, QStringLiteral("narrowest width"));
    if (kind == DuctKind::Runout)
        runouts(size, target, schedule, systemCfm, cfmPerRun, size.text, static_cast<double>(foundW) * foundH);
    return size;
}

}  // namespace ombrelta::reports
