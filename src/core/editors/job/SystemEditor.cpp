#include "editors/job/SystemEditor.h"

#include <QSqlRecord>

#include "calc/common/RowQueries.h"
#include "calc/elements/Humidification.h"
#include "calc/rollup/Rollup.h"
#include "job/RecalcFlags.h"
#include "job/AddItems.h"
#include "job/BlowerHeat.h"
#include "job/SupplyAir.h"
#include "store/ErrorLog.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "job/TreeQueries.h"

namespace ombrelta::editors::job {

using namespace ombrelta::store;

namespace {

const int kHours[] = {9, 12, 15, 18};

// A whole number stored in a column, if it is one of the allowed values.
std::optional<int> storedChoice(const QVariant& value, int first, int last)
{
    // A text that is no number ("x") names no choice either.
    bool isNumber = false;
    const double number = TextOf(value).trimmed().toDouble(&isNumber);
    if (value.isNull() || !isNumber)
        return std::nullopt;
    if (number != static_cast<int>(number) || number < first || number > last)
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<QSqlRecord> defaultsRow(AppContext& ctx)
{
    return ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults ORDER BY rowid LIMIT 1"));
}

// How the user knows a stored choice: the input's caption and the default it opens with.
struct ChoiceDefault {
    const char* column;
    const char* caption;
    const char* fallback;
};

constexpr ChoiceDefault kChoiceDefaults[] = {
    {"blowertype", "Blower Heat", "500 Watts (1707 Btuh)"},
    {"internalgain", "System Internal Loads", "1200 BTUH Scenario"},
    {"LoadMonth", "Load Calculation Month", "July Load"},
    {"VAV", "System Type", "Constant Volume"},
    {"htgsupplytemp", "Heating Supply Air Temperature (\u00B0F)", "120"},
};

QString replacedLine(const QString& column, const QString& stored)
{
    for (const ChoiceDefault& d : kChoiceDefaults) {
        if (column == QLatin1String(d.column))
            return QStringLiteral("%1: \"%2\" replaced by %3")
                .arg(QString::fromUtf8(d.caption), stored, QString::fromLatin1(d.fallback));
    }
    return column;
}

}  // namespace

const QStringList& DesignHourTexts()
{
    static const QStringList texts{QStringLiteral("9:00 AM"), QStringLiteral("12:00 PM"), QStringLiteral("3:00 PM"),
                                   QStringLiteral("6:00 PM")};
    return texts;
}

int DesignHourOf(const QString& text)
{
    const qsizetype i = DesignHourTexts().indexOf(text);
    return i < 0 ? 15 : kHours[i];
}

QString DesignHourText(const QVariant& stored)
{
    const int hour = store::NamedDesignHour(stored);
    for (int i = 0; i < 4; ++i) {
        if (hour == kHours[i])
            return DesignHourTexts()[i];
    }
    return DesignHourTexts()[2];
}

double PipeRunLoss(double length, double factor, double roomTemp, double waterTemp)
{
    return RoundHalfEven(length * 1.1 * factor * (waterTemp - roomTemp), 0);
}

const QStringList& SystemEditor::PipeHeaders()
{
    static const QStringList headers{QStringLiteral("Pipe Size"),  QStringLiteral("Pipe Type"),   QStringLiteral("Insulation"),
                                     QStringLiteral("Pipe Length"), QStringLiteral("Room Temp."), QStringLiteral("Water Temp."),
                                     QStringLiteral("Heat Loss"),   QStringLiteral("ID")};
    return headers;
}

const QStringList& SystemEditor::BlowerUnits()
{
    static const QStringList units{QStringLiteral("Watts"), QStringLiteral("Kilowatts"), QStringLiteral("HP")};
    return units;
}

SystemEditor::SystemEditor(AppContext& ctx) : EditorFrame(ctx, QStringLiteral("frmSystem"))
{
    m_in.shown.piping.columns = PipeColumns;
    m_in.shown.piping.rows = {PipeHeaders()};
}

int SystemEditor::takeFocusRequest()
{
    const int focus = m_focusRequest;
    m_focusRequest = -1;
    return focus;
}

void SystemEditor::noteBadValue(const QString& column, const QVariant& stored)
{
    m_badValues << column;
    m_replaced << replacedLine(column, TextOf(stored));
}

void SystemEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    m_badValues.clear();
    m_replaced.clear();
    Inputs& in = m_in.staging;
    // An unreadable stored choice opens as the default and is logged, instead of stopping
    // every opening of the system.
    auto choice = [&](const QSqlRecord& from, const char* column, int first, int last, int fallback) {
        const std::optional<int> value = storedChoice(from.value(QString::fromLatin1(column)), first, last);
        if (!value)
            noteBadValue(QString::fromLatin1(column), from.value(QString::fromLatin1(column)));
        return value.value_or(fallback);
    };
    // The rating and its unit show as stored in every mode: the boxes are only disabled while
    // the rating does not count, so a save keeps the motor the user gave. Where no motor was
    // ever given (the defaults of the first two modes store no unit) the box shows empty in
    // Watts, as the defaults tab does.
    auto blower = [&] {
        in.blower = choice(row, "blowertype", 0, 2, 1);
        const QString units = TextOf(row.value(QStringLiteral("blowerunits")));
        if (in.blower == 2 && !BlowerUnits().contains(units)) {
            in.rating = QStringLiteral("500");
            in.units = QStringLiteral("Watts");
        } else if (!BlowerUnits().contains(units)) {
            in.rating.clear();
            in.units = QStringLiteral("Watts");
        } else {
            in.rating = StoredText(row.value(QStringLiteral("blowersize")));
            in.units = units;
        }
    };
    // While the SHR gives the cooling difference no supply temperature is used: the box is
    // empty. The row holds only the -999 then, so the supply the user had before ticking is
    // kept by the editor, over a reload of the same system (a roll-up) but not beyond it.
    const bool sameSystem = txtID() == QStringLiteral("n") + StoredText(row.value(QStringLiteral("Node")));
    auto cooling = [&] {
        const QVariant clg = row.value(QStringLiteral("clgsupplytemp"));
        in.shr = clg.isNull() || TextOf(clg).isEmpty() || NumberOf(clg) == store::kShrCoolingSupply;
        in.clgSupply = in.shr ? QString() : StoredText(clg);
        if (!in.shr || !sameSystem)
            in.clgBeforeShr.clear();
    };
    auto heating = [&](const QSqlRecord& from) {
        const QVariant htg = from.value(QStringLiteral("htgsupplytemp"));
        if (htg.isNull() || TextOf(htg).trimmed().isEmpty()) {
            noteBadValue(QStringLiteral("htgsupplytemp"), htg);
            in.htgSupply = QStringLiteral("120");
        } else {
            in.htgSupply = StoredText(htg);
        }
    };

