#pragma once

#include <array>

#include <QString>

#include "shell/ListEntries.h"
#include "store/Database.h"

namespace ombrelta::editors::openings {

// Air flows of one door in CFM: the heating and the cooling total.
struct DoorFlows {
    double heating = 0;
    double cooling = 0;
};

// The door's infiltration inputs as its boxes show them.
struct DoorInfInputs {
    QString useType = QStringLiteral("Single Swing Door (21sqft), no Vestibule");  // cmbDinf(0)
    QString entrances;                                                              // fpDS3(2)
    QString relief = QStringLiteral("1.0");                                         // cmbDinf(1)
    QString cycles = QStringLiteral("0");                                           // cmbDinf(2)
};

// One DoorInfHtg row's seven columns of one kind (CFM5 ... CFM200).
using FlowColumns = std::array<double, 7>;

// Normal-use part at x entrances and exits per hour from the break-point columns: fifths of
// CFM5 below 5, the columns at the break points, straight lines between them (16 to 24 rises
// by the slope of 10 to 25 from CFM15), 0 for anything else, negative counts included.
double NormalUseFlow(const FlowColumns& cfm, double x);
// Overhead part for the cycles text "0" to "10" (compared as text); 0 for any other text.
double OverheadFlow(const FlowColumns& cfm, const QString& cycles);

// The door's heating and cooling infiltration: the normal-use row named by the use type and
// the overhead row named by the relief factor, each found by its exact doorname (bound, so a
// quote in a typed name finds no row). A name without a row adds 0. Totals are not rounded.
// Raises RuntimeError when the table cannot be read.
DoorFlows GetInfCFM(const store::Database& commTables, const DoorInfInputs& inputs);

// The use-type list: the normal rows' names in name order.
using shell::DoorUseTypes;

}  // namespace ombrelta::editors::openings
