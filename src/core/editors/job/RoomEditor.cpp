#include "editors/job/RoomEditor.h"

#include <algorithm>
#include <cmath>

#include <QSqlRecord>

#include "calc/elements/ElementLoadServices.h"
#include "calc/elements/Recalc.h"
#include "calc/rollup/Rollup.h"
#include "store/ErrorLog.h"
#include "job/NodeIds.h"
#include "job/TreeQueries.h"
#include "shell/BoxEntry.h"
#include "shell/Calculator.h"

namespace ombrelta::editors::job {

using namespace ombrelta::store;

namespace {

// The grid columns that hold counts and sizes (how many, how many watts, what share): never
// negative. A custom row's gains per item may be.
bool CountColumn(int column)
{
    return column == RoomEditor::Quantity || column == RoomEditor::Watts || column == RoomEditor::Diversity;
}

const int kGridOfTab[RoomEditor::kGrids] = {5, 0, 1, 2, 3, 4, 6, 7, 8};

const char* const kHiddenColumns[] = {"Angle", "slab", "numpeople", "rise", "Run"};

// The digits at `from` with their leading zeros dropped, and where they end.
QStringView digitsAt(const QString& text, qsizetype from, qsizetype& end)
{
    end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    qsizetype start = from;
    while (start + 1 < end && text.at(start) == QLatin1Char('0'))
        ++start;
    return QStringView(text).mid(start, end - start);
}

// Descriptions in the order a reader expects: a number in the text counts by its value
// ("Lighting, 100 W" after "Lighting, 60 W"), letters without regard to case.
bool readingOrder(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = 0;
            qsizetype endB = 0;
            const QStringView numberA = digitsAt(a, i, endA);
            const QStringView numberB = digitsAt(b, j, endB);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (const int order = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive); order != 0)
            return order < 0;
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

}  // namespace

const QStringList& RoomEditor::SpaceTypes()
{
    static const QStringList types{QStringLiteral("Conditioned Area"), QStringLiteral("Heated, not Cooled Area"),
                                   QStringLiteral("Cooled, not Heated Area"), QStringLiteral("Unconditioned Area")};
    return types;
}

const QStringList& RoomEditor::LoadHeaders()
{
    static const QStringList headers{QStringLiteral("Description"), QStringLiteral("Quantity"), QStringLiteral("Watts"),
                                     QStringLiteral("Sensible"),    QStringLiteral("Latent"),   QStringLiteral("Diversity")};
    return headers;
}

int RoomEditor::GridOfTab(int tab)
{
    return tab >= 0 && tab < kGrids ? kGridOfTab[tab] : 5;
}

const QStringList& RoomEditor::TabCaptions()
{
    static const QStringList captions{QStringLiteral("Occupants"),   QStringLiteral("Add Custom Internal  Load"),
                                      QStringLiteral("Animals"),     QStringLiteral("Computers"),
                                      QStringLiteral("Food Service"), QStringLiteral("Lighting"),
                                      QStringLiteral("Motors"),      QStringLiteral("Plants"),
                                      QStringLiteral("Office - Misc.")};
    return captions;
}

QString RoomEditor::CategoryOfGrid(int grid)
{
    static const char* const categories[kGrids] = {"Add Custom Internal Load", "Animals", "Computer & Printers",
                                                    "Food Service Equipment",   "Lighting", "Occupants",
                                                    "Motors",                   "Plants",   "Office - Misc"};
    return grid >= 0 && grid < kGrids ? QString::fromLatin1(categories[grid]) : QString();
}

RoomEditor::RoomEditor(AppContext& ctx) : EditorFrame(ctx, QStringLiteral("frmRoom"))
{
    for (store::Grid& grid : m_in.shown.grids) {
        grid.columns = LoadColumns;
        grid.rows = {LoadHeaders()};
    }
}

void RoomEditor::SetupInternal(Inputs& in) const
{
    for (int tab = 0; tab < kGrids; ++tab) {
        store::Grid& grid = in.grids[static_cast<std::size_t>(kGridOfTab[tab])];
        grid.columns = LoadColumns;
        grid.rows = {LoadHeaders()};
        std::vector<QSqlRecord> rows = m_ctx.DbCommTables.records(
            QStringLiteral("SELECT description, watts, sensible, latent, percentused FROM sysloads WHERE header = ? "
                           "ORDER BY description"),
            {CategoryOfGrid(kGridOfTab[tab])});
        std::stable_sort(rows.begin(), rows.end(), [](const QSqlRecord& a, const QSqlRecord& b) {
            return readingOrder(TextOf(a.value(0)), TextOf(b.value(0)));
        });
        for (const QSqlRecord& row : rows)
            grid.rows.append({StoredText(row.value(0)), QStringLiteral("0"), StoredText(row.value(1)), StoredText(row.value(2)),
                              StoredText(row.value(3)), StoredText(row.value(4))});
    }
}

void RoomEditor::stageInputs(const QSqlRecord& row, bool saved)
{
    m_in.begin();
    Inputs& in = m_in.staging;
    SetupInternal(in);
    if (saved) {
        for (int i = 0; i < 5; ++i)
            in.cD1[static_cast<std::size_t>(i)] = StoredText(row.value(QString::fromLatin1(kHiddenColumns[i])));
        in.cD1[6] = StoredText(row.value(QStringLiteral("Width")));
        in.cD1[5] = StoredText(row.value(QStringLiteral("Length")));
        in.cD1[7] = StoredText(row.value(QStringLiteral("Height")));
        const QVariant tab = row.value(QStringLiteral("timeofday"));
        const int tabNumber = static_cast<int>(NumberOf(tab));
        in.tab = TextOf(tab).trimmed().isEmpty() || tabNumber < 0 || tabNumber >= kGrids ? 0 : tabNumber;
        const int floor = static_cast<int>(NumberOf(row.value(QStringLiteral("Direction"))));
        in.floor = floor >= 0 && floor <= 3 ? floor : 0;
        const QString type = TextOf(row.value(QStringLiteral("Type")));
        in.spaceType = type.isEmpty() ? SpaceTypes().front() : type;
        for (int grid = 0; grid < kGrids; ++grid) {
            store::Grid& g = in.grids[static_cast<std::size_t>(grid)];
            g.rows = {LoadHeaders()};
            TextToGrid(g, TextOf(row.value(QStringLiteral("roomloads") + QString::number(grid))));
        }
    } else {
        // A new room keeps the height and the floor level shown last.
        in.spaceType = SpaceTypes().front();
        for (int i = 0; i < 5; ++i)
            in.cD1[static_cast<std::size_t>(i)] = QStringLiteral("0");
        in.cD1[5].clear();
        in.cD1[6].clear();
        in.tab = 0;
    }
}

void RoomEditor::afterLoad(const QSqlRecord& row, bool saved)
{
    (void)row;
    (void)saved;
    checkDimensions();
    SaveNode();
}

// The room cannot be left until its width, length and height are all given.
void RoomEditor::checkDimensions()
{
    const Inputs& in = m_in.shown;
    const bool complete = Val(in.cD1[5]) != 0 && Val(in.cD1[6]) != 0 && Val(in.cD1[7]) != 0;
    if (showComplete)
        showComplete(complete);
    if (complete) {
        m_ctx.RequiredEntryFlag = false;
        return;
    }
    m_ctx.RequiredEntryFlag = true;
    m_ctx.RequiredEntryMessage = QStringLiteral("You must set the room dimensions.");
}

void RoomEditor::writeInputs(RowValues& values)
{
    const Inputs& in = m_in.shown;
    for (int i = 0; i < 5; ++i)
        values.append({QString::fromLatin1(kHiddenColumns[i]), Val(in.cD1[static_cast<std::size_t>(i)])});
    const double width = Val(in.cD1[6]);
    const double length = Val(in.cD1[5]);
    values.append({QStringLiteral("Width"), width});
    values.append({QStringLiteral("Length"), length});
    values.append({QStringLiteral("Height"), Val(in.cD1[7])});
    values.append({QStringLiteral("SesFloorArea"), width * length});
    values.append({QStringLiteral("timeofday"), QString::number(in.tab)});
    if (in.floor >= 0 && in.floor <= 3)
        values.append({QStringLiteral("Direction"), in.floor});
    const int system = GetSystemID(m_ctx, txtID());
    const QVariant gain = m_ctx.DbLoadData.scalar(QStringLiteral("SELECT internalgain FROM Nodes WHERE job = ? AND Node = ?"),
                                                  {workingJob(), system});
    values.append({QStringLiteral("internalgain"), static_cast<int>(NumberOf(gain))});
    for (int grid = 0; grid < kGrids; ++grid)
        values.append({QStringLiteral("roomloads") + QString::number(grid), GridToText(in.grids[static_cast<std::size_t>(grid)], false)});
    values.append({QStringLiteral("Type"), in.spaceType});
    const auto [sensible, latent] = internalGains();
    values.append({QStringLiteral("CoolLoadSens"), sensible});
    values.append({QStringLiteral("CoolLoadLat"), latent});
}

void RoomEditor::saveItem()
{
    writeRow();
    // The boxes follow what was saved: the room's dimensions and space type reach its shares.
    UpdateTotals();
}

std::pair<double, double> RoomEditor::UpdateTotals()
{
    const std::pair<double, double> gains = internalGains();
    if (!hasItem())
        return gains;
    // The room's loads as the report counts them: its elements, its internal gains as shown,
    // its shares of the system's infiltration, ventilation and ducts. Nothing while an item of
    // its system cannot be computed, as the report then prints no totals.
    if (const std::optional<calc::rollup::LoadTriple> totals = calc::rollup::RoomTotalsAsTheyStand(m_ctx, itemNumber(), gains))
        m_ctx.ui().setCurrentLoads(totals->heat, totals->sens, totals->lat);
    else
        m_ctx.ui().clearCurrentLoads();
    return gains;
}

std::pair<double, double> RoomEditor::internalGains() const
{
    const Inputs& in = m_in.shown;
    double sensible = 0;
    double latent = 0;
    if (in.spaceType == SpaceTypes()[0] || in.spaceType == SpaceTypes()[2]) {
        const auto q = [&](int i) { return Val(in.cD1[static_cast<std::size_t>(i)]); };
        sensible = 230 * q(0) + 230 * q(1);
        latent = 200 * q(0) + 180 * q(1) + 10 * q(2) + 20 * q(3) + 30 * q(4);
        for (const store::Grid& grid : in.grids) {
            for (int row = 1; row < grid.rowCount(); ++row) {
                const double quantity = Val(grid.cell(row, Quantity));
                const double diversity = Val(grid.cell(row, Diversity));
                // Each row is rounded by itself, halves to even, before it is added.
                sensible += RoundHalfEven(quantity * Val(grid.cell(row, Sensible)) * diversity, 0);
                latent += RoundHalfEven(quantity * Val(grid.cell(row, Latent)) * diversity, 0);
            }
        }
    }
    return {sensible, latent};
}

void RoomEditor::cD1_Change(int index, const QString& text)
{
    if (index < 0 || index > 7)
        return;
    // Counts of people and the room's sizes are never negative, and its length, width and
    // height never beyond any building.
    if (refusedNegative(text) || (index >= 5 && refusedBeyondBuilding(Val(text)))) {
        notify();
        return;
    }
    m_in.shown.cD1[static_cast<std::size_t>(index)] = text;
    if (!m_ctx.LoadingFlag && !m_ctx.EditorBusyFlag)
        SaveNode();
    if (index >= 5)
        checkDimensions();
    notify();
}

void RoomEditor::Combo2_Click(const QString& text)
{
    m_in.shown.spaceType = text;
    if (m_ctx.EditorBusyFlag) {
        notify();
        return;
    }
    BusyPointer busy(m_ctx.ui());
    SaveNode();
    // The temperature differences of every element below follow the room's space type.
    trap(m_ctx, m_windowName, QStringLiteral("Combo2_Click()"), [&] {
        if (calc::elements::CalcState* state = calc::elements::InstalledCalcState(m_ctx)) {
            calc::elements::CommandScope command(m_ctx, *state);
            Transaction transaction(m_ctx.DbLoadData);
            calc::elements::RecalcSubtree(m_ctx, *state, txtID());
            transaction.commit();
        }
    });
    UpdateTotals();
    notify();
}

void RoomEditor::optFloor_Click(int index)
{
    m_in.shown.floor = index;
    if (!m_ctx.EditorBusyFlag)
        SaveNode();
    notify();
}

void RoomEditor::SSTab1_Click(int tab)
{
    if (tab >= 0 && tab < kGrids)
        m_in.shown.tab = tab;
    notify();
}

void RoomEditor::setCell(int grid, int row, int column, const QString& text)
{
    if (grid < 0 || grid >= kGrids)
        return;
    store::Grid& g = m_in.shown.grids[static_cast<std::size_t>(grid)];
    if (row < 1 || row >= g.rowCount())
        return;
    g.setCell(row, column, text);
}

void RoomEditor::vsIL_CalcResult(int grid, int row, int column, double value)
{
    if (column < Quantity || column > Diversity)
        return;
    // The calculator's result is judged as the same number typed into the cell: the whole
    // numbers of the counts and gains, a diversity's 2 decimals, the same messages.
    vsIL_AfterEdit(grid, row, column, value == 0 ? QString() : shell::FormatBoxNumber(value, 15));
}

void RoomEditor::followWatts(int grid, int row, int column)
{
    // Only the row's rating defines its Sensible: a count of units changes neither, so a
    // Sensible typed over the rating's figure stays through a new Quantity.
    if (column != Watts)
        return;
    const store::Grid& g = m_in.shown.grids[static_cast<std::size_t>(grid)];
    const double watts = Val(g.cell(row, Watts));
    if (watts != 0)
        setCell(grid, row, Sensible, NumberText(RoundHalfEven(watts * 3.412, 0)));
}

void RoomEditor::vsIL_AfterEdit(int grid, int row, int column, const QString& text)
{
    QString kept = text;
    if (column == Description) {
        // A TAB or a line break would split the grid when it is read back.
        kept.replace(QLatin1Char('\t'), QLatin1Char(' '));
        kept.replace(QLatin1Char('\r'), QLatin1Char(' '));
        kept.replace(QLatin1Char('\n'), QLatin1Char(' '));
    } else if (column >= Quantity && column <= Diversity && !text.trimmed().isEmpty()) {
        // A cell takes a number as the numeric boxes take one: units, watts and Btuh whole, a
        // diversity to the calculator's 2 decimals; anything else ("1e2", "0,75", "12a") is
        // refused quoting it. A refused entry leaves the cell as it was before it.
        const shell::BoxEntry entry = shell::JudgeBoxEntry(text, {column == Diversity ? 2 : 0});
        if (!entry.taken) {
            refuse(NamedEntryMessage(entry.refusal));
            notify();
            return;
        }
        const double number = Val(*entry.taken);
        if (CountColumn(column) && refusedNegative(number)) {
            notify();
            return;
        }
        // A diversity is the share of the units that counts: more than all of them is none.
        if (column == Diversity && number > 1) {
            refuse(NamedEntryMessage(QStringLiteral("\u201C%1\u201D is more than 1: a diversity is the share of the units "
                                                    "that counts, from 0 to 1 (1 = all).")
                                         .arg(text.trimmed())));
            notify();
            return;
        }
        kept = number == 0 ? QString() : NumberText(number);  // stored with a point, as the gains read it
    } else if (column >= Quantity && column <= Diversity) {
        kept.clear();
    }
    setCell(grid, row, column, kept);
    followWatts(grid, row, column);
    UpdateTotals();
    notify();
}

bool RoomEditor::vsIL_AskDelete(int grid, int row)
{
    store::Grid& g = m_in.shown.grids[0];
    if (grid != 0 || row < 2 || row >= g.rowCount())
        return false;
    if (m_ctx.ui().message(QStringLiteral("Would you like to delete this current row?"), MsgIcon::Question, MsgButtons::YesNo,
                           programTitle())
        != MsgAnswer::Yes)
        return false;
    g.rows.removeAt(row);
    UpdateTotals();
    notify();
    return true;
}

void RoomEditor::vbtadd_Click(int index)
{
    if (index != 0)
        return;
    m_in.shown.grids[0].rows.append({QStringLiteral("Double Click field to enter description"), QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")});
    m_in.shown.tab = 1;
    notify();
}

}  // namespace ombrelta::editors::job
