#include "reports/ReportPainter.h"

#include <algorithm>
#include <cmath>

#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineEdit>
#include <QRawFont>
#include <QPaintEngine>
#include <QTextLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QApplication>
#include <QProgressDialog>
#include <QPointer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "reports/Generator.h"
#include "reports/PdfParts.h"
#include "shell/ProgressDialog.h"
#include "store/Helpers.h"
#include "store/UserInterface.h"

namespace ombrelta::gui {

using namespace ombrelta::reports;

namespace {

// How a page's colours go onto paper: as designed, or each as the grey of its brightness (a
// print asked for in grayscale, which a PDF writer would otherwise make in colour).
enum class Ink { Colour, Grey };

QColor colorOf(quint32 vbColor, Ink ink = Ink::Colour)
{
    // &H00BBGGRR; the high byte is a flag the designers set, not a colour.
    const QColor colour(static_cast<int>(vbColor & 0xFF), static_cast<int>((vbColor >> 8) & 0xFF),
                        static_cast<int>((vbColor >> 16) & 0xFF));
    if (ink == Ink::Colour)
        return colour;
    const int grey = qGray(colour.rgb());
    return QColor(grey, grey, grey);
}

Qt::PenStyle penStyle(LineStyle style)
{
    switch (style) {
    case LineStyle::Dash:
        return Qt::DashLine;
    case LineStyle::Dot:
        return Qt::DotLine;
    case LineStyle::DashDot:
        return Qt::DashDotLine;
    case LineStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

constexpr int kTwipsPerPoint = 20;
// A line of weight 1 is one screen pixel wide.
constexpr int kLineWidth = 15;
// Room below a one-line label that its descenders may use (twips).
constexpr int kDescentRoom = 60;
// A caption is measured a little narrower than its label: the printer and the screen place
// glyphs on their own grids, and a caption that just fits at one size must not spill at another.
constexpr double kFitSlack = 0.97;
// Caption layouts a report's writer keeps (a few hundred bytes each, with their glyphs).
constexpr int kKeptLayouts = 20000;
// The same for each of a report's parts written side by side: a part's pages share few values
// with the other parts', and many parts keeping many layouts each would take much memory.
constexpr int kKeptPartLayouts = 1000;

// The pixel size (twips) of a label's design font.
int designPixels(const ReportLabel& label)
{
    return std::max(1, static_cast<int>(label.font.size * kTwipsPerPoint + 0.5));
}

QFont designFont(const ReportLabel& label)
{
    QFont font(ReportFontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(designPixels(label));
    font.setBold(label.font.bold);
    font.setItalic(label.font.italic);
    return LettersApart(font);
}

QRectF boxOf(const ReportLabel& label)
{
    return QRectF(label.left, label.top, label.width, label.height);
}

// How far across a label of width `room` text `width` wide starts, by the label's alignment.
double alignedX(Align align, double room, double width)
{
    if (align == Align::Right)
        return room - width;
    if (align == Align::Center)
        return (room - width) / 2;
    return 0;
}

}  // namespace

namespace {

// LayOutLabel from the label's design font.
LabelText layOutLabel(const ReportLabel& label, const QFont& design)
{
    LabelText out;
    out.font = design;
    const int align = static_cast<int>(alignmentOf(label.align) | Qt::AlignTop);
    out.flags = align;
    const double room = label.width * kFitSlack;
    QFontMetricsF metrics(out.font);
    const double advance = metrics.horizontalAdvance(label.caption);
    if (advance <= room) {
        out.advance = advance;
        return out;
    }
    // Too long for one line: wrapped when the label is tall enough for every wrapped line (the
    // notes, the two-line headings), otherwise the same line in a smaller font.
    const int wrapped = align | Qt::TextWordWrap;
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, room, 1e7), wrapped, label.caption);
    if (needed.width() <= room && needed.height() <= label.height) {
        out.flags = wrapped;
        return out;
    }
    int size = out.font.pixelSize();
    size = std::max(1, std::min(size - 1, static_cast<int>(size * room / advance)));
    for (;; --size) {
        out.font.setPixelSize(size);
        if (size == 1)
            break;
        out.advance = QFontMetricsF(out.font).horizontalAdvance(label.caption);
        if (out.advance <= room)
            break;
    }
    if (size == 1)
        out.advance = -1;
    // On the line of its neighbours: the smaller text keeps the design font's baseline.
    out.dy = metrics.ascent() - QFontMetricsF(out.font).ascent();
    return out;
}

}  // namespace

LabelText LayOutLabel(const ReportLabel& label)
{
    return layOutLabel(label, designFont(label));
}

QRectF LabelTextBounds(const ReportLabel& label)
{
    const LabelText text = LayOutLabel(label);
    return QFontMetricsF(text.font).boundingRect(boxOf(label).translated(0, text.dy), text.flags, label.caption);
}

void MeasureReportTextAsDrawn()
{
    ReportFontFamily();  // looked up once, before a thread that lays out pages asks for it
    reports::SetTextMeasure([](const QString& text, const reports::ReportFont& font) {
        ReportLabel label;
        label.font = font;
        return QFontMetricsF(designFont(label)).horizontalAdvance(text);
    });
}

QFont LettersApart(QFont font)
{
    // A font that joins "ffi" or "fl" into one glyph (DejaVu Sans, where Arial and its twins are
    // missing) puts that ligature onto the page, whose text then reads "Oﬃce": a search for
    // "Office" finds nothing. Letter spacing, set even at 100 % (the spacing unchanged), keeps
    // the shaper from joining letters; kerning stays as it was.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

QString ReportFontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"Arial", "Liberation Sans", "Arimo"}) {
            if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        }
        return QStringLiteral("Arial");
    }();
    return family;
}

