#pragma once

#include <QString>

namespace ombrelta::store {

// How long work tells how far it has come and hears whether the person at the screen stopped
// it, as the questions go through UserInterface: the windows answer with a progress dialog,
// batch runs and tests with nothing. The work asks at points where stopping is safe.
class Progress {
public:
    virtual ~Progress() = default;

    // A step begins: what is being done, as the dialog says it, and how many parts it has.
    virtual void begin(const QString& what, int parts) = 0;
    // `done` parts of the step are done. False once the user asked to stop: a step that can
    // be undone then ends, leaving everything as it was before it began.
    virtual bool advance(int done) = 0;
    // The step is over, done or stopped.
    virtual void end() = 0;
};

// A step of work for one scope: begun when made, ended however the scope ends. Without a
// progress (nullptr) every call does nothing and nothing is ever stopped.
class ProgressStep {
public:
    ProgressStep(Progress* progress, const QString& what, int parts) : m_progress(progress)
    {
        if (m_progress)
            m_progress->begin(what, parts);
    }
    ~ProgressStep()
    {
        if (m_progress)
            m_progress->end();
    }
    ProgressStep(const ProgressStep&) = delete;
    ProgressStep& operator=(const ProgressStep&) = delete;

    // False once the user asked to stop.
    bool advance(int done) { return !m_progress || m_progress->advance(done); }

private:
    Progress* m_progress;
};

// Raised by work the user stopped, past every error trap, up to the caller that began it: each
// unit of work it leaves rolls back, and the caller leaves everything as it was before.
struct Stopped {};

}  // namespace ombrelta::store
