#include "reports/ReportGenerator.h"

#include <vector>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTableWidget>
#include <QTextOption>

#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "shell/ProgressDialog.h"
#include "shell/WindowConventions.h"
#include "shell/WindowKeys.h"
#include "store/ErrorLog.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

using namespace ombrelta::reports;

namespace {

constexpr int kDesignWidth = 6390;
constexpr int kDesignHeight = 6960;
constexpr int kNodeRole = Qt::UserRole;

const QString& sizeKey()
{
    static const QString key = QStringLiteral("frmReports/Size");
    return key;
}

}  // namespace

ReportGenerator::ReportGenerator(store::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    MeasureReportTextAsDrawn();
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Ombrelta - Report Generator"));
    KeepOnScreen(this);
    setModal(true);
    setSizeGripEnabled(true);

    struct Box {
        int index;
        const char* caption;
        int left;
        int top;
    };
    const Box boxes[] = {
        {6, "Co&ver Sheet", 120, 120},           {8, "System Summary &Form", 3240, 120},
        {0, "&System Summary Reports", 120, 600}, {1, "&Zone Summary Reports", 3240, 600},
        {4, "System &Load Breakdowns", 120, 952}, {9, "Zone Load &Breakdowns", 3240, 945},
        {11, "System CF&M Reports", 120, 1305},   {2, "&Room Summary Reports", 120, 1905},
        {5, "Room Loa&d Breakdowns", 120, 2250},
    };
    for (const Box& b : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(b.caption), this);
        box->setObjectName(ArrayName(QStringLiteral("chkReport"), b.index));
        place(box, b.left, b.top, 3015, 255);
        m_chkReport[b.index] = box;
    }
    m_chkReport[6]->setEnabled(false);
    m_chkReport[8]->setChecked(true);

    auto button = [this](const char* name, int index, const char* caption, int left, int top, int width) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(ArrayName(QString::fromLatin1(name), index));
        b->setAutoDefault(false);
        place(b, left, top, width, 375);
        return b;
    };
    // Every control's access letter is its own in the window, the flags panel's included: the
    // panel covers the window's controls without taking their letters.
    QPushButton* preview = button("vaBtn1", 0, "&Preview Reports", 3270, 1365, 3015);
    QPushButton* print = button("vaBtn1", 1, "Pr&int Reports", 3240, 1770, 3015);
    QPushButton* close = button("vaBtn1", 2, "&Close", 3240, 2175, 3015);
    QPushButton* checkAll = button("vaBtn2", 1, "Check &All", 3240, 2580, 1455);
    QPushButton* uncheckAll = button("vaBtn2", 0, "&Uncheck All", 4800, 2580, 1455);
    connect(preview, &QPushButton::clicked, this, [this] { vaBtn1_Click(0); });
    connect(print, &QPushButton::clicked, this, [this] { vaBtn1_Click(1); });
    connect(close, &QPushButton::clicked, this, [this] { vaBtn1_Click(2); });
    connect(checkAll, &QPushButton::clicked, this, [this] { vaBtn2_Click(1); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { vaBtn2_Click(0); });

    auto label = [this](const char* name, const char* caption, int left, int top) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        place(l, left, top, 1215, 255);
        return l;
    };
    QLabel* systemsCaption = label("Label1", "S&ystems:", 105, 2610);
    QLabel* roomsCaption = label("Label3", "R&ooms:", 3255, 2985);
    m_zonesCaption = label("Label2", "Zo&nes:", 105, 4890);
    auto list = [this](const char* name, int left, int top, int width, int height) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        place(l, left, top, width, height);
        return l;
    };
    m_lstsys = list("lstsys", 105, 2955, 3015, 1860);
    m_lstrooms = list("lstrooms", 3240, 3240, 3015, 3435);
    m_lstzones = list("lstzones", 105, 5205, 3015, 1410);
    // A caption's letter takes the keyboard to its list.
    systemsCaption->setBuddy(m_lstsys);
    roomsCaption->setBuddy(m_lstrooms);
    m_zonesCaption->setBuddy(m_lstzones);

    m_frame1 = new QGroupBox(QStringLiteral("October Warning Flags"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setAutoFillBackground(true);
    place(m_frame1, 60, 75, 6270, 6750);
    m_vf1 = new QTableWidget(0, 1, m_frame1);
    m_vf1->setObjectName(QStringLiteral("vf1"));
    m_vf1->horizontalHeader()->hide();
    m_vf1->verticalHeader()->hide();
    m_vf1->horizontalHeader()->setStretchLastSection(true);
    m_vf1->setWordWrap(true);
    m_vf1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_vf1);
    m_vf1->setColumnWidth(0, TwipsToPixels(6135 - 20));
    place(m_vf1, 90, 255, 6135, 5280);
    auto* flagPrint = new QPushButton(QStringLiteral("Prin&t"), m_frame1);
    flagPrint->setObjectName(ArrayName(QStringLiteral("cmdFlag"), 1));
    place(flagPrint, 300, 5565, 1050, 375);
    auto* flagClose = new QPushButton(QStringLiteral("Clos&e"), m_frame1);
    flagClose->setObjectName(ArrayName(QStringLiteral("cmdFlag"), 0));
    place(flagClose, 4875, 5565, 1050, 375);
    connect(flagClose, &QPushButton::clicked, this, [this] { cmdFlag_Click(0); });
    connect(flagPrint, &QPushButton::clicked, this, [this] { cmdFlag_Click(1); });
    m_frame1->hide();
    m_vf1->hide();
    // While the flags panel covers the window, Escape closes the panel.
    AnswerKeys(this, {flagClose, close});

    // Smaller than designed, the controls would overlap; larger, the lists show more items.
    setMinimumSize(TwipsToPixels(kDesignWidth), TwipsToPixels(kDesignHeight));
    resize(TwipsToPixels(kDesignWidth), TwipsToPixels(kDesignHeight));

    m_contextSource = [this] { return ReadSavedReportContext(m_ctx); };
}