namespace {

// How each caption goes onto the page, worked out once for a caption of a given label shape
// and font: the pages of a report repeat a few thousand captions many times over. For a
// device that writes pages (a PDF, a printer), the caption is also shaped once into the glyphs
// drawText would draw, where it would draw them, and those glyphs are drawn from then on.
class LabelLayouts {
public:
    struct Layout {
        LabelText text;
        // The text may reach out of its label: drawn inside the label's clip.
        bool clipped = true;
        // Shaped: the glyphs of each of the caption's lines, drawn `x` across its text box (the
        // label moved down by text.dy), within that box when the lines reach out of it. None:
        // drawn by drawText.
        struct Line {
            double x = 0;
            QList<QGlyphRun> glyphs;
        };
        std::vector<Line> lines;
        bool clippedToBox = false;
    };

    // `shape`: captions are shaped for the painter's device.
    explicit LabelLayouts(bool shape = false, int kept = kKeptLayouts) : m_shape(shape) { m_layouts.setMaxCost(kept); }

    // The layout of the label's caption, valid until the next call.
    const Layout& of(const ReportLabel& label, QPainter& painter)
    {
        const Key key{label.caption, label.width, label.height, label.font.size, label.font.bold, label.font.italic,
                      static_cast<int>(label.align)};
        if (const Layout* found = m_layouts.object(key))
            return *found;
        auto* layout = new Layout(layOut(label));
        if (m_shape)
            shape(label, painter, *layout);
        m_layouts.insert(key, layout);
        return *layout;
    }

