#pragma once

#include <QString>

#include "store/Helpers.h"

namespace ombrelta::store {

class Progress;

// What the customer editor's boxes hold while a job is open: the four design temperatures
// (degrees F), the indoor humidity class, the job's unit and the job number box. The
// calculations read them at every use; the customer editor keeps them current, tests set
// them directly.
struct CustomerBoxes {
    double outdoorWinter = 0;  // cD1(0)
    double outdoorSummer = 0;  // cD1(1)
    double indoorWinter = 0;   // cD1(2)
    double indoorSummer = 0;   // cD1(3)
    QString humidityClass;     // cmbRH: "45%", "50%" or "55%"
    MeasureUnit unit = MeasureUnit::Feet;  // optMeasure
    QString jobNumber;         // txtcust(10)
    // The job number last opened, saved or left in txtcust(10) unrefused: what the box gives
    // back when a number typed into it is refused.
    QString jobNumberTaken;
};

// The element sequence that tree changes start (a pasted or moved item recalculated in its
// new place, a wall recalculated when an opening leaves it). The element-load calculation
// implements it; until one is installed these do nothing.
class LoadServices {
public:
    virtual ~LoadServices() = default;
    // Looks up the item's construction multipliers again (key "n7" or "7").
    virtual void GetDBData(const QString& keyOrNumber) { (void)keyOrNumber; }
    // Computes the item's own loads.
    virtual void CalcElementLoad(const QString& keyOrNumber) { (void)keyOrNumber; }
    // Computes a wall's loads from its own area and its openings.
    virtual void CalcWallLoad(const QString& keyOrNumber) { (void)keyOrNumber; }
    // What the items below the item read of it has changed: recomputes them at once, then
    // the item itself.
    virtual void RecalcBelow(const QString& keyOrNumber) { (void)keyOrNumber; }
    // Recomputes every flagged item below the systems (rooms and systems excepted), as the
    // roll-up does before it sums. False when an item could not be computed (it stays
    // flagged and has been told): totals summed now would not hold. Tells its progress to
    // `progress` when given; stopped there, it raises Stopped with nothing of it stored.
    virtual bool RecalcAllSystems(Progress* progress)
    {
        (void)progress;
        return true;
    }
    // One command of the user's (a paste, a drop, a batch change) begins and ends: what the
    // element calculations met during it, such as the items whose loads could not be computed,
    // is told once, in one message, when the outermost command ends.
    virtual void beginCommand() {}
    virtual void endCommand() {}
};

// One command of the element calculations for a scope (LoadServices::beginCommand).
class LoadsCommand {
public:
    explicit LoadsCommand(LoadServices& loads) : m_loads(loads) { m_loads.beginCommand(); }
    ~LoadsCommand() { m_loads.endCommand(); }
    LoadsCommand(const LoadsCommand&) = delete;
    LoadsCommand& operator=(const LoadsCommand&) = delete;

private:
    LoadServices& m_loads;
};

}  // namespace ombrelta::store