ReportGenerator::~ReportGenerator()
{
    // The report's run filled the job file's page cache; the rest of the program needs few of them.
    m_ctx.DbLoadData.releaseMemory();
    ReleaseFreedMemory();
}

void ReportGenerator::place(QWidget* widget, int left, int top, int width, int height)
{
    m_design[widget] = QRect(left, top, width, height);
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void ReportGenerator::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Across, every control keeps its share of the window's width, so the two columns widen
    // alike. Down, the report kinds and the buttons keep their places and heights, and the
    // lists take what the window gains: the systems and the zones half each, the rooms all of
    // it. The flags panel covers the window, its grid growing with it and its buttons staying
    // at its foot.
    const double sx = static_cast<double>(width()) / TwipsToPixels(kDesignWidth);
    const int gained = std::max(0, height() - TwipsToPixels(kDesignHeight));
    for (const auto& [widget, r] : m_design) {
        int top = TwipsToPixels(r.top());
        int height = TwipsToPixels(r.height());
        if (widget->parentWidget() == m_frame1) {
            if (widget == m_vf1)
                height += gained;
            else
                top += gained;
        } else if (widget == m_frame1 || widget == m_lstrooms) {
            height += gained;
        } else if (widget == m_lstsys) {
            height += gained / 2;
        } else if (widget == m_lstzones) {
            top += gained / 2;
            height += gained - gained / 2;
        } else if (widget == m_zonesCaption) {
            top += gained / 2;
        }
        widget->setGeometry(static_cast<int>(TwipsToPixels(r.left()) * sx), top,
                            std::max(1, static_cast<int>(TwipsToPixels(r.width()) * sx)), std::max(1, height));
    }
}

void ReportGenerator::setPlacementSettings(QSettings* settings)
{
    m_placement = settings;
    if (!m_placement)
        return;
    const QSize kept = m_placement->value(sizeKey()).toSize();
    if (kept.isValid())
        resize(kept.expandedTo(minimumSize()));
}

void ReportGenerator::done(int result)
{
    if (m_placement)
        m_placement->setValue(sizeKey(), size());
    QDialog::done(result);
}

bool ReportGenerator::Form_Load(const std::function<void()>& first)
{
    QStringList flags;
    std::optional<ReportChoices> loaded;
    {
        // Not shown yet, the generator lends the dialog its parent: the main window.
        ProgressDialog progress(parentWidget());
        if (!handled(QStringLiteral("Form_Load()"),
                     [&] { loaded = OpenReportGenerator(m_ctx, &flags, &progress, first); })
            || !loaded)
            return false;
    }
    showChoices(*loaded);
    m_vf1->setRowCount(0);
    if (!flags.isEmpty()) {
        m_vf1->setRowCount(static_cast<int>(flags.size()));
        for (int i = 0; i < flags.size(); ++i)
            m_vf1->setItem(i, 0, new QTableWidgetItem(flags[i]));
        vf1_AutoFit();
        m_frame1->show();
        m_frame1->raise();
        m_vf1->show();
    }
    return true;
}

void ReportGenerator::fillList(QListWidget* list, const ItemList& items)
{
    list->clear();
    for (const ListEntry& e : items.entries) {
        auto* item = new QListWidgetItem(e.text, list);
        item->setData(kNodeRole, e.node);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    }
    list->setEnabled(items.enabled);
}

void ReportGenerator::showChoices(const ReportChoices& c)
{
    fillList(m_lstsys, c.lstsys);
    fillList(m_lstzones, c.lstzones);
    fillList(m_lstrooms, c.lstrooms);
    for (const KindBox& b : c.chkReport) {
        if (QCheckBox* box = m_chkReport[b.index]) {
            box->setEnabled(b.enabled);
            box->setChecked(b.checked);
        }
    }
}