    // The rectangle a caption is clipped to, in the label's coordinates.
    static QRectF clipOf(const ReportLabel& label)
    {
        return QRectF(0, 0, label.width, label.height + (label.height > 300 ? 0 : kDescentRoom));
    }

private:
    struct Key {
        QString caption;
        int width;
        int height;
        double size;
        bool bold;
        bool italic;
        int align;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.caption, k.width, k.height, k.size, k.bold, k.italic, k.align);
        }
    };

    Layout layOut(const ReportLabel& label)
    {
        Layout out;
        const int fontKey = designPixels(label) * 4 + (label.font.bold ? 2 : 0) + (label.font.italic ? 1 : 0);
        auto design = m_fonts.constFind(fontKey);
        if (design == m_fonts.constEnd())
            design = m_fonts.insert(fontKey, designFont(label));
        out.text = layOutLabel(label, *design);
        if (out.text.flags & Qt::TextWordWrap)
            return out;
        // One line: where its ink lands, with room to spare for the metrics of another device.
        const QFontMetricsF metrics(out.text.font);
        const double advance = out.text.advance >= 0 ? out.text.advance : metrics.horizontalAdvance(label.caption);
        const double x = alignedX(label.align, label.width, advance);
        const QRectF ink = metrics.tightBoundingRect(label.caption).translated(x, out.text.dy + metrics.ascent());
        const double spare = 2 + out.text.font.pixelSize() / 50.0;
        out.clipped = !clipOf(label).adjusted(spare, spare, -spare, -spare).contains(ink);
        return out;
    }

    // Lays the caption out as drawText does on the painter's device: lines of the painter's font
    // from the top of the text box, each a whole twip below the one before, as many as the box
    // holds; one line (trailing spaces included) unless the caption wraps at the box's width;
    // each line placed by the label's alignment, and clipped to the box when the lines reach out
    // of it. Captions with characters that drawText treats apart (line breaks, tabs, text
    // running right to left) stay with drawText.
    static void shape(const ReportLabel& label, QPainter& painter, Layout& layout)
    {
        if (!std::all_of(label.caption.begin(), label.caption.end(), drawnInLine))
            return;
        const bool wraps = layout.text.flags & Qt::TextWordWrap;
        painter.setFont(layout.text.font);
        QTextLayout text(label.caption, painter.font());
        QTextOption option;
        if (!wraps)
            option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(painter.layoutDirection());
        text.setTextOption(option);
        const QRectF box = boxOf(label).translated(0, layout.text.dy);
        const double leading = QFontMetricsF(painter.font()).leading();
        double height = -leading;
        double width = 0;
        text.beginLayout();
        for (;;) {
            QTextLine line = text.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(wraps ? std::max(0.0, box.width()) : 0x01000000);
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            width = std::max(width, line.naturalTextWidth());
            if (height >= box.height())
                break;
        }
        text.endLayout();
        const QRectF bounds(box.x() + alignedX(label.align, box.width(), width), box.y(), width, height);
        layout.clippedToBox = !box.contains(bounds);
        for (int i = 0; i < text.lineCount(); ++i) {
            const QTextLine line = text.lineAt(i);
            layout.lines.push_back({alignedX(label.align, box.width(), line.horizontalAdvance()), line.glyphRuns()});
        }
    }

    // A character drawn where it stands on a line running left to right.
    static bool drawnInLine(QChar c)
    {
        if (c.unicode() < 0x20 || c == QChar(0x9c) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            return true;
        }
    }

    bool m_shape;
    // The captions drawn last: the headings and column titles of every page stay, the values
    // of a room go once its pages are written.
    QCache<Key, Layout> m_layouts{kKeptLayouts};
    // The design fonts by pixel size, bold and italic: one font, resolved once, for every label
    // that uses it.
    QHash<int, QFont> m_fonts;
};

// Glyphs of captions drawn one after the other in one font and colour, drawn in one go: one
// text object in a PDF rather than one per caption.
class GlyphBatch {
public:
    void add(QPainter& painter, const QGlyphRun& run, const QPointF& at, const QColor& color)
    {
        if (!m_indexes.isEmpty() && (color != m_color || run.rawFont() != m_font))
            flush(painter);
        if (m_indexes.isEmpty()) {
            m_font = run.rawFont();
            m_color = color;
        }
        m_indexes += run.glyphIndexes();
        for (const QPointF& position : run.positions())
            m_positions.push_back(at + position);
    }

