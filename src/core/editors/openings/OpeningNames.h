#pragma once

#include <QString>
#include <QVariant>

#include "store/Helpers.h"

namespace ombrelta::editors::openings {

// The name with the size as its suffix: the text before its first "-" (all of it when there
// is none), then "-", the width text, "x" and the height text, both as the boxes show them.
QString SizedName(const QString& name, const QString& width, const QString& height);

// A length stored in feet as the size boxes show it in the job's unit.
QString LengthText(const QVariant& feet, store::MeasureUnit unit);

}  // namespace ombrelta::editors::openings
