#pragma once

#include <QLabel>
#include <QString>

namespace ombrelta::gui {

// A one-line caption that carries a name the user typed: shown as plain text, never read as
// markup, and cut with an ellipsis at the width its layout gives it. It asks for no width of its
// own, so a long name neither widens the window nor pushes the controls beside it out of their
// place; text() is what shows, fullText() the whole caption.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_full;
};

}  // namespace ombrelta::gui
