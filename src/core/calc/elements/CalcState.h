#pragma once

#include <functional>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "store/AppContext.h"
#include "store/RuntimeError.h"

namespace ombrelta::calc::elements {

class PanelTables;

// An item whose loads could not be computed, with what kept it from it in plain words.
struct FailedItem {
    int node = 0;
    QStringList problems;
    long error = 0;  // the run-time error number the error log records
};

// What one command (an editor's change, a paste, a recalculation of all systems) has already
// told the user. A calculation that visits many items shows each message once, and the
// reference rows it found missing are logged and shown once, when the command ends.
class CommandNotices {
public:
    // True the first time the key is met in the running command; always true outside one.
    bool firstInCommand(const QString& key);
    // Notes a reference row that a lookup did not find; its factor counts as 0.
    void missingRow(store::AppContext& ctx, const QString& what, const QString& procedure);

    // Adds what keeps an item's loads from being computed to the item being gathered for
    // (ItemProblems); false when none is.
    bool itemProblem(const QString& problem);

    // An item whose loads could not be computed outside the recalculation of flagged items (an
    // editor's change, a paste, a batch change): told with the others of the command in one
    // message when the command ends, and logged. While an item is merely opened, what was
    // already told about it, word for word, is not told again.
    void itemFailed(store::AppContext& ctx, const FailedItem& item);
    // Tells the items in one message and logs one line for each, under the procedure.
    void tellFailed(store::AppContext& ctx, const std::vector<FailedItem>& items, const QString& procedure);
    // The item's loads were computed: what was told about it no longer holds.
    void itemComputed(int node) { m_told.remove(node); }

    void enter() { ++m_depth; }
    void leave(store::AppContext& ctx);
    bool inCommand() const { return m_depth > 0; }
    void enterOpening() { ++m_opening; }
    void leaveOpening() { --m_opening; }

private:
    friend class ItemProblems;
    void flush(store::AppContext& ctx);

    int m_depth = 0;
    QSet<QString> m_seen;
    QStringList m_missing;
    QString m_procedure;
    QStringList* m_itemProblems = nullptr;
    std::vector<FailedItem> m_failed;
    // What was last told about each item that could not be computed, as its line reads, and
    // the items told in the running command.
    QHash<int, QString> m_told;
    QSet<int> m_toldInCommand;
    int m_opening = 0;
};

// The calculation state the element loads carry from call to call: the information panel's
// lookup tables, the construction weights of the window and skylight being calculated, the
// humidification step of the roll-up and the once-per-command notices.
struct CalcState {
    explicit CalcState(const PanelTables& panelTables) : tables(panelTables) {}

    const PanelTables& tables;
    // "light", "medium" or "heavy": read by the unshaded cooling-load-factor lookups.
    QString WindowConstWeight;
    QString SkylightConstWeight;
    // Brings a system's humidification heating load up to date from the air flows of its
    // infiltration item (key "n12" or "12"); the roll-up installs it, until then nothing.
    std::function<void(store::AppContext&, const QString& infKey)> CalcHumidification;
    CommandNotices notices;
    // The item whose multipliers the recalculation looked up just before its load, nothing
    // written since; -1 for none.
    int multipliersFresh = -1;
};

// What keeps one computation of an item from its figures (a reference row missing, an error
// trapped on the way, a floor off its charts) gathers here, in plain words, for as long as it
// lives, instead of being told at once. With passUp, the gatherer around it gets every problem
// too (an item's lookup inside its own calculation, an item inside the recalculation of flagged
// items); without, what is met stays here (an item computed on the way for another, such as a
// skylight's ceiling).
class ItemProblems {
public:
    ItemProblems(CalcState& state, bool passUp);
    ~ItemProblems();
    ItemProblems(const ItemProblems&) = delete;
    ItemProblems& operator=(const ItemProblems&) = delete;

    const QStringList& list() const { return m_problems; }
    bool empty() const { return m_problems.isEmpty(); }

private:
    CommandNotices& m_notices;
    QStringList m_problems;
    QStringList* m_outer;
    bool m_passUp;
};

// While an editor opens an item: what was already told about the item is not told again.
class OpeningItem {
public:
    explicit OpeningItem(CalcState& state);
    ~OpeningItem();
    OpeningItem(const OpeningItem&) = delete;
    OpeningItem& operator=(const OpeningItem&) = delete;

private:
    CalcState& m_state;
};

// One command: the outermost scope shows what was noted during it when it ends. Nested scopes
// join the one around them.
class CommandScope {
public:
    CommandScope(store::AppContext& ctx, CalcState& state) : m_ctx(ctx), m_state(state) { m_state.notices.enter(); }
    ~CommandScope() { m_state.notices.leave(m_ctx); }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    store::AppContext& m_ctx;
    CalcState& m_state;
};

// An exclamation box under the program's title, once per command.
void ShowOnce(store::AppContext& ctx, CalcState& state, const QString& text,
              store::MsgIcon icon = store::MsgIcon::Exclamation);

// Runs a procedure under the program's error trap, with a repeated error (same number,
// description and procedure) logged and shown once per command. True when it ran to its end.
bool TrapOnce(store::AppContext& ctx, CalcState& state, const QString& procedure, const std::function<void()>& fn);
// What TrapOnce does with an error the procedure raises, for a procedure that ends itself
// after it: logged and shown once per command, raised when DebugMode is on.
void ReportOnce(store::AppContext& ctx, CalcState& state, const QString& procedure, const store::RuntimeError& error);

// What a run-time error met while computing an item means for it, in the user's words.
QString PlainProblem(const store::RuntimeError& error);

// The run-time errors these calculations raise themselves.
store::RuntimeError NoCurrentRecord(const QString& what);
store::RuntimeError ItemNotFound(const QString& name);
store::RuntimeError SubscriptOutOfRange(const QString& what);
store::RuntimeError TypeMismatch(const QString& what);

}  // namespace ombrelta::calc::elements
