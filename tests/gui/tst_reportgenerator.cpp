#include <QtTest>

#include <map>

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QGroupBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlRecord>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "editors/GridPrint.h"
#include "reports/PdfParts.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "shell/ProgressDialog.h"
#include "job/ItemTree.h"
#include "job/OptionRows.h"
#include "shell/CheckTables.h"
#include "store/Databases.h"
#include "support/DrawnReportText.h"
#include "support/ModalWindow.h"
#include "support/OpenedDataFolder.h"
#include "support/PrintsToFile.h"
#include "support/TemporaryFolderAt.h"
#include "support/WindowInput.h"

using ombrelta::gui::ReportGenerator;
using ombrelta::gui::ReportPreview;
using ombrelta::reports::ReportDocument;
using ombrelta::testing::DrawnText;
using ombrelta::testing::PageText;

namespace {

// Whether the fonts installed draw the report's text. Without one that has the Latin letters
// the PDF shows empty boxes, and no text can be read back from it.
bool fontsDrawReportText()
{
    const QFontMetrics metrics(QFont(ombrelta::gui::ReportFontFamily()));
    const QString sample = QStringLiteral("Page Wall Sq.Ft. 0123456789");
    return std::all_of(sample.begin(), sample.end(), [&](QChar c) { return metrics.inFont(c); });
}

// Whether a PDF's text can be read back here: pdftotext is installed and the fonts draw it.
bool pdfTextReadable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() && fontsDrawReportText();
}

// The PDF's text as pdftotext reads it back.
QString pdfText(const QString& pdf, const QStringList& args)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QProcess p;
    p.start(pdftotext, args + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A PDF's text: its lines as laid out, and the words of page `wordsOf` with their boxes
// (points, turned into twips).
PageText pdfPageText(const QString& pdf, int wordsOf)
{
    PageText out;
    out.lines = pdfText(pdf, {QStringLiteral("-layout")}).split(QLatin1Char('\n'));
    static const QRegularExpression wordPattern(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    const QString page = QString::number(wordsOf);
    for (const QRegularExpressionMatch& m :
         wordPattern.globalMatch(pdfText(pdf, {QStringLiteral("-bbox"), QStringLiteral("-f"), page, QStringLiteral("-l"), page})))
        out.words.push_back({m.captured(4), m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20, m.captured(3).toDouble() * 20, 0});
    return out;
}


// The content of each page of a PDF, uncompressed: what the page draws, operator by operator.
QList<QByteArray> pdfPageContents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    const auto object = [&pdf](const QByteArray& number) {
        const qsizetype at = pdf.indexOf("\n" + number + " 0 obj");
        return at < 0 ? QByteArray() : pdf.mid(at, pdf.indexOf("endobj", at) - at);
    };
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
    static const QRegularExpression number(QStringLiteral("obj\\s+(\\d+)"));
    QList<QByteArray> pages;
    for (const QRegularExpressionMatch& page : contents.globalMatch(QString::fromLatin1(pdf))) {
        const QByteArray stream = object(page.captured(1).toLatin1());
        const QRegularExpressionMatch size = length.match(QString::fromLatin1(stream));
        const int bytes = size.captured(2).isEmpty()
                              ? size.captured(1).toInt()
                              : number.match(QString::fromLatin1(object(size.captured(1).toLatin1()))).captured(1).toInt();
        const qsizetype start = stream.indexOf("stream\n") + 7;
        QByteArray packed = stream.mid(start, bytes);
        if (stream.contains("/FlateDecode"))
            packed = qUncompress(QByteArray::fromHex("01000000") + packed);
        pages << packed;
    }
    return pages;
}

// What a page's content draws, as a reader of the page sees it, whatever the operators that
// draw it: each glyph (its code, font, size and colour, where it lands, the clips it is drawn
// in) and each line or shape stroked or filled, in the order drawn.
struct PageMarks {
    struct Glyph {
        QByteArray code, font, color, clips, matrix;
        double x, y;
    };
    std::vector<Glyph> glyphs;
    QList<QByteArray> paths;
};

PageMarks pageMarks(const QByteArray& content)
{
    struct State {
        QByteArray color, stroke, pen, clips, matrix;
    };
    PageMarks out;
    std::vector<State> saved;
    State state;
    QByteArray path, font;
    double x = 0, y = 0;
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        const QByteArray op = words.last();
        if (line == "q" || line == "q q") {
            for (qsizetype i = 0; i < words.size(); ++i)
                saved.push_back(state);
        } else if (line == "Q" || line == "Q q") {
            state = saved.back();
            saved.pop_back();
            if (line == "Q q")
                saved.push_back(state);
        } else if (op == "cm") {
            state.matrix = line;
        } else if (op == "scn") {
            state.color = line.mid(line.indexOf("cs ") + 3);
        } else if (op == "SCN") {
            state.stroke = line;
        } else if (op == "d") {
            state.pen = line;
        } else if (op == "m" || op == "l" || op == "c" || op == "re" || op == "h") {
            path += line + ' ';
        } else if (line.endsWith("W* n") || line.endsWith("W n")) {
            state.clips += path + "| ";
            path.clear();
        } else if (op == "S" || op == "f" || op == "f*" || op == "B") {
            out.paths << state.matrix + " / " + state.color + " / " + state.stroke + " / " + state.pen + " / " + state.clips
                             + " / " + path + op;
            path.clear();
        } else if (op == "BT") {
            x = y = 0;
        } else if (op == "Tm") {
            font = words[0] + ' ' + words[1];
            x = words[words.size() - 3].toDouble();
            y = words[words.size() - 2].toDouble();
        } else if (op == "Tj") {
            x += words[0].toDouble();
            y += words[1].toDouble();
            out.glyphs.push_back({words[3], font, state.color, state.clips, state.matrix, x, y});
        }
    }
    return out;
}

// A report of `count` pages, each its own: its number, a room's values in each of the report's
// fonts, a heading, lines; from page 150 on a character the report font lacks (another font).
ReportDocument numberedPages(int count)
{
    using ombrelta::reports::Align;
    using ombrelta::reports::ReportLabel;
    using ombrelta::reports::ReportLine;
    ReportDocument doc;
    doc.title = QStringLiteral("Numbered pages");
    for (int n = 1; n <= count; ++n) {
        ombrelta::reports::PlacedPage page;
        const auto add = [&page](const QString& caption, int left, int top, double size, bool bold, bool italic,
                                 Align align, quint32 color) {
            ReportLabel label;
            label.name = QStringLiteral("lbl%1").arg(page.labels.size());
            label.left = left;
            label.top = top;
            label.width = 3000;
            label.height = 270;
            label.caption = caption;
            label.font = {size, bold, italic};
            label.align = align;
            label.foreColor = color;
            page.labels.push_back(label);
        };
        add(QStringLiteral("Room Load Summary"), 3000, 400, 14, true, false, Align::Center, ombrelta::reports::kRed);
        add(QStringLiteral("Page %1").arg(n), 8000, 400, 10, false, false, Align::Right, ombrelta::reports::kBlack);
        add(QStringLiteral("Office %1").arg(n * 7), 700, 1200, 10, false, false, Align::Left, ombrelta::reports::kBlue);
        add(QStringLiteral("%L1 Btuh").arg(n * 1234), 4000, 1200, 10, true, false, Align::Right, ombrelta::reports::kBlue);
        add(QStringLiteral("Wall %1, Cavity: None").arg(n % 13), 700, 1600, 8, false, true, Align::Left,
            ombrelta::reports::kBlack);
        add(QStringLiteral("Total %1").arg(n), 4000, 1600, 12, true, true, Align::Left, 0x00008000);
        if (n >= 150)
            add(QStringLiteral("Checked \u2713 %1").arg(n), 700, 2000, 10, false, false, Align::Left, ombrelta::reports::kBlue);
        ReportLine line;
        line.x1 = 700;
        line.y1 = 1000 + n;
        line.x2 = 11000;
        line.y2 = 1000 + n;
        line.style = n % 2 ? ombrelta::reports::LineStyle::Solid : ombrelta::reports::LineStyle::Dash;
        page.lines.push_back(line);
        doc.pages.push_back(page);
    }
    return doc;
}

// `pages` drawn by one PDF writer, one after the other, as the export lays them out.
QByteArray drawnByOneWriter(const ReportDocument& doc, int from, int to)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(doc.title);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(1440);
        QPainter painter(&writer);
        for (int i = from; i < to; ++i) {
            if (i > from)
                writer.newPage();
            ombrelta::gui::PaintReportPage(painter, doc.pages[static_cast<std::size_t>(i)],
                                           QRectF(0, 0, writer.width(), writer.height()));
        }
    }
    return bytes;
}

// The document information a viewer shows of a PDF, as pdfinfo reads it: each entry (Title,
// Creator, ...) with its value; empty where pdfinfo is not installed.
QMap<QString, QString> pdfInfo(const QString& pdf)
{
    QMap<QString, QString> info;
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        return info;
    QProcess p;
    p.start(pdfinfo, {pdf});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

// Whether the pages of a PDF can be seen here: pdftoppm is installed and the fonts draw the text.
bool pdfPagesViewable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() && fontsDrawReportText();
}

// Each page of a PDF as a reader draws it, small and grey.
QList<QByteArray> pdfPageImages(const QString& pdf)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"), pdf, dir.filePath(QStringLiteral("p"))});
    p.waitForFinished(120000);
    QList<QByteArray> images;
    QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile image(dir.filePath(name));
        image.open(QIODevice::ReadOnly);
        images << image.readAll();
    }
    return images;
}

// The pixels of a PDF's pages, as a reader draws them in colour at a small size, that are not
// a grey (their red, green and blue not all alike).
int pdfColouredPixels(const QString& pdf)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {QStringLiteral("-r"), QStringLiteral("30"), pdf, dir.filePath(QStringLiteral("p"))});
    p.waitForFinished(120000);
    int coloured = 0;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
        const QImage image(dir.filePath(name));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                coloured += qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel) ? 1 : 0;
            }
        }
    }
    return coloured;
}

// A PDF's cross-reference table points at each of its objects, and each font subset is named
// apart; empty when so, else what is wrong.
QString pdfStructureFault(const QByteArray& pdf)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return QStringLiteral("no startxref");
    const qsizetype xref = pdf.mid(startxref + 9, 24).trimmed().split('\n').first().toLongLong();
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    if (lines.size() < 3 || lines[0] != "xref")
        return QStringLiteral("no table at %1").arg(xref);
    const QList<QByteArray> header = lines[1].split(' ');
    const int first = header.value(0).toInt();
    const int count = header.value(1).toInt();
    for (int i = 0; i < count; ++i) {
        const QByteArray& entry = lines.value(2 + i);
        if (entry.size() != 19)
            return QStringLiteral("entry %1 is %2 bytes").arg(first + i).arg(entry.size());
        if (entry[17] == 'n' && !pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(first + i) + " 0 obj"))
            return QStringLiteral("object %1 is not where the table says").arg(first + i);
    }
    static const QRegularExpression subset(QStringLiteral("/FontName /([A-Z]{6})\\+"));
    QStringList tags;
    for (const QRegularExpressionMatch& m : subset.globalMatch(QString::fromLatin1(pdf)))
        tags << m.captured(1);
    if (tags.isEmpty())
        return QStringLiteral("no font subsets");
    if (tags.removeDuplicates() > 0)
        return QStringLiteral("two subsets of one name");
    return {};
}

// A progress that stops the work at its first advance.
class StopAtOnce : public ombrelta::store::Progress {
public:
    void begin(const QString&, int) override {}
    bool advance(int) override
    {
        ++advances;
        return false;
    }
    void end() override {}
    int advances = 0;
};

// A progress that stops the work at its first advance and, as the step ends, takes hold of
// each part that a report written in parts keeps open in `folder` (the temporary folder) until
// its step is over; partPages() reads them once the write is over. A temporary file may have no
// name in its folder, so the parts are opened again through the process's open files. Until
// its file is closed a part's writer may still hold the last of what it wrote unwritten: all of
// a part stopped after a page or two, in a font whose pages take little room. A part's pages
// are counted by their page objects.
class StopAndCountParts : public StopAtOnce {
public:
    explicit StopAndCountParts(const QString& folder) : m_folder(QDir(folder).canonicalPath() + QLatin1Char('/')) {}
    void end() override
    {
        m_parts.clear();
        for (const QFileInfo& open : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
            if (!open.symLinkTarget().startsWith(m_folder))
                continue;
            auto part = std::make_unique<QFile>(open.filePath());
            if (part->open(QIODevice::ReadOnly))
                m_parts.push_back(std::move(part));
        }
    }
    // The pages of each part, once the write is over and the parts' files closed.
    QList<int> partPages() const
    {
        static const QRegularExpression page(QStringLiteral("/Type /Page\\b"));  // not /Pages
        QList<int> pages;
        for (const auto& part : m_parts) {
            part->seek(0);
            const QByteArray bytes = part->readAll();
            if (bytes.startsWith("%PDF-"))
                pages << static_cast<int>(QString::fromLatin1(bytes).count(page));
        }
        return pages;
    }

private:
    QString m_folder;
    std::vector<std::unique_ptr<QFile>> m_parts;
};

}  // namespace