    const std::optional<int> dohum = storedChoice(row.value(QStringLiteral("dohum")), 0, 1);
    in.hum = dohum ? *dohum == 1 : m_ctx.SettingWinterHumidLoad;
    const std::optional<int> humrh = storedChoice(row.value(QStringLiteral("humrh")), 0, 100);
    in.rh = humrh ? QString::number(*humrh) : QStringLiteral("35");

    if (saved) {
        blower();
        in.designHour = DesignHourText(row.value(QStringLiteral("timeofday")));
        in.scenario = choice(row, "internalgain", 1, 4, 1) - 1;
        in.loadMonth = choice(row, "LoadMonth", 0, 1, 0);
        const QVariant vav = row.value(QStringLiteral("VAV"));
        in.sysType = TextOf(vav).trimmed().isEmpty() ? 0 : choice(row, "VAV", 0, 1, 0);
        cooling();
        heating(row);
        in.cfm = StoredText(row.value(QStringLiteral("systemcfm")));
    } else {
        // A new system starts as constant volume with no air flow given.
        in.sysType = 0;
        in.cfm.clear();
        if (const std::optional<QSqlRecord> defaults = defaultsRow(m_ctx)) {
            blower();
            in.hum = m_ctx.SettingWinterHumidLoad;
            in.designHour = DesignHourText(defaults->value(QStringLiteral("DesignTime")));
            in.scenario = choice(*defaults, "internalgain", 1, 4, 1) - 1;
            in.loadMonth = choice(*defaults, "LoadMonth", 0, 1, 0);
            // The defaults' supply temperatures as every new system takes them: judged against
            // the rooms' temperatures as this editor judges a typed one.
            const store::SupplyTemperatures supply = store::NewSystemSupply(defaults, store::LiveIndoorDesign(m_ctx));
            in.shr = NumberOf(supply.cooling) == store::kShrCoolingSupply;
            in.clgSupply = in.shr ? QString() : StoredText(supply.cooling);
            in.clgBeforeShr.clear();
            in.htgSupply = supply.heating.isNull() ? QStringLiteral("120") : StoredText(supply.heating);
        }
    }

