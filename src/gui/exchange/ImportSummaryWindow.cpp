#include "exchange/ImportSummaryWindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "tools/Rotate.h"
#include "shell/SaveFileDialog.h"
#include "shell/ScreenFit.h"
#include "shell/WindowKeys.h"
#include "store/Helpers.h"

namespace ombrelta::gui {

namespace {

QString squareFeet(double area)
{
    return QLocale(QLocale::English).toString(area, 'f', 0);
}

QListWidget* lineList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}

// A tab of a label above a list or grid.
QWidget* page(const QString& note, QWidget* content, QLabel** noteLabel = nullptr)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    auto* label = new QLabel(note, widget);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(content, 1);
    if (noteLabel)
        *noteLabel = label;
    return widget;
}

void setLines(QListWidget* list, const QStringList& lines, const QString& none)
{
    list->clear();
    list->addItems(lines.isEmpty() ? QStringList{none} : lines);
}

}  // namespace

ImportSummaryWindow::ImportSummaryWindow(exchange::ImportSummary summary, store::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_summary(std::move(summary)), m_ui(ui)
{
    setObjectName(QStringLiteral("frmImportSummary"));
    setWindowTitle(QStringLiteral("Ombrelta - gbXML Import Summary"));
    KeepOnScreen(this);

    // The file's name and its location are shown as the file spells them, never read as
    // formatting ("a<u>b.xml", a location holding a tag).
    m_lblFile = new QLabel(this);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    m_lblFile->setTextFormat(Qt::PlainText);
    m_lblFile->setWordWrap(true);
    m_lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblLocation = new QLabel(this);
    m_lblLocation->setObjectName(QStringLiteral("lblLocation"));
    m_lblLocation->setTextFormat(Qt::PlainText);
    m_lblLocation->setWordWrap(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabSummary"));
    m_lstKinds = lineList(QStringLiteral("lstKinds"), this);
    m_tabs->addTab(page(QStringLiteral("What the file holds, per kind: how much became items of the job, and what was "
                                       "left out and why."),
                        m_lstKinds),
                   QStringLiteral("&Imported"));

    m_grdDirections = new QTableWidget(9, 2, this);
    m_grdDirections->setObjectName(QStringLiteral("grdDirections"));
    m_grdDirections->setHorizontalHeaderLabels({QStringLiteral("Gross wall area (sq ft)"), QStringLiteral("Window area (sq ft)")});
    QStringList rows = tools::DirectionNames();
    rows << QStringLiteral("Total");
    m_grdDirections->setVerticalHeaderLabels(rows);
    m_grdDirections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabLeaves(m_grdDirections);
    m_grdDirections->setSelectionMode(QAbstractItemView::NoSelection);
    m_grdDirections->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grdDirections->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tabs->addTab(page(QString(), m_grdDirections, &m_lblFloorArea), QStringLiteral("&Areas"));
    m_lblFloorArea->setObjectName(QStringLiteral("lblFloorArea"));

    // The program's constructions the items took above the file's own, for Batch Change.
    m_lstAssigned = lineList(QStringLiteral("lstAssigned"), this);
    m_lstConstructions = lineList(QStringLiteral("lstConstructions"), this);
    auto* constructions = new QWidget;
    auto* constructionsLayout = new QVBoxLayout(constructions);
    constructionsLayout->setContentsMargins(0, 0, 0, 0);
    constructionsLayout->addWidget(m_lstAssigned, 1);
    auto* fileHeading = new QLabel(QStringLiteral("The file's constructions, their U-values and the items that carry them:"), constructions);
    fileHeading->setWordWrap(true);
    constructionsLayout->addWidget(fileHeading);
    constructionsLayout->addWidget(m_lstConstructions, 1);
    m_tabs->addTab(page(QStringLiteral("Every imported item carries the program's construction for its kind, listed here. "
                                       "Choose the constructions that match the file's with Utilities > Batch Change."),
                        constructions),
                   QStringLiteral("C&onstructions"));

    m_lstWarnings = lineList(QStringLiteral("lstWarnings"), this);
    m_tabs->addTab(page(QStringLiteral("What the import found doubtful in the file. Check these items in the job."),
                        m_lstWarnings),
                   QString());

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveText = buttons->addButton(QStringLiteral("&Save as Text..."), QDialogButtonBox::ActionRole);
    saveText->setObjectName(QStringLiteral("cmdSaveText"));
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblFile);
    layout->addWidget(m_lblLocation);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);

    connect(saveText, &QPushButton::clicked, this, &ImportSummaryWindow::saveAsText);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_chooseText = [this](const QString& proposed) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString folder = QDir(documents).exists() ? documents : QDir::homePath();
        SaveFileDialog dialog(this, QStringLiteral("Save Summary as Text"), folder + QLatin1Char('/') + proposed,
                              QStringLiteral("Text files (*.txt)"));
        // A name typed without ".txt" gets it before the dialog asks about replacing a file.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        return dialog.choose();
    };
    fill();
    resize(sizeHint().expandedTo(QSize(640, 520)));
}

void ImportSummaryWindow::fill()
{
    m_lblFile->setText(QStringLiteral("Imported from %1").arg(m_summary.fileName));
    m_lblLocation->setText(m_summary.LocationText() + QStringLiteral(". ") + m_summary.WeatherText());

    setLines(m_lstKinds, m_summary.kinds, QStringLiteral("Nothing was read."));
    m_lblFloorArea->setText(
        m_summary.buildingArea > 0
            ? QStringLiteral("Floor area of the rooms as the job holds them: %1 sq ft; the file gives the building %2 sq ft.")
                  .arg(squareFeet(m_summary.floorArea), squareFeet(m_summary.buildingArea))
            : QStringLiteral("Floor area of the rooms as the job holds them: %1 sq ft; the file gives no area for the building.")
                  .arg(squareFeet(m_summary.floorArea)));
    double wallTotal = 0, windowTotal = 0;
    for (int direction = 0; direction <= 8; ++direction) {
        const double wall = direction < 8 ? m_summary.wallArea[direction] : wallTotal;
        const double window = direction < 8 ? m_summary.windowArea[direction] : windowTotal;
        wallTotal += direction < 8 ? wall : 0;
        windowTotal += direction < 8 ? window : 0;
        for (int column = 0; column < 2; ++column) {
            auto* cell = new QTableWidgetItem(squareFeet(column == 0 ? wall : window));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (direction == 8) {
                QFont bold = cell->font();
                bold.setBold(true);
                cell->setFont(bold);
            }
            m_grdDirections->setItem(direction, column, cell);
        }
    }
    setLines(m_lstAssigned, m_summary.assigned, QStringLiteral("No item was imported."));
    setLines(m_lstConstructions, m_summary.constructions, QStringLiteral("The file lists no constructions."));
    setLines(m_lstWarnings, m_summary.warnings, QStringLiteral("No warnings."));
    m_tabs->setTabText(3, QStringLiteral("&Warnings (%1)").arg(m_summary.warnings.size()));
}

void ImportSummaryWindow::saveAsText()
{
    const QString proposed = QFileInfo(m_summary.fileName).completeBaseName() + QStringLiteral(" import summary.txt");
    // The file is a text file whatever name was typed, as the filter offers.
    const QString path = store::WithExtension(m_chooseText(proposed), QStringLiteral(".txt"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write(m_summary.Text().toUtf8());
        if (file.commit())
            return;
    }
    m_ui.message(QStringLiteral("The summary could not be written to %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
                 store::MsgIcon::Exclamation);
}

}  // namespace ombrelta::gui
