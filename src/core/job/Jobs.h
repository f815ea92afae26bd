#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "store/AppContext.h"
#include "store/Progress.h"

namespace ombrelta::store {

// The five tables that make up a job, in the order a job is copied.
const QStringList& jobTables();

// Builds the job tree: the fixed items "1. Customer Information" and "Setup", then either the
// working job left behind by an abnormal end (after asking whether to resume it) or a fresh
// job with the building root and one system. Called with LoadingFlag set. False when it failed
// (logged as "MakeTree()" unless DebugMode is on); the tree and the job are then as before.
bool MakeTree(AppContext& ctx);

// The New command: after confirmation, discards the working job, builds a fresh one, reloads
// the item editors empty and opens the customer information item. Errors reach the caller,
// with the working job as it was.
void NewJob(AppContext& ctx);

// The question New asks before it gives up the working job; true when the user goes on.
bool ConfirmNewJob(AppContext& ctx);

// What New does once confirmed: discards the working job and builds a fresh one, then runs
// `fill` on it, all in one transaction; reloads the item editors empty and opens the customer
// information item. An error of `fill` reaches the caller with the working job, its tree, its
// unchanged state, the customer editor's design values (AppContext::Customer) and the
// required-entry lock as they were; so does a fresh job that could not be built (logged), which
// gives false.
// `progress`, when given, is told between storing the filled job and showing it: both take a
// while for a job of thousands of items. The step cannot be stopped: the new job stands.
bool StartNewJob(AppContext& ctx, const std::function<void()>& fill = {}, Progress* progress = nullptr);

// Makes the saved job the working job and rebuilds the tree from its rows; "working" resumes
// the working job as it stands, and the job number box then shows the number its customer
// row was saved with, or nothing (never the reserved name). A job number without rows is
// refused with a message and changes nothing; so does a copy that fails (logged as
// "LoadJob()" unless DebugMode is on). Items whose parent row is missing (lost in a repair of
// the job file) are given one back (GiveLostParentsBack) and told in one message; such a job
// counts as changed. Rows without a whole item number or on a loop of parents are reported
// and left out of the tree. True when loaded. A big job's open shows its progress (rows
// copied, items placed, the rows read back) and cannot be stopped.
bool LoadJob(AppContext& ctx, const QString& job, Progress* progress = nullptr);

// Whether saved jobs may be written. A job file kept read-only is worked on in a copy in
// memory, and nothing of it is to look saved, deleted or copied: false then, after one
// message that says what cannot be done (`refused`, as "The job cannot be saved") and why.
bool JobFileWritable(AppContext& ctx, const QString& refused);

// The one judge of a number given to the job number box, whichever way it comes (the box
// left, the customer editor's save, the consultant file, the job's save, the exit's save): the
// number is the text without the blanks around it, which no list of saved jobs would tell apart
// ("B7" and " B7" are one job; blanks alone name none). It is refused when it holds an
// apostrophe or a double quote, or is the working job's reserved name ("working" in any letter
// case, " working " too). A refused number never becomes the job's: `show` puts the number the
// box held (CustomerBoxes::jobNumberTaken) back into the box, then the refusal is told once
// ("Job Number cannot contain this symbol: ...", naming the first such symbol, or the reserved
// name's message). A number taken becomes jobNumberTaken and is given to `show` when the box
// holds it with blanks. Returns the number taken, or nothing when refused.
std::optional<QString> JudgeJobNumber(AppContext& ctx, const QString& typed,
                                      const std::function<void(const QString& shown)>& show);

// The Save command: copies the working job under the number in the job number box, after
// asking before it replaces a saved job. Refuses an empty number, and anything while the job
// file is read-only (JobFileWritable). A number JudgeJobNumber refuses ("working" included) is
// refused as the customer editor refuses it: the box given back the number it held and the
// focus, the message, nothing saved. The earlier rows of that number are
// replaced only when the whole copy succeeds. True when saved. A big job's save shows its
// progress (rows copied, rows read back) after the questions, and cannot be stopped.
bool SaveJob(AppContext& ctx, Progress* progress = nullptr);

// The rows of job `job` in the five job tables.
int JobRowCount(AppContext& ctx, const QString& job);

// Copies every row of job `from` in the five tables to job `to`, every column included, in one
// transaction. Deletes nothing: the caller clears `to` first. Errors reach the caller.
// `copied`, when given, hears the rows of each table as they are copied.
void CopyJob(AppContext& ctx, const QString& from, const QString& to, const std::function<void(int)>& copied = {});

// Takes the working job as it now stands as its unchanged state; savedAs names its saved copy
// (empty for a job never saved). Saving, opening and starting afresh take it themselves.
// `tick`, when given, hears the rows read now and then while a big job is read, so that a
// progress window can follow them; nothing when the rows need no reading.
void TakeWorkingJobBaseline(AppContext& ctx, const QString& savedAs, const std::function<void(int)>& tick = {});

// Whether the working job holds anything that giving it up would lose: it differs from the
// state taken when it was last saved, opened or started afresh, or its saved copy has gone,
// or it was resumed after an abnormal end. Which items are shown expanded does not count,
// and an empty box reads like a box never filled.
// `progress`, when given, follows the rows read when they must all be read again.
bool WorkingJobChanged(AppContext& ctx, Progress* progress = nullptr);

// Runs `look` (an editor opening its item) so that what it writes of its own does not count
// as a change: when the working job was unchanged before, it is taken as unchanged after. Only
// the rows it wrote are read back (the engine reports every row written), so a look at one
// item of a job of thousands does not read the whole job.
void KeepUnchangedThrough(AppContext& ctx, const std::function<void()>& look);

// Saves the item editor in front: the customer editor always, another item editor only while
// the tree still holds its item. Nothing while LoadingFlag is set.
void SaveActiveForm(AppContext& ctx);

// Tells whether the working job's rows differ from what they were when take() looked: a row of
// any job table written with other values, added or removed counts; which items are shown
// expanded does not, nor a row written again with the values it held. Cheap to ask often: the
// rows are read again only after the job file was written to, and then only the rows written.
// While a unit of work is open on the job file, what it has written may yet be undone: the
// answer stays what it was until the unit is over.
class WorkingJobWatch {
public:
    explicit WorkingJobWatch(AppContext& ctx) : m_ctx(ctx) {}

    void take();
    bool changed();

private:
    AppContext& m_ctx;
    quint64 m_opening = 0;
    qint64 m_changes = -1;
    QStringList m_rows;
    bool m_changed = false;
};

}  // namespace ombrelta::store
