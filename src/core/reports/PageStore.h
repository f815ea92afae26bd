#pragma once

#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "reports/ReportModel.h"

namespace ombrelta::reports {

// The pages of a report packed for keeping: a report of thousands of pages holds a few
// thousand different texts and a few hundred different columns, so a label keeps a number for
// its shape (place but for its top, size, name and style), its top and row as differences
// from the label before, and a number for its caption, each in as few bytes as it needs. A page
// is unpacked when it is drawn, exactly as it was added.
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
    // Where a label stands and how it looks, but for its top, row and caption: the labels of a
    // report's columns share a few hundred of these.
    struct LabelShape {
        qint32 left, width, height;
        quint32 name, style;
        friend bool operator==(const LabelShape&, const LabelShape&) = default;
    };
    struct LineShape {
        qint32 x1, x2;
        qint64 rise;  // y2 - y1
        quint32 name, style;
        friend bool operator==(const LineShape&, const LineShape&) = default;
    };
    struct ShapeHash {
        std::size_t operator()(const LabelShape& s) const { return qHashMulti(0, s.left, s.width, s.height, s.name, s.style); }
        std::size_t operator()(const LineShape& s) const { return qHashMulti(0, s.x1, s.x2, s.rise, s.name, s.style); }
    };
    // A page's labels, then its lines, as variable-length numbers: a label is its shape, its
    // top and row as differences from the label before, and its caption; a line its shape,
    // its y1 and row as differences from the line before.
    struct Page {
        QByteArray packed;
        qint32 labels = 0;
        qint32 lines = 0;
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

    template <typename Shape>
    quint32 shapeOf(std::vector<Shape>& shapes, std::unordered_map<Shape, quint32, ShapeHash>& index, const Shape& shape);

    std::vector<Page> m_pages;
    std::vector<LabelShape> m_labelShapes;
    std::unordered_map<LabelShape, quint32, ShapeHash> m_labelShapeIndex;
    std::vector<LineShape> m_lineShapes;
    std::unordered_map<LineShape, quint32, ShapeHash> m_lineShapeIndex;
    std::vector<QString> m_texts;
    QHash<QString, quint32> m_textIndex;
    std::vector<LabelLook> m_labelStyles;
    std::vector<LineLook> m_lineStyles;
};

}  // namespace ombrelta::reports