ReportChoices ReportGenerator::choices() const
{
    ReportChoices c;
    auto read = [](const QListWidget* list) {
        ItemList items;
        items.enabled = list->isEnabled();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            items.entries.push_back({item->text(), item->data(kNodeRole).toInt(), item->checkState() == Qt::Checked});
        }
        return items;
    };
    c.lstsys = read(m_lstsys);
    c.lstzones = read(m_lstzones);
    c.lstrooms = read(m_lstrooms);
    for (const auto& [index, box] : m_chkReport)
        c.chkReport.push_back({index, QString(box->text()).remove(QLatin1Char('&')), box->isEnabled(), box->isChecked()});
    return c;
}

BuiltReport ReportGenerator::buildReport(store::Progress* progress)
{
    return BuildReport(m_ctx, m_contextSource(), BuildStack(choices()), progress);
}

void ReportGenerator::vaBtn1_Click(int index)
{
    if (index == 2) {
        reject();
        return;
    }
    PageStore pages;
    {
        // Stopped, the build leaves nothing behind: the generator stays as it was.
        ProgressDialog progress(this);
        bool stopped = false;
        if (!handled(QStringLiteral("vaBtn1_Click()"),
                     [&] {
                         pages = BuildReportPages(m_ctx, m_contextSource(), BuildStack(choices()), &progress, stopped);
                     })
            || stopped)
            return;
    }
    // What the build let go (its rows read, each sheet once laid out) goes back before the
    // pages are shown.
    ReleaseFreedMemory();
    if (index == 0) {
        if (m_preview) {
            m_preview(pages.document());
        } else {
            ReportPreview window(std::move(pages), this);
            window.exec();
        }
    } else if (m_print) {
        m_print(pages.document());
    } else {
        PrintWithDialog(this, pages);
    }
    pages = PageStore();
    ReleaseFreedMemory();
}

bool ReportGenerator::handled(const QString& procedure, const std::function<void()>& fn)
{
    // With DebugMode on the core lets its errors through; a window event must not.
    try {
        fn();
        return true;
    } catch (const store::RuntimeError& e) {
        store::LogError(m_ctx, e, objectName(), procedure);
    } catch (const std::exception& e) {
        store::LogError(m_ctx, store::RuntimeError(store::kErrInvalidUse, QString::fromLocal8Bit(e.what())), objectName(),
                        procedure);
    }
    return false;
}

void ReportGenerator::vaBtn2_Click(int index)
{
    for (const auto& [i, box] : m_chkReport) {
        if (box->isEnabled())
            box->setChecked(index == 1);
    }
}

void ReportGenerator::cmdFlag_Click(int index)
{
    if (index == 0)
        m_frame1->hide();
    else
        printFlags();
}

void ReportGenerator::vf1_AutoFit()
{
    // Equal neighbouring lines show as one cell, as the grid merges them.
    m_vf1->clearSpans();
    const auto textAt = [this](int row) { return m_vf1->item(row, 0) ? m_vf1->item(row, 0)->text() : QString(); };
    for (int row = 0; row < m_vf1->rowCount();) {
        int end = row + 1;
        while (end < m_vf1->rowCount() && textAt(end) == textAt(row))
            ++end;
        if (end - row > 1)
            m_vf1->setSpan(row, 0, end - row, 1);
        row = end;
    }
    m_vf1->resizeRowsToContents();
}

void ReportGenerator::printFlags()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("October Flags"));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Margins of 720 twips on every side.
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    if (!ChoosePrinter(this, printer))
        return;
    const QFont font = LettersApart(QFont(ReportFontFamily(), 10));
    const QFontMetrics metrics(font, &printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    // The lines laid out onto pages first, then the pages sent in the order and number the
    // print dialog asked for.
    std::vector<std::vector<std::pair<QString, QRect>>> pages(1);
    int y = 0;
    for (int row = 0; row < m_vf1->rowCount(); ++row) {
        const QString text = m_vf1->item(row, 0) ? m_vf1->item(row, 0)->text() : QString();
        const QRect needed = metrics.boundingRect(QRect(0, 0, page.width(), 100000), Qt::TextWordWrap, text);
        if (y > 0 && y + needed.height() > page.height()) {
            pages.emplace_back();
            y = 0;
        }
        pages.back().push_back({text, QRect(0, y, page.width(), needed.height())});
        y += needed.height() + metrics.height() / 3;
    }
    PaintPrintedPages(printer, static_cast<int>(pages.size()), [&](QPainter& painter, int index) {
        painter.setFont(font);
        for (const auto& [text, place] : pages[static_cast<std::size_t>(index)])
            painter.drawText(place, Qt::TextWordWrap, text);
    });
}

}  // namespace ombrelta::gui
