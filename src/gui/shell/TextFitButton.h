#pragma once

#include <QPushButton>

namespace ombrelta::gui {

// A push button that a crowded layout may make narrower than the style's usual button, down to
// `leastWidth`, but never narrower than its caption needs in its present font and style: a
// caption that changes ("Cust." to "Close") or a larger font widens the least width with it.
class TextFitButton : public QPushButton {
public:
    explicit TextFitButton(int leastWidth, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

private:
    int m_leastWidth;
};

}  // namespace ombrelta::gui
