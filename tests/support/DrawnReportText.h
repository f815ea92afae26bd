#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include "reports/ReportModel.h"
#include "reports/ReportPainter.h"

namespace ombrelta::testing {

// A page's text as a reader takes it in: its lines top to bottom, each the words on one
// baseline left to right, and every word with where it starts and ends (twips on the Letter
// page) and the size it is drawn at (points on the Letter page; 0 where not known).
struct PageText {
    struct Word {
        QString text;
        double xMin, yMin, xMax;
        double points;
    };
    QStringList lines;
    std::vector<Word> words;
    QString all() const { return lines.join(QLatin1Char('\n')); }
};

// A paint device that keeps the text a page draws, as the painter hands it on: the page's text
// whatever the fonts installed, even where they lack the glyphs and the PDF holds empty boxes.
class DrawnText : public QPaintDevice {
public:
    PageText read(const reports::PlacedPage& page)
    {
        m_engine.pieces.clear();
        {
            QPainter painter(this);
            gui::PaintReportPage(painter, page, QRectF(0, 0, width(), height()));
        }
        auto pieces = m_engine.pieces;
        std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
            return std::abs(a.baseline - b.baseline) > 20 ? a.baseline < b.baseline : a.x < b.x;
        });
        PageText out;
        double lineAt = -1e9;
        for (const Piece& piece : pieces) {
            if (std::abs(piece.baseline - lineAt) > 20) {
                out.lines << QString();
                lineAt = piece.baseline;
            }
            QString& line = out.lines.last();
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + piece.text;
            const QFontMetricsF metrics(piece.font);
            static const QRegularExpression word(QStringLiteral("\\S+"));
            for (const QRegularExpressionMatch& m : word.globalMatch(piece.text)) {
                const double start = piece.x + metrics.horizontalAdvance(piece.text.left(m.capturedStart())) * piece.scale;
                out.words.push_back({m.captured(), start, piece.baseline - metrics.ascent() * piece.scale,
                                     start + metrics.horizontalAdvance(m.captured()) * piece.scale,
                                     pointsOf(piece)});
            }
        }
        return out;
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return reports::kPageWidth;
        case PdmHeight: return reports::kPageHeight;
        case PdmWidthMM: return reports::kPageWidth * 254 / 14400;
        case PdmHeightMM: return reports::kPageHeight * 254 / 14400;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 1440;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    struct Piece {
        QString text;
        QFont font;
        double x, baseline, scale;
    };
    // The size a piece is drawn at on the page: a report font's pixels are twips.
    static double pointsOf(const Piece& piece)
    {
        const double size = piece.font.pixelSize() > 0 ? piece.font.pixelSize() / 20.0 : piece.font.pointSizeF();
        return size * piece.scale;
    }
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QTransform transform = painter()->combinedTransform();
            const QPointF where = transform.map(at);
            pieces.push_back({item.text(), item.font(), where.x(), where.y(), transform.m11()});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<Piece> pieces;
    };
    mutable Engine m_engine;
};

// The text of every page of a document as drawn, page by page, each page's lines top to
// bottom: what a reader of the printed report reads, to compare line for line.
inline QStringList DocumentLines(const reports::ReportDocument& document)
{
    DrawnText drawn;
    QStringList lines;
    for (std::size_t page = 0; page < document.pages.size(); ++page) {
        lines << QStringLiteral("-- page %1 --").arg(page + 1);
        lines << drawn.read(document.pages[page]).lines;
    }
    return lines;
}

}  // namespace ombrelta::testing