    in.piping.rows = {PipeHeaders()};
    const std::vector<QSqlRecord> runs = m_ctx.DbLoadData.records(
        QStringLiteral("SELECT pipesize, pipetype, insulation, length, roomtemp, watertemp, heatloss, ID FROM IntLoads "
                       "WHERE job = ? AND node = ? ORDER BY rowid"),
        {workingJob(), NumberOf(row.value(QStringLiteral("Node")))});
    for (const QSqlRecord& run : runs) {
        QStringList cells;
        for (int column = 0; column < PipeColumns; ++column)
            cells << StoredText(run.value(column));
        in.piping.rows.append(cells);
    }
    in.pipeTotal.clear();
}

void SystemEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    (void)saved;
    m_ctx.CurrentDesignHour = DesignHourOf(m_in.shown.designHour);
    m_selected.clear();
    const int node = itemNumber();
    // The opening's save stores the defaults in place of what could not be read: the user
    // hears which, once per system.
    if (!m_badValues.isEmpty() && m_loggedSystems.insert(node).second) {
        const QString name = TextOf(row.value(QStringLiteral("Name")));
        WriteErrorLogLine(m_ctx, QStringLiteral("0"),
                          QStringLiteral("Stored values read as their defaults: ") + m_badValues.join(QStringLiteral(", ")), name,
                          m_windowName, QStringLiteral("LoadNode(") + txtID() + QStringLiteral(")"));
        m_ctx.ui().message(QStringLiteral("System \"%1\": stored values that cannot be read were replaced by their "
                                          "defaults.\n\n%2")
                               .arg(name, m_replaced.join(QLatin1Char('\n'))),
                           MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
    }
    // The humidification box's state is stored as shown, so the roll-up follows what it shows;
    // and its load is brought up to date from the building as it stands (a room turned
    // unconditioned since, or cooled only), so that the boxes show what the report would count.
    storeHumidification();
    // Should that fail, the system still opens; the error is logged and told as any other.
    trap(m_ctx, m_windowName, QStringLiteral("LoadNode(") + txtID() + QLatin1Char(')'), [&] { updateHumidification(); });
    m_ctx.EditorBusyFlag = false;
    UpdateSysTotals();
}

double SystemEditor::blowerHeatShown() const
{
    const Inputs& in = m_in.shown;
    return BlowerHeat(in.blower, Val(in.rating), in.units).value_or(0);
}

void SystemEditor::UpdateSysTotals()
{
    if (m_ctx.EditorBusyFlag)
        return;
    SaveNode();
    Inputs& in = m_in.shown;
    if (in.blower == 2 && !BlowerUnits().contains(in.units)) {
        // A unit typed outside the list falls back to the 500 W assumption.
        in.rating = QStringLiteral("500");
        in.units = QStringLiteral("Watts");
    }
    showOwnLoads();
    if (!m_ctx.EditorBusyFlag)
        SaveNode();
    notify();
}

double SystemEditor::storedHumidLoss() const
{
    // A system that humidifies nothing has no humidification load, whatever an earlier roll-up
    // left in its row.
    if (!m_in.shown.hum)
        return 0;
    return NumberOf(m_ctx.DbLoadData.scalar(QStringLiteral("SELECT humidloss FROM Nodes WHERE job = ? AND Node = ?"),
                                            {workingJob(), itemNumber()}));
}

void SystemEditor::showOwnLoads()
{
    // The system's own loads as its totals and the reports count them: the piping loss and the
    // humidification load as heating, the blower heat as sensible cooling.
    const double p = RoundTo(addPipeLoss().value_or(0), 0);
    m_ctx.ui().setCurrentLoads(p + storedHumidLoss(), RoundTo(blowerHeatShown(), 0), 0);
}

void SystemEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    double b = 0;
    if (in.blower >= 0) {
        values.append({QStringLiteral("blowertype"), in.blower});
        values.append({QStringLiteral("blowersize"), Val(in.rating)});
        values.append({QStringLiteral("blowerunits"), in.units});
        if (const std::optional<double> heat = BlowerHeat(in.blower, Val(in.rating), in.units)) {
            values.append({QStringLiteral("blowerheat"), *heat});
            b = *heat;
        }
    }
    if (in.scenario >= 0)
        values.append({QStringLiteral("internalgain"), in.scenario + 1});
    if (const qsizetype hour = DesignHourTexts().indexOf(in.designHour); hour >= 0)
        values.append({QStringLiteral("timeofday"), QString::number(kHours[hour])});
    values.append({QStringLiteral("LoadMonth"), in.loadMonth});
    values.append({QStringLiteral("VAV"), in.sysType});
    values.append({QStringLiteral("clgsupplytemp"), in.shr ? -999.0 : Val(in.clgSupply)});
    values.append({QStringLiteral("htgsupplytemp"), Val(in.htgSupply)});
    const double cfm = Val(in.cfm);
    values.append({QStringLiteral("systemcfm"), cfm == 0 ? QVariant() : QVariant(cfm)});
    SavePipeLoss();
    const double p = RoundTo(addPipeLoss().value_or(0), 0);
    values.append({QStringLiteral("pipeloss"), p});
    values.append({QStringLiteral("HeatLoad"), p + storedHumidLoss()});
    values.append({QStringLiteral("CoolLoadSens"), RoundTo(b, 0)});
    values.append({QStringLiteral("CoolLoadLat"), 0.0});
}

