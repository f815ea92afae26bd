#pragma once

#include <QString>
#include <Qt>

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

// The frame of a dialog that keeps its size: a title and a close box, no minimise or
// maximise buttons. Window managers show those unless the hints are customised.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace ombrelta::gui
