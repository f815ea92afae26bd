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

template <typename Shape>
quint32 PageStore::shapeOf(std::vector<Shape>& shapes, std::unordered_map<Shape, quint32, ShapeHash>& index, const Shape& shape)
{
    const auto [it, added] = index.emplace(shape, static_cast<quint32>(shapes.size()));
    if (added)
        shapes.push_back(shape);
    return it->second;
}

namespace {

void putNumber(QByteArray& out, quint64 value)
{
    while (value >= 0x80) {
        out.append(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(static_cast<char>(value));
}

// A difference, small either side of 0, as a small number.
void putDifference(QByteArray& out, qint64 from, qint64 to)
{
    const qint64 d = to - from;
    putNumber(out, (static_cast<quint64>(d) << 1) ^ static_cast<quint64>(d >> 63));
}

quint64 takeNumber(const char*& at)
{
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<quint64>(byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
    }
}

qint64 takeDifference(const char*& at, qint64 from)
{
    const quint64 z = takeNumber(at);
    return from + static_cast<qint64>((z >> 1) ^ (~(z & 1) + 1));
}

}  // namespace

void PageStore::add(const PlacedPage& page)
{
    Page packed;
    packed.labels = static_cast<qint32>(page.labels.size());
    packed.lines = static_cast<qint32>(page.lines.size());
    QByteArray& out = packed.packed;
    out.reserve(static_cast<qsizetype>(8 * (page.labels.size() + page.lines.size())));
    qint64 top = 0;
    qint64 row = 0;
    for (const ReportLabel& l : page.labels) {
        const LabelShape shape{l.left, l.width, l.height, text(l.name),
                               styleOf(m_labelStyles, LabelLook{l.font, l.align, l.foreColor, l.backColor})};
        putNumber(out, shapeOf(m_labelShapes, m_labelShapeIndex, shape));
        putDifference(out, top, l.top);
        putDifference(out, row, l.row);
        putNumber(out, text(l.caption));
        top = l.top;
        row = l.row;
    }
    qint64 y = 0;
    row = 0;
    for (const ReportLine& l : page.lines) {
        const LineShape shape{l.x1, l.x2, static_cast<qint64>(l.y2) - l.y1, text(l.name),
                              styleOf(m_lineStyles, LineLook{l.color, l.style, l.weight})};
        putNumber(out, shapeOf(m_lineShapes, m_lineShapeIndex, shape));
        putDifference(out, y, l.y1);
        putDifference(out, row, l.row);
        y = l.y1;
        row = l.row;
    }
    out.squeeze();
    m_pages.push_back(std::move(packed));
}

PlacedPage PageStore::page(int index) const
{
    PlacedPage out;
    const Page& p = m_pages.at(static_cast<std::size_t>(index));
    const char* at = p.packed.constData();
    out.labels.reserve(static_cast<std::size_t>(p.labels));
    qint64 top = 0;
    qint64 row = 0;
    for (qint32 i = 0; i < p.labels; ++i) {
        const LabelShape& shape = m_labelShapes[takeNumber(at)];
        top = takeDifference(at, top);
        row = takeDifference(at, row);
        const LabelLook& style = m_labelStyles[shape.style];
        ReportLabel label;
        label.name = m_texts[shape.name];
        label.left = shape.left;
        label.top = static_cast<int>(top);
        label.width = shape.width;
        label.height = shape.height;
        label.caption = m_texts[takeNumber(at)];
        label.font = style.font;
        label.align = style.align;
        label.foreColor = style.foreColor;
        label.backColor = style.backColor;
        label.row = static_cast<int>(row);
        out.labels.push_back(std::move(label));
    }
    out.lines.reserve(static_cast<std::size_t>(p.lines));
    qint64 y = 0;
    row = 0;
    for (qint32 i = 0; i < p.lines; ++i) {
        const LineShape& shape = m_lineShapes[takeNumber(at)];
        y = takeDifference(at, y);
        row = takeDifference(at, row);
        const LineLook& style = m_lineStyles[shape.style];
        ReportLine line;
        line.name = m_texts[shape.name];
        line.x1 = shape.x1;
        line.y1 = static_cast<int>(y);
        line.x2 = shape.x2;
        line.y2 = static_cast<int>(y + shape.rise);
        line.color = style.color;
        line.style = style.style;
        line.weight = style.weight;
        line.row = static_cast<int>(row);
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
