#include "setup/CompanyData.h"

#include <QSqlRecord>

#include "job/OptionRows.h"
#include "store/ErrorLog.h"
#include "store/Helpers.h"

namespace ombrelta::setup {

namespace {

const char* const kColumns[store::CompanyBoxes::kCount] = {"Company", "Address", "City",  "State",     "Zip",
                                                           "phone",   "fax",     "email", "consultant"};

QStringList columnNames()
{
    QStringList names;
    for (const char* column : kColumns)
        names << QString::fromLatin1(column);
    return names;
}

}  // namespace

bool ReadCompany(const store::AppContext& ctx, store::CompanyBoxes& boxes)
{
    const std::optional<QSqlRecord> row = ctx.DbSettings.firstRecord(
        QStringLiteral("SELECT %1 FROM company ORDER BY rowid LIMIT 1").arg(columnNames().join(QStringLiteral(", "))));
    if (!row)
        return false;
    for (int i = 0; i < store::CompanyBoxes::kCount; ++i)
        boxes.box(i) = store::TextOf(row->value(i));
    return true;
}

void LoadCompany(store::AppContext& ctx)
{
    if (ReadCompany(ctx, ctx.Company))
        ctx.CompanyName = ctx.Company.company;
    ctx.Company.loaded = true;
}

bool CompanyUnsaved(const store::AppContext& ctx)
{
    store::CompanyBoxes stored;
    ReadCompany(ctx, stored);
    for (int i = 0; i < store::CompanyBoxes::kCount; ++i) {
        if (ctx.Company.box(i) != stored.box(i))
            return true;
    }
    return false;
}

bool WriteCompany(store::AppContext& ctx)
{
    const bool written = store::trap(ctx, QStringLiteral("frmSetup"), QStringLiteral("vaBtn1_Click()"), [&] {
        const store::Database& db = ctx.DbSettings;
        QVariantList values;
        for (int i = 0; i < store::CompanyBoxes::kCount; ++i)
            values << ctx.Company.box(i);
        store::Transaction tx(db);
        WriteRow(db, QStringLiteral("company"),
                 db.scalar(QStringLiteral("SELECT rowid FROM company ORDER BY rowid LIMIT 1")), columnNames(), values);
        tx.commit();
    });
    if (!written)
        return false;
    ctx.CompanyName = ctx.Company.company;
    return true;
}

bool ApplyCompany(store::AppContext& ctx)
{
    if (ctx.ui().message(QStringLiteral("Are you sure you want to update the company data?"), store::MsgIcon::Question,
                         store::MsgButtons::YesNo)
            != store::MsgAnswer::Yes
        || !WriteCompany(ctx))
        return false;
    ctx.ui().message(QStringLiteral("Updated company data."), store::MsgIcon::Information);
    return true;
}

bool CancelCompany(store::AppContext& ctx)
{
    if (ctx.ui().message(QStringLiteral("Are you sure you want to revert to the saved company data?"),
                         store::MsgIcon::Question, store::MsgButtons::YesNo)
        != store::MsgAnswer::Yes)
        return false;
    return ReadCompany(ctx, ctx.Company);
}

}  // namespace ombrelta::setup