    void flush(QPainter& painter)
    {
        if (m_indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        painter.setPen(m_color);
        painter.drawGlyphRun(QPointF(0, 0), run);
        m_indexes.clear();
        m_positions.clear();
    }

private:
    QRawFont m_font;
    QColor m_color;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

void paintPage(QPainter& painter, const PlacedPage& page, const QRectF& target, LabelLayouts& layouts,
               Ink ink = Ink::Colour)
{
    painter.save();
    const double scale = std::min(target.width() / kPageWidth, target.height() / kPageHeight);
    painter.translate(target.x() + (target.width() - kPageWidth * scale) / 2,
                      target.y() + (target.height() - kPageHeight * scale) / 2);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    for (const ReportLine& line : page.lines) {
        QPen pen(colorOf(line.color, ink));
        pen.setWidthF(kLineWidth * std::max(1, line.weight));
        pen.setStyle(penStyle(line.style));
        painter.setPen(pen);
        painter.drawLine(QLineF(line.x1, line.y1, line.x2, line.y2));
    }
    GlyphBatch batch;
    for (const ReportLabel& label : page.labels) {
        if (label.caption.isEmpty())
            continue;
        const QRectF rect = boxOf(label);
        const LabelLayouts::Layout& layout = layouts.of(label, painter);
        if (!layout.lines.empty() && !layout.clipped && !layout.clippedToBox) {
            for (const LabelLayouts::Layout::Line& line : layout.lines) {
                const QPointF at(rect.x() + line.x, rect.y() + layout.text.dy);
                for (const QGlyphRun& run : line.glyphs)
                    batch.add(painter, run, at, colorOf(label.foreColor, ink));
            }
            continue;
        }
        batch.flush(painter);
        painter.setPen(colorOf(label.foreColor, ink));
        if (layout.clipped) {
            painter.save();
            painter.setClipRect(LabelLayouts::clipOf(label).translated(rect.topLeft()));
        }
        const QRectF box = rect.translated(0, layout.text.dy);
        if (layout.lines.empty()) {
            painter.setFont(layout.text.font);
            painter.drawText(box, layout.text.flags, label.caption);
        } else {
            if (layout.clippedToBox) {
                painter.save();
                painter.setClipRect(box, Qt::IntersectClip);
            }
            for (const LabelLayouts::Layout::Line& line : layout.lines) {
                for (const QGlyphRun& run : line.glyphs)
                    painter.drawGlyphRun(QPointF(box.x() + line.x, box.y()), run);
            }
            if (layout.clippedToBox)
                painter.restore();
        }
        if (layout.clipped)
            painter.restore();
    }
    batch.flush(painter);
    painter.restore();
}

}  // namespace

void PaintReportPage(QPainter& painter, const PlacedPage& page, const QRectF& target)
{
    LabelLayouts layouts;
    paintPage(painter, page, target, layouts);
}

QImage RenderReportPage(const PlacedPage& page, double dpi)
{
    const QSize size(static_cast<int>(kPageWidth * dpi / 1440.0 + 0.5), static_cast<int>(kPageHeight * dpi / 1440.0 + 0.5));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

namespace {

std::function<bool(QWidget*, QPrinter&, const PrintOffer&)>& printerChooser()
{
    static std::function<bool(QWidget*, QPrinter&, const PrintOffer&)> chooser;
    return chooser;
}

// Every page in order: what an export writes.
std::vector<int> everyPage(int count)
{
    std::vector<int> order(static_cast<std::size_t>(std::max(0, count)));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// While pages are written, the page's content, built and compressed anew for every page, keeps
// the same memory: freed, it is not handed back to the system and asked for again each page.
class HeapKept {
public:
    HeapKept()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    }
    ~HeapKept()
    {
#ifdef __GLIBC__
        // glibc's defaults.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
        ReleaseFreedMemory();
    }
    HeapKept(const HeapKept&) = delete;
    HeapKept& operator=(const HeapKept&) = delete;
};

// Paints `count` pages, `pageAt` giving each as it is painted; with a progress, told after each
// page, and ended early (false, with `stopped` set) when the user stops it: no further page is
// painted then.
bool paintAll(QPagedPaintDevice& device, int count, const std::function<PlacedPage(int)>& pageAt,
              store::Progress* progress = nullptr, bool* stopped = nullptr,
              const QString& what = QStringLiteral("Writing the pages..."), Ink ink = Ink::Colour)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF target(0, 0, device.width(), device.height());
    if (count == 0) {
        painter.fillRect(target, Qt::white);
        return painter.end();
    }
    store::ProgressStep step(progress, what, count);
    // A printer or PDF writer draws the glyphs a caption is shaped into once.
    LabelLayouts layouts(painter.paintEngine()->type() == QPaintEngine::Pdf);
    const HeapKept heap;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, pageAt(i), target, layouts, ink);
        if (!step.advance(i + 1)) {
            painter.end();
            if (stopped)
                *stopped = true;
            return false;
        }
    }
    return painter.end();
}

