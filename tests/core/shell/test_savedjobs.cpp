/*
 * Checks searching and deleting saved jobs against a database opened afresh for each test. The
 * fixture fills five tables that share a job column, and the tests then call SearchJobs and
 * DeleteJob on that same connection. Search results are reduced to a comma-joined list of job
 * names, so one comparison covers both the matches and their order. Deletes are judged by counting
 * the rows left in each table.
 */
#include <gtest/gtest.h>

#include "support/QtGTest.h"

#include "shell/SavedJobs.h"
#include "store/AppContext.h"
#include "store/RowFiles.h"
#include "support/TestDataFolder.h"

using namespace ombrelta::shell;
using namespace ombrelta::store;
using ombrelta::testing::TestDataFolder;

namespace {

const char* const kJobTables[] = {"Custdata", "IVDAreas", "IVDSettings", "Nodes", "IntLoads"};

class SavedJobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must be in place before the context opens. If opening fails, the ASSERT ends
        // SetUp and the test body doesn't run.
        m_folder.install();
        ASSERT_TRUE(m_folder.open(m_ctx));
        // The first line names the columns, tabs separate the fields and \N loads a Null. The
        // mixed case, quotes, % and _ are there for the search cases.
        LoadRows(m_ctx.DbLoadData, QStringLiteral("Custdata"),
                 QStringLiteral("job\tName\tsalesconsultant\n"
                                "working\tWorking Customer\tann\n"
                                "J1\tO'Brien Heating\tann\n"
                                "J2\tSmith \"Big\" Co\tBob\n"
                                "J3\t100% Air_Co\t\\N\n"
                                "j4\tsmithson\tbobby\n"
                                "J5\t\\N\tCarl\n"
                                "O'7\tQuote Job\tDan\n"));
        for (const char* table : kJobTables) {
            // Custdata already has its rows; adding working, J1 and J2 again would upset the
            // counts of exactly 1 expected below.
            if (qstrcmp(table, "Custdata") == 0)
                continue;
            for (const char* job : {"working", "J1", "J2"})
                m_ctx.DbLoadData.exec(QStringLiteral("INSERT INTO %1 (job) VALUES (?)").arg(QLatin1String(table)), {QLatin1String(job)});
        }
    }

    QString jobs(JobSearchField field, const QString& text)
    {
        QStringList found;
        for (const SavedJob& job : SearchJobs(m_ctx.DbLoadData, field, text))
            found << job.job;
        // No match gives an empty string, which is how the case table writes an empty result.
        return found.join(QLatin1Char(','));
    }

    int rowsOf(const char* table, const QString& job)
    {
        // A table name can't be a bound parameter, so it is put into the text; the job is bound,
        // so O'7 needs no escaping.
        return m_ctx.DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE job = ?").arg(QLatin1String(table)), {job}).toInt();
    }

    // Declared before the context so that it is destroyed after it.
    TestDataFolder m_folder;
    AppContext m_ctx;
};

}  // namespace

TEST_F(SavedJobsTest, SearchFindsTheTextAnywhereWithoutRegardToCase)
{
    struct Case {
        JobSearchField field;
        const char* text;
        const char* jobs;
    };
    const Case cases[] = {
        // Empty text: every saved job in the order of the field, a Null first.
        {JobSearchField::Customer, "", "J5,J3,J1,O'7,J2,j4"},
        {JobSearchField::Job, "", "J1,J2,J3,j4,J5,O'7"},
        {JobSearchField::Consultant, "", "J3,J1,J2,j4,J5,O'7"},
        {JobSearchField::Customer, "SMITH", "J2,j4"},
        {JobSearchField::Customer, "ith", "J2,j4"},
        {JobSearchField::Customer, "co", "J3,J2"},
        // Quotes and SQL pattern characters are found as typed.
        {JobSearchField::Customer, "'", "J1"},
        {JobSearchField::Customer, "\"", "J2"},
        {JobSearchField::Customer, "%", "J3"},
        {JobSearchField::Customer, "_", "J3"},
        {JobSearchField::Customer, "' OR 1=1 --", ""},
        {JobSearchField::Job, "'", "O'7"},
        // The wildcards users know.
        {JobSearchField::Customer, "sm*on", "j4"},
        {JobSearchField::Customer, "O?Brien", "J1"},
        // The working job is never listed.
        {JobSearchField::Customer, "Working", ""},
        {JobSearchField::Job, "work", ""},
        {JobSearchField::Consultant, "B", "J2,j4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(static_cast<int>(c.field)).arg(QLatin1String(c.text)));
        EXPECT_EQ(jobs(c.field, QLatin1String(c.text)), QLatin1String(c.jobs));
    }
}

TEST_F(SavedJobsTest, SearchListsNamesJobsAndConsultants)
{
    const std::vector<SavedJob> found = SearchJobs(m_ctx.DbLoadData, JobSearchField::Job, QStringLiteral("J3"));
    // Fatal, because found[0] must not be read from an empty result.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].customer, QStringLiteral("100% Air_Co"));
    EXPECT_EQ(found[0].job, QStringLiteral("J3"));
    // J3 has a Null consultant. QString compares null and empty as equal, so either would pass.
    EXPECT_EQ(found[0].consultant, QString());
}

TEST_F(SavedJobsTest, DeleteRemovesTheJobFromAllFiveTablesAndNothingElse)
{
    ASSERT_TRUE(DeleteJob(m_ctx.DbLoadData, QStringLiteral("J1")));
    for (const char* table : kJobTables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rowsOf(table, QStringLiteral("J1")), 0);
        EXPECT_EQ(rowsOf(table, QStringLiteral("working")), 1);
        EXPECT_EQ(rowsOf(table, QStringLiteral("J2")), 1);
    }
    // O'7 has a row in Custdata only, so a delete succeeds even when the other four tables hold
    // nothing for the job.
    EXPECT_TRUE(DeleteJob(m_ctx.DbLoadData, QStringLiteral("O'7")));
    EXPECT_EQ(jobs(JobSearchField::Job, QString()), QStringLiteral("J2,J3,j4,J5"));
}

TEST_F(SavedJobsTest, TheWorkingJobIsNeverDeleted)
{
    // The stored name is lower case, so the refusal must ignore case.
    EXPECT_FALSE(DeleteJob(m_ctx.DbLoadData, QStringLiteral("WORKING")));
    EXPECT_FALSE(DeleteJob(m_ctx.DbLoadData, QString()));
    for (const char* table : kJobTables)
        EXPECT_EQ(rowsOf(table, QStringLiteral("working")), 1) << table;
}

TEST_F(SavedJobsTest, FailedDeleteLeavesEveryTableAsItWas)
{
    // The trigger fires per row and J2 has one in Nodes, so that delete fails. ABORT undoes only
    // the failing statement; rows already deleted from other tables come back only if DeleteJob
    // rolls back.
    m_ctx.DbLoadData.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Nodes BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    EXPECT_THROW(DeleteJob(m_ctx.DbLoadData, QStringLiteral("J2")), RuntimeError);
    for (const char* table : kJobTables)
        EXPECT_EQ(rowsOf(table, QStringLiteral("J2")), 1) << table;
}
