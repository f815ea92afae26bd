#include "reports/ReportModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "store/Helpers.h"

namespace ombrelta::reports {

ReportLabel& Section::add(const ReportLabel& label)
{
    labels.push_back(label);
    return labels.back();
}

ReportLine& Section::add(const ReportLine& line)
{
    lines.push_back(line);
    return lines.back();
}

ReportLabel* Section::label(const QString& name)
{
    for (ReportLabel& l : labels) {
        if (l.name == name)
            return &l;
    }
    return nullptr;
}

const ReportLabel* Section::label(const QString& name) const
{
    return const_cast<Section*>(this)->label(name);
}

void Section::growTo(int bottom)
{
    height = std::max(height, bottom);
}

int Section::nextRow() const
{
    if (m_rowsScanned > labels.size()) {
        m_rowsScanned = 0;
        m_highestRow = -1;
    }
    for (; m_rowsScanned < labels.size(); ++m_rowsScanned)
        m_highestRow = std::max(m_highestRow, labels[m_rowsScanned].row);
    return m_highestRow + 1;
}

namespace {

struct Extent {
    int top = 0;
    int bottom = 0;
};

Extent extentOf(const ReportLabel& l)
{
    return {l.top, l.top + l.height};
}

Extent extentOf(const ReportLine& l)
{
    return {std::min(l.y1, l.y2), std::max(l.y1, l.y2)};
}

template <typename Controls>
void dropFrom(Controls& controls, const std::function<bool(int row)>& placed, int& bottom)
{
    std::erase_if(controls, [&](const auto& c) {
        if (!placed(c.row))
            return false;
        bottom = std::max(bottom, extentOf(c).bottom);
        return true;
    });
}

}  // namespace

int Section::dropRows(const std::function<bool(int row)>& placed)
{
    const int next = nextRow();
    int bottom = 0;
    dropFrom(labels, placed, bottom);
    dropFrom(lines, placed, bottom);
    m_rowsScanned = labels.size();
    m_highestRow = next - 1;
    return bottom;
}

// A sheet's detail sorted by where its controls start, made once for all its pages: a sheet
// of a big system runs to hundreds of pages, and each page looks only at its own stretch.
struct DetailIndex {
    struct Group {
        Extent extent;
        std::size_t order;  // the rows by number first, then the controls of no row
    };
    std::vector<Group> groups;  // by extent.top
    std::vector<std::pair<int, std::size_t>> labels;  // (top, index), by top
    std::vector<std::pair<int, std::size_t>> lines;

    explicit DetailIndex(const Section& detail)
    {
        std::map<int, Extent> rows;
        std::vector<Extent> loose;
        auto note = [&](int row, Extent e) {
            if (row < 0) {
                loose.push_back(e);
                return;
            }
            auto [it, added] = rows.emplace(row, e);
            if (!added) {
                it->second.top = std::min(it->second.top, e.top);
                it->second.bottom = std::max(it->second.bottom, e.bottom);
            }
        };
        for (std::size_t i = 0; i < detail.labels.size(); ++i) {
            note(detail.labels[i].row, extentOf(detail.labels[i]));
            labels.emplace_back(extentOf(detail.labels[i]).top, i);
        }
        for (std::size_t i = 0; i < detail.lines.size(); ++i) {
            note(detail.lines[i].row, extentOf(detail.lines[i]));
            lines.emplace_back(extentOf(detail.lines[i]).top, i);
        }
        for (const auto& [row, e] : rows)
            groups.push_back({e, groups.size()});
        for (const Extent& e : loose)
            groups.push_back({e, groups.size()});
        std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.extent.top < b.extent.top; });
        std::stable_sort(labels.begin(), labels.end());
        std::stable_sort(lines.begin(), lines.end());
    }

    // The indexes of the controls whose top lies in [from, to), in the detail's order.
    static std::vector<std::size_t> within(const std::vector<std::pair<int, std::size_t>>& byTop, int from, int to)
    {
        const auto first = std::lower_bound(byTop.begin(), byTop.end(), std::make_pair(from, std::size_t{0}));
        std::vector<std::size_t> found;
        for (auto it = first; it != byTop.end() && it->first < to; ++it)
            found.push_back(it->second);
        std::sort(found.begin(), found.end());
        return found;
    }
};

