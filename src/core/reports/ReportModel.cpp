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

// Where the page that starts at `offset` ends: at most one body height further, moved up to
// the top of any row that the plain cut would split. A row taller than a page is cut.
int pageCut(const Section& detail, int offset, int bodyHeight)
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
    for (const ReportLabel& l : detail.labels)
        note(l.row, extentOf(l));
    for (const ReportLine& l : detail.lines)
        note(l.row, extentOf(l));

    const int plain = offset + bodyHeight;
    int cut = plain;
    auto pull = [&](const Extent& e) {
        if (e.top > offset && e.top < cut && e.bottom > cut)
            cut = e.top;
    };
    // Pulling the cut up can make it split another group; repeat until it settles.
    for (int pass = 0; pass < 1000; ++pass) {
        const int before = cut;
        for (const auto& [row, e] : rows)
            pull(e);
        for (const Extent& e : loose)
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
void placeSlice(PlacedPage& page, const Section& detail, int from, int to, int bodyTop)
{
    const int dy = bodyTop - from;
    for (const ReportLabel& l : detail.labels) {
        if (extentOf(l).top >= from && extentOf(l).top < to)
            page.labels.push_back(moved(l, kMargin, dy));
    }
    for (const ReportLine& l : detail.lines) {
        if (extentOf(l).top >= from && extentOf(l).top < to)
            page.lines.push_back(moved(l, kMargin, dy));
    }
}

}  // namespace

ReportDocument Paginate(const Sheet& container, const std::vector<Sheet>& sheets)
{
    ReportDocument doc;
    doc.title = container.caption;

    const int bodyTop = kMargin + container.pageHeader.height;
    const int footerTop = kPageHeight - kMargin - container.pageFooter.height;
    const int bodyHeight = std::max(1, footerTop - bodyTop);

    std::vector<std::vector<std::pair<const Section*, std::pair<int, int>>>> bodies;
    for (const Sheet& sheet : sheets) {
        const int end = contentBottom(sheet.detail);
        int offset = 0;
        do {
            const int cut = end > offset + bodyHeight ? pageCut(sheet.detail, offset, bodyHeight) : end + 1;
            bodies.push_back({{&sheet.detail, {offset, cut}}});
            offset = cut;
        } while (offset < end);
    }
    if (bodies.empty())
        bodies.emplace_back();

    int number = 0;
    for (const auto& body : bodies) {
        ++number;
        PlacedPage page;
        placeSection(page, container.pageHeader, kMargin, kMargin);
        for (const auto& [detail, range] : body)
            placeSlice(page, *detail, range.first, range.second, bodyTop);
        Section footer = container.pageFooter;
        if (ReportLabel* pageNumber = footer.label(QStringLiteral("lblPgNum")))
            pageNumber->caption = QStringLiteral("Page ") + QString::number(number);
        placeSection(page, footer, kMargin, footerTop);
        doc.pages.push_back(std::move(page));
    }
    return doc;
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
