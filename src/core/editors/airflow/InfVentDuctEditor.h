#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "calc/airflow/infiltration/Infiltration.h"
#include "calc/airflow/infiltration/LeakageGrids.h"
#include "store/AppContext.h"

namespace ombrelta::airflow::infiltration {

// The infiltration, ventilation and duct editor without its window: the inputs of the record
// shown as plain values, every result box, the two grids and every handler. The window copies
// values between its controls and this class and forwards each edit to the handler of the
// control; a test drives it the same way. Messages go through ctx.ui().
class InfVentDuctEditor {
public:
    explicit InfVentDuctEditor(store::AppContext& ctx);

    // The window's set-up: the exposures of HtgACH and the shielding classes of ShieldingCw
    // (each list keeps its built-in entries when the table has none), stories "One".
    void Form_Load();
    QStringList exposuresList{QStringLiteral("1-2"), QStringLiteral("3-4")};
    QStringList shieldingClasses;

    // Fills the editor with the record of the system's infiltration item (tree key "n12" or
    // bare number) and computes every result. Everything is read and computed first and only
    // then shown: a failed load is logged and told and leaves the editor as it was.
    bool LoadNode(const QString& key);
    // Writes the whole record from what the editor shows, in one transaction; a failure is
    // logged and told and the stored record stays as it was. alsoSave writes the rest of the
    // record (the duct runs) in the same transaction, after these fields: its columns are the
    // ones that stand, and its failure undoes the whole save.
    bool SaveNode(const std::function<void()>& alsoSave = {});

    // What the editor shows.
    QString txtID = QStringLiteral("Text1");
    QString LoadedNodeKey;
    InfiltrationInputs inputs;
    LeakageGrid compLeak{LeakageGrid::Kind::ComponentLeakage};
    LeakageGrid ventRates{LeakageGrid::Kind::Ventilation};
    std::vector<AreaRow> areas;
    ConditionedAreaVolume sums;
    InfiltrationOutcome sqftBoxes;   // "Infiltration Calculations"
    InfiltrationOutcome stackBoxes;  // blower door and component leakage frames
    VentilationOutcome ventBoxes;
    CodeOutcome code;
    FreshAirOutcome freshAir;
    double totalVentCFM = 0;
    QString shieldingDescription;
    bool ventilationOnly = true;  // "Ventilation Only" / "Infiltration and Ventilation", not stored

    // Which method's frames show; nothing selected keeps the frames as they are.
    std::optional<InfiltrationMethod> selectedMethod() const { return MethodFromKey(inputs.method); }

    // Handlers of the controls, each after the control holds its new value.
    void TabStrip1_Click(InfiltrationMethod method);
    void Option2_Click(int index);                             // 0 single point, 1 multipoint
    void cmbTight_Change(int index, const QString& text);      // 0 envelope, 1 fireplace, 2 exposures
    void cmbFloors_Change(const QString& text);
    void cmbShield_Change(const QString& text);
    // 0 C, 1 N, 2 ELA4. False when the entry was refused (told, and nothing kept): a negative
    // figure, or an N that UsableFlowExponent refuses.
    bool fpBlowDoor_Change(int index, double value);
    void fpWind_Change(int index, double value);              // 0 heating, 1 cooling (mph)
    // False when the entry was refused (told, and nothing kept): the window gives the box
    // its kept value back and the focus.
    bool calcInput_Change(int index, double value);
    // Boxes 2, 12 and 14 take an SER, from 0 to 1.
    static bool IsSerBox(int index);
    // Box 5 counts the fireplaces: a whole number.
    static constexpr int kFireplacesBox = 5;
    void Check3_Click(bool ticked);
    void chkHRV_Click(bool ticked);
    // Grid quantities: from the calculator, or typed into the cell (judged as a numeric box
    // judges a typed number; a refused one is told and leaves the cell as it was).
    void compLeakEntered(int row, int column, double value);
    void compLeakTyped(int row, int column, const QString& text);
    void ventRateEntered(int row, int column, double value);
    void ventRateTyped(int row, int column, const QString& text);

    // The calculations the handlers run; each traps and reports its own errors.
    void CalcCurInf();
    void CalcVent();
    void CodeCFM();
    void FreshAirCFM();

    // The value of a numeric box of the editor by its index (calcInput).
    double calcInput(int index) const;

    // The results the save stores for the selected method.
    RecordResults results() const;

    // The refusal of an SER outside 0 to 1, naming the box (2, 12 or 14) as captioned and the value.
    static QString serMessage(int index, double value);
    static const QString& fireplacesMessage();

private:
    // A typed quantity as the cell keeps it; none when refused (told).
    std::optional<QString> typedQuantity(const QString& text);
    double* calcInputField(int index);
    void showCurrentLoads(const char* tag, const LoadTriple& loads);
    InfiltrationOutcome computeInfiltration();
    qint32 systemNumber();

    store::AppContext& m_ctx;
    SystemQuantities m_quantities;
};

}  // namespace ombrelta::airflow::infiltration