void SystemEditor::saveItem()
{
    // The row and its piping runs are one write: an error leaves both as they were.
    Transaction transaction(m_ctx.DbLoadData);
    writeRow();
    transaction.commit();
}

std::optional<double> SystemEditor::addPipeLoss()
{
    Inputs& in = m_in.shown;
    if (in.piping.rowCount() <= 1) {
        in.pipeTotal.clear();
        return std::nullopt;
    }
    double total = 0;
    for (int row = 1; row < in.piping.rowCount(); ++row)
        total += Val(in.piping.cell(row, HeatLoss));
    in.pipeTotal = NumberText(total);
    return total;
}

void SystemEditor::SavePipeLoss()
{
    const int node = itemNumber();
    const QString tag = m_ctx.jobTree().contains(txtID()) ? m_ctx.jobTree().item(txtID()).tag : QString();
    Transaction transaction(m_ctx.DbLoadData);
    m_ctx.DbLoadData.exec(QStringLiteral("DELETE FROM IntLoads WHERE job = ? AND node = ?"), {workingJob(), node});
    const Grid& grid = m_in.shown.piping;
    for (int row = 1; row < grid.rowCount(); ++row) {
        QVariantList bound{workingJob(), node, tag};
        for (int column = 0; column < PipeID; ++column)
            bound << grid.cell(row, column);
        const QString id = grid.cell(row, PipeID);
        bound << (id.isEmpty() ? QVariant() : QVariant(static_cast<int>(Val(id))));
        m_ctx.DbLoadData.exec(QStringLiteral("INSERT INTO IntLoads (Job, node, tag, pipesize, pipetype, insulation, length, "
                                             "roomtemp, watertemp, heatloss, ID) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                              bound);
    }
    transaction.commit();
    addPipeLoss();
}

bool SystemEditor::refusedSupply(int index, const QString& text)
{
    const QString refusal = store::SupplyEntryRefusal(index == 0 ? store::SupplyAir::Heating : store::SupplyAir::Cooling, text,
                                                      store::LiveIndoorDesign(m_ctx));
    if (refusal.isEmpty())
        return false;
    refuse(refusal);
    return true;
}

void SystemEditor::cD1_Change(int index, const QString& text)
{
    Inputs& in = m_in.shown;
    // The blower's air flow is never negative; the motor rating is judged as the defaults tab
    // judges it.
    if (index == 1 && refusedNegative(text)) {
        notify();
        return;
    }
    if (index == 4 && !m_ctx.LoadingFlag && !m_ctx.EditorBusyFlag) {
        if (const QString refusal = MotorRatingRefusal(text); !refusal.isEmpty()) {
            refuse(refusal);
            notify();
            return;
        }
    }
    // A cooling supply counts only while the SHR does not give the difference.
    if ((index == 0 || (index == 2 && !in.shr)) && refusedSupply(index, text)) {
        notify();
        return;
    }
    switch (index) {
    case 0: in.htgSupply = text; break;
    case 1: in.cfm = text; break;
    case 2: in.clgSupply = text; break;
    case 4: in.rating = text; break;
    default: return;
    }
    UpdateSysTotals();
}

void SystemEditor::Combo2_Change(const QString& text)
{
    // The motor stays the one given: its rating is shown in the unit chosen.
    m_in.shown.rating = ConvertedMotorRating(m_in.shown.rating, m_in.shown.units, text);
    m_in.shown.units = text;
    UpdateSysTotals();
}

void SystemEditor::optBlower_Click(int index)
{
    Inputs& in = m_in.shown;
    in.blower = index;
    // Motor data known but none in the box (defaults saved without a motor): the 500 W the
    // program otherwise assumes, as the defaults tab offers, rather than a blower heat of 0.
    if (index == 2 && !m_ctx.EditorBusyFlag && Val(in.rating) <= 0) {
        in.rating = QStringLiteral("500");
        in.units = QStringLiteral("Watts");
    }
    UpdateSysTotals();
}

void SystemEditor::cmbbindata_Click(int index, const QString& text)
{
    if (index != 2)
        return;
    m_in.shown.designHour = text;
    if (!m_ctx.LoadingFlag && !m_ctx.EditorBusyFlag) {
        calc::rollup::MarkAllRecalc(m_ctx);
        UpdateSysTotals();
    }
    m_ctx.CurrentDesignHour = DesignHourOf(text);
    notify();
}

void SystemEditor::optLoadMo_Click(int index)
{
    if (m_ctx.LoadingFlag)
        return;
    m_in.shown.loadMonth = index;
    if (m_ctx.EditorBusyFlag)
        return;
    calc::rollup::MarkAllRecalc(m_ctx);
    UpdateSysTotals();
    m_ctx.ui().message(QStringLiteral("This selection will calculate the Heat gain during the month of ")
                           + (index == 0 ? QStringLiteral("July") : QStringLiteral("October"))
                           + QStringLiteral("! This will have no effect on heat loss calculations."),
                       MsgIcon::None, MsgButtons::Ok, programTitle());
}

void SystemEditor::optLoads_Click(int index)
{
    m_in.shown.scenario = index;
    if (m_ctx.LoadingFlag || m_ctx.EditorBusyFlag)
        return;
    calc::rollup::MarkAllRecalc(m_ctx);
    UpdateSysTotals();
}

void SystemEditor::optSysType_Click(int index)
{
    m_in.shown.sysType = index;
    if (m_ctx.LoadingFlag || m_ctx.EditorBusyFlag)
        return;
    calc::rollup::MarkAllRecalc(m_ctx);
    UpdateSysTotals();
}

void SystemEditor::Check1_Click(bool ticked)
{
    Inputs& in = m_in.shown;
    if (ticked == in.shr) {
        notify();
        return;
    }
    if (ticked) {
        // The box empties (the load uses no supply temperature now) and the row takes -999 at
        // once; what the user had is given back when the box is cleared.
        in.clgBeforeShr = in.clgSupply;
        in.clgSupply.clear();
        in.shr = true;
        UpdateSysTotals();
    } else {
        // The supply the user had before ticking, 55 F where the system opened ticked, judged
        // as a typed one: where the indoor summer temperature refuses it, the SHR goes on
        // giving the difference.
        const QString back = in.clgBeforeShr.isEmpty() ? QStringLiteral("55") : in.clgBeforeShr;
        in.shr = false;
        const int refused = refusals();
        cD1_Change(2, back);
        if (refusals() != refused)
            in.shr = true;
    }
    notify();
}

void SystemEditor::chkhum_Click(bool ticked)
{
    m_in.shown.hum = ticked;
    storeHumidification();
    updateHumidification();
    showOwnLoads();
    notify();
}

void SystemEditor::updateHumidification()
{
    const int system = itemNumber();
    if (m_in.shown.hum) {
        // From the air flows of the building as it stands, as the roll-up brings them up to date.
        calc::rollup::RecalcSystemIVD(m_ctx, QString::number(system));
    } else if (const std::optional<qint32> inf = calc::rollup::InfiltrationItemOf(m_ctx, system)) {
        calc::rollup::CalcHumidification(m_ctx, QString::number(*inf));
    }
}

// Writes dohum as the box shows it, and 35 into a humrh outside 0 to 100, straight into the
// system's row; the RH box shows what the row holds.
void SystemEditor::storeHumidification()
{
    Inputs& in = m_in.shown;
    const int system = GetSystemID(m_ctx, txtID());
    const std::optional<QSqlRecord> row = m_ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT humrh FROM Nodes WHERE job = ? AND Node = ? AND Tag = 'system' LIMIT 1"), {workingJob(), system});
    if (!row)
        return;
    const std::optional<int> humrh = storedChoice(row->value(0), 0, 100);
    in.rh = humrh ? QString::number(*humrh) : QStringLiteral("35");
    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET dohum = ?, humrh = ? WHERE job = ? AND Node = ?"),
                          {in.hum ? 1 : 0, humrh.value_or(35), workingJob(), system});
}

void SystemEditor::fpdRH_ValueSet(const QString& text)
{
    // The humidification load needs a humidity: an empty box is refused as one out of range.
    const double rh = Val(text);
    if (text.trimmed().isEmpty() || rh < 0 || rh > 100 || rh != static_cast<int>(rh)) {
        refuse(QStringLiteral("The indoor relative humidity must be a whole number from 0 to 100."));
        notify();
        return;
    }
    m_in.shown.rh = QString::number(static_cast<int>(rh));
    m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET humrh = ? WHERE job = ? AND Node = ? AND Tag = 'system'"),
                          {static_cast<int>(rh), workingJob(), itemNumber()});
    updateHumidification();
    showOwnLoads();
    notify();
}

