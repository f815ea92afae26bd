#include "setup/SetupEditor.h"

#include <QSqlRecord>

#include "setup/CompanyData.h"
#include "job/OptionRows.h"
#include "store/Helpers.h"

namespace ombrelta::setup {

namespace {

std::size_t at(SetupSwitch which)
{
    return static_cast<std::size_t>(which);
}

}  // namespace

SetupEditor::SetupEditor(store::AppContext& ctx) : cities(ctx), names(ctx), schedule(ctx), m_ctx(ctx)
{
    checks[at(SetupSwitch::AutoPeak)] = true;
    checks[at(SetupSwitch::RoomSet)] = true;
}

void SetupEditor::Form_Load()
{
    const store::Database& db = m_ctx.DbSettings;
    LoadCompany(m_ctx);

    if (const std::optional<OptionRow> row = FindOption(db, SetupForm(), QStringLiteral("BaseBoardBTU"))) {
        defaults.baseBoard = store::TextOf(row->value1);
        if (const std::optional<qint16> entry = BaseBoardEntry(defaults.baseBoard))
            m_ctx.NumericSettings[0] = *entry;
    }

    // The first row of each direction, in index order.
    const std::vector<QSqlRecord> prefixes = db.records(
        QStringLiteral("SELECT \"Index\", value1 FROM settings WHERE Form=? AND Option=? ORDER BY \"Index\", rowid"),
        {SetupForm(), QStringLiteral("Wallnames")});
    for (int n = 0; n < 8; ++n) {
        for (const QSqlRecord& r : prefixes) {
            if (store::TextOf(r.value(0)) == QString::number(n)) {
                defaults.wallPrefixes[static_cast<std::size_t>(n)] = store::TextOf(r.value(1));
                break;
            }
        }
    }

    for (SetupSwitch which : {SetupSwitch::WinterHumidLoad, SetupSwitch::TabletDrag, SetupSwitch::OctoberFlag,
                              SetupSwitch::AutoPeak}) {
        if (const std::optional<OptionRow> row = FindOption(db, SetupForm(), SwitchKey(which))) {
            const bool on = SwitchOnAtLoad(which, row->value1);
            checks[at(which)] = on;
            SwitchCopy(m_ctx, which) = on;
        }
    }

    // Rows the setup editor owns: added switched on when missing.
    auto ownedSwitch = [&](SetupSwitch which) {
        const std::optional<OptionRow> row = FindOption(db, SetupForm(), SwitchKey(which));
        const bool on = row ? SwitchOnAtLoad(which, row->value1) : true;
        if (!row)
            AddOption(db, SetupForm(), SwitchKey(which), QStringLiteral("1"));
        checks[at(which)] = on;
        SwitchCopy(m_ctx, which) = on;
    };
    ownedSwitch(SetupSwitch::RoomSet);
    LoadDuctSettings(m_ctx, duct);
    ownedSwitch(SetupSwitch::WindowSize);

    if (const std::optional<QSqlRecord> row =
            db.firstRecord(QStringLiteral("SELECT * FROM defaults ORDER BY rowid LIMIT 1")))
        DefaultsToControls(*row, defaults);

    if (const std::optional<OptionRow> row = FindOption(db, SetupForm(), QStringLiteral("defaultmeasure"))) {
        const QString unit = store::TextOf(row->value1);
        if (unit == QLatin1String("1"))
            defaults.measure = 1;
        else if (unit == QLatin1String("0"))
            defaults.measure = 0;
    }

    cities.fillStates();
    names.optName_Click(0);
}

bool SetupEditor::saveDefaults()
{
    if (!SaveDefaults(m_ctx, defaults))
        return false;
    m_savedDefaults = defaults;
    return true;
}

bool SetupEditor::QueryExit()
{
    const bool company = CompanyUnsaved(m_ctx);
    const bool defaultsToo = defaultsUnsaved();
    if (!company && !defaultsToo)
        return true;
    const QString what = company && defaultsToo ? QStringLiteral("the company information and the defaults")
                         : company             ? QStringLiteral("the company information")
                                               : QStringLiteral("the defaults");
    const store::MsgAnswer answer =
        m_ctx.ui().message(QStringLiteral("Setup holds changes to ") + what
                               + QStringLiteral(" that are not saved. Do you want to save them?"),
                           store::MsgIcon::Question, store::MsgButtons::YesNoCancel);
    if (answer == store::MsgAnswer::No)
        return true;
    if (answer != store::MsgAnswer::Yes)
        return false;
    if (company && !WriteCompany(m_ctx))
        return false;
    return !defaultsToo || saveDefaults();
}

void SetupEditor::checkClicked(SetupSwitch which, bool checked)
{
    checks[at(which)] = checked;
    WriteSwitch(m_ctx, which, checked);
}

}  // namespace ombrelta::setup
