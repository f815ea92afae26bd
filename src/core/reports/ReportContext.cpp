/*
 * Fills a ReportContext with display-ready text from one of two sources: the working job's saved
 * customer row, or the values of a customer editor passed in. Both routes end in the same company
 * block, so the sheets need not know which was used. ReportDesignScope then carries the design
 * values of a finished context back into ctx.Customer for as long as the scope lives.
 */
#include "reports/ReportContext.h"

#include <optional>

#include <QSqlRecord>

#include "reports/ReportModel.h"
#include "setup/CompanyData.h"
#include "store/Helpers.h"
#include "job/JobWeather.h"
#include "job/NodeIds.h"

namespace ombrelta::reports {

using namespace ombrelta::store;

namespace {

QString text(const std::optional<QSqlRecord>& row, const char* column)
{
    // A missing row reads as empty text, so callers can fill field after field without testing the
    // row first.
    return row ? TextOf(row->value(QString::fromLatin1(column))) : QString();
}

QString numberText(const std::optional<QSqlRecord>& row, const char* column)
{
    // A null column stays empty, which keeps it apart from a stored 0, shown as "0".
    if (!row || row->value(QString::fromLatin1(column)).isNull())
        return QString();
    return GeneralText(NumberOf(row->value(QString::fromLatin1(column))));
}

// The company block as the setup editor's boxes hold it, applied or not; the saved row while
// the editor has not been loaded.
void fillCompany(AppContext& ctx, ReportContext& r)
{
    store::CompanyBoxes saved;
    // ReadCompany runs only while the editor is not loaded; if it fails, ctx.Company is used as it
    // stands. The reference may point at `saved`, which therefore has to live as long as it does.
    const store::CompanyBoxes& company = ctx.Company.loaded || !setup::ReadCompany(ctx, saved) ? ctx.Company : saved;
    r.companyName = company.company;
    r.companyAddress = company.address;
    r.companyCity = company.city;
    r.companyState = company.state;
    r.companyZip = company.zip;
    r.companyPhone = company.phone;
    r.companyEmail = company.email;
}

}  // namespace

ReportContext ReadSavedReportContext(AppContext& ctx)
{
    ReportContext r;
    const std::optional<QSqlRecord> customer = ctx.DbLoadData.firstRecord(
        QStringLiteral("SELECT * FROM Custdata WHERE job = ?"), {workingJob()});
    r.customerName = text(customer, "Name");
    r.address1 = text(customer, "address1");
    r.city = text(customer, "City");
    r.state = text(customer, "State");
    r.zip = text(customer, "Zip");
    r.homePhone = text(customer, "homeph");
    r.jobNumber = customer ? text(customer, "tempjob") : QString();
    // Covers both a missing row and a row whose tempjob is empty.
    if (r.jobNumber.isEmpty())
        r.jobNumber = ctx.Customer.jobNumber;
    r.salesConsultant = text(customer, "salesconsultant");
    r.date = text(customer, "Date");
    r.outdoorWinter = text(customer, "winteroutdoor");
    r.outdoorSummer = text(customer, "summeroutdoor");
    r.indoorWinter = numberText(customer, "idesignwin");
    r.indoorSummer = numberText(customer, "idesignsum");
    r.humidityClass = text(customer, "humidity");
    r.weatherCity = text(customer, "BinCity");
    r.weatherState = text(customer, "BinState");

    // The city's figures as the loads take them: the weather table's, or those the job keeps
    // of a city the table no longer holds.
    if (customer) {
        // Without figures for the city, the three captions stay empty.
        if (const std::optional<CityFigures> figures = CityOfJob(ctx, customer).figures) {
            r.elevation = ElevationCaption(NumberOf(figures->elevation));
            r.latitude = LatitudeCaption(NumberOf(figures->latitude));
            r.dailyRange = DailyRangeCaption(figures->range);
        }
    }

    fillCompany(ctx, r);
    return r;
}

ReportContext ReadReportContext(AppContext& ctx, const editors::job::CustomerEditor* customer)
{
    if (!customer)
        return ReadSavedReportContext(ctx);
    using editors::job::CustomerEditor;
    // The indexes are not consecutive: address1 is box 1 and city is box 3, with box 2 not read.
    const CustomerEditor::Values& v = customer->values();
    ReportContext r;
    r.customerName = v.txtcust[0];
    r.address1 = v.txtcust[1];
    r.city = v.txtcust[3];
    r.state = v.txtcust[4];
    r.zip = v.txtcust[5];
    r.homePhone = v.txtcust[6];
    r.jobNumber = v.txtcust[CustomerEditor::kJobNumber];
    r.salesConsultant = v.txtcust[11];
    r.date = v.fpddate;
    r.outdoorWinter = v.cD1[0];
    r.outdoorSummer = v.cD1[1];
    r.indoorWinter = v.cD1[2];
    r.indoorSummer = v.cD1[3];
    r.humidityClass = v.cmbRH;
    r.weatherCity = v.city;
    r.weatherState = v.state;
    // These already hold finished captions, so they are copied as they are; the saved route builds
    // its own with the caption functions below.
    r.elevation = v.lblBinData[0];
    r.latitude = v.lblBinData[1];
    r.dailyRange = v.lblBinData[2];
    fillCompany(ctx, r);
    return r;
}

QString ElevationCaption(double feet)
{
    // 1200 gives "1200 ft", and 350.5 gives "350.5 ft".
    return GeneralText(feet) + QStringLiteral(" ft");
}

QString LatitudeCaption(double degrees)
{
    return GeneralText(degrees) + QStringLiteral("° N");
}

QString DailyRangeCaption(const QString& rangeLetter)
{
    return DailyRangeText(rangeLetter);
}

// m_saved copies the whole customer block before the body overwrites five of its fields.
ReportDesignScope::ReportDesignScope(AppContext& ctx, const ReportContext& report) : m_ctx(ctx), m_saved(ctx.Customer)
{
    ctx.Customer.outdoorWinter = Val(report.outdoorWinter);
    ctx.Customer.outdoorSummer = Val(report.outdoorSummer);
    ctx.Customer.indoorWinter = Val(report.indoorWinter);
    ctx.Customer.indoorSummer = Val(report.indoorSummer);
    ctx.Customer.humidityClass = report.humidityClass;
}

ReportDesignScope::~ReportDesignScope()
{
    // Restores the whole block, also when an exception ends the run, so any other change made to
    // ctx.Customer within the scope is dropped too. Nested scopes must end in reverse order, and
    // the AppContext must outlive them.
    m_ctx.Customer = m_saved;
}

}  // namespace ombrelta::reports
