#pragma once

#include <array>
#include <optional>
#include <set>

#include <QList>
#include <QString>
#include <QStringList>

#include "editors/EditorFrame.h"
#include "store/Helpers.h"

namespace ombrelta::editors::job {

// The design hour list's four texts and their hours (9, 12, 15, 18).
const QStringList& DesignHourTexts();
// The hour of a list text; 15 for any other text.
int DesignHourOf(const QString& text);
// The list text of a stored hour; "3:00 PM" for anything but 9, 12, 15 and 18.
QString DesignHourText(const QVariant& stored);

// Heat lost by a hot-water pipe run in whole Btuh: length (ft) x 1.1 x the pipe's factor x
// (water - room temperature, degrees F), an exact half going to the even neighbour.
double PipeRunLoss(double length, double factor, double roomTemp, double waterTemp);

// frmSystem: a system's calculation parameters, its blower heat and its hot-water piping runs,
// which make its own loads (CoolLoadSens the blower heat, HeatLoad the piping loss plus the
// stored humidification load). Every input change but the humidification box, the RH box and
// the SHR box saves the row twice around the blower heat (UpdateSysTotals).
class SystemEditor : public EditorFrame {
public:
    // The piping grid's columns.
    enum PipeColumn { PipeSize, PipeType, Insulation, PipeLength, RoomTemp, WaterTemp, HeatLoss, PipeID, PipeColumns };
    static const QStringList& PipeHeaders();
    static const QStringList& BlowerUnits();

    struct Inputs {
        QString designHour = QStringLiteral("3:00 PM");  // cmbbindata(2)
        int loadMonth = 0;                               // optLoadMo: 0 July, 1 October
        QString htgSupply = QStringLiteral("120");       // cD1(0)
        QString cfm;                                     // cD1(1)
        QString clgSupply = QStringLiteral("55");        // cD1(2), empty while the SHR gives the difference
        bool shr = false;                                // Check1
        // The cooling supply the box held when the SHR was ticked, given back when it is
        // cleared; empty where the system opened with the SHR ticked (55 is given then).
        QString clgBeforeShr;
        int sysType = 0;                                 // optSysType: 0 constant volume, 1 VAV
        int scenario = -1;                               // optLoads 0..3, -1 none chosen
        int blower = -1;                                 // optBlower 0..2, -1 none chosen
        QString rating;                                  // cD1(4)
        QString units = QStringLiteral("Watts");         // Combo2
        bool hum = false;                                // chkhum
        QString rh = QStringLiteral("35");               // fpdRH
        store::Grid piping;                              // vsfpipe, header row first
        QString pipeTotal;                               // fpdsinput(0)
    };

    // The pipe entry of the frame "Hot Water Piping Loads": kept while the window stays, from
    // one system to the next.
    struct PipeEntry {
        QString pickedKey;                   // dd2's choice
        std::array<QString, 3> fpDS3{};      // length, room temperature, water temperature
        QString runLoss;                     // fpdsinput(1)
        int CurrentPipeID = 0;
        double CurrentPipeFactor = 0;
        qint64 CurrentRunLoss = 0;
    };

    explicit SystemEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }
    const PipeEntry& pipeEntry() const { return m_pipe; }
    bool ratingEnabled() const { return m_in.shown.blower == 2; }
    bool clgSupplyEnabled() const { return !m_in.shown.shr; }
    bool rhEnabled() const { return m_in.shown.hum; }
    // The box the last refused pipe entry wants the focus in (fpDS3 index), -1 for none; read once.
    int takeFocusRequest();

    // Saves, computes the blower heat and the piping loss, shows them and saves again.
    void UpdateSysTotals();

    void cD1_Change(int index, const QString& text);
    void Combo2_Change(const QString& text);
    void optBlower_Click(int index);
    void cmbbindata_Click(int index, const QString& text);
    void optLoadMo_Click(int index);
    void optLoads_Click(int index);
    void optSysType_Click(int index);
    void Check1_Click(bool ticked);
    void chkhum_Click(bool ticked);
    void fpdRH_ValueSet(const QString& text);

    // The piping runs.
    // Total of the "Heat Loss" column; none without runs. Shows it in fpdsinput(0).
    std::optional<double> addPipeLoss();
    // Rewrites the system's IntLoads rows from the grid, all or nothing.
    void SavePipeLoss();
    void dd2_Selected(const QString& key);
    void fpDS3_Change(int index, const QString& text);
    // The rows the user has selected in the grid (1 = first run).
    void setSelectedRuns(const QList<int>& rows) { m_selected = std::set<int>(rows.begin(), rows.end()); }
    const std::set<int>& selectedRuns() const { return m_selected; }
    // 0 "Add Line", 2 "Update Line", 1 "Remove Line"; 3 "Print Grid" is the window's.
    void vbtinternal_Click(int index);

protected:
    bool savesTrapped() const override { return false; }
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override { m_in.commit(); }
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void writeInputs(RowValues& values) override;
    void saveItem() override;

private:
    // A supply air temperature the user gave on the wrong side of the indoor one: told, true.
    bool refusedSupply(int index, const QString& text);
    double blowerHeatShown() const;
    // The system's humidification load as the last roll-up or change of its box or humidity
    // worked it out (humidloss, empty as 0); 0 while the box is clear.
    double storedHumidLoss() const;
    // The current item boxes: the system's own loads as its totals count them.
    void showOwnLoads();
    // Works the system's humidification load out as the roll-up does (none while the box is
    // clear), so that the system's heating counts it as its totals will.
    void updateHumidification();
    std::optional<QSqlRecord> pipingRow(int id) const;
    // A pipe fully chosen in the picker now, of a positive factor.
    bool pipeChosen() const;
    // No pipe fully chosen: the picker's own help text told, true.
    bool pipeChoiceMissing();
    // The first box of room temperature, length, water temperature that is 0: its message.
    bool pipeInputsMissing();
    QStringList pipeRow(const QSqlRecord& piping) const;
    enum class Entry { NoPipe, Refused, Ready };
    Entry enteredRun(QStringList& run);
    void storeHumidification();
    // A stored value that cannot be read, and what it held.
    void noteBadValue(const QString& column, const QVariant& stored);

    Staged<Inputs> m_in;
    PipeEntry m_pipe;
    std::set<int> m_selected;
    int m_focusRequest = -1;
    QStringList m_badValues;
    QStringList m_replaced;  // what the user is told of them, one line each
    std::set<int> m_loggedSystems;
};

}  // namespace ombrelta::editors::job