bool paintAll(QPagedPaintDevice& device, const ReportDocument& document, const std::vector<int>& order, Ink ink)
{
    return paintAll(
        device, static_cast<int>(order.size()),
        [&document, &order](int i) { return document.pages[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]; },
        nullptr, nullptr, QStringLiteral("Writing the pages..."), ink);
}

bool paintAll(QPagedPaintDevice& device, const PageStore& pages, const std::vector<int>& order,
              store::Progress* progress, bool* stopped, const QString& what, Ink ink)
{
    return paintAll(device, static_cast<int>(order.size()),
                    [&pages, &order](int i) { return pages.page(order[static_cast<std::size_t>(i)]); }, progress,
                    stopped, what, ink);
}

// The ink a printer was set to in its dialog: its Color Mode.
Ink inkOf(const QPrinter& printer)
{
    return printer.colorMode() == QPrinter::GrayScale ? Ink::Grey : Ink::Colour;
}

struct PdfSetup {
    QString title;
    QPageLayout layout;
    int resolution = 1440;
    Ink ink = Ink::Colour;

    void apply(QPdfWriter& writer) const
    {
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Ombrelta"));
        writer.setPageLayout(layout);
        writer.setResolution(resolution);
    }
};

// A report of many pages is written in parts side by side, each part a run of pages that a
// writer of its own makes on a thread of its own, and the parts are joined into one file.
// A part's fonts go into the file with it, so a part holds a good many pages.
constexpr int kPagesPerPart = 100;
constexpr int kMostParts = 8;

int partsFor(int pages)
{
    return std::clamp(std::min(QThread::idealThreadCount(), kMostParts), 1, std::max(1, pages / kPagesPerPart));
}

// Each thread that writes a part takes its memory from a heap of its own, which malloc_trim
// does not shrink; a heap gives its free end back when a block at that end is freed while the
// usual thresholds hold. So each writer's thread, its work done, takes one block (from that
// end), and the blocks are freed once HeapKept has put the thresholds back: make HeapEnds
// before HeapKept.
class HeapEnds {
public:
    HeapEnds() = default;
    HeapEnds(const HeapEnds&) = delete;
    HeapEnds& operator=(const HeapEnds&) = delete;
    ~HeapEnds()
    {
        for (void* block : m_blocks)
            std::free(block);
    }

    // On a writer's thread, last.
    void take()
    {
#ifdef __GLIBC__
        // Past the sizes freed blocks are kept for in caches and bins, so that freeing it
        // reaches the heap's end.
        void* block = std::malloc(256 * 1024);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_blocks.push_back(block);
#endif
    }

private:
    std::mutex m_mutex;
    std::vector<void*> m_blocks;
};

// The pages `order` names at [from, to) as a PDF of their own in `out`, `done` counting each
// page made; false when `stop` is set before the last page or the writer fails.
bool writePart(QIODevice& out, const PageStore& pages, const std::vector<int>& order, int from, int to,
               const PdfSetup& setup, std::atomic<int>& done, const std::atomic<bool>& stop)
{
    QPdfWriter writer(&out);
    setup.apply(writer);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRectF target(0, 0, writer.width(), writer.height());
    LabelLayouts layouts(true, kKeptPartLayouts);
    for (int i = from; i < to; ++i) {
        if (stop.load()) {
            painter.end();
            return false;
        }
        if (i > from)
            writer.newPage();
        paintPage(painter, pages.page(order[static_cast<std::size_t>(i)]), target, layouts, setup.ink);
        done.fetch_add(1);
    }
    return painter.end();
}

