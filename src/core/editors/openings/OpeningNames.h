#pragma once

#include <QString>
#include <QVariant>

#include "store/Helpers.h"

namespace ombrelta::editors::openings {

// The name with the size as its suffix: "-", the width text, "x" and the height text, both as
// the boxes show them. A size suffix the name already ends in (one an earlier size naming gave
// it: "-" and two box texts, either of them empty, around an "x") is replaced; the rest of the
// name is kept whole, its own dashes too, so a name typed or imported ("S-100-E-W-415-D-1") is
// never cut.
QString SizedName(const QString& name, const QString& width, const QString& height);

// The name with the size after it, whatever the name ends in: an imported item's name is the
// file's, kept whole even where it ends in something that reads as a size.
QString WithSize(const QString& name, const QString& width, const QString& height);

// A length stored in feet as the size boxes show it in the job's unit.
QString LengthText(const QVariant& feet, store::MeasureUnit unit);

}  // namespace ombrelta::editors::openings