namespace {

// Where the page that starts at `offset` ends: at most one body height further, moved up to
// the top of any row that the plain cut would split. A row taller than a page is cut.
int pageCut(const DetailIndex& index, int offset, int bodyHeight)
{
    const int plain = offset + bodyHeight;
    // Only a group that starts inside the page can pull its cut up.
    std::vector<Extent> inPage;
    {
        std::vector<const DetailIndex::Group*> found;
        auto it = std::upper_bound(index.groups.begin(), index.groups.end(), offset,
                                   [](int at, const DetailIndex::Group& g) { return at < g.extent.top; });
        for (; it != index.groups.end() && it->extent.top < plain; ++it)
            found.push_back(&*it);
        std::sort(found.begin(), found.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
        for (const auto* g : found)
            inPage.push_back(g->extent);
    }
    int cut = plain;
    auto pull = [&](const Extent& e) {
        if (e.top > offset && e.top < cut && e.bottom > cut)
            cut = e.top;
    };
    // Pulling the cut up can make it split another group; repeat until it settles.
    for (int pass = 0; pass < 1000; ++pass) {
        const int before = cut;
        for (const Extent& e : inPage)
            pull(e);
        if (cut == before)
            break;
    }
    return cut > offset ? cut : plain;
}

int contentBottom(const Section& detail)
{
    int bottom = 0;
    for (const ReportLabel& l : detail.labels)
        bottom = std::max(bottom, extentOf(l).bottom);
    for (const ReportLine& l : detail.lines)
        bottom = std::max(bottom, extentOf(l).bottom);
    return bottom;
}

template <typename T>
T moved(T control, int dx, int dy);

template <>
ReportLabel moved(ReportLabel control, int dx, int dy)
{
    control.left += dx;
    control.top += dy;
    return control;
}

template <>
ReportLine moved(ReportLine control, int dx, int dy)
{
    control.x1 += dx;
    control.x2 += dx;
    control.y1 += dy;
    control.y2 += dy;
    return control;
}

void placeSection(PlacedPage& page, const Section& section, int dx, int dy)
{
    for (const ReportLabel& l : section.labels)
        page.labels.push_back(moved(l, dx, dy));
    for (const ReportLine& l : section.lines)
        page.lines.push_back(moved(l, dx, dy));
}

// The controls of the detail whose top lies in [from, to), shifted onto the page.
void placeSlice(PlacedPage& page, const Section& detail, const DetailIndex& index, int from, int to, int bodyTop)
{
    const int dy = bodyTop - from;
    for (std::size_t i : DetailIndex::within(index.labels, from, to))
        page.labels.push_back(moved(detail.labels[i], kMargin, dy));
    for (std::size_t i : DetailIndex::within(index.lines, from, to))
        page.lines.push_back(moved(detail.lines[i], kMargin, dy));
}

}  // namespace

Paginator::Paginator(const Sheet& container, PageSink sink)
    : m_container(container),
      m_sink(std::move(sink)),
      m_bodyTop(kMargin + container.pageHeader.height),
      m_footerTop(kPageHeight - kMargin - container.pageFooter.height),
      m_bodyHeight(std::max(1, m_footerTop - m_bodyTop))
{
}

PlacedPage Paginator::headed() const
{
    PlacedPage page;
    placeSection(page, m_container.pageHeader, kMargin, kMargin);
    return page;
}

void Paginator::footAndSend(PlacedPage&& page)
{
    Section footer = m_container.pageFooter;
    if (ReportLabel* pageNumber = footer.label(QStringLiteral("lblPgNum")))
        pageNumber->caption = QStringLiteral("Page ") + QString::number(++m_number);
    else
        ++m_number;
    placeSection(page, footer, kMargin, m_footerTop);
    m_sink(std::move(page));
}

int Paginator::headOn(const Sheet& sheet) const
{
    const int head = sheet.continuedHead.height;
    return m_sheetPages > 0 && head <= m_bodyHeight / 2 ? head : 0;
}

void Paginator::layPage(const Sheet& sheet, const DetailIndex& index, int& offset, int cut)
{
    const int head = headOn(sheet);
    PlacedPage page = headed();
    if (head > 0)
        placeSection(page, sheet.continuedHead, kMargin, m_bodyTop);
    placeSlice(page, sheet.detail, index, offset, cut, m_bodyTop + head);
    footAndSend(std::move(page));
    ++m_sheetPages;
    offset = cut;
}

void Paginator::add(const Sheet& sheet)
{
    const DetailIndex index(sheet.detail);
    const int end = std::max(contentBottom(sheet.detail), m_placedBottom);
    int offset = m_offset;
    const bool begun = m_inSheet;
    m_inSheet = false;
    m_offset = 0;
    m_placedBottom = 0;
    if (!begun || offset < end) {
        do {
            const int body = m_bodyHeight - headOn(sheet);
            const int cut = end > offset + body ? pageCut(index, offset, body) : end + 1;
            layPage(sheet, index, offset, cut);
        } while (offset < end);
    }
    // The next sheet starts on its own first page.
    m_sheetPages = 0;
}

void Paginator::part(Sheet& sheet, int finalBelow)
{
    // A few pages at a time: each look goes through what the sheet holds.
    const int pages = 4 * m_bodyHeight;
    if (!m_inSheet) {
        m_inSheet = true;
        m_offset = 0;
        m_placedBottom = 0;
        m_nextLook = pages;
    }
    if (finalBelow < m_nextLook)
        return;
    m_nextLook = finalBelow + m_bodyHeight;
    Section& detail = sheet.detail;
    const int end = std::max(contentBottom(detail), m_placedBottom);
    const int before = m_offset;
    {
        const DetailIndex index(detail);
        // A page is laid out here only where add() would cut it: below it lies more than a
        // page, and every group that can pull its cut up is known.
        for (int body = m_bodyHeight - headOn(sheet); end > m_offset + body && m_offset + body <= finalBelow;
             body = m_bodyHeight - headOn(sheet))
            layPage(sheet, index, m_offset, pageCut(index, m_offset, body));
    }
    if (m_offset == before)
        return;
    m_nextLook = std::max(m_nextLook, m_offset + pages);
    // A row goes when every control of it starts above the next page: add() would never place
    // it again.
    std::map<int, int> lastTop;
    auto note = [&](int row, int top) {
        if (row >= 0) {
            auto [it, added] = lastTop.emplace(row, top);
            if (!added)
                it->second = std::max(it->second, top);
        }
    };
    for (const ReportLabel& l : detail.labels)
        note(l.row, extentOf(l).top);
    for (const ReportLine& l : detail.lines)
        note(l.row, extentOf(l).top);
    m_placedBottom = std::max(m_placedBottom, detail.dropRows([&](int row) { return row >= 0 && lastTop.at(row) < m_offset; }));
}

void Paginator::finish()
{
    if (m_number == 0)
        footAndSend(headed());
}

ReportDocument Paginate(const Sheet& container, const std::vector<Sheet>& sheets)
{
    ReportDocument doc;
    doc.title = container.caption;
    Paginator paginator(container, [&doc](PlacedPage&& page) { doc.pages.push_back(std::move(page)); });
    for (const Sheet& sheet : sheets)
        paginator.add(sheet);
    paginator.finish();
    return doc;
}

namespace {

// Advance widths of Arial's printable ASCII characters, from the space on, in thousandths of
// the font's size: regular (italic alike), then bold (bold italic alike).
constexpr short kRegularWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P to _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // ` to o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p to ~
};
constexpr short kBoldWidths[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,  // 0 to ?
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,  // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,  // P to _
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,  // ` to o
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,       // p to ~
};
// Wider than any character of the tables.
constexpr short kWidest = 1015;

int widthOf(QChar c, bool bold)
{
    // An accented letter is as wide as its letter.
    if (c.unicode() > 126 && c.decompositionTag() == QChar::Canonical)
        c = c.decomposition().front();
    if (c.unicode() < 32 || c.unicode() > 126)
        return kWidest;
    return (bold ? kBoldWidths : kRegularWidths)[c.unicode() - 32];
}

}  // namespace

