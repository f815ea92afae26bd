#include "calc/rollup/TreeIndex.h"

#include "store/Helpers.h"

namespace ombrelta::calc::rollup {

void readIdentity(const QSqlQuery& q, ItemIdentity& item)
{
    item.node = q.value(0).toInt();
    item.parent.reset();
    if (!q.value(1).isNull())
        item.parent = q.value(1).toInt();
    // Tags are the program's own words; the stored letter case does not matter.
    item.tag = store::TextOf(q.value(2)).toLower();
    item.name = store::TextOf(q.value(3));
}

std::optional<int> TreeIndex::indexOf(qint32 node) const
{
    const auto it = m_index.constFind(node);
    if (it == m_index.constEnd())
        return std::nullopt;
    return *it;
}

const std::vector<int>& TreeIndex::children(qint32 node) const
{
    static const std::vector<int> none;
    const auto it = m_children.constFind(node);
    return it == m_children.constEnd() ? none : *it;
}

}  // namespace ombrelta::calc::rollup
