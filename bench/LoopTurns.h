#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include <QAbstractEventDispatcher>
#include <QObject>

namespace ombrelta::bench {

// The longest time the windows stand dead while a step runs: the longest time between two turns
// of the event loop. A turn is seen through the event dispatcher, as it wakes or is about to
// wait, so that the work's own turns (a progress window letting the windows repaint) count as
// well as the program's loop. The benchmarks that measure dead windows share it, so that their
// figures compare.
class LoopTurns {
public:
    using Clock = std::chrono::steady_clock;

    // `atTurn`, when given, is called at every turn while a step runs, with the time since the
    // turn before (ms).
    explicit LoopTurns(std::function<void(double gap)> atTurn = {}) : m_atTurn(std::move(atTurn))
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        m_woke = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { turn(); });
        m_waits = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { turn(); });
    }
    ~LoopTurns()
    {
        QObject::disconnect(m_woke);
        QObject::disconnect(m_waits);
    }
    LoopTurns(const LoopTurns&) = delete;
    LoopTurns& operator=(const LoopTurns&) = delete;

    void begin()
    {
        m_running = true;
        m_longest = 0;
        m_last = Clock::now();
    }
    // The longest time between two turns since begin(), the time up to now counted as one.
    double end()
    {
        if (!m_running)
            return 0;
        turn();
        m_running = false;
        return m_longest;
    }
    bool running() const { return m_running; }

private:
    void turn()
    {
        if (!m_running)
            return;
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - m_last).count();
        m_longest = std::max(m_longest, gap);
        m_last = now;
        if (m_atTurn)
            m_atTurn(gap);
    }

    std::function<void(double)> m_atTurn;
    QMetaObject::Connection m_woke;
    QMetaObject::Connection m_waits;
    bool m_running = false;
    double m_longest = 0;
    Clock::time_point m_last;
};

}  // namespace ombrelta::bench