std::optional<QSqlRecord> SystemEditor::pipingRow(int id) const
{
    return m_ctx.DbInternalLoads.firstRecord(
        QStringLiteral("SELECT ID, PipeSize, PipeType, Insulation, PipeFactor FROM piping WHERE ID = ? LIMIT 1"), {id});
}

void SystemEditor::dd2_Selected(const QString& key)
{
    m_pipe.pickedKey = key;
    if (key.isEmpty()) {
        // A choice made incomplete (a size picked anew, its type and insulation to come) is no
        // pipe: the run loss box shows no figure, and "Add Line" and "Update Line" refuse until a
        // pipe is chosen again, so that a run added is always the pipe the picker shows. The
        // system's own loads are not touched.
        m_pipe.runLoss.clear();
        if (!m_ctx.LoadingFlag && !m_ctx.EditorBusyFlag)
            SaveNode();
        notify();
        return;
    }
    m_pipe.CurrentPipeID = static_cast<int>(Val(key));
    const std::optional<QSqlRecord> row = pipingRow(m_pipe.CurrentPipeID);
    m_pipe.CurrentPipeFactor = row ? NumberOf(row->value(QStringLiteral("PipeFactor"))) : 0;
    fpDS3_Change(-1, QString());
}

void SystemEditor::fpDS3_Change(int index, const QString& text)
{
    if (index == 0 && refusedNegative(text)) {
        notify();
        return;
    }
    if (index == 1 || index == 2) {
        // A run's water is warmer than its room, or the run loses no heat: with both given, a
        // water temperature at or below the room's is refused, whichever of them is typed.
        const double room = Val(index == 1 ? text : m_pipe.fpDS3[1]);
        const double water = Val(index == 2 ? text : m_pipe.fpDS3[2]);
        if (room != 0 && water != 0 && water <= room) {
            refuse(QStringLiteral("The water temperature (%1 \u00B0F) must be above the room temperature (%2 \u00B0F): "
                                  "a pipe run loses heat only to a room colder than its water.")
                       .arg(NumberText(water), NumberText(room)));
            notify();
            return;
        }
    }
    if (index >= 0 && index < 3)
        m_pipe.fpDS3[static_cast<std::size_t>(index)] = text;
    const double loss = PipeRunLoss(Val(m_pipe.fpDS3[0]), m_pipe.CurrentPipeFactor, Val(m_pipe.fpDS3[1]), Val(m_pipe.fpDS3[2]));
    m_pipe.CurrentRunLoss = WholeNumber(loss);
    // The loss the run being entered adds, as "Add Line" would add it; nothing while a pipe or
    // one of the run's inputs is missing.
    const bool complete = pipeChosen() && Val(m_pipe.fpDS3[0]) != 0 && Val(m_pipe.fpDS3[1]) != 0 && Val(m_pipe.fpDS3[2]) != 0;
    m_pipe.runLoss = complete ? NumberText(loss) : QString();
    notify();
}

