#pragma once

#include <QString>

#include "editors/job/CustomerEditor.h"
#include "store/AppContext.h"

namespace ombrelta::reports {

// What the report header and the sheets read of the open windows: the customer editor's
// boxes and design values, and the setup editor's company boxes, as they stand at the moment
// of the report (saved or not); the saved rows stand in for an editor the program has not made.
struct ReportContext {
    // Customer editor.
    QString customerName;     // txtcust(0)
    QString address1;         // txtcust(1)
    QString city;             // txtcust(3)
    QString state;            // txtcust(4)
    QString zip;              // txtcust(5)
    QString homePhone;        // txtcust(6)
    QString jobNumber;        // txtcust(10)
    QString salesConsultant;  // txtcust(11)
    QString date;             // fpddate, its text

    // Design temperatures as their boxes show them (degrees F): cD1(0) to cD1(3).
    QString outdoorWinter;
    QString outdoorSummer;
    QString indoorWinter;
    QString indoorSummer;
    QString humidityClass;  // cmbRH

    QString weatherCity;   // cmbbindata(0)
    QString weatherState;  // cmbbindata(1)
    QString elevation;     // lblBinData(0): elevation and " ft"
    QString latitude;      // lblBinData(1): latitude and "° N"
    QString dailyRange;    // lblBinData(2): "Low", "Medium" or "High"

    // Setup editor, company boxes.
    QString companyName;     // txtcust(0)
    QString companyAddress;  // txtcust(1)
    QString companyCity;     // txtcust(2)
    QString companyState;    // txtcust(3)
    QString companyZip;      // txtcust(4)
    QString companyPhone;    // txtcust(5)
    QString companyEmail;    // txtcust(7)
};

// The context from the working job's saved Custdata row, the company row and the weather
// city of the job; missing rows leave their fields empty. Errors reach the caller.
ReportContext ReadSavedReportContext(store::AppContext& ctx);

// The context of a report started now: the customer block, design values and weather captions
// as the customer editor shows them, saved or not (the saved row while there is no editor), and
// the company block as the setup editor's boxes hold it. Errors reach the caller.
ReportContext ReadReportContext(store::AppContext& ctx, const editors::job::CustomerEditor* customer);

// The captions the customer editor's weather labels show for a city row's values.
QString ElevationCaption(double feet);
QString LatitudeCaption(double degrees);
QString DailyRangeCaption(const QString& rangeLetter);

// Puts the context's design temperatures and humidity class into the calculation's copy of
// the customer editor's values for one report run, so what a sheet shows and what it computes
// agree; the previous values come back when the scope ends.
class ReportDesignScope {
public:
    ReportDesignScope(store::AppContext& ctx, const ReportContext& report);
    ~ReportDesignScope();
    ReportDesignScope(const ReportDesignScope&) = delete;
    ReportDesignScope& operator=(const ReportDesignScope&) = delete;

private:
    store::AppContext& m_ctx;
    store::CustomerBoxes m_saved;
};

}  // namespace ombrelta::reports
