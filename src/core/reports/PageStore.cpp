#include "reports/PageStore.h"

#include <algorithm>

namespace ombrelta::reports {

PageStore::PageStore(const ReportDocument& document) : title(document.title)
{
    for (const PlacedPage& page : document.pages)
        add(page);
}

quint32 PageStore::text(const QString& value)
{
    const auto found = m_textIndex.constFind(value);
    if (found != m_textIndex.constEnd())
        return *found;
    const auto index = static_cast<quint32>(m_texts.size());
    m_texts.push_back(value);
    m_textIndex.insert(value, index);
    return index;
}

template <typename Style>
quint32 PageStore::styleOf(std::vector<Style>& styles, const Style& style)
{
    // A report has a handful of styles: the last one used is the likeliest.
    for (std::size_t i = styles.size(); i-- > 0;) {
        if (styles[i] == style)
            return static_cast<quint32>(i);
    }
    styles.push_back(style);
    return static_cast<quint32>(styles.size() - 1);
}

void PageStore::add(const PlacedPage& page)
{
    m_pages.push_back({m_labels.size(), m_lines.size()});
    for (const ReportLabel& l : page.labels) {
        m_labels.push_back({l.left, l.top, l.width, l.height, l.row, text(l.caption), text(l.name),
                            styleOf(m_labelStyles, LabelLook{l.font, l.align, l.foreColor, l.backColor})});
    }
    for (const ReportLine& l : page.lines) {
        m_lines.push_back({l.x1, l.y1, l.x2, l.y2, l.row, text(l.name),
                           styleOf(m_lineStyles, LineLook{l.color, l.style, l.weight})});
    }
}

PlacedPage PageStore::page(int index) const
{
    PlacedPage out;
    const auto at = static_cast<std::size_t>(index);
    const Page& p = m_pages.at(at);
    const std::size_t labelEnd = at + 1 < m_pages.size() ? m_pages[at + 1].firstLabel : m_labels.size();
    const std::size_t lineEnd = at + 1 < m_pages.size() ? m_pages[at + 1].firstLine : m_lines.size();
    out.labels.reserve(labelEnd - p.firstLabel);
    for (std::size_t i = p.firstLabel; i < labelEnd; ++i) {
        const Label& l = m_labels[i];
        const LabelLook& style = m_labelStyles[l.style];
        ReportLabel label;
        label.name = m_texts[l.name];
        label.left = l.left;
        label.top = l.top;
        label.width = l.width;
        label.height = l.height;
        label.caption = m_texts[l.caption];
        label.font = style.font;
        label.align = style.align;
        label.foreColor = style.foreColor;
        label.backColor = style.backColor;
        label.row = l.row;
        out.labels.push_back(std::move(label));
    }
    out.lines.reserve(lineEnd - p.firstLine);
    for (std::size_t i = p.firstLine; i < lineEnd; ++i) {
        const Line& l = m_lines[i];
        const LineLook& style = m_lineStyles[l.style];
        ReportLine line;
        line.name = m_texts[l.name];
        line.x1 = l.x1;
        line.y1 = l.y1;
        line.x2 = l.x2;
        line.y2 = l.y2;
        line.color = style.color;
        line.style = style.style;
        line.weight = style.weight;
        line.row = l.row;
        out.lines.push_back(std::move(line));
    }
    return out;
}

ReportDocument PageStore::document() const
{
    ReportDocument out;
    out.title = title;
    out.pages.reserve(m_pages.size());
    for (int i = 0; i < size(); ++i)
        out.pages.push_back(page(i));
    return out;
}

}  // namespace ombrelta::reports