class TstReportGenerator : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    ombrelta::store::AppContext* m_ctx = nullptr;

    void addNode(int node, int parent, const char* tag, const QString& name, const QString& sets = QString())
    {
        m_ctx->DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name, unsaved, reCalculate) "
                                              "VALUES ('working', ?, ?, ?, ?, 0, 0)"),
                               {node, parent, QString::fromLatin1(tag), name});
        if (!sets.isEmpty())
            m_ctx->DbLoadData.exec(QStringLiteral("UPDATE Nodes SET %1 WHERE job='working' AND Node=?").arg(sets), {node});
    }

    // System Main with its air items, zones East and West, rooms Hall (under the system), Lab
    // (East) and Office (West, 30 walls: a breakdown of two pages).
    void addJob()
    {
        addNode(0, -1, "load", QStringLiteral("2. Ombrelta"));
        addNode(1, 0, "system", QStringLiteral("Main"), QStringLiteral("htgsupplytemp=120, systemcfm=1000"));
        addNode(2, 1, "zone", QStringLiteral("West"));
        addNode(3, 1, "zone", QStringLiteral("East"));
        addNode(10, 2, "room", QStringLiteral("Office"), QStringLiteral("Type='Conditioned Area', Length=20, Width=30, Height=8"));
        addNode(11, 3, "room", QStringLiteral("Lab"), QStringLiteral("Type='Conditioned Area', Length=10, Width=10, Height=8"));
        addNode(12, 1, "room", QStringLiteral("Hall"), QStringLiteral("Type='Conditioned Area', Length=5, Width=10, Height=8"));
        for (int i = 0; i < 30; ++i)
            addNode(100 + i, 10, "wall", QStringLiteral("Wall %1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("HeatLoad=100, CoolLoadSens=50, CoolLoadLat=0"));
        addNode(4, 1, "inf", QStringLiteral("Infiltration"));
        addNode(5, 1, "vent", QStringLiteral("Ventilation"));
        addNode(6, 1, "duct", QStringLiteral("Duct Load"));
    }

    std::unique_ptr<ReportGenerator> open(ReportDocument* previewed = nullptr)
    {
        auto window = std::make_unique<ReportGenerator>(*m_ctx);
        window->setPreview([previewed](const ReportDocument& doc) {
            if (previewed)
                *previewed = doc;
        });
        window->Form_Load();
        return window;
    }

    QCheckBox* box(ReportGenerator& w, int index)
    {
        return w.findChild<QCheckBox*>(QStringLiteral("chkReport(%1)").arg(index));
    }

    static QStringList listTexts(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    static int pdfPages(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray pdf = file.readAll();
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        return static_cast<int>(QString::fromLatin1(pdf).count(page));
    }

    // What prints a report: the generator over addJob() with every kind ticked, and the preview
    // of its report, showing its third page.
    struct PrintSources {
        std::unique_ptr<ReportGenerator> generator;
        ReportDocument previewed;
        std::unique_ptr<ReportPreview> preview;
        int pages() const { return static_cast<int>(previewed.pages.size()); }
    };
    std::unique_ptr<PrintSources> printSources()
    {
        addJob();
        auto sources = std::make_unique<PrintSources>();
        sources->generator = open(&sources->previewed);
        sources->generator->show();
        sources->generator->findChild<QPushButton*>(QStringLiteral("vaBtn2(1)"))->click();
        sources->generator->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        sources->preview = std::make_unique<ReportPreview>(sources->previewed, sources->generator.get());
        sources->preview->show();
        sources->preview->showPage(2);
        return sources;
    }

    // The page numbers of a printed PDF, page by page, as their footers read ("Page 3").
    static QList<int> printedPageNumbers(const QString& pdf)
    {
        static const QRegularExpression footer(QStringLiteral("Page (\\d+)"));
        QList<int> numbers;
        QStringList pages = pdfText(pdf, {}).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        for (const QString& page : pages) {
            int number = -1;
            for (const QRegularExpressionMatch& m : footer.globalMatch(page))
                number = m.captured(1).toInt();
            numbers << number;
        }
        return numbers;
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        m_ctx = &m_data->ctx;
        ombrelta::shell::CheckTables(*m_ctx);
        ombrelta::store::RebuildBindata(*m_ctx);
        m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
    }

    void noSystemOffersPlaceholdersAndAnEmptyContainer()
    {
        ReportDocument previewed;
        auto w = open(&previewed);
        QCOMPARE(w->windowTitle(), QStringLiteral("Ombrelta - Report Generator"));
        for (const char* name : {"lstsys", "lstzones", "lstrooms"}) {
            auto* list = w->findChild<QListWidget*>(QString::fromLatin1(name));
            QVERIFY(list);
            QVERIFY(!list->isEnabled());
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        }
        QCOMPARE(w->findChild<QListWidget*>(QStringLiteral("lstsys"))->item(0)->text(), QStringLiteral("No systems found."));
        for (int index : {0, 1, 2, 4, 5, 9})
            QVERIFY(!box(*w, index)->isEnabled() && !box(*w, index)->isChecked());

        // Check All touches the enabled boxes only.
        w->findChild<QPushButton*>(QStringLiteral("vaBtn2(1)"))->click();
        QVERIFY(!box(*w, 1)->isChecked());
        QVERIFY(!box(*w, 6)->isChecked());
        QVERIFY(box(*w, 11)->isChecked());

        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QCOMPARE(previewed.pages.size(), std::size_t(1));
        QCOMPARE(previewed.title, QStringLiteral("Ombrelta Report"));

        // Print builds the same document anew and hands it to the printing.
        std::size_t printedPages = 0;
        w->setPrint([&printedPages](const ReportDocument& doc) { printedPages = doc.pages.size(); });
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(1)"))->click();
        QCOMPARE(printedPages, std::size_t(1));

        // Close ends the window.
        w->show();
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)"))->click();
        QVERIFY(!w->isVisible());
    }

    void choicesBuildTheStackAndThePdfHoldsItsPages()
    {
        addJob();
        m_ctx->DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, tempjob, Name) VALUES ('working', '12', 'Smith')"));
        ReportDocument previewed;
        auto w = open(&previewed);
        auto* rooms = w->findChild<QListWidget*>(QStringLiteral("lstrooms"));
        // No job tree here: the items in item-number order.
        QCOMPARE(listTexts(rooms), (QStringList{QStringLiteral("Main, Hall"), QStringLiteral("Main, West, Office"),
                                                QStringLiteral("Main, East, Lab")}));
        QCOMPARE(listTexts(w->findChild<QListWidget*>(QStringLiteral("lstzones"))),
                 (QStringList{QStringLiteral("Main, West"), QStringLiteral("Main, East")}));
        QVERIFY(box(*w, 1)->isEnabled() && !box(*w, 1)->isChecked());

        // Uncheck All, then the system breakdown (two pages) and two room breakdowns.
        w->findChild<QPushButton*>(QStringLiteral("vaBtn2(0)"))->click();
        QVERIFY(!box(*w, 8)->isChecked());
        box(*w, 4)->setChecked(true);
        box(*w, 5)->setChecked(true);
        rooms->item(1)->setCheckState(Qt::Unchecked);
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QCOMPARE(previewed.title, QStringLiteral("Ombrelta Report - Job: 12 - Customer: Smith"));
        QCOMPARE(previewed.pages.size(), std::size_t(4));
        for (const auto& shown : m_data->ui.shown)
            QVERIFY2(shown.title != QLatin1String("Error"), qPrintable(shown.text));

        // The preview pages through the document and zooms.
        ReportPreview preview(previewed);
        QCOMPARE(preview.pageCount(), 4);
        preview.findChild<QPushButton*>(QStringLiteral("cmdLastPage"))->click();
        QCOMPARE(preview.currentPage(), 3);
        preview.findChild<QPushButton*>(QStringLiteral("cmdNextPage"))->click();
        QCOMPARE(preview.currentPage(), 3);
        preview.findChild<QPushButton*>(QStringLiteral("cmdPreviousPage"))->click();
        QCOMPARE(preview.findChild<QSpinBox*>(QStringLiteral("spnPage"))->value(), 3);
        preview.findChild<QComboBox*>(QStringLiteral("cmbZoom"))->setCurrentIndex(5);
        QCOMPARE(preview.zoom(), 2.0);

        // Export PDF proposes a name from the job title and writes four pages of real text.
        QTemporaryDir dir;
        QString proposed;
        preview.setPdfPathChooser([&](const QString& name) {
            proposed = name;
            return dir.filePath(name);
        });
        preview.findChild<QPushButton*>(QStringLiteral("cmdExportPdf"))->click();
        QCOMPARE(proposed, QStringLiteral("Ombrelta Report - Job 12 - Customer Smith.pdf"));
        const QString pdf = dir.filePath(proposed);
        QCOMPARE(pdfPages(pdf), 4);

        // Printing on other paper scales each Letter page to fit: every page still comes out.
        QPrinter a5(QPrinter::HighResolution);
        a5.setOutputFormat(QPrinter::PdfFormat);
        a5.setOutputFileName(dir.filePath(QStringLiteral("a5.pdf")));
        a5.setPageSize(QPageSize(QPageSize::A5));
        QVERIFY(ombrelta::gui::PrintReportDocument(a5, previewed));
        QCOMPARE(pdfPages(dir.filePath(QStringLiteral("a5.pdf"))), 4);

        // Each page's number, the breakdown's heading and its last wall, every page's footer: on
        // the pages as drawn, and in the PDF's text where it can be read back.
        DrawnText drawn;
        QString onPages;
        for (const auto& page : previewed.pages)
            onPages += drawn.read(page).all() + QLatin1Char('\n');
        QStringList texts{onPages};
        if (pdfTextReadable())
            texts << pdfText(pdf, {QStringLiteral("-layout")});
        for (const QString& text : texts) {
            for (int page = 1; page <= 4; ++page)
                QVERIFY2(text.contains(QStringLiteral("Page %1").arg(page)), qPrintable(text.left(400)));
            QVERIFY(text.contains(QStringLiteral("Main Breakdown")));
            QVERIFY(text.contains(QStringLiteral("Wall 29")));
            QCOMPARE(text.count(QStringLiteral("Sales Consultant:")), 4);
        }

        // A page as a person sees it in the preview.
        const QImage page = ombrelta::gui::RenderReportPage(previewed.pages[0], 96);
        QCOMPARE(page.size(), QSize(816, 1056));
        const QString keep = qEnvironmentVariable("OMBRELTA_REPORT_PNG");
        if (!keep.isEmpty()) {
            for (std::size_t i = 0; i < previewed.pages.size(); ++i)
                ombrelta::gui::RenderReportPage(previewed.pages[i], 96).save(keep + QStringLiteral("/page%1.png").arg(i + 1));
        }

        // Every kind: summaries, breakdowns (two of them two pages long) and the CFM sheet.
        w->findChild<QPushButton*>(QStringLiteral("vaBtn2(1)"))->click();
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QCOMPARE(previewed.pages.size(), std::size_t(13));
        for (const auto& shown : m_data->ui.shown)
            QVERIFY2(shown.title != QLatin1String("Error"), qPrintable(shown.text));
        if (!keep.isEmpty()) {
            for (std::size_t i = 0; i < previewed.pages.size(); ++i)
                ombrelta::gui::RenderReportPage(previewed.pages[i], 96).save(keep + QStringLiteral("/all%1.png").arg(i + 1));
            w->show();
            w->grab().save(keep + QStringLiteral("/frmReports.png"));
            ReportPreview shown(previewed);
            shown.show();
            shown.grab().save(keep + QStringLiteral("/preview.png"));
        }
    }

    // A zone's breakdown and its system's CFM report, each over several pages: every page of
    // each carries the table's title (said to be continued after its first page) and its
    // column headings; and item names of every length are drawn at the rows' own size, each
    // line of a wrapped name starting where a short name of its level starts, the name whole.
    void tablesCarryTheirHeadsAndLongNamesStayReadable()
    {
        addNode(0, -1, "load", QStringLiteral("2. Ombrelta"));
        addNode(1, 0, "system", QStringLiteral("Main"), QStringLiteral("htgsupplytemp=120, systemcfm=1000"));
        addNode(2, 1, "zone", QStringLiteral("West"));
        addNode(4, 1, "inf", QStringLiteral("Infiltration"));
        addNode(5, 1, "vent", QStringLiteral("Ventilation"));
        addNode(6, 1, "duct", QStringLiteral("Duct Load"));
        struct Case {
            QString name;
            bool wall;  // a wall's name, a level below the rooms
        };
        const Case cases[] = {
            {QStringLiteral("Lobby"), false},
            {QStringLiteral("138 VOLUNTEER OFFICE/ BREAKOUT/ LOCKERS AND STORES"), false},
            {QStringLiteral("EAST WING OPEN PLAN OFFICE WITH BREAKOUT AREA, KITCHENETTE, PRINT ROOM, QUIET ROOMS AND "
                            "THE VOLUNTEER LOCKERS AT THE END"),
             false},
            {QStringLiteral("NORTHWESTCORNERMECHANICALROOMSERVINGTHELABORATORYWINGLEVEL02"), false},
            {QStringLiteral("Wall A"), true},
            {QStringLiteral("Curtain wall along the north face of the volunteer office"), true},
        };
        const QString room = QStringLiteral("Type='Conditioned Area', Length=10, Width=10, Height=8");
        const QString wall = QStringLiteral("HeatLoad=100, CoolLoadSens=50, CoolLoadLat=0");
        for (int i = 0; i < 70; ++i)
            addNode(100 + i, 2, "room", QStringLiteral("Room %1").arg(i, 2, 10, QLatin1Char('0')), room);
        int node = 200;
        for (const Case& c : cases)
            addNode(node++, c.wall ? 100 : 2, c.wall ? "wall" : "room", c.name, c.wall ? wall : room);
        ReportDocument doc;
        auto w = open(&doc);
        w->findChild<QPushButton*>(QStringLiteral("vaBtn2(0)"))->click();
        box(*w, 9)->setChecked(true);
        box(*w, 11)->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QVERIFY(doc.pages.size() >= 5);

        // Page by page: which table, its head, and the words of its name column below the head.
        const double bodyTop = ombrelta::reports::kMargin + 2025;
        DrawnText drawn;
        std::map<QString, int> pagesOf;
        std::vector<PageText::Word> nameWords;
        std::vector<bool> inCfm;  // each name word's report
        for (std::size_t p = 0; p < doc.pages.size(); ++p) {
            const PageText page = drawn.read(doc.pages[p]);
            const QString text = page.all();
            const bool cfm = text.contains(QLatin1String("Main CFM"));
            const QString title = cfm ? QStringLiteral("Main CFM") : QStringLiteral("West Breakdown");
            const bool further = pagesOf[title]++ > 0;
            QVERIFY2(page.lines.contains(title + (further ? QStringLiteral(" (continued)") : QString())),
                     qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(text.left(600))));
            for (const char* heading : {"Item Name", "Sens. Htg.", "Total Clg."})
                QVERIFY2(cfm || text.contains(QLatin1String(heading)), heading);
            for (const char* heading : {"Item Name", "Winter CFM", "Summer CFM", "System CFM", "SA Duct Size"})
                QVERIFY2(!cfm || text.contains(QLatin1String(heading)), heading);
            const double rowsTop = bodyTop + (cfm ? 1540 : 1140);
            const double nameRight = ombrelta::reports::kMargin + (cfm ? 2970 : 2880);
            for (const PageText::Word& word : page.words) {
                // The first row of a page stands at the top of the rows.
                if (word.yMin >= rowsTop && word.xMin < nameRight && word.yMin < 15000) {
                    nameWords.push_back(word);
                    inCfm.push_back(cfm);
                }
            }
        }
        QVERIFY(pagesOf[QStringLiteral("Main CFM")] >= 2);
        QVERIFY(pagesOf[QStringLiteral("West Breakdown")] >= 3);

        // Never smaller than the rows' own size (9.75 pt; the style's smallest is 9 pt).
        for (const PageText::Word& word : nameWords)
            QVERIFY2(word.points >= 9.75 - 0.01, qPrintable(word.text + QStringLiteral(" %1 pt").arg(word.points)));
        // Each name whole; each line of it starting at its level's indent, as its short sibling.
        // Where a short name of each level starts: a room in the breakdown and in the CFM
        // report (a level lower there, under its system), a wall in the breakdown.
        std::map<std::pair<QString, bool>, double> startOf;
        for (std::size_t i = 0; i < nameWords.size(); ++i)
            startOf.emplace(std::make_pair(nameWords[i].text, bool(inCfm[i])), nameWords[i].xMin);
        const double roomIndent = startOf.at({QStringLiteral("Lobby"), false});
        const double cfmRoomIndent = startOf.at({QStringLiteral("Lobby"), true});
        const double wallIndent = startOf.at({QStringLiteral("Wall"), false});
        QVERIFY(wallIndent > roomIndent + 100);
        QVERIFY(cfmRoomIndent > roomIndent + 100);
        for (const Case& c : cases) {
            const QString bare = QString(c.name).remove(QLatin1Char(' '));
            int whole = 0;
            for (std::size_t first = 0; first < nameWords.size(); ++first) {
                const double indent = c.wall ? wallIndent : inCfm[first] ? cfmRoomIndent : roomIndent;
                QString rest = bare;
                std::vector<const PageText::Word*> used;
                for (std::size_t i = first; !rest.isEmpty() && i < nameWords.size() && rest.startsWith(nameWords[i].text); ++i) {
                    rest.remove(0, nameWords[i].text.size());
                    used.push_back(&nameWords[i]);
                }
                if (!rest.isEmpty())
                    continue;
                ++whole;
                // Each line of it, the first and every one a wrap begins, starts at the indent,
                // one line under the other.
                int lines = 1;
                QVERIFY2(std::abs(used[0]->xMin - indent) < 30, qPrintable(c.name));
                for (std::size_t k = 1; k < used.size(); ++k) {
                    if (std::abs(used[k]->yMin - used[k - 1]->yMin) < 20)
                        continue;
                    ++lines;
                    QVERIFY2(std::abs(used[k]->xMin - indent) < 30, qPrintable(c.name + QStringLiteral(": ") + used[k]->text));
                    QVERIFY2(std::abs(used[k]->yMin - used[k - 1]->yMin - 270) < 20, qPrintable(used[k]->text));
                }
                QVERIFY2(lines >= (c.name.size() > 40 ? 2 : 1), qPrintable(c.name));
            }
            // In the breakdown and in the CFM report; a wall in the breakdown only.
            QVERIFY2(whole == (c.wall ? 1 : 2), qPrintable(c.name + QStringLiteral(": %1").arg(whole)));
        }
    }

    // Once the generator is open, the widths a long name is wrapped by are those of the font
    // the pages are drawn in, whichever family draws them: each character, in the rows' font or
    // a bold one, is measured as drawn, those the width tables lack (a degree sign, a
    // multiplication sign) too, not as the widest.
    void namesAreMeasuredAsThePagesDrawThem()
    {
        if (!fontsDrawReportText())
            QSKIP("no font that draws the report's text");
        addJob();
        auto w = open();
        QList<char16_t> characters{char16_t(0xB0), char16_t(0xD7)};
        for (char16_t c = 32; c < 127; ++c)
            characters << c;
        for (const ombrelta::reports::ReportFont font : {ombrelta::reports::ReportFont{9.75, false, false},
                                                         ombrelta::reports::ReportFont{10, true, false}}) {
            for (char16_t c : characters) {
                ombrelta::reports::ReportLabel label;
                label.width = 10000;
                label.font = font;
                label.caption = QString(QChar(c)).repeated(10);
                const double drawn = ombrelta::gui::LayOutLabel(label).advance;
                const double measured = ombrelta::reports::TextWidth(label.caption, font);
                QVERIFY2(std::abs(drawn - measured) <= 1, qPrintable(label.caption + QStringLiteral(" %1 against %2").arg(drawn).arg(measured)));
            }
        }
    }

    void anErrorWithDebugModeOnIsLoggedNotThrown()
    {
        addJob();
        ReportDocument previewed;
        auto w = open(&previewed);
        // Then no design hour anywhere: the summary sheet cannot read one. (Before the
        // generator's start its roll-up could not run either, and the generator would not open
        // on totals it could not bring up to date.)
        m_ctx->DbSettings.exec(QStringLiteral("UPDATE defaults SET DesignTime = NULL"));
        m_ctx->DebugMode = true;
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QVERIFY(!m_data->ui.shown.empty());
        QCOMPARE(m_data->ui.shown.back().title, QStringLiteral("Error"));
        QVERIFY(previewed.pages.empty());

        // Without DebugMode the sheet logs its own error and the report still shows.
        m_ctx->DebugMode = false;
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QCOMPARE(previewed.pages.size(), std::size_t(4));  // summary, breakdown of two pages, CFM

        // A start whose roll-up cannot bring the totals up to date tells why and does not load.
        m_data->ui.shown.clear();
        ReportGenerator again(*m_ctx);
        QVERIFY(!again.Form_Load());
        QVERIFY(!m_data->ui.shown.empty());
        QCOMPARE(m_data->ui.shown.back().title, QStringLiteral("Error"));
    }

    // A job stored with a blower door exponent no test gives (N = 65, as typed before it was
    // judged, or read from a file) still opens the generator: the roll-up reads the exponent
    // as not entered, tells so, and works the loads out from the ELA4 the record holds.
    void aStoredFlowExponentNoTestGivesStillOpensTheReports()
    {
        addJob();
        QVERIFY(open()->Form_Load());
        m_ctx->DbLoadData.exec(QStringLiteral("UPDATE IVDSettings SET method = 'bd', bdtype = 1, bdc = 50, bdn = 65, "
                                              "bdpd = 35.29, htgwind = 15, clgwind = 7.5 WHERE job = 'working' AND Node = 4"));
        m_data->ui.shown.clear();
        auto w = open();
        QVERIFY2(w->Form_Load(), qPrintable(m_data->ui.lastText()));
        for (const auto& shown : m_data->ui.shown)
            QVERIFY2(shown.title != QLatin1String("Error"), qPrintable(shown.text));
        QVERIFY(std::any_of(m_data->ui.shown.begin(), m_data->ui.shown.end(),
                            [](const auto& shown) { return shown.text.contains(QStringLiteral("holds N = 65")); }));
        // 35.29 sq in in the wind of 15 mph: tens of CFM, not 10^40.
        const double flow = m_ctx->DbLoadData.scalar(QStringLiteral("SELECT htginfcfm FROM Nodes WHERE job = 'working' AND Node = 4")).toDouble();
        QVERIFY2(flow > 10 && flow < 1000, qPrintable(QString::number(flow)));
        QCOMPARE(m_ctx->DbLoadData.scalar(QStringLiteral("SELECT bdn FROM IVDSettings WHERE job = 'working' AND Node = 4")).toDouble(), 0.0);
    }

    // A job as a designer's first report shows it: no company entered, a wall chosen by its
    // catalogue number, a hall whose area needs ten digits and the baseboard option set.
    void printedPageKeepsEveryValueInItsPlace()
    {
        addNode(0, -1, "load", QStringLiteral("2. Ombrelta"));
        addNode(1, 0, "system", QStringLiteral("Main"), QStringLiteral("htgsupplytemp=120, systemcfm=1000"));
        addNode(10, 1, "room", QStringLiteral("Hall"),
                QStringLiteral("Type='Conditioned Area', Length=30, Width=99999999, Height=8"));
        addNode(100, 10, "wall", QStringLiteral("North"),
                QStringLiteral("Type='1', DDIndex=1, Construction='1|1', HeatLoad=24990, CoolLoadSens=900, CoolLoadLat=0"));
        addNode(4, 1, "inf", QStringLiteral("Infiltration"));
        m_ctx->NumericSettings[0] = 510;
        ReportDocument doc;
        auto w = open(&doc);
        w->findChild<QPushButton*>(QStringLiteral("vaBtn2(0)"))->click();
        box(*w, 0)->setChecked(true);
        box(*w, 4)->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QCOMPARE(doc.pages.size(), std::size_t(2));

        // Every caption stays within its own label: shrunk or wrapped, never spilling over.
        for (const auto& page : doc.pages) {
            for (const auto& label : page.labels) {
                if (label.caption.isEmpty())
                    continue;
                const QRectF text = ombrelta::gui::LabelTextBounds(label);
                QVERIFY2(text.left() >= label.left - 1 && text.right() <= label.left + label.width + 1,
                         qPrintable(label.name + QStringLiteral(": ") + label.caption));
            }
        }

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(ombrelta::gui::WriteReportPdf(doc, pdf));
        const QString keep = qEnvironmentVariable("OMBRELTA_REPORT_PNG");
        for (std::size_t i = 0; !keep.isEmpty() && i < doc.pages.size(); ++i)
            ombrelta::gui::RenderReportPage(doc.pages[i], 96).save(keep + QStringLiteral("/print%1.png").arg(i + 1));

        // The pages as drawn (their lines, the first page's words), and the PDF's text where it
        // can be read back: every value in each, each in its place.
        DrawnText drawn;
        PageText onPages = drawn.read(doc.pages[0]);
        onPages.lines += drawn.read(doc.pages[1]).lines;
        std::vector<PageText> reads{onPages};
        if (pdfTextReadable())
            reads.push_back(pdfPageText(pdf, 1));
        for (const PageText& read : reads) {
            for (const QString& line : read.lines) {
                const QString bare = line.trimmed();
                QVERIFY2(bare != QLatin1String("-") && bare != QLatin1String("- ,") && !bare.endsWith(QLatin1String(" -"))
                             && !bare.startsWith(QLatin1String("- ")) && !bare.startsWith(QLatin1String(", ")),
                         qPrintable(line));
                if (line.contains(QLatin1String("Total Cooling")))
                    QVERIFY2(!line.contains(QLatin1String("Baseboard")), qPrintable(line));
                if (line.contains(QLatin1String("Hydronic Baseboard")))
                    QVERIFY2(line.contains(QLatin1String("49 Linear ft.")), qPrintable(line));
            }
            const QString text = read.all();
            QVERIFY(text.contains(QLatin1String("2999999970 Sq.Ft.")));
            QVERIFY(text.contains(QLatin1String("1 1 - Wood Frame, Cavity: None, Board: None, Exterior: Wood Siding")));
            QVERIFY(!text.contains(QLatin1String("1|1")));

            // The ten-digit area ends before the "Design Hour:" beside it begins (twips).
            const auto& words = read.words;
            auto design = words.end();
            for (auto w = words.begin(); design == words.end() && w + 1 < words.end(); ++w) {
                if (w->text == QLatin1String("Design") && (w + 1)->text == QLatin1String("Hour:"))
                    design = w;
            }
            QVERIFY(design != words.end());
            int sameLine = 0;
            for (const PageText::Word& word : words) {
                if (std::abs(word.yMin - design->yMin) < 60 && word.xMax <= design->xMin + 20 && word.xMin > 6000) {
                    ++sameLine;
                    QVERIFY2(word.xMax < design->xMin, qPrintable(word.text));
                }
                if (word.text == QLatin1String("2999999970"))
                    QVERIFY(word.xMax < design->xMin);
            }
            QVERIFY(sameLine >= 2);  // the area and its unit
        }
    }

    // A report written as a PDF draws every caption as drawText draws it on a PDF page: the
    // same glyphs as text, in the same fonts, sizes, colours, places and clips, in the same
    // order, page for page, whatever the caption's alignment, size, colour or characters, one
    // caption after another in one font and colour or not; and its text reads back.
    void pdfDrawsEveryCaptionAsDrawTextDoes()
    {
        using ombrelta::reports::Align;
        using ombrelta::reports::ReportLabel;
        struct Case {
            QString caption;
            int width, height;
            double size;
            bool bold, italic;
            Align align;
            quint32 color;
        };
        const std::vector<Case> cases{
            {QStringLiteral("Design Hour: 3 PM"), 3000, 270, 10, false, false, Align::Left, ombrelta::reports::kBlue},
            {QStringLiteral("Outdoor 95 \u00b0F"), 3000, 270, 10, false, false, Align::Center, ombrelta::reports::kBlue},
            {QStringLiteral("Indoor 75 \u00b0F"), 3000, 270, 10, false, false, Align::Left, ombrelta::reports::kBlue},
            {QStringLiteral("Outside air"), 3000, 270, 10, false, false, Align::Left, ombrelta::reports::kRed},
            {QStringLiteral("12,345"), 1500, 270, 10, true, false, Align::Right, ombrelta::reports::kBlack},
            {QStringLiteral("Room Load Summary"), 6000, 400, 14, true, false, Align::Center, ombrelta::reports::kRed},
            {QStringLiteral("Wall, Cavity: None, Board: None"), 4000, 270, 8, false, true, Align::Left, ombrelta::reports::kBlue},
            // Shrunk to fit, on the baseline of its neighbours.
            {QStringLiteral("2999999970 Sq.Ft. of a much longer caption"), 1200, 270, 10, true, false, Align::Right, 0x00008000},
            // Wrapped over the lines of a tall label.
            {QStringLiteral("Notes: the loads are for the design conditions given on the first page"), 2500, 1200, 9, false, false, Align::Left, ombrelta::reports::kBlack},
            {QStringLiteral("Heating and cooling totals of every room in the zone"), 2200, 900, 10, true, false, Align::Right, ombrelta::reports::kBlue},
            {QStringLiteral("Heating and cooling totals of every room in the zone"), 2200, 900, 10, false, false, Align::Center, ombrelta::reports::kBlue},
            // Lower than its line: clipped to its label.
            {QStringLiteral("Clipped gyp"), 3000, 120, 10, false, false, Align::Left, ombrelta::reports::kBlue},
            {QStringLiteral("Clipped centred"), 2000, 100, 12, true, true, Align::Center, ombrelta::reports::kBlue},
            // Spaces at either end, kept as drawText keeps them.
            {QStringLiteral("        Office 9"), 3000, 270, 10, false, false, Align::Left, ombrelta::reports::kBlue},
            {QStringLiteral("Total  "), 2000, 270, 10, true, false, Align::Right, ombrelta::reports::kBlue},
            {QStringLiteral("  centred  "), 2000, 270, 10, false, false, Align::Center, ombrelta::reports::kBlue},
            // Characters drawText handles apart, characters from another font, right to left.
            {QStringLiteral("Tab\there"), 3000, 270, 10, false, false, Align::Left, ombrelta::reports::kBlue},
            {QStringLiteral("Line\nbreak"), 3000, 600, 10, false, false, Align::Left, ombrelta::reports::kBlue},
            {QStringLiteral("Checked \u2713 \u2264 25 \u00b0F, 2 ft\u00b2"), 4000, 270, 10, false, false, Align::Right, ombrelta::reports::kBlue},
            {QStringLiteral("\u05e9\u05dc\u05d5\u05dd 12"), 2000, 270, 10, false, false, Align::Left, ombrelta::reports::kBlue},
            {QStringLiteral("&Fan && Coil"), 2000, 270, 10, false, false, Align::Left, ombrelta::reports::kBlue},
        };
        ReportDocument doc;
        doc.title = QStringLiteral("Captions");
        // The same captions on two pages, the second moved: each is shaped once and drawn twice.
        for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
            ombrelta::reports::PlacedPage page;
            int top = 500 + 37 * pageNumber;
            for (const Case& c : cases) {
                ReportLabel label;
                label.name = QStringLiteral("lbl%1").arg(page.labels.size());
                label.left = 700 + 11 * pageNumber;
                label.top = top;
                label.width = c.width;
                label.height = c.height;
                label.caption = c.caption;
                label.font = {c.size, c.bold, c.italic};
                label.align = c.align;
                label.foreColor = c.color;
                page.labels.push_back(label);
                top += std::max(c.height, 270) + 90;
            }
            doc.pages.push_back(page);
        }

        QTemporaryDir dir;
        // The pages drawn by PaintReportPage, each caption laid out and drawn by drawText (as
        // on the screen).
        const auto paintEach = [&doc](QPagedPaintDevice& device) {
            QPainter painter(&device);
            for (std::size_t i = 0; i < doc.pages.size(); ++i) {
                if (i > 0)
                    device.newPage();
                ombrelta::gui::PaintReportPage(painter, doc.pages[i], QRectF(0, 0, device.width(), device.height()));
            }
        };
        // Letter at 1440 dots an inch through the PDF export; A5, the pages scaled to fit, at a
        // printer's resolution through Print.
        const QString written = dir.filePath(QStringLiteral("written.pdf"));
        QVERIFY(ombrelta::gui::WriteReportPdf(doc, written));
        const QString drawn = dir.filePath(QStringLiteral("drawn.pdf"));
        {
            QPdfWriter writer(drawn);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            writer.setResolution(1440);
            paintEach(writer);
        }
        const auto a5 = [&dir](const char* name) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath(QString::fromLatin1(name)));
            printer->setPageSize(QPageSize(QPageSize::A5));
            printer->setFullPage(true);
            return printer;
        };
        QVERIFY(ombrelta::gui::PrintReportDocument(*a5("printed.pdf"), doc));
        paintEach(*a5("printedDrawn.pdf"));

        for (const auto& [made, expectedFile] : {std::pair{written, drawn},
                                                 std::pair{dir.filePath(QStringLiteral("printed.pdf")),
                                                           dir.filePath(QStringLiteral("printedDrawn.pdf"))}}) {
            const QList<QByteArray> pages = pdfPageContents(made);
            const QList<QByteArray> drawnPages = pdfPageContents(expectedFile);
            QCOMPARE(pages.size(), 2);
            QCOMPARE(drawnPages.size(), 2);
            for (qsizetype i = 0; i < pages.size(); ++i) {
                QVERIFY(pages[i].contains(" Tj"));  // text, not outlines
                const PageMarks marks = pageMarks(pages[i]);
                const PageMarks expected = pageMarks(drawnPages[i]);
                QCOMPARE(marks.paths, expected.paths);
                QCOMPARE(marks.glyphs.size(), expected.glyphs.size());
                QVERIFY(!marks.glyphs.empty());
                int clipped = 0;
                for (std::size_t g = 0; g < marks.glyphs.size(); ++g) {
                    const PageMarks::Glyph& mark = marks.glyphs[g];
                    const PageMarks::Glyph& want = expected.glyphs[g];
                    QCOMPARE(mark.code, want.code);
                    QCOMPARE(mark.font, want.font);
                    QCOMPARE(mark.color, want.color);
                    QCOMPARE(mark.clips, want.clips);
                    QCOMPARE(mark.matrix, want.matrix);
                    // Where it lands: the same to a thousandth of a unit (the numbers' last digits).
                    QVERIFY2(std::abs(mark.x - want.x) < 1e-3 && std::abs(mark.y - want.y) < 1e-3,
                             qPrintable(QStringLiteral("%1, glyph %2: %3,%4 against %5,%6")
                                            .arg(made).arg(g).arg(mark.x).arg(mark.y).arg(want.x).arg(want.y)));
                    clipped += mark.clips.isEmpty() ? 0 : 1;
                }
                QVERIFY(clipped > 0);  // the low labels' glyphs
            }
        }
        if (pdfTextReadable()) {
            const QString text = pdfText(written, {QStringLiteral("-raw")});
            for (const QString& caption : {QStringLiteral("Design Hour: 3 PM"), QStringLiteral("Room Load Summary"),
                                           QStringLiteral("Office 9"), QStringLiteral("12,345")})
                QCOMPARE(text.count(caption), 2);
        }
    }

    // Whatever font the report falls back to, a caption's letters are drawn each as a glyph of
    // its own: a font that joins "ffi" into one glyph would put that ligature into the PDF, where
    // the text reads "Oﬃce" and a search for "Office" finds nothing (DejaVu Sans joins ff, fi,
    // fl, ffi and ffl; Liberation Sans none). Every family installed that has the letters is
    // tried in the report's font as the label lays it out, plain and bold italic.
    void captionsKeepEveryLetterAGlyphOfItsOwn()
    {
        const QString caption = QStringLiteral("Office fluffy affixed flat");
        for (const bool styled : {false, true}) {
            ombrelta::reports::ReportLabel label;
            label.width = 9000;
            label.height = 270;
            label.caption = caption;
            label.font = {10, styled, styled};
            const QFont reportFont = ombrelta::gui::LayOutLabel(label).font;
            for (const QString& family : QFontDatabase::families()) {
                QFont font = reportFont;
                font.setFamily(family);
                const QFontMetricsF metrics(font);
                if (QFontInfo(font).family() != family
                    || !std::all_of(caption.begin(), caption.end(), [&metrics](QChar c) { return metrics.inFont(c); }))
                    continue;
                QTextLayout text(caption, font);
                text.beginLayout();
                text.createLine();
                text.endLayout();
                qsizetype glyphs = 0;
                for (const QGlyphRun& run : text.lineAt(0).glyphRuns())
                    glyphs += run.glyphIndexes().size();
                QVERIFY2(glyphs == caption.size(),
                         qPrintable(QStringLiteral("%1%2: %3 glyphs for %4 letters")
                                        .arg(family, styled ? QStringLiteral(" bold italic") : QString())
                                        .arg(glyphs)
                                        .arg(caption.size())));
            }
        }
    }

    // Print to File in the dialog's Grayscale writes every text and rule of every page in a
    // grey, in a short report made by one writer and in a long one made in parts and joined;
    // in Color the same pages keep their red, blue and green.
    void aPrintToFileInGrayscaleHasNoColourOnAnyPage()
    {
        // The colours a page's content sets for what it draws next, strokes and fills, each as
        // its three components.
        const auto colours = [](const QByteArray& content) {
            QList<QList<QByteArray>> found;
            for (const QByteArray& line : content.split('\n')) {
                const QList<QByteArray> words = line.simplified().split(' ');
                if (words.size() >= 4 && (words.last() == "scn" || words.last() == "SCN" || words.last() == "rg"
                                          || words.last() == "RG"))
                    found << words.mid(words.size() - 4, 3);
            }
            return found;
        };
        QTemporaryDir dir;
        for (const int count : {3, 260}) {
            const ombrelta::reports::PageStore pages(numberedPages(count));
            for (const QPrinter::ColorMode mode : {QPrinter::GrayScale, QPrinter::Color}) {
                const QString what = QStringLiteral("%1 pages, %2").arg(count).arg(QLatin1String(mode == QPrinter::GrayScale ? "grayscale" : "color"));
                const QString path = dir.filePath(QStringLiteral("printed-%1-%2.pdf").arg(count).arg(static_cast<int>(mode)));
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                printer.setColorMode(mode);
                bool stopped = false;
                QVERIFY2(ombrelta::gui::PrintReportPages(printer, pages, nullptr, stopped), qPrintable(what));
                const QList<QByteArray> contents = pdfPageContents(path);
                QCOMPARE(contents.size(), count);
                int coloured = 0;
                int set = 0;
                for (const QByteArray& content : contents) {
                    for (const QList<QByteArray>& rgb : colours(content)) {
                        ++set;
                        coloured += rgb[0] != rgb[1] || rgb[1] != rgb[2] ? 1 : 0;
                    }
                }
                QVERIFY2(set >= count, qPrintable(what));
                if (mode == QPrinter::GrayScale)
                    QVERIFY2(coloured == 0, qPrintable(QStringLiteral("%1: %2 colours set").arg(what).arg(coloured)));
                else
                    QVERIFY2(coloured >= count, qPrintable(QStringLiteral("%1: %2 colours set").arg(what).arg(coloured)));
            }
        }
    }

    // A report of many pages is written in parts side by side and joined: the file reads page
    // for page as one writer's pages read (its text, each page as a reader draws it), its
    // table finds every object and its fonts are named apart.
    void aLongReportReadsAsOneWriterWritesIt()
    {
        const ReportDocument doc = numberedPages(260);
        QTemporaryDir dir;
        const QString written = dir.filePath(QStringLiteral("written.pdf"));
        QVERIFY(ombrelta::gui::WriteReportPdf(doc, written));
        const QString drawn = dir.filePath(QStringLiteral("drawn.pdf"));
        {
            QFile file(drawn);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(drawnByOneWriter(doc, 0, 260));
        }
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(pdfStructureFault(bytes), QString());
        QByteArray title;  // as the writer puts it down, in UTF-16
        for (QChar c : doc.title)
            title += QByteArray(1, '\0') + static_cast<char>(c.unicode());
        QCOMPARE(bytes.count(title), 1);
        QCOMPARE(pdfPageContents(written).size(), 260);
        // A viewer names the document as it names the one a single writer makes.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
            const QString shortReport = dir.filePath(QStringLiteral("short.pdf"));
            QVERIFY(ombrelta::gui::WriteReportPdf(numberedPages(2), shortReport));
            const QMap<QString, QString> info = pdfInfo(written);
            const QMap<QString, QString> oneWriters = pdfInfo(shortReport);
            QCOMPARE(oneWriters.value(QStringLiteral("Title")), doc.title);
            QCOMPARE(oneWriters.value(QStringLiteral("Creator")), QStringLiteral("Ombrelta"));
            for (const QString& entry : {QStringLiteral("Title"), QStringLiteral("Creator")})
                QCOMPARE(info.value(entry), oneWriters.value(entry));
        }
        if (pdfTextReadable()) {
            const QStringList pages = pdfText(written, {}).split(QLatin1Char('\f'));
            QCOMPARE(pages, pdfText(drawn, {}).split(QLatin1Char('\f')));
            QVERIFY(pages[199].contains(QLatin1String("Page 200")));
        }
        if (pdfPagesViewable()) {
            const QList<QByteArray> images = pdfPageImages(written);
            const QList<QByteArray> expected = pdfPageImages(drawn);
            QCOMPARE(images.size(), 260);
            for (qsizetype i = 0; i < images.size(); ++i)
                QVERIFY2(images[i] == expected[i], qPrintable(QStringLiteral("page %1").arg(i + 1)));
        }
    }

    // Parts written apart join into the document one writer makes of all their pages, in their
    // order; what is not a part a join can keep is refused, and the join says so.
    void pdfPartsJoinAsOneDocument()
    {
        const ReportDocument doc = numberedPages(160);
        // The second part draws a character from another font, the first does not.
        const QList<QByteArray> parts{drawnByOneWriter(doc, 0, 2), drawnByOneWriter(doc, 150, 151),
                                      drawnByOneWriter(doc, 2, 4)};
        QByteArray joined;
        {
            QBuffer out(&joined);
            out.open(QIODevice::WriteOnly);
            QVERIFY(ombrelta::gui::JoinPdfParts(parts, out));
        }
        QCOMPARE(pdfStructureFault(joined), QString());
        QTemporaryDir dir;
        const auto save = [&dir](const char* name, const QByteArray& bytes) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            return file.fileName();
        };
        const QString made = save("joined.pdf", joined);
        ReportDocument inOrder;
        inOrder.title = doc.title;
        for (int i : {0, 1, 150, 2, 3})
            inOrder.pages.push_back(doc.pages[static_cast<std::size_t>(i)]);
        const QString expected = save("expected.pdf", drawnByOneWriter(inOrder, 0, 5));
        QCOMPARE(pdfPageContents(made).size(), 5);
        if (pdfTextReadable()) {
            QCOMPARE(pdfText(made, {}), pdfText(expected, {}));
            // The check mark reads back where a font installed draws it.
            QVERIFY(pdfText(made, {}).split(QLatin1Char('\f')).value(2).contains(QLatin1String("Checked")));
        }
        if (pdfPagesViewable())
            QCOMPARE(pdfPageImages(made), pdfPageImages(expected));

        // One part alone joins into itself.
        QByteArray one;
        {
            QBuffer out(&one);
            out.open(QIODevice::WriteOnly);
            QVERIFY(ombrelta::gui::JoinPdfParts({parts[0]}, out));
        }
        QCOMPARE(pdfStructureFault(one), QString());
        QCOMPARE(pdfPageContents(save("one.pdf", one)).size(), 2);

        QByteArray withOutline = parts[0];
        const qsizetype catalog = withOutline.indexOf("/Type /Catalog");
        QVERIFY(catalog > 0);
        withOutline.replace(catalog, 14, "/Lang (en-US) ");  // as long: the table stays true
        QByteArray encrypted = parts[0];
        encrypted.insert(encrypted.lastIndexOf("/Root"), "/Encrypt 1 0 R\n");
        const struct {
            const char* what;
            QList<QByteArray> parts;
        } refused[] = {
            {"no part", {}},
            {"not a PDF", {"Ombrelta Report"}},
            {"cut short", {parts[0], parts[1].left(parts[1].size() / 2)}},
            {"a catalog with more than its pages", {withOutline, parts[1]}},
            {"encrypted", {parts[1], encrypted}},
        };
        for (const auto& r : refused) {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY2(!ombrelta::gui::JoinPdfParts(r.parts, buffer), r.what);
        }
    }

    // Stopped while its parts are made, a long report leaves the file as it was and no file
    // of its own behind.
    void aLongReportStoppedLeavesTheFileAsItWas()
    {
        const ombrelta::reports::PageStore pages(numberedPages(400));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("the earlier report");
        }
        StopAtOnce progress;
        bool stopped = false;
        QVERIFY(!ombrelta::gui::WriteReportPdf(pages, path, &progress, stopped));
        QVERIFY(stopped);
        QVERIFY(progress.advances > 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the earlier report"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});

        // Not stopped, it writes every page.
        stopped = false;
        QVERIFY(ombrelta::gui::WriteReportPdf(pages, path, nullptr, stopped));
        QVERIFY(!stopped);
        QCOMPARE(pdfPageContents(path).size(), 400);
    }

    // Stopped while its parts are made, every part's writer stops at its next page: none goes
    // on to the last page of its part.
    void aLongReportStoppedStopsEveryPartAtItsNextPage()
    {
        if (QThread::idealThreadCount() < 2)
            QSKIP("one writer makes every page here");
        // As many pages in every part, for any number of parts up to eight: hundreds each, far
        // more than a writer makes before the progress's first look hears Cancel.
        const int count = 3360;
        const ombrelta::reports::PageStore pages(numberedPages(count));
        QTemporaryDir dir;
        QTemporaryDir aside;
        QVERIFY(dir.isValid() && aside.isValid());
        StopAndCountParts progress(aside.path());
        bool stopped = false;
        {
            const ombrelta::testing::TemporaryFolderAt partsAside(aside.path());
            QVERIFY(!ombrelta::gui::WriteReportPdf(pages, dir.filePath(QStringLiteral("report.pdf")), &progress, stopped));
        }
        QVERIFY(stopped);
        const QList<int> partPages = progress.partPages();
        QVERIFY2(partPages.size() >= 2, qPrintable(QStringLiteral("%1 parts").arg(partPages.size())));
        const int perPart = count / static_cast<int>(partPages.size());
        for (qsizetype p = 0; p < partPages.size(); ++p)
            QVERIFY2(partPages[p] < perPart, qPrintable(QStringLiteral("part %1 of %2 went on to its end: %3 pages")
                                                            .arg(p + 1)
                                                            .arg(partPages.size())
                                                            .arg(partPages[p])));
    }

    void octoberFlagsPanelShowsOverTheChoices()
    {
        addJob();
        // Office: 200 sq ft of south glass against its 600 sq ft floor.
        addNode(200, 10, "wall", QStringLiteral("South"), QStringLiteral("Direction=4, SesWallArea=400"));
        addNode(201, 200, "window", QStringLiteral("Glass"), QStringLiteral("SesWindowArea=200"));
        m_ctx->SettingOctoberFlag = true;
        auto w = open();
        auto* frame = w->findChild<QGroupBox*>(QStringLiteral("Frame1"));
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("vf1"));
        QVERIFY(frame && grid);
        QVERIFY(!frame->isHidden());
        QVERIFY(grid->rowCount() >= 2);
        bool found = false;
        for (int r = 0; r < grid->rowCount(); ++r)
            found = found || grid->item(r, 0)->text() == QStringLiteral("Fenestration area is 33% of the floor area in the Office in Main");
        QVERIFY(found);
        w->findChild<QPushButton*>(QStringLiteral("cmdFlag(0)"))->click();
        QVERIFY(frame->isHidden());

        m_ctx->SettingOctoberFlag = false;
        auto off = open();
        QVERIFY(off->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isHidden());
    }

    // The prints other than the report's keep each letter a glyph of its own too: the October
    // flags and an editor's grid, printed to a PDF file, read back word for word. In a font
    // that joins "ffi" or "fl" into one glyph (DejaVu Sans, where Arial and its twins are
    // missing) the file read "Oﬃce" and a search for "Office" found nothing.
    void otherPrintsKeepTheirWordsFindable()
    {
        const QString sample = QStringLiteral("Office fluffy affixed baffle flat");
        addJob();
        // Office: 200 sq ft of south glass against its 600 sq ft floor, a flag to print.
        addNode(200, 10, "wall", QStringLiteral("South"), QStringLiteral("Direction=4, SesWallArea=400"));
        addNode(201, 200, "window", QStringLiteral("Glass"), QStringLiteral("SesWindowArea=200"));
        m_ctx->SettingOctoberFlag = true;
        auto w = open();
        auto* flags = w->findChild<QTableWidget*>(QStringLiteral("vf1"));
        QVERIFY(flags && flags->rowCount() > 0);
        flags->item(0, 0)->setText(sample);

        QTemporaryDir dir;
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        const ombrelta::testing::PrintsToFile toFile(printed);
        const std::pair<QString, std::function<void()>> prints[] = {
            {QStringLiteral("October flags"), [&] { w->findChild<QPushButton*>(QStringLiteral("cmdFlag(1)"))->click(); }},
            {QStringLiteral("grid"),
             [&] {
                 ombrelta::store::Grid grid;
                 grid.columns = 2;
                 grid.addRow(QStringLiteral("Description\tQuantity"));
                 grid.addRow(sample + QStringLiteral("\t1"));
                 ombrelta::gui::PrintGrid({QStringLiteral("Ombrelta Internal Loads Report"), grid, true}, w.get());
             }},
        };
        for (const auto& [what, print] : prints) {
            QFile::remove(printed);
            print();
            QVERIFY2(QFile::exists(printed), qPrintable(what));
            if (!pdfTextReadable())
                continue;
            const QStringList words = pdfText(printed, {}).simplified().split(QLatin1Char(' '));
            for (const QString& word : sample.split(QLatin1Char(' ')))
                QVERIFY2(words.contains(word), qPrintable(QStringLiteral("%1: \"%2\" not among %3").arg(what, word, words.join(QLatin1Char(' ')))));
        }
    }

    // The working job's rows as text, to compare before and after a step.
    QStringList workingRows()
    {
        QStringList rows;
        for (const QSqlRecord& r : m_ctx->DbLoadData.records(QStringLiteral("SELECT * FROM Nodes WHERE job = 'working' ORDER BY Node"))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Cancel pressed midway through Preview's build and through the PDF's pages: nothing is
    // previewed, the job's rows, the window's choices and an earlier PDF of the same name are
    // as they were, and no message tells of a failure. Without Cancel both run to the end.
    void cancelMidwayLeavesEverythingAsBefore()
    {
        addJob();
        ReportDocument previewed;
        bool shown = false;
        auto w = open();
        w->setPreview([&](const ReportDocument& doc) {
            shown = true;
            previewed = doc;
        });
        w->show();
        w->findChild<QPushButton*>(QStringLiteral("vaBtn2(1)"))->click();
        const QStringList rowsBefore = workingRows();
        const auto choicesBefore = w->choices();
        const std::size_t messagesBefore = m_data->ui.shown.size();
        int reached = 0;
        int last = 0;
        // At that part, or with -1 at the step's last.
        const auto cancelAt = [&reached, &last](int part) {
            ombrelta::gui::ProgressDialog::setAdvanceHook([&reached, &last, part](QProgressDialog& dialog, int done) {
                reached = std::max(reached, done);
                last = dialog.maximum();
                if (done == (part < 0 ? last : part))
                    dialog.cancel();
            });
        };
        // Early, and at the last sheet, after the system's CFM sheet has filled in what it
        // stores: the stopped build keeps none of it.
        for (const int part : {2, -1}) {
            reached = 0;
            cancelAt(part);
            w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
            QCOMPARE(reached, part < 0 ? last : part);  // stopped where Cancel was pressed
            QVERIFY(!shown);
            QCOMPARE(workingRows(), rowsBefore);
            QVERIFY(w->isVisible());
            QCOMPARE(w->choices().lstrooms.entries.size(), choicesBefore.lstrooms.entries.size());
            QVERIFY(box(*w, 2)->isChecked());
            QCOMPARE(m_data->ui.shown.size(), messagesBefore);
        }

        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QVERIFY(shown);
        QVERIFY(previewed.pages.size() > 3);
        // A whole build stores what the sheets fill in for a system (its cooling supply
        // temperature taken from the loads); the stopped one stored nothing of it.
        QVERIFY(workingRows() != rowsBefore);
        const QStringList rowsPreviewed = workingRows();

        // The PDF: an earlier file of the name stays whole when Cancel stops the pages.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        {
            QFile earlier(pdf);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        ReportPreview preview(previewed);
        preview.setPdfPathChooser([&](const QString&) { return pdf; });
        preview.show();
        reached = 0;
        cancelAt(2);
        preview.findChild<QPushButton*>(QStringLiteral("cmdExportPdf"))->click();
        QCOMPARE(reached, 2);
        {
            QFile earlier(pdf);
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
        QVERIFY(preview.isVisible());
        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        preview.findChild<QPushButton*>(QStringLiteral("cmdExportPdf"))->click();
        QCOMPARE(pdfPages(pdf), static_cast<int>(previewed.pages.size()));
        QCOMPARE(workingRows(), rowsPreviewed);
    }

    // A message the build tells on its way (the system's supply duct schedule, 9, is not in
    // the duct database) is answered by a click on its OK, through the window system as a
    // person's click comes, whether the progress window was due to show itself while the
    // message waited or had shown before it. The progress window never covers the message nor
    // takes its click; it shows again at the build's next step, and the preview opens.
    void aMessageDuringTheBuildTakesTheClickOnItsOk_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("progress due while the message waits") << false;
        QTest::newRow("progress shown before the message") << true;
    }
    void aMessageDuringTheBuildTakesTheClickOnItsOk()
    {
        QFETCH(bool, shownBefore);
        addJob();
        ombrelta::gui::MessageBoxUi boxes;
        m_ctx->setUi(&boxes);
        const auto restore = qScopeGuard([this] {
            m_ctx->setUi(&m_data->ui);
            ombrelta::gui::ProgressDialog::setAdvanceHook({});
        });
        m_ctx->DuctSettings[12] = QStringLiteral("9");  // the systems' supply duct schedule
        bool previewed = false;
        auto w = open();
        w->setPreview([&previewed](const ReportDocument&) { previewed = true; });
        // As Reports opens it: modal over the main window.
        w->setWindowModality(Qt::ApplicationModal);
        ombrelta::testing::showActive(w.get());

        bool answered = false;
        std::optional<bool> shownAfterAnswer;
        // The advances before the message (one after each of the two sheets before the CFM
        // sheet, at least) that found the window shown.
        int shownAtAdvances = 0;
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog& dialog, int) {
            if (answered) {
                if (!shownAfterAnswer)
                    shownAfterAnswer = dialog.isVisible();
            } else if (shownBefore) {
                dialog.show();
            } else {
                // A machine quick enough that the sheets before the CFM sheet take less than
                // half a second: the window has not shown yet when the message comes. On a
                // loaded one it may have shown itself, once (its timer, or its estimate at an
                // advance); hidden, it does not come back by itself.
                shownAtAdvances += dialog.isVisible() ? 1 : 0;
                dialog.hide();
            }
        });
        // Each message as it shows: its text, whether the progress window showed with it, and
        // whether its OK took the click.
        QStringList told;
        QList<bool> progressWithMessage;
        QList<bool> okTookTheClick;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            told << box->text();
            if (auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("dlgProgress"))) {
                // Half a second into the build the window's own timer shows it.
                if (!shownBefore)
                    progress->show();
                progressWithMessage << progress->isVisible();
            }
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QWindow* window = box->windowHandle();
            QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(ok->mapToGlobal(ombrelta::testing::clickPoint(ok))));
            okTookTheClick << !box->isVisible();
            // A click that went nowhere leaves the message waiting: it is closed here so that the
            // test ends and tells so.
            if (box->isVisible())
                box->done(QMessageBox::Ok);
            answered = true;
        });
        answer.start(1);
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();

        QCOMPARE(told.value(0), QStringLiteral("Duct Schedule '9' not found in database, please check 'Setup' tab"));
        QCOMPARE(okTookTheClick, QList<bool>(told.size(), true));
        QCOMPARE(progressWithMessage, QList<bool>(told.size(), shownBefore));
        QCOMPARE(shownAfterAnswer, std::optional<bool>(true));
        // Shown at every advance, it would flash over every short step.
        QVERIFY2(shownAtAdvances <= 1, qPrintable(QString::number(shownAtAdvances)));
        QVERIFY(previewed);
    }

    // Print, from the generator and from the preview (its third page shown), makes the pages
    // chosen in the print dialog and no other, in the order asked, each copy asked for, to a
    // file as the Print to File choice writes it: read back by their page numbers. The dialog
    // offers a range over the report's pages, and the page shown only in the preview; a print
    // whose pages are not known before (a grid) offers no range.
    void printMakesThePagesChosenInTheDialog()
    {
        const std::unique_ptr<PrintSources> sources = printSources();
        const int n = sources->pages();
        QVERIFY(n >= 4);

        const auto range = [](int from, int to, std::function<void(QPrinter&)> more = {}) {
            return [from, to, more](QPrinter& printer) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
                if (more)
                    more(printer);
            };
        };
        const auto copies = [](int count, bool collate) {
            return [count, collate](QPrinter& printer) {
                printer.setCopyCount(count);
                printer.setCollateCopies(collate);
            };
        };
        QList<int> every;
        for (int page = 1; page <= n; ++page)
            every << page;
        struct Case {
            const char* what;
            std::function<void(QPrinter&)> choose;
            QList<int> pages;
            bool previewOnly = false;
        };
        const Case cases[] = {
            {"every page", {}, every},
            {"pages 2 to 2", range(2, 2), {2}},
            {"the last page alone", range(n, n), {n}},
            {"the last two", range(n - 1, n), {n - 1, n}},
            {"past the report's end", range(n - 1, n + 5), {n - 1, n}},
            {"the page shown", [](QPrinter& printer) { printer.setPrintRange(QPrinter::CurrentPage); }, {3}, true},
            {"two copies collated", range(1, 2, copies(2, true)), {1, 2, 1, 2}},
            {"two copies not collated", range(1, 2, copies(2, false)), {1, 1, 2, 2}},
            {"last page first", range(1, 3, [](QPrinter& printer) { printer.setPageOrder(QPrinter::LastPageFirst); }),
             {3, 2, 1}},
        };
        QTemporaryDir dir;
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        const std::pair<const char*, QWidget*> buttons[] = {{"vaBtn1(1)", sources->generator.get()},
                                                              {"cmdPrint", sources->preview.get()}};
        for (const auto& [button, window] : buttons) {
            const bool fromPreview = window == sources->preview.get();
            for (const Case& c : cases) {
                if (c.previewOnly && !fromPreview)
                    continue;
                const QString what = QStringLiteral("%1, %2").arg(QLatin1String(button), QLatin1String(c.what));
                ombrelta::gui::PrintOffer offered{-1, -2};
                const ombrelta::testing::PrintsToFile toFile(printed, c.choose, &offered);
                QFile::remove(printed);
                window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
                QVERIFY2(offered.pages == n, qPrintable(what));
                QVERIFY2(offered.currentPage == (fromPreview ? 2 : -1), qPrintable(what));
                QVERIFY2(pdfPages(printed) == c.pages.size(),
                         qPrintable(QStringLiteral("%1: %2 pages").arg(what).arg(pdfPages(printed))));
                if (pdfTextReadable()) {
                    const QList<int> numbers = printedPageNumbers(printed);
                    QStringList read;
                    for (int number : numbers)
                        read << QString::number(number);
                    QVERIFY2(numbers == c.pages, qPrintable(QStringLiteral("%1: pages %2").arg(what, read.join(QLatin1Char(' ')))));
                }
            }
        }

        ombrelta::gui::PrintOffer offered{-1, -2};
        const ombrelta::testing::PrintsToFile toFile(printed, {}, &offered);
        ombrelta::store::Grid grid;
        grid.columns = 1;
        grid.addRow(QStringLiteral("Description"));
        ombrelta::gui::PrintGrid({QStringLiteral("Ombrelta Internal Loads Report"), grid, true}, sources->generator.get());
        QCOMPARE(offered.pages, 0);
        QCOMPARE(offered.currentPage, -1);
    }

    // The same through the print dialog itself, its Print to File chosen: the pages from-to
    // set in it, its copies and collation, and the page shown (offered by the preview alone)
    // reach the file; the range it offers runs over the report's pages. A grid's print offers
    // no range.
    void thePrintDialogsChoicesReachTheFile()
    {
        const std::unique_ptr<PrintSources> sources = printSources();
        const int n = sources->pages();
        QVERIFY(n >= 4);

        struct Case {
            const char* what;
            const char* button;
            const char* choice;  // the range's radio button in the dialog
            int from, to, copies;
            bool collate;
            QList<int> pages;
        };
        const Case cases[] = {
            {"generator, pages 2 to 2", "vaBtn1(1)", "printRange", 2, 2, 1, true, {2}},
            {"generator, the last page", "vaBtn1(1)", "printRange", n, n, 1, true, {n}},
            {"generator, 2 copies of 1 to 2 not collated", "vaBtn1(1)", "printRange", 1, 2, 2, false, {1, 1, 2, 2}},
            {"preview, pages 3 to 4 twice collated", "cmdPrint", "printRange", 3, 4, 2, true, {3, 4, 3, 4}},
            {"preview, the page shown", "cmdPrint", "printCurrentPage", 0, 0, 1, true, {3}},
        };
        QTemporaryDir dir;
        int file = 0;
        for (const Case& c : cases) {
            const QString what = QString::fromLatin1(c.what);
            const bool fromPreview = QLatin1String(c.button) == QLatin1String("cmdPrint");
            const QString printed = dir.filePath(QStringLiteral("printed%1.pdf").arg(++file));
            int maximum = -1;
            bool currentOffered = false;
            bool shown = false;
            const ombrelta::testing::WhenModalShows<QPrintDialog> choose([&](QPrintDialog& dialog) {
                shown = true;
                // Print to File, never a printer the machine may have: the dialog's last choice.
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                printers->setCurrentIndex(printers->count() - 1);
                maximum = dialog.findChild<QSpinBox*>(QStringLiteral("to"))->maximum();
                currentOffered = !dialog.findChild<QWidget*>(QStringLiteral("printCurrentPage"))->isHidden();
                dialog.findChild<QAbstractButton*>(QString::fromLatin1(c.choice))->click();
                if (c.from > 0) {
                    dialog.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(c.from);
                    dialog.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(c.to);
                }
                dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(c.copies);
                dialog.findChild<QAbstractButton*>(QStringLiteral("collate"))->setChecked(c.collate);
                dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(printed);
                dialog.accept();
            });
            QWidget* window = fromPreview ? static_cast<QWidget*>(sources->preview.get()) : sources->generator.get();
            window->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            QVERIFY2(shown, qPrintable(what));
            QVERIFY2(maximum == n, qPrintable(QStringLiteral("%1: range up to %2").arg(what).arg(maximum)));
            QVERIFY2(currentOffered == fromPreview, qPrintable(what));
            QVERIFY2(pdfPages(printed) == c.pages.size(),
                     qPrintable(QStringLiteral("%1: %2 pages").arg(what).arg(pdfPages(printed))));
            if (pdfTextReadable())
                QVERIFY2(printedPageNumbers(printed) == c.pages, qPrintable(what));
        }

        // A grid, whose pages are not known before it prints, is offered no range.
        std::optional<bool> rangeOffered;
        const ombrelta::testing::WhenModalShows<QPrintDialog> look([&](QPrintDialog& dialog) {
            rangeOffered = dialog.testOption(QAbstractPrintDialog::PrintPageRange);
            dialog.reject();
        });
        ombrelta::store::Grid grid;
        grid.columns = 1;
        grid.addRow(QStringLiteral("Description"));
        ombrelta::gui::PrintGrid({QStringLiteral("Ombrelta Internal Loads Report"), grid, true}, sources->generator.get());
        QCOMPARE(rangeOffered, std::optional<bool>(false));
    }

    // The print dialog's Color Mode reaches the file its Print to File writes, from the
    // generator and from the preview: Grayscale gives pages without a coloured mark, Color the
    // report's blue and red.
    void thePrintDialogsColorModeReachesTheFile()
    {
        if (!pdfPagesViewable())
            QSKIP("pdftoppm or a font that draws the report's text is missing");
        const std::unique_ptr<PrintSources> sources = printSources();
        QTemporaryDir dir;
        int file = 0;
        for (const char* button : {"vaBtn1(1)", "cmdPrint"}) {
            for (const char* mode : {"color", "grayscale"}) {
                const QString what = QStringLiteral("%1, %2").arg(QLatin1String(button), QLatin1String(mode));
                const QString printed = dir.filePath(QStringLiteral("printed%1.pdf").arg(++file));
                bool offered = false;
                const ombrelta::testing::WhenModalShows<QPrintDialog> choose([&](QPrintDialog& dialog) {
                    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                    printers->setCurrentIndex(printers->count() - 1);
                    auto* choice = dialog.findChild<QAbstractButton*>(QString::fromLatin1(mode));
                    offered = choice && choice->isEnabled();
                    if (choice)
                        choice->click();
                    dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(printed);
                    dialog.accept();
                });
                const bool fromPreview = QLatin1String(button) == QLatin1String("cmdPrint");
                QWidget* window = fromPreview ? static_cast<QWidget*>(sources->preview.get()) : sources->generator.get();
                window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
                QVERIFY2(offered, qPrintable(what));
                QVERIFY2(pdfPages(printed) == sources->pages(), qPrintable(what));
                const int coloured = pdfColouredPixels(printed);
                QVERIFY2(QLatin1String(mode) == QLatin1String("grayscale") ? coloured == 0 : coloured > 0,
                         qPrintable(QStringLiteral("%1: %2 coloured pixels").arg(what).arg(coloured)));
            }
        }
    }

    // Print to File and Export PDF propose one name, the job title without what a file name
    // cannot hold: a job number with a point keeps it ("J.1" is no name "J" with an extension)
    // and a customer "A/B Corp" names no folder. The name proposed is one the print writes.
    void printToFileAndExportPdfProposeOneSafeName()
    {
        const std::unique_ptr<PrintSources> sources = printSources();
        const struct {
            const char* title;
            const char* name;
        } cases[] = {
            {"Ombrelta Report - Job: J.1", "Ombrelta Report - Job J.1.pdf"},
            {"Ombrelta Report - Job: 7 - Customer: A/B Corp", "Ombrelta Report - Job 7 - Customer AB Corp.pdf"},
            {"Ombrelta Report - Job: 1.2.3 - Customer: <A*B?> \\\"C|D\"", "Ombrelta Report - Job 1.2.3 - Customer AB CD.pdf"},
            {"", "Ombrelta Report.pdf"},
        };
        QTemporaryDir dir;
        for (const auto& c : cases) {
            const QString what = QString::fromLatin1(c.title);
            ReportDocument document = sources->previewed;
            document.title = what;
            ReportPreview preview(document, sources->generator.get());
            preview.show();
            QString printProposed;
            QString printed;
            const ombrelta::testing::WhenModalShows<QPrintDialog> choose([&](QPrintDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                printers->setCurrentIndex(printers->count() - 1);
                auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
                printProposed = file->text();
                // The name proposed, in a folder of the test's own.
                printed = dir.filePath(QFileInfo(printProposed).fileName());
                file->setText(printed);
                dialog.accept();
            });
            preview.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
            QString exportProposed;
            preview.setPdfPathChooser([&](const QString& name) {
                exportProposed = name;
                return QString();
            });
            preview.findChild<QPushButton*>(QStringLiteral("cmdExportPdf"))->click();
            QVERIFY2(QFileInfo(printProposed).fileName() == QLatin1String(c.name), qPrintable(what + u' ' + printProposed));
            QVERIFY2(QFileInfo(printProposed).isAbsolute() && QFileInfo(QFileInfo(printProposed).path()).isDir(),
                     qPrintable(printProposed));
            QVERIFY2(exportProposed == QLatin1String(c.name), qPrintable(what + u' ' + exportProposed));
            QVERIFY2(pdfPages(printed) == sources->pages(), qPrintable(printed));
        }
    }

    // Every print of the program, through its print dialog with Print to File chosen and a name
    // typed without ".pdf", two copies collated and Reverse ticked: the file is the name with
    // ".pdf" (what the next Export PDF... lists; no file without it), holding the pages of one
    // copy printed plainly, last first, twice. The dialog offers a range of pages only to the
    // prints whose pages are known before it (the report's); the grids and the October flags,
    // which lay their pages out as they print, offer none. Export PDF... adds ".pdf" too, and a
    // file of the name with ".pdf" that the dialog did not ask about is replaced only on Yes.
    void everyPrintWritesAPdfAndMakesWhatItsDialogOffers()
    {
        std::unique_ptr<PrintSources> sources = printSources();
        // The October flags, long enough for two pages and more.
        auto* flags = sources->generator->findChild<QTableWidget*>(QStringLiteral("vf1"));
        flags->setRowCount(150);
        for (int row = 0; row < flags->rowCount(); ++row)
            flags->setItem(row, 0, new QTableWidgetItem(QStringLiteral("October flag line %1").arg(row + 1)));
        ombrelta::store::Grid longGrid;
        longGrid.columns = 2;
        longGrid.addRow(QStringLiteral("Description\tLength"));
        for (int row = 1; row <= 120; ++row)
            longGrid.addRow(QStringLiteral("Pipe run %1\t%1").arg(row));
        QTemporaryDir dir;
        // Export PDF... with a name typed without ".pdf".
        const QString exported = dir.filePath(QStringLiteral("exported"));
        sources->preview->setPdfPathChooser([&](const QString&) { return exported; });
        sources->preview->findChild<QPushButton*>(QStringLiteral("cmdExportPdf"))->click();
        QVERIFY(!QFile::exists(exported));
        QCOMPARE(pdfPages(exported + QStringLiteral(".pdf")), sources->pages());

        // The editors' grids print in the main window, over its own fresh job once the
        // report's sources are done with.
        std::unique_ptr<ombrelta::gui::MainWindow> main;
        const auto inEditor = [&](const char* tag, const char* button) {
            return [&main, &sources, this, tag, button] {
                if (!main) {
                    sources.reset();
                    m_ctx->DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
                    main = std::make_unique<ombrelta::gui::MainWindow>(*m_ctx);
                    main->setProgramEnd([] {});
                    main->show();
                    main->MDIForm_Load();
                }
                const QString key = QStringLiteral("n") + m_ctx->DbLoadData.scalar(
                    QStringLiteral("SELECT Node FROM Nodes WHERE job = 'working' AND Tag = ? ORDER BY Node LIMIT 1"),
                    {QString::fromLatin1(tag)}).toString();
                // The fresh room's sizes, which the tree asks for before another item opens,
                // are not what is printed.
                m_ctx->RequiredEntryFlag = false;
                m_ctx->jobTree().select(key);
                main->NodeClick(key);
                QVERIFY(main->activeEditor());
                auto* press = main->activeEditor()->findChild<QPushButton*>(QString::fromLatin1(button));
                QVERIFY2(press, button);
                press->click();
            };
        };

        struct Path {
            const char* what;
            std::function<void()> print;
            bool rangeOffered;
            bool pages;  // more than one page to a copy
        };
        const Path paths[] = {
            {"Reports, Print Reports", [&] { sources->generator->findChild<QPushButton*>(QStringLiteral("vaBtn1(1)"))->click(); }, true, true},
            {"report preview, Print...", [&] { sources->preview->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click(); }, true, true},
            {"October Warning Flags, Print", [&] { sources->generator->findChild<QPushButton*>(QStringLiteral("cmdFlag(1)"))->click(); }, false, true},
            {"a grid of many rows", [&] { ombrelta::gui::PrintGrid({QStringLiteral("Hot Water Piping Loss"), longGrid, false}, sources->generator.get()); }, false, true},
            {"room, Print Current Grid", inEditor("room", "vbtadd(3)"), false, false},
            {"system, Print Grid", inEditor("system", "vbtinternal(3)"), false, false},
            {"ventilation, Print Screen", inEditor("vent", "vaBtn1(0)"), false, false},
        };
        const auto pageTexts = [](const QString& pdf) {
            QStringList pages = pdfText(pdf, {}).split(QLatin1Char('\f'));
            if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
                pages.removeLast();
            return pages;
        };
        int file = 0;
        for (const Path& path : paths) {
            const QString what = QString::fromLatin1(path.what);
            QList<bool> offered;
            const auto printTo = [&](const QString& name, bool asked) {
                const ombrelta::testing::WhenModalShows<QPrintDialog> choose([&](QPrintDialog& dialog) {
                    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                    printers->setCurrentIndex(printers->count() - 1);
                    offered << (!dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"))->isHidden()
                                && dialog.findChild<QWidget*>(QStringLiteral("printRange"))->isEnabled());
                    dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(asked ? 2 : 1);
                    dialog.findChild<QAbstractButton*>(QStringLiteral("collate"))->setChecked(true);
                    dialog.findChild<QAbstractButton*>(QStringLiteral("reverse"))->setChecked(asked);
                    dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(name);
                    dialog.accept();
                });
                path.print();
            };
            const QString plain = dir.filePath(QStringLiteral("plain%1.pdf").arg(++file));
            printTo(plain, false);
            const QString typed = dir.filePath(QStringLiteral("asked%1").arg(file));
            printTo(typed, true);
            QVERIFY2(offered.size() == 2, qPrintable(what));
            QVERIFY2(offered[0] == path.rangeOffered && offered[1] == path.rangeOffered, qPrintable(what));
            QVERIFY2(!QFile::exists(typed), qPrintable(what));
            QVERIFY2(QFile::exists(typed + QStringLiteral(".pdf")), qPrintable(what));
            const int one = pdfPages(plain);
            QVERIFY2(path.pages ? one > 1 : one == 1, qPrintable(QStringLiteral("%1: %2 pages").arg(what).arg(one)));
            QVERIFY2(pdfPages(typed + QStringLiteral(".pdf")) == 2 * one,
                     qPrintable(QStringLiteral("%1: %2 pages").arg(what).arg(pdfPages(typed + QStringLiteral(".pdf")))));
            if (pdfTextReadable()) {
                QStringList reversed = pageTexts(plain);
                std::reverse(reversed.begin(), reversed.end());
                QVERIFY2(pageTexts(typed + QStringLiteral(".pdf")) == reversed + reversed, qPrintable(what));
            }
        }

        // The name typed is free, the name with ".pdf" is not: the file is replaced only when
        // the question is answered Yes; No prints nothing.
        const QString kept = dir.filePath(QStringLiteral("asked1"));
        const QByteArray before = [&] {
            QFile f(kept + QStringLiteral(".pdf"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!before.isEmpty());
        ombrelta::store::Grid small;
        small.columns = 1;
        small.addRow(QStringLiteral("Description"));
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            QString asked;
            const ombrelta::testing::WhenModalShows<QPrintDialog> choose([&](QPrintDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                printers->setCurrentIndex(printers->count() - 1);
                dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(kept);
                dialog.accept();
            });
            const ombrelta::testing::WhenModalShows<QMessageBox> reply([&](QMessageBox& box) {
                asked = box.text();
                box.button(answer)->click();
            });
            ombrelta::gui::PrintGrid({QStringLiteral("Ombrelta Internal Loads Report"), small, true}, main.get());
            QCOMPARE(asked, QDir::toNativeSeparators(kept + QStringLiteral(".pdf")) + QStringLiteral(" already exists.\nDo you want to replace it?"));
            QVERIFY(!QFile::exists(kept));
            QFile f(kept + QStringLiteral(".pdf"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll() == before, answer == QMessageBox::No);
        }
    }

    // Print, from the generator and from the preview: the printer is chosen (here one that
    // writes a PDF file), then the pages are made under the progress window. Cancel midway
    // makes no page after it and leaves the printed file and the job as they were; a whole
    // print makes every page.
    void printCancelMakesNoFurtherPage()
    {
        addJob();
        ReportDocument previewed;
        auto w = open(&previewed);
        w->show();
        w->findChild<QPushButton*>(QStringLiteral("vaBtn2(1)"))->click();
        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"))->click();
        QVERIFY(previewed.pages.size() > 3);
        ReportPreview preview(previewed, w.get());
        preview.show();
        const QStringList rowsBefore = workingRows();

        QTemporaryDir dir;
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        int chosen = 0;
        ombrelta::gui::SetPrinterChooser([&](QWidget*, QPrinter& printer) {
            ++chosen;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        int cancelAt = 0;
        int lastPage = 0;
        const auto reset = qScopeGuard([] {
            ombrelta::gui::ProgressDialog::setAdvanceHook({});
            ombrelta::gui::SetPrinterChooser({});
        });
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog& dialog, int done) {
            if (dialog.labelText() != QStringLiteral("Printing the pages..."))
                return;
            lastPage = done;
            if (done == cancelAt)
                dialog.cancel();
        });
        const std::pair<const char*, QWidget*> sources[] = {{"vaBtn1(1)", w.get()}, {"cmdPrint", &preview}};
        for (const auto& [button, window] : sources) {
            const QString source = QString::fromLatin1(button);
            {
                QFile earlier(printed);
                QVERIFY(earlier.open(QIODevice::WriteOnly));
                earlier.write("earlier");
            }
            chosen = 0;
            lastPage = 0;
            cancelAt = 2;
            window->findChild<QPushButton*>(source)->click();
            QCOMPARE(chosen, 1);
            QCOMPARE(lastPage, 2);
            {
                QFile earlier(printed);
                QVERIFY(earlier.open(QIODevice::ReadOnly));
                QCOMPARE(earlier.readAll(), QByteArray("earlier"));
            }
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("printed.pdf")});
            QCOMPARE(workingRows(), rowsBefore);
            QVERIFY(window->isVisible());

            cancelAt = 0;
            window->findChild<QPushButton*>(source)->click();
            QCOMPARE(lastPage, static_cast<int>(previewed.pages.size()));
            QCOMPARE(pdfPages(printed), static_cast<int>(previewed.pages.size()));
            QCOMPARE(workingRows(), rowsBefore);
        }
    }

    // Cancel midway through the start of Reports, while the items are computed or the loads
    // rolled up: no generator shows, the job's files are byte for byte as before (the editor in
    // front, with a name typed and not saved, is saved by the start and that is undone too),
    // the windows, the editor and the tree are as before and nothing is told. Reports again
    // then opens the generator with the choices of a start never stopped.
    void cancelledStartLeavesTheJobTheFilesAndTheWindowsAsBefore()
    {
        ombrelta::gui::MainWindow main(*m_ctx);
        main.setProgramEnd([] {});
        main.show();
        main.MDIForm_Load();
        // The fresh job's room, with its sizes and two walls to compute.
        m_ctx->DbLoadData.exec(QStringLiteral(
            "UPDATE Nodes SET unsaved = 0, Width = 10, Length = 12, Height = 8 WHERE job = 'working' AND Tag = 'room'"));
        const QString room = QStringLiteral("n5");
        for (int i = 0; i < 2; ++i)
            addNode(40 + i, 5, "wall", QStringLiteral("Wall %1").arg(i),
                    QStringLiteral("Type='1', Direction=2, Length=10, Height=8, partstd=-999, partwtd=-999, reCalculate=1, "
                                   "Construction='Wood Frame|NA|NA|2x4 Studs 16 in. o.c.|None|None|NA|Wood Siding|NA'"));
        m_ctx->jobTree().select(room);
        main.NodeClick(room);
        QWidget* editor = main.activeEditor();
        QVERIFY(editor);
        auto* name = editor->findChild<QComboBox*>(QStringLiteral("cmbName"));
        QVERIFY(name && name->lineEdit());
        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Typed Name"));

        const auto files = [this] {
            QStringList sums;
            const QDir folder(m_ctx->DataFolder);
            for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
                QFile f(folder.filePath(file));
                if (f.open(QIODevice::ReadOnly))
                    sums << file + QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
            }
            return sums;
        };
        const auto windows = [] {
            QStringList shown;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible())
                    shown << w->objectName();
            }
            shown.sort();
            return shown;
        };
        const auto tree = [this] {
            const ombrelta::store::ItemTree& items = m_ctx->jobTree();
            QStringList out{items.selectedKey()};
            std::function<void(const QString&)> walk = [&](const QString& key) {
                for (const QString& child : items.childKeys(key)) {
                    const auto& item = items.item(child);
                    out << child + QLatin1Char(' ') + item.caption + (item.expanded ? QStringLiteral(" +") : QString());
                    walk(child);
                }
            };
            walk(QString());
            return out;
        };
        const QStringList filesBefore = files();
        const QStringList windowsBefore = windows();
        const QStringList treeBefore = tree();
        const QStringList rowsBefore = workingRows();
        QVERIFY(!windowsBefore.contains(QStringLiteral("frmReports")));

        // Whatever opens modally over the main window is noted, its choices kept, and closed.
        QStringList opened;
        std::optional<ombrelta::reports::ReportChoices> shownChoices;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* generator = qobject_cast<ReportGenerator*>(QApplication::activeModalWidget())) {
                opened << generator->objectName();
                shownChoices = generator->choices();
                generator->vaBtn1_Click(2);
            }
        });
        closer.start(5);
        struct Stop {
            const char* step;
            int part;
        };
        for (const Stop& stop : {Stop{"Computing the items...", 3}, Stop{"Rolling up the loads...", 2}}) {
            const QString step = QString::fromLatin1(stop.step);
            int reached = 0;
            ombrelta::gui::ProgressDialog::setAdvanceHook([&, step, part = stop.part](QProgressDialog& dialog, int done) {
                if (dialog.labelText() != step)
                    return;
                reached = done;
                if (done == part)
                    dialog.cancel();
            });
            main.findChild<QAction*>(QStringLiteral("mnuReports"))->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(reached, stop.part);  // stopped where Cancel was pressed
            QCOMPARE(opened, QStringList());
            QCOMPARE(files(), filesBefore);
            QCOMPARE(workingRows(), rowsBefore);
            QCOMPARE(windows(), windowsBefore);
            QCOMPARE(tree(), treeBefore);
            QCOMPARE(main.activeEditor(), editor);
            QCOMPARE(name->currentText(), QStringLiteral("Typed Name"));
            QVERIFY2(m_data->ui.shown.empty(), qPrintable(m_data->ui.lastText()));
        }

        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        main.findChild<QAction*>(QStringLiteral("mnuReports"))->trigger();
        QCOMPARE(opened, QStringList{QStringLiteral("frmReports")});
        QVERIFY(shownChoices);
        const auto entries = [](const ombrelta::reports::ReportChoices& c) {
            QStringList out;
            for (const auto* list : {&c.lstsys, &c.lstzones, &c.lstrooms}) {
                for (const auto& e : list->entries)
                    out << e.text + (e.checked ? QStringLiteral(" +") : QString());
            }
            for (const auto& b : c.chkReport)
                out << b.caption + (b.enabled ? QStringLiteral(" on") : QString()) + (b.checked ? QStringLiteral(" +") : QString());
            return out;
        };
        // The lists as the job now stands, the room under the name its editor saved.
        QCOMPARE(entries(*shownChoices), entries(ombrelta::reports::ListReportItems(*m_ctx)));
        QCOMPARE(shownChoices->lstrooms.entries.size(), std::size_t{1});
        QVERIFY(shownChoices->lstrooms.entries[0].text.endsWith(QStringLiteral(", Typed Name")));
        QVERIFY(workingRows() != rowsBefore);
        QCOMPARE(main.activeEditor(), editor);
    }

    // A big job's rooms need room: the window can be enlarged, the lists take what it gains
    // while the report kinds and the buttons keep their height, and the next opening comes
    // back at the size the window was closed at.
    void enlargedWindowGrowsItsListsAndKeepsItsSize()
    {
        addJob();
        QTemporaryDir folder;
        QSettings settings(folder.filePath(QStringLiteral("kivat.ini")), QSettings::IniFormat);
        auto w = open();
        w->setPlacementSettings(&settings);
        w->show();
        const QSize designed = w->size();
        auto* rooms = w->findChild<QListWidget*>(QStringLiteral("lstrooms"));
        auto* systems = w->findChild<QListWidget*>(QStringLiteral("lstsys"));
        auto* zones = w->findChild<QListWidget*>(QStringLiteral("lstzones"));
        auto* preview = w->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)"));
        auto* frame = w->findChild<QGroupBox*>(QStringLiteral("Frame1"));
        const QRect roomsBefore = rooms->geometry();
        const QRect systemsBefore = systems->geometry();
        const QRect zonesBefore = zones->geometry();
        const QRect previewBefore = preview->geometry();
        const QRect kindBefore = box(*w, 0)->geometry();

        // Larger, as far as the screen holds it with its frame: a window is kept wholly on it.
        const QSize room = w->screen()->availableGeometry().size() - (w->frameGeometry().size() - w->size());
        const QSize bigger = (designed + designed).boundedTo(room);
        QVERIFY(bigger.width() > designed.width() * 3 / 2 && bigger.height() > designed.height());
        w->resize(bigger);
        QCOMPARE(w->size(), bigger);
        const int gained = bigger.height() - designed.height();
        // Down, the lists take all the window gains, the rooms' list beside the other two.
        QCOMPARE(rooms->geometry().height(), roomsBefore.height() + gained);
        QCOMPARE(rooms->geometry().top(), roomsBefore.top());
        QCOMPARE(systems->geometry().height() + zones->geometry().height(),
                 systemsBefore.height() + zonesBefore.height() + gained);
        QVERIFY(zones->geometry().top() > systems->geometry().bottom());
        QCOMPARE(w->height() - zones->geometry().bottom(), designed.height() - zonesBefore.bottom());
        // Across, both columns widen alike.
        QVERIFY(rooms->geometry().width() > roomsBefore.width() * 3 / 2);
        QVERIFY(std::abs(rooms->geometry().width() - systems->geometry().width()) <= 2);
        // The report kinds and the buttons keep their place down and their height.
        QCOMPARE(preview->geometry().top(), previewBefore.top());
        QCOMPARE(preview->geometry().height(), previewBefore.height());
        QCOMPARE(box(*w, 0)->geometry().top(), kindBefore.top());
        QCOMPARE(box(*w, 0)->geometry().height(), kindBefore.height());
        // The flags panel still covers the choices.
        QVERIFY(frame->geometry().bottom() >= rooms->geometry().bottom());

        // Not below the designed size: the controls would overlap.
        QCOMPARE(w->minimumSize(), designed);

        w->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)"))->click();
        auto again = open();
        QCOMPARE(again->size(), designed);  // no settings: the designed size
        again->setPlacementSettings(&settings);
        again->show();
        QCOMPARE(again->size(), bigger);
        QCOMPARE(again->findChild<QListWidget*>(QStringLiteral("lstrooms"))->geometry().height(), roomsBefore.height() + gained);
    }
};

QTEST_MAIN(TstReportGenerator)
#include "tst_reportgenerator.moc"