// The pages written in `parts` parts side by side into files aside, told page by page as they
// are made, then joined into `out`. False when stopped (`stopped` set) or a part could not be
// written; nothing when the parts could not be joined.
std::optional<bool> writeInParts(QIODevice& out, const PageStore& pages, const std::vector<int>& order,
                                 const PdfSetup& setup, int parts, HeapEnds& ends, store::Progress* progress,
                                 bool& stopped, const QString& what)
{
    const int count = static_cast<int>(order.size());
    std::vector<std::unique_ptr<QTemporaryFile>> files;
    for (int p = 0; p < parts; ++p) {
        files.push_back(std::make_unique<QTemporaryFile>());
        if (!files.back()->open())
            return std::nullopt;
    }
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::vector<char> written(static_cast<std::size_t>(parts), 0);
    std::mutex mutex;
    std::condition_variable ended;
    int running = parts;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int p = 0; p < parts; ++p) {
        const int from = static_cast<int>(static_cast<qint64>(count) * p / parts);
        const int to = static_cast<int>(static_cast<qint64>(count) * (p + 1) / parts);
        threads.emplace_back(QThread::create([&, p, from, to] {
            const bool ok =
                writePart(*files[static_cast<std::size_t>(p)], pages, order, from, to, setup, done, stop);
            ends.take();
            const std::lock_guard<std::mutex> lock(mutex);
            written[static_cast<std::size_t>(p)] = ok ? 1 : 0;
            --running;
            ended.notify_one();
        }));
        threads.back()->start();
    }
    {
        // The windows repaint and Cancel is heard a few times a second while the parts are made.
        store::ProgressStep step(progress, what, count);
        std::unique_lock<std::mutex> lock(mutex);
        while (!ended.wait_for(lock, std::chrono::milliseconds(40), [&running] { return running == 0; })) {
            lock.unlock();
            if (!stop.load() && !step.advance(done.load()))
                stop = true;
            lock.lock();
        }
        lock.unlock();
        if (!stop.load() && !step.advance(count))
            stop = true;
    }
    for (const auto& thread : threads)
        thread->wait();
    if (stop.load()) {
        stopped = true;
        return false;
    }
    if (std::find(written.begin(), written.end(), 0) != written.end())
        return false;
    QList<QByteArray> made;
    for (const auto& file : files) {
        const qint64 size = file->size();
        uchar* mapped = size > 0 ? file->map(0, size) : nullptr;
        if (!mapped)
            return std::nullopt;
        made << QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), static_cast<qsizetype>(size));
    }
    if (!JoinPdfParts(made, out))
        return std::nullopt;
    return true;
}

