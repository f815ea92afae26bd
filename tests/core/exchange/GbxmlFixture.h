#pragma once

#include "job/TreeFixture.h"

#include <memory>
#include <vector>

#include <QSqlRecord>
#include <QTemporaryDir>

#include "calc/elements/ElementLoadServices.h"
#include "calc/rollup/Rollup.h"
#include "editors/job/CustomerEditor.h"
#include "exchange/GbxmlFiles.h"
#include "exchange/GbxmlImport.h"
#include "job/Jobs.h"
#include "job/TreeCommand.h"
#include "shell/JobCheck.h"
#include "store/Databases.h"

namespace ombrelta::testing {

// The delivered reference tables and weather cities, a defaults row whose design city is
// Chicago (-1.5 °F in winter), the element loads installed, a folder for the files to import
// and a fresh job.
struct GbxmlFixture : TreeFixture {
    calc::elements::ElementLoadServices* services = nullptr;
    std::unique_ptr<calc::elements::ElementLoadServices> owned;
    std::unique_ptr<editors::job::CustomerEditor> customer;
    QTemporaryDir dir;

    void SetUp() override
    {
        TreeFixture::SetUp();
        store::RebuildBindata(ctx);
        ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET BinState = 'Illinois', BinCity = 'Chicago', BinWinter = -1.5, "
                                           "BinSummer = 89, idesignwin = 70, idesignsum = 75, humidity = '50%', shadekey = 1, "
                                           "shadedd = 'None|Average Ground|None|None|None', shadeamt = 0"));
        owned = std::make_unique<calc::elements::ElementLoadServices>(ctx);
        owned->LoadTables();
        services = owned.get();
        ctx.setLoadServices(services);
        ctx.CurrentDesignHour = 15;
        // The customer editor opens on the new job's design conditions, as in the main window.
        customer = std::make_unique<editors::job::CustomerEditor>(ctx);
        shell.onNodeClick = [this](const QString& key) {
            if (key == store::customerKey()) {
                customer->Form_Load();
                customer->LoadNode(key);
            }
        };
    }
    void TearDown() override { ctx.setLoadServices(nullptr); }

    // Imports the text as a file and works out the loads, as the next calculation does. The job
    // of an earlier import goes without the question.
    exchange::ImportOutcome importText(const QString& text, const QString& name = QStringLiteral("model.xml"))
    {
        store::TakeWorkingJobBaseline(ctx, QString());
        exchange::ImportOutcome out = exchange::ImportGbxml(ctx, writeFile(dir, name, text));
        if (out.imported)
            computeImported();
        return out;
    }
    // Works out the loads of the job just imported, as the next calculation does, and runs the
    // check the Reports command runs first: whatever file the tests import, the job it makes
    // lacks nothing a designer must add but the blower's air flow, the chosen equipment's, which
    // a building model does not hold (not checked here). A test of a file's own fault names
    // what the check lists for it in `checkLists`.
    void computeImported()
    {
        EXPECT_TRUE(calc::rollup::RollUpAllSystems(ctx)) << ui.lastText().toStdString();
        QStringList listed;
        QStringList missing;
        for (const shell::CheckedItem& item : shell::CheckWorkingJob(ctx, false, {})) {
            listed << item.text();
            missing << item.missing;
        }
        EXPECT_EQ(missing, checkLists) << "the job check lists:\n" << listed.join(QLatin1Char('\n')).toStdString();
    }
    QStringList checkLists;
    std::vector<QSqlRecord> itemRows(const char* tag)
    {
        return ctx.DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' AND Tag = ? ORDER BY Node"),
                                      {QString::fromLatin1(tag)});
    }
};

}  // namespace ombrelta::testing
