#pragma once

#include <functional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "store/AppContext.h"
#include "store/RuntimeError.h"

namespace ombrelta::calc::elements {

class PanelTables;

// What one command (an editor's change, a paste, a recalculation of all systems) has already
// told the user. A calculation that visits many items shows each message once, and the
// reference rows it found missing are logged and shown once, when the command ends.
class CommandNotices {
public:
    // True the first time the key is met in the running command; always true outside one.
    bool firstInCommand(const QString& key);
    // Notes a reference row that a lookup did not find; its factor counts as 0.
    void missingRow(store::AppContext& ctx, const QString& what, const QString& procedure);

    // While one item of the recalculation of flagged items is computed, what keeps its loads
    // from being computed gathers in problems, in plain words, instead of being told at once:
    // the recalculation tells every such item in one message when it ends. Nothing: told as
    // before.
    void gatherItemProblems(QStringList* problems) { m_itemProblems = problems; }
    // Adds the problem to the item being gathered for; false when none is.
    bool itemProblem(const QString& problem);

    void enter() { ++m_depth; }
    void leave(store::AppContext& ctx);
    bool inCommand() const { return m_depth > 0; }

private:
    void flush(store::AppContext& ctx);

    int m_depth = 0;
    QSet<QString> m_seen;
    QStringList m_missing;
    QString m_procedure;
    QStringList* m_itemProblems = nullptr;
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
