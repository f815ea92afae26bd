#include "setup/JobDefaults.h"

#include "job/BlowerHeat.h"
#include "job/OptionRows.h"
#include "job/SupplyAir.h"
#include "setup/Settings.h"
#include "store/Database.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"

namespace ombrelta::setup {

using store::NumberOf;
using store::TextOf;
using store::Val;

namespace {

constexpr int kHours[] = {9, 12, 15, 18};
constexpr int kAfternoon = 2;  // "3:00 PM"
constexpr double kNoSupplyTemp = store::kShrCoolingSupply;

// An empty choice of the picker keeps the row's Null, which readers take as "no default".
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A motor is a rating above 0 in one of the three units.
bool isMotor(const QString& rating, const QString& units)
{
    return Val(rating) > 0 && editors::job::BlowerHeat(2, 1, units).has_value();
}

}  // namespace

const QStringList& DesignTimeCaptions()
{
    static const QStringList captions{QStringLiteral("9:00 AM"), QStringLiteral("12:00 PM"),
                                      QStringLiteral("3:00 PM"), QStringLiteral("6:00 PM")};
    return captions;
}

int DesignTimeIndex(const QVariant& stored)
{
    const QString text = TextOf(stored).trimmed();
    for (int i = 0; i < 4; ++i) {
        if (text == QString::number(kHours[i]))
            return i;
    }
    return kAfternoon;
}

std::optional<int> DesignTimeValue(int index)
{
    if (index < 0 || index >= 4)
        return std::nullopt;
    return kHours[index];
}

double DefaultsBlowerHeat(int mode, double rating, const QString& units)
{
    // The defaults window shows 0 where the system editor would have no value.
    return editors::job::BlowerHeat(mode, rating, units).value_or(0.0);
}

void ApplyBlowerOption(DefaultsControls& c, int index)
{
    c.blower = index;
    if (index == 2) {
        c.motorEnabled = true;
        if (isMotor(c.motorRating, c.motorUnits))
            return;
        if (isMotor(c.storedRating, c.storedUnits)) {
            c.motorRating = c.storedRating;
            c.motorUnits = c.storedUnits;
        } else {
            c.motorRating = QStringLiteral("500");
            c.motorUnits = QStringLiteral("Watts");
        }
    } else {
        c.motorEnabled = false;
    }
}

void ApplyMotorUnits(DefaultsControls& c, const QString& units)
{
    c.motorRating = editors::job::ConvertedMotorRating(c.motorRating, c.motorUnits, units);
    c.motorUnits = units;
}

void ApplyShrCheck(DefaultsControls& c, bool checked)
{
    c.shrCooling = checked;
    c.coolingEnabled = !checked;
    c.coolingSupply = checked ? QStringLiteral("0") : QStringLiteral("55");
}

void DefaultsToControls(const QSqlRecord& row, DefaultsControls& c)
{
    c.designTime = DesignTimeIndex(row.value(QStringLiteral("DesignTime")));

    const QVariant month = row.value(QStringLiteral("LoadMonth"));
    if (!month.isNull() && (NumberOf(month) == 0 || NumberOf(month) == 1))
        c.loadMonth = static_cast<int>(NumberOf(month));

    // Without motor data (the first two modes) the box shows empty in Watts; the motor the
    // row keeps for the third mode waits in storedRating. The third shows it.
    const QVariant type = row.value(QStringLiteral("blowertype"));
    const double mode = type.isNull() ? -1 : NumberOf(type);
    if (mode == 0 || mode == 1 || mode == 2) {
        c.storedRating = TextOf(row.value(QStringLiteral("blowersize")));
        c.storedUnits = TextOf(row.value(QStringLiteral("blowerunits")));
        ApplyBlowerOption(c, static_cast<int>(mode));
        if (mode == 2) {
            c.motorRating = c.storedRating;
            c.motorUnits = c.storedUnits;
        } else {
            c.motorRating.clear();
            c.motorUnits = QStringLiteral("Watts");
        }
    }

    const QVariant gain = row.value(QStringLiteral("internalgain"));
    const double scenario = gain.isNull() ? 0 : NumberOf(gain);
    c.internalGain = scenario >= 1 && scenario <= 4 && scenario == static_cast<int>(scenario)
        ? static_cast<int>(scenario) - 1
        : -1;

    // A missing heating temperature keeps the box's starting 120 F.
    const QVariant heating = row.value(QStringLiteral("htgsupplytemp"));
    if (!heating.isNull())
        c.heatingSupply = TextOf(heating);

    const QVariant cooling = row.value(QStringLiteral("ClgSupplyTemp"));
    if (cooling.isNull() || NumberOf(cooling) == kNoSupplyTemp) {
        ApplyShrCheck(c, true);
    } else {
        ApplyShrCheck(c, false);
        c.coolingSupply = TextOf(cooling);
    }

    const QVariant path = row.value(QStringLiteral("shadedd"));
    c.restoreShading = !path.isNull();
    if (c.restoreShading) {
        c.shadeKey = TextOf(row.value(QStringLiteral("shadekey")));
        c.shadePath = TextOf(path);
    }
    c.shadeAmount = TextOf(row.value(QStringLiteral("shadeamt")));
}

bool TakeShadeAmount(store::AppContext& ctx, DefaultsControls& c, const QString& text)
{
    const double share = Val(text);
    if (share < 0 || share > 100) {
        ctx.ui().message(QStringLiteral("% Shaded must be from 0 to 100."), store::MsgIcon::Exclamation);
        return false;
    }
    c.shadeAmount = text;
    return true;
}

std::vector<std::pair<QString, QVariant>> ControlsToDefaults(const DefaultsControls& c)
{
    std::vector<std::pair<QString, QVariant>> out;
    const int mode = c.blower;
    // The rating counts in the third mode only, but the motor is stored in every mode, so that
    // going back to the third mode, after a restart too, and a new system find it: the one of
    // the box, else the one the row held. With neither the row gets 0 and no unit.
    QString ratingText = c.motorRating;
    QString units = c.motorUnits;
    if (mode != 2 && !isMotor(ratingText, units)) {
        ratingText = c.storedRating;
        units = c.storedUnits;
        if (!isMotor(ratingText, units)) {
            ratingText.clear();
            units.clear();
        }
    }
    const double rating = Val(ratingText);
    out.emplace_back(QStringLiteral("blowertype"), mode);
    out.emplace_back(QStringLiteral("blowersize"), rating);
    out.emplace_back(QStringLiteral("blowerunits"), units);
    out.emplace_back(QStringLiteral("blowerheat"), DefaultsBlowerHeat(mode, rating, units));
    if (c.internalGain >= 0)
        out.emplace_back(QStringLiteral("internalgain"), c.internalGain + 1);
    out.emplace_back(QStringLiteral("LoadMonth"), c.loadMonth == 1 ? 1 : 0);
    if (const std::optional<int> hour = DesignTimeValue(c.designTime))
        out.emplace_back(QStringLiteral("DesignTime"), *hour);
    out.emplace_back(QStringLiteral("ClgSupplyTemp"), c.shrCooling ? kNoSupplyTemp : Val(c.coolingSupply));
    out.emplace_back(QStringLiteral("htgsupplytemp"), Val(c.heatingSupply));
    out.emplace_back(QStringLiteral("shadeamt"), Val(c.shadeAmount));
    out.emplace_back(QStringLiteral("shadekey"), textOrNull(c.shadeKey));
    out.emplace_back(QStringLiteral("shadedd"), textOrNull(c.shadePath));
    return out;
}

QString SystemDefaultRefusal(store::AppContext& ctx, int index, const QString& text)
{
    // New systems take these as the system editor would have them typed, against the indoor
    // design temperatures new jobs start with.
    if (index == kHeatingSupplyBox || index == kCoolingSupplyBox)
        return store::SupplyEntryRefusal(index == kHeatingSupplyBox ? store::SupplyAir::Heating : store::SupplyAir::Cooling, text,
                                         store::DefaultIndoorDesign(ctx));
    if (index == kMotorRatingBox)
        return editors::job::MotorRatingRefusal(text);
    return QString();
}

bool TakeSystemDefault(store::AppContext& ctx, DefaultsControls& c, int index, const QString& text)
{
    QString* box = index == kHeatingSupplyBox ? &c.heatingSupply
        : index == kCoolingSupplyBox         ? &c.coolingSupply
        : index == kMotorRatingBox           ? &c.motorRating
                                             : nullptr;
    if (!box)
        return false;
    if (const QString refusal = SystemDefaultRefusal(ctx, index, text); !refusal.isEmpty()) {
        ctx.ui().message(refusal, store::MsgIcon::Exclamation);
        return false;
    }
    *box = text;
    return true;
}

QString DefaultsRefusal(store::AppContext& ctx, const DefaultsControls& c)
{
    QString refusal = SystemDefaultRefusal(ctx, kHeatingSupplyBox, c.heatingSupply);
    if (refusal.isEmpty() && !c.shrCooling)
        refusal = SystemDefaultRefusal(ctx, kCoolingSupplyBox, c.coolingSupply);
    if (refusal.isEmpty() && c.blower == 2)
        refusal = SystemDefaultRefusal(ctx, kMotorRatingBox, c.motorRating);
    return refusal;
}

bool SameDefaults(const DefaultsControls& a, const DefaultsControls& b)
{
    const bool rated = a.blower == 2 || b.blower == 2;
    return a.designTime == b.designTime && a.loadMonth == b.loadMonth && a.blower == b.blower
        && (!rated || (a.motorRating == b.motorRating && a.motorUnits == b.motorUnits)) && a.internalGain == b.internalGain
        && a.heatingSupply == b.heatingSupply && a.shrCooling == b.shrCooling
        && (a.shrCooling || a.coolingSupply == b.coolingSupply) && a.baseBoard == b.baseBoard && a.shadeKey == b.shadeKey
        && a.shadePath == b.shadePath && a.shadeAmount == b.shadeAmount && a.wallPrefixes == b.wallPrefixes
        && a.measure == b.measure;
}

bool SaveDefaults(store::AppContext& ctx, const DefaultsControls& c)
{
    // Defaults a new system could not take are refused before anything is written.
    if (const QString refusal = DefaultsRefusal(ctx, c); !refusal.isEmpty()) {
        ctx.ui().message(refusal, store::MsgIcon::Exclamation);
        return false;
    }
    std::optional<qint16> baseBoard;
    const bool saved = store::trap(ctx, QStringLiteral("frmSetup"), QStringLiteral("SaveDefaults()"), [&] {
        const store::Database& db = ctx.DbSettings;
        store::Transaction tx(db);
        for (int n = 0; n < 8; ++n) {
            WriteOption(db, SetupForm(), QStringLiteral("Wallnames"), c.wallPrefixes[static_cast<std::size_t>(n)],
                        QString::number(n));
        }
        WriteOption(db, SetupForm(), QStringLiteral("defaultmeasure"),
                    c.measure == 0 ? QStringLiteral("0") : QStringLiteral("1"));

        std::vector<std::pair<QString, QVariant>> fields = ControlsToDefaults(c);
        const QVariant rowId = db.scalar(QStringLiteral("SELECT rowid FROM defaults ORDER BY rowid LIMIT 1"));
        // A new row gets every field: an hour or scenario with no choice shown takes the
        // program's own default (3:00 PM, the first scenario).
        auto has = [&](const char* name) {
            for (const auto& f : fields) {
                if (f.first == QLatin1String(name))
                    return true;
            }
            return false;
        };
        if (rowId.isNull() && !has("DesignTime"))
            fields.emplace_back(QStringLiteral("DesignTime"), 15);
        if (rowId.isNull() && !has("internalgain"))
            fields.emplace_back(QStringLiteral("internalgain"), 1);
        QStringList columns;
        QVariantList values;
        for (const auto& [column, value] : fields) {
            columns << column;
            values << value;
        }
        WriteRow(db, QStringLiteral("defaults"), rowId, columns, values);

        if (FindOption(db, SetupForm(), QStringLiteral("BaseBoardBTU"))) {
            WriteOption(db, SetupForm(), QStringLiteral("BaseBoardBTU"), c.baseBoard);
            baseBoard = BaseBoardEntry(c.baseBoard);
        } else {
            // A lost row comes back with the delivered figure, whatever the box shows.
            AddOption(db, SetupForm(), QStringLiteral("BaseBoardBTU"), QStringLiteral("510"));
            baseBoard = 510;
        }
        tx.commit();
    });
    if (!saved)
        return false;
    if (baseBoard)
        ctx.NumericSettings[0] = *baseBoard;
    ctx.ui().message(QStringLiteral("Defaults Saved."), store::MsgIcon::Information);
    return true;
}

}  // namespace ombrelta::setup
