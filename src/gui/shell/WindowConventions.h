#pragma once

#include <QString>

namespace ombrelta::gui {

// How the program's windows name and measure their controls.

// The object name of one member of a control array: "optSrch(0)", "fpDuct(12)".
inline QString ArrayName(const QString& name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Twips, the unit the windows were laid out in, as pixels at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;
inline int TwipsToPixels(double twips)
{
    return static_cast<int>(twips / kTwipsPerPixel + 0.5);
}

}  // namespace ombrelta::gui
