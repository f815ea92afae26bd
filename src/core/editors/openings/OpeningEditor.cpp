#include "editors/openings/OpeningEditor.h"

#include <QSqlRecord>

#include "editors/openings/OpeningNames.h"
#include "store/Helpers.h"
#include "job/TreeQueries.h"

namespace ombrelta::editors::openings {

using namespace ombrelta::store;

OpeningEditor::OpeningEditor(AppContext& ctx, const QString& windowName)
    : EditorFrame(ctx, windowName), m_sizePresets(ctx, windowName, QStringLiteral("sizebuttons"))
{
}

QString OpeningEditor::lengthText(const QVariant& feet) const
{
    return LengthText(feet, m_ctx.Customer.unit);
}

double OpeningEditor::feetOf(const QString& text) const
{
    return ToFeet(Val(text), m_ctx.Customer.unit);
}

void OpeningEditor::setValid(bool valid)
{
    m_valid = valid;
    if (showValid)
        showValid(valid);
}

bool OpeningEditor::checkSized(const QString& width, const QString& height, const QString& typeKey)
{
    const bool valid = Val(width) > 0 && Val(height) > 0 && !typeKey.isEmpty();
    setValid(valid);
    return valid;
}

void OpeningEditor::popSize(const QString& width, const QString& height)
{
    if (!m_ctx.SettingWindowSize)
        return;
    cmbName_Change(SizedName(cmbName(), width, height));
}

void OpeningEditor::saveAndRecalc()
{
    if (m_ctx.LoadingFlag || m_ctx.EditorBusyFlag)
        return;
    SaveNode();
    recalc();
}

void OpeningEditor::recalc()
{
    if (!hasItem())
        return;
    m_ctx.loads().CalcElementLoad(txtID());
    showResults();
}

bool OpeningEditor::refusedOversize(double widthFeet, double heightFeet)
{
    if (m_ctx.LoadingFlag || m_ctx.EditorBusyFlag || !hasItem())
        return false;
    const std::optional<QSqlRecord> item = ReadNodeRow(m_ctx, itemNumber());
    if (!item || item->value(QStringLiteral("Parent")).isNull())
        return false;
    const int parent = static_cast<int>(NumberOf(item->value(QStringLiteral("Parent"))));
    const std::optional<QSqlRecord> host = ReadNodeRow(m_ctx, parent);
    if (!host)
        return false;
    const double area = OpeningHostArea(*host);
    // The item's own stored size gives way to the one asked for.
    const double own = NumberOf(item->value(QStringLiteral("Width"))) * NumberOf(item->value(QStringLiteral("Height")));
    const double total = SumOpeningArea(m_ctx, QString::number(parent)) - own + widthFeet * heightFeet;
    if (!OpeningsExceedHost(total, area))
        return false;
    const bool wall = TextOf(host->value(QStringLiteral("Tag"))) == QLatin1String("wall");
    refuse(wall ? QStringLiteral("The windows and doors of this wall would add up to %1 sq ft, more than the wall's gross area "
                                 "of %2 sq ft.")
                      .arg(NumberText(RoundTo(total, 2)), NumberText(RoundTo(area, 2)))
                : QStringLiteral("The skylights of this ceiling would add up to %1 sq ft, more than the ceiling's area of %2 sq ft.")
                      .arg(NumberText(RoundTo(total, 2)), NumberText(RoundTo(area, 2))));
    return true;
}

}  // namespace ombrelta::editors::openings
