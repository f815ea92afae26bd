#include "shell/ScreenFit.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ombrelta::gui {

namespace {

// What the window system puts around the window; nothing before the window is made.
QMargins frameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Fits its window when it shows and when its frame changes after that.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("ScreenKeeper"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_window) {
                // The window system's window exists now; it shows once the widget has handled
                // its own show (a dialog takes its place over its parent then), and its
                // exposure tells when the frame is there.
                if (QWindow* handle = m_window->windowHandle(); handle && handle != m_handle) {
                    m_handle = handle;
                    handle->installEventFilter(this);
                }
            } else if (watched == m_handle) {
                fit();
            }
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            // Only once the window is in its place: a dialog sizes itself while it shows, before
            // it takes its place over its parent, which a fit then would keep it from.
            if (m_placed && frameMargins(m_window) != m_margins)
                fit();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        m_placed = true;
        m_margins = frameMargins(m_window);
        FitOnScreen(m_window);
    }

    QWidget* m_window;
    QWindow* m_handle = nullptr;
    // The margins the window was last fitted with, once it has shown.
    QMargins m_margins;
    bool m_placed = false;
};

}  // namespace

QRect FitInto(const QRect& frame, const QRect& available)
{
    const QSize size = frame.size().boundedTo(available.size());
    const int left = std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

void FitOnScreen(QWidget* window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QMargins margins = frameMargins(window);
    const QRect inside = window->geometry();
    const QRect frame = inside.marginsAdded(margins);
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect fitted = FitInto(frame, available);
    if (fitted == frame)
        return;
    // The inside's place and size: a top-level window's own frame may not be known to it yet.
    // A window that cannot be made as small as the room keeps its least size, its top left
    // corner in the room.
    window->setGeometry(fitted.marginsRemoved(margins));
}

void KeepOnScreen(QWidget* window)
{
    if (!window->findChild<ScreenKeeper*>(QStringLiteral("ScreenKeeper"), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window);
}

}  // namespace ombrelta::gui
