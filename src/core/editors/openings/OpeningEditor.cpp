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

void OpeningEditor::rememberOpenedSize(const QSqlRecord& row, bool saved, const QString& width, const QString& height)
{
    m_opened.reset();
    if (saved)
        m_opened = OpenedSize{width, height, row.value(QStringLiteral("Width")), row.value(QStringLiteral("Height"))};
}

void OpeningEditor::popChangedSize(const QString& width, const QString& height)
{
    if (m_opened && m_opened->width == width && m_opened->height == height)
        return;
    popSize(width, height);
}

double OpeningEditor::widthFeet(const QString& text) const
{
    return m_opened && m_opened->width == text ? NumberOf(m_opened->widthFeet) : feetOf(text);
}

double OpeningEditor::heightFeet(const QString& text) const
{
    return m_opened && m_opened->height == text ? NumberOf(m_opened->heightFeet) : feetOf(text);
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
    // The item's own stored size gives way to the one asked for.
    std::vector<OpeningSize> openings = OpeningSizes(m_ctx, parent);
    for (OpeningSize& o : openings) {
        if (o.node == itemNumber())
            o = {o.node, widthFeet, heightFeet};
    }
    const QString tag = TextOf(host->value(QStringLiteral("Tag")));
    const bool wall = tag == QLatin1String("wall");
    const QString refusal = OpeningsFitRefusal(tag, NumberOf(host->value(wall ? QStringLiteral("Length") : QStringLiteral("Width"))),
                                               NumberOf(host->value(wall ? QStringLiteral("Height") : QStringLiteral("Length"))), openings);
    if (refusal.isEmpty())
        return false;
    refuse(refusal);
    return true;
}

}  // namespace ombrelta::editors::openings