// Writes the pages `order` names to `path` in a PDF of the given page layout, aside first and
// put in place whole: a failed or stopped write leaves the file as it was.
bool writePdf(const PageStore& pages, const std::vector<int>& order, const QString& path, const QPageLayout& layout,
              int resolution, store::Progress* progress, bool& stopped, const QString& what, Ink ink = Ink::Colour)
{
    stopped = false;
    const PdfSetup setup{pages.title, layout, resolution, ink};
    const int parts = partsFor(static_cast<int>(order.size()));
    if (parts > 1) {
        ReportFontFamily();  // looked up once, before the parts' threads ask for it
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        std::optional<bool> joined;
        {
            HeapEnds ends;
            const HeapKept heap;
            joined = writeInParts(file, pages, order, setup, parts, ends, progress, stopped, what);
        }
        if (joined) {
            if (!*joined) {
                file.cancelWriting();
                return false;
            }
            return file.commit();
        }
        // Parts that cannot be joined: the pages are written again, by one writer.
        file.cancelWriting();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool painted = false;
    {
        QPdfWriter writer(&file);
        setup.apply(writer);
        painted = paintAll(writer, pages, order, progress, &stopped, what, setup.ink);
    }
    if (!painted) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Lets the windows under a dialog just closed repaint before long work starts, so that the
// dialog's image does not stay on the screen while the work runs. Input waits.
void letScreenRepaint()
{
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The print dialog. For a print whose pages are not known before it is made, the toolkit
// offers a range of pages all the same, for a print server to pick the pages from what it is
// sent; a file gets every page whatever was chosen. Such a print offers no range at all.
//
// Print to File proposes the name Export PDF proposes, the document's title without the
// characters a file name cannot hold (a customer "A/B Corp" would name a folder that is not
// there, and the toolkit's own proposal takes "J.1" for a name "J" with an extension), in the
// folder the toolkit proposes: the current one where it lies in the home folder, else home.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent)
    {
        if (!printer->outputFileName().isEmpty())
            return;
        if (auto* file = findChild<QLineEdit*>(QStringLiteral("filename"))) {
            const QString home = QDir::homePath();
            const QString current = QDir::currentPath();
            const bool inHome = current == home || current.startsWith(home.endsWith(u'/') ? home : home + u'/');
            file->setText(QDir(inHome ? current : home).filePath(ProposedPdfName(printer->docName())));
        }
    }

    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (!visible || testOption(PrintPageRange))
            return;
        if (auto* range = findChild<QWidget*>(QStringLiteral("gbPrintRange")))
            range->hide();
    }
};

// A printer that prints to a file writes a PDF: a name typed without ".pdf" gets it, and a
// file of that name, which the dialog did not ask about, is replaced only when the user says
// so. False: print nothing.
bool nameAsPdf(QWidget* parent, QPrinter& printer)
{
    const QString typed = printer.outputFileName();
    const QString path = store::WithExtension(typed, QStringLiteral(".pdf"));
    if (path == typed)
        return true;
    if (QFileInfo::exists(path)
        && QMessageBox::question(parent, store::programTitle(),
                                 QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    printer.setOutputFileName(path);
    return true;
}

}  // namespace

std::vector<int> PrintedPages(const QPrinter& printer, int count, int currentPage)
{
    std::vector<int> run;
    const auto take = [&run, count](int first, int last) {
        for (int page = std::max(first, 0); page <= std::min(last, count - 1); ++page)
            run.push_back(page);
    };
    const QList<QPageRanges::Range> ranges = printer.pageRanges().toRangeList();
    if (printer.printRange() == QPrinter::PageRange && !ranges.isEmpty()) {
        for (const QPageRanges::Range& range : ranges)
            take(range.from - 1, range.to - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage && currentPage >= 0) {
        take(currentPage, currentPage);
    } else {
        take(0, count - 1);
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(run.begin(), run.end());
    // A printer that makes the copies itself is sent one; a file gets each copy written out.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    if (copies == 1)
        return run;
    std::vector<int> order;
    order.reserve(run.size() * static_cast<std::size_t>(copies));
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            order.insert(order.end(), run.begin(), run.end());
    } else {
        for (int page : run)
            order.insert(order.end(), static_cast<std::size_t>(copies), page);
    }
    return order;
}

bool PrintReportDocument(QPrinter& printer, const ReportDocument& document)
{
    printer.setDocName(document.title);
    printer.setFullPage(true);
    return paintAll(printer, document, PrintedPages(printer, static_cast<int>(document.pages.size())), inkOf(printer));
}

bool PrintReportPages(QPrinter& printer, const PageStore& pages, store::Progress* progress, bool& stopped,
                      int currentPage)
{
    stopped = false;
    printer.setDocName(pages.title);
    printer.setFullPage(true);
    const std::vector<int> order = PrintedPages(printer, pages.size(), currentPage);
    const QString what = QStringLiteral("Printing the pages...");
    // A file is written by a PDF writer of its own, which knows no Color Mode: the pages are
    // painted in the dialog's mode, grey where it says Grayscale.
    if (!printer.outputFileName().isEmpty())
        return writePdf(pages, order, printer.outputFileName(), printer.pageLayout(), printer.resolution(), progress,
                        stopped, what, inkOf(printer));
    return paintAll(printer, pages, order, progress, &stopped, what, inkOf(printer));
}

void SetOfferedPrinterChooser(std::function<bool(QWidget*, QPrinter&, const PrintOffer&)> chooser)
{
    printerChooser() = std::move(chooser);
}

void SetPrinterChooser(std::function<bool(QWidget*, QPrinter&)> chooser)
{
    if (!chooser) {
        printerChooser() = nullptr;
        return;
    }
    printerChooser() = [chooser = std::move(chooser)](QWidget* parent, QPrinter& printer, const PrintOffer&) {
        return chooser(parent, printer);
    };
}

bool ChoosePrinter(QWidget* parent, QPrinter& printer, const PrintOffer& offer)
{
    // The dialog offers only what the print obeys: a range of pages where the pages are known
    // before the print, the page shown where there is one, never a selection.
    const bool range = offer.pages > 0;
    if (range)
        printer.setFromTo(1, offer.pages);
    if (printerChooser())
        return printerChooser()(parent, printer, offer);
    PrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, range);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, offer.currentPage >= 0);
    if (range)
        dialog.setMinMax(1, offer.pages);
    return dialog.exec() == QDialog::Accepted && nameAsPdf(parent, printer);
}

bool PaintPrintedPages(QPrinter& printer, int count, const std::function<void(QPainter&, int)>& draw)
{
    const std::vector<int> order = PrintedPages(printer, count);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        painter.save();
        draw(painter, order[i]);
        painter.restore();
    }
    return painter.end();
}