namespace {
TextMeasure& textMeasure()
{
    static TextMeasure measure;
    return measure;
}
}  // namespace

void SetTextMeasure(TextMeasure measure)
{
    textMeasure() = std::move(measure);
}

double TextWidth(const QString& text, const ReportFont& font)
{
    if (const TextMeasure& measure = textMeasure())
        return measure(text, font);
    double units = 0;
    for (QChar c : text)
        units += widthOf(c, font.bold);
    // The renderer draws a report font at its size in whole twips.
    return units / 1000.0 * std::round(font.size * 20);
}

QStringList WrapToWidth(const QString& text, double width, const ReportFont& font)
{
    QStringList lines;
    QString line;
    auto fits = [&](const QString& candidate) { return TextWidth(candidate, font) <= width; };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        // A word wider than a line goes letter by letter, at least one on each line.
        for (QChar c : word) {
            if (!line.isEmpty() && !fits(line + c)) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QString GeneralText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    const QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0 || !std::isfinite(value))
        return text;
    // The digits of the mantissa with the point moved by the exponent.
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString digits = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int point = 1 + text.mid(e + 1).toInt();
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    return negative ? QLatin1Char('-') + out : out;
}

QString JoinPresent(const QString& first, std::initializer_list<std::pair<QString, QString>> parts)
{
    QString text = first;
    for (const auto& [separator, part] : parts) {
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += separator;
        text += part;
    }
    return text;
}

QString JobTitle(const QString& jobNumber, const QString& customerName)
{
    const QString job = QStringLiteral(" - Job: ");
    const QString customer = QStringLiteral(" - Customer: ");
    return QStringLiteral("Ombrelta Report") + store::EmptyIfEqual(job + jobNumber, job) +
           store::EmptyIfEqual(customer + customerName, customer);
}

}  // namespace ombrelta::reports