bool SystemEditor::pipeChosen() const
{
    return !m_pipe.pickedKey.isEmpty() && m_pipe.CurrentPipeFactor > 0;
}

bool SystemEditor::pipeChoiceMissing()
{
    if (pipeChosen())
        return false;
    m_ctx.ui().message(QStringLiteral("Please select the Pipe size, type and insulation."), MsgIcon::None, MsgButtons::Ok,
                       programTitle());
    return true;
}

bool SystemEditor::pipeInputsMissing()
{
    const std::pair<int, const char*> checks[] = {{1, "Please input room temperature"},
                                                  {0, "Please input pipe length"},
                                                  {2, "Please input water temperature"}};
    for (const auto& [box, message] : checks) {
        if (Val(m_pipe.fpDS3[static_cast<std::size_t>(box)]) == 0) {
            m_ctx.ui().message(QString::fromLatin1(message), MsgIcon::None, MsgButtons::Ok, programTitle());
            m_focusRequest = box;
            return true;
        }
    }
    return false;
}

QStringList SystemEditor::pipeRow(const QSqlRecord& piping) const
{
    return {TextOf(piping.value(QStringLiteral("PipeSize"))),
            TextOf(piping.value(QStringLiteral("PipeType"))),
            TextOf(piping.value(QStringLiteral("Insulation"))),
            NumberText(Val(m_pipe.fpDS3[0])),
            NumberText(Val(m_pipe.fpDS3[1])),
            NumberText(Val(m_pipe.fpDS3[2])),
            QString::number(m_pipe.CurrentRunLoss),
            StoredText(piping.value(QStringLiteral("ID")))};
}