void PrintWithDialog(QWidget* parent, const PageStore& pages, int currentPage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(pages.title);
    if (!ChoosePrinter(parent, printer, {pages.size(), currentPage}))
        return;
    letScreenRepaint();
    ProgressDialog progress(parent);
    bool stopped = false;
    if (!PrintReportPages(printer, pages, &progress, stopped, currentPage) && !stopped)
        QMessageBox::warning(parent, pages.title, QStringLiteral("The report could not be sent to the printer."));
}

bool WriteReportPdf(const ReportDocument& document, const QString& path)
{
    bool stopped = false;
    return WriteReportPdf(PageStore(document), path, nullptr, stopped);
}

bool WriteReportPdf(const PageStore& pages, const QString& path, store::Progress* progress, bool& stopped)
{
    QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    return writePdf(pages, everyPage(pages.size()), path, layout, 1440, progress, stopped,
                    QStringLiteral("Writing the pages..."));
}

namespace {

// Hands what the heap keeps freed back to the system once the program has had nothing to do for
// a moment. Going through a big heap takes up to a second and holds the heap meanwhile, so that
// the windows, asking it for memory, would stand still: it waits for a quiet moment and is done
// aside, one pass for every hand-back asked for until then.
class HandBackWhenQuiet : public QObject {
public:
    static void ask()
    {
        static QPointer<HandBackWhenQuiet> one;
        if (!one)
            one = new HandBackWhenQuiet(QCoreApplication::instance());
        one->m_events = 0;
        if (!one->m_quiet.isActive())
            QCoreApplication::instance()->installEventFilter(one);
        one->m_quiet.start();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Anything but a timer's tick is the program at work or the person at the screen.
        if (event->type() != QEvent::Timer)
            ++m_events;
        return false;
    }

private:
    explicit HandBackWhenQuiet(QObject* parent) : QObject(parent)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(kQuietMs);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            if (m_events > 0 || workUnderWay()) {
                m_events = 0;
                m_quiet.start();
                return;
            }
            QCoreApplication::instance()->removeEventFilter(this);
            QThreadPool::globalInstance()->start([] { malloc_trim(0); });
        });
    }

    // Long work lets the timer through while it tells its progress, and its bar may stand
    // still a while: it is no quiet moment.
    static bool workUnderWay()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](const QWidget* window) { return qobject_cast<const QProgressDialog*>(window); });
    }

    static constexpr int kQuietMs = 500;
    QTimer m_quiet;
    int m_events = 0;
};

}  // namespace

void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    // glibc keeps what a report freed for later use; a desktop program gives it back.
    if (QCoreApplication::instance())
        HandBackWhenQuiet::ask();
    else
        QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

}  // namespace ombrelta::gui
