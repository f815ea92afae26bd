#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace ombrelta::testing {

// Runs a function on the window of type T once it is the active modal window, for as long as
// this object lives. A command that opens a window modally returns only once it is closed, and
// the long work before it lets events through (its progress), so a timer that fires once when
// the command starts would look too early and find nothing.
template <typename T>
class WhenModalShows {
public:
    explicit WhenModalShows(std::function<void(T&)> fn) : m_fn(std::move(fn))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_fn(*window);
            }
        });
        m_timer.start(1);
    }
    WhenModalShows(const WhenModalShows&) = delete;
    WhenModalShows& operator=(const WhenModalShows&) = delete;

private:
    std::function<void(T&)> m_fn;
    QTimer m_timer;
};

}  // namespace ombrelta::testing