// The run being entered, with the pipe the picker holds: Ready with its grid row; NoPipe
// when that pipe is not in the table; Refused (told, focus asked) when an input is 0.
SystemEditor::Entry SystemEditor::enteredRun(QStringList& run)
{
    const std::optional<QSqlRecord> row = pipingRow(m_pipe.CurrentPipeID);
    if (!row)
        return Entry::NoPipe;
    m_pipe.CurrentPipeFactor = NumberOf(row->value(QStringLiteral("PipeFactor")));
    if (pipeInputsMissing())
        return Entry::Refused;
    m_pipe.CurrentRunLoss =
        WholeNumber(PipeRunLoss(Val(m_pipe.fpDS3[0]), m_pipe.CurrentPipeFactor, Val(m_pipe.fpDS3[1]), Val(m_pipe.fpDS3[2])));
    run = pipeRow(*row);
    return Entry::Ready;
}

void SystemEditor::vbtinternal_Click(int index)
{
    Grid& grid = m_in.shown.piping;
    const bool hasRuns = grid.rowCount() > 1;
    QStringList run;
    if (index == 0) {
        if (pipeChoiceMissing()) {
            notify();
            return;
        }
        const Entry entry = enteredRun(run);
        if (entry == Entry::Refused) {
            notify();
            return;
        }
        if (entry == Entry::Ready)
            grid.rows.append(run);
    } else if (index == 2) {
        if (hasRuns && m_selected.size() > 1) {
            m_ctx.ui().message(QStringLiteral("Please only select one record"), MsgIcon::None, MsgButtons::Ok, programTitle());
            return;
        }
        if (pipeChoiceMissing()) {
            notify();
            return;
        }
        if (hasRuns && m_selected.size() == 1 && *m_selected.begin() >= 1 && *m_selected.begin() < grid.rowCount()) {
            const Entry entry = enteredRun(run);
            if (entry == Entry::Refused) {
                notify();
                return;
            }
            if (entry == Entry::Ready)
                grid.rows[*m_selected.begin()] = run;
        }
    } else if (index == 1) {
        if (hasRuns) {
            for (auto it = m_selected.rbegin(); it != m_selected.rend(); ++it) {
                if (*it >= 1 && *it < grid.rowCount())
                    grid.rows.removeAt(*it);
            }
            m_selected.clear();
        }
    } else {
        return;
    }
    SavePipeLoss();
    UpdateSysTotals();
    notify();
}

}  // namespace ombrelta::editors::job
