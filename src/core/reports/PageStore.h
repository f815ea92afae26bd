#pragma once

#include <deque>
#include <vector>

#include <QHash>
#include <QString>

#include "reports/ReportModel.h"

namespace ombrelta::reports {

// The pages of a report packed for keeping: a report of thousands of pages holds a few
// thousand different texts and styles, so each label keeps its place and numbers for its
// texts and style. A page is unpacked when it is drawn, exactly as it was added.
class PageStore {
public:
    PageStore() = default;
    explicit PageStore(const ReportDocument& document);

    QString title;

    void add(const PlacedPage& page);
    int size() const { return static_cast<int>(m_pages.size()); }
    bool empty() const { return m_pages.empty(); }
    // The page as it was added (0 <= index < size()).
    PlacedPage page(int index) const;
    // Every page unpacked.
    ReportDocument document() const;

private:
    struct Label {
        qint32 left, top, width, height;
        qint32 row;
        quint32 caption;
        quint32 name;
        quint32 style;
    };
    struct Line {
        qint32 x1, y1, x2, y2;
        qint32 row;
        quint32 name;
        quint32 style;
    };
    struct Page {
        std::size_t firstLabel;
        std::size_t firstLine;
    };
    struct LabelLook {
        ReportFont font;
        Align align;
        quint32 foreColor;
        quint32 backColor;
        friend bool operator==(const LabelLook&, const LabelLook&) = default;
    };
    struct LineLook {
        quint32 color;
        LineStyle style;
        int weight;
        friend bool operator==(const LineLook&, const LineLook&) = default;
    };

    quint32 text(const QString& value);
    template <typename Style>
    static quint32 styleOf(std::vector<Style>& styles, const Style& style);

    std::vector<Page> m_pages;
    std::deque<Label> m_labels;
    std::deque<Line> m_lines;
    std::vector<QString> m_texts;
    QHash<QString, quint32> m_textIndex;
    std::vector<LabelLook> m_labelStyles;
    std::vector<LineLook> m_lineStyles;
};

}  // namespace ombrelta::reports
