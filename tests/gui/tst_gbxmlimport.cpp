#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "core/exchange/GbxmlFiles.h"
#include "exchange/ImportSummaryWindow.h"
#include "shell/JobTreeView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowRows.h"
#include "shell/NumericBox.h"
#include "shell/ProgressDialog.h"
#include "shell/WindowConventions.h"
#include "job/Jobs.h"
#include "job/OptionRows.h"
#include "store/Databases.h"
#include "support/OpenedDataFolder.h"
#include "support/WidgetLayout.h"
#include "support/WindowInput.h"

using ombrelta::gui::ImportSummaryWindow;
using ombrelta::gui::MainWindow;
using ombrelta::store::MsgAnswer;

namespace {

// A room of 20 x 30 x 9 ft (x east, y north, feet): four walls, two windows in the south wall
// (4 x 5 and 3 x 4 ft), a 3 x 7 ft door in the north wall, a roof with a 4 x 2 ft skylight and
// a slab.
const char* const kShoebox = R"(<?xml version="1.0" encoding="UTF-8"?>
<gbXML xmlns="@NS@" version="6.01" lengthUnit="Feet" areaUnit="SquareFeet" volumeUnit="CubicFeet">
 <Campus id="campus">
  <Location><Name>Atlanta, GA</Name><Latitude>33.64</Latitude><Longitude>-84.43</Longitude></Location>
  <Building id="bldg" buildingType="Office">
   <Area>600</Area>
   <Space id="sp1" conditionType="HeatedAndCooled">
    <Name>Shoebox</Name><Area>600</Area><Volume>5400</Volume>
    <PeopleNumber unit="NumberOfPeople">4</PeopleNumber>
   </Space>
  </Building>
  <Surface id="s-south" surfaceType="ExteriorWall" constructionIdRef="c-wall">
   <AdjacentSpaceId spaceIdRef="sp1"/>
   <PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry>
   <Opening id="w1" openingType="FixedWindow"><PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>2</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>6</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>6</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>2</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry></Opening>
   <Opening id="w2" openingType="OperableWindow"><PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>10</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>13</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>13</Coordinate><Coordinate>0</Coordinate><Coordinate>7</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>10</Coordinate><Coordinate>0</Coordinate><Coordinate>7</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry></Opening>
  </Surface>
  <Surface id="s-east" surfaceType="ExteriorWall" constructionIdRef="c-wall">
   <AdjacentSpaceId spaceIdRef="sp1"/>
   <PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>30</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry>
  </Surface>
  <Surface id="s-north" surfaceType="ExteriorWall" constructionIdRef="c-wall">
   <AdjacentSpaceId spaceIdRef="sp1"/>
   <PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>30</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>30</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry>
   <Opening id="d1" openingType="NonSlidingDoor"><PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>8</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>5</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>5</Coordinate><Coordinate>30</Coordinate><Coordinate>7</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>8</Coordinate><Coordinate>30</Coordinate><Coordinate>7</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry></Opening>
  </Surface>
  <Surface id="s-west" surfaceType="ExteriorWall" constructionIdRef="c-wall">
   <AdjacentSpaceId spaceIdRef="sp1"/>
   <PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>30</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry>
  </Surface>
  <Surface id="s-roof" surfaceType="Roof" constructionIdRef="c-roof">
   <AdjacentSpaceId spaceIdRef="sp1"/>
   <PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>30</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>30</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry>
   <Opening id="k1" openingType="FixedSkylight"><PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>8</Coordinate><Coordinate>12</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>12</Coordinate><Coordinate>12</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>12</Coordinate><Coordinate>14</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>8</Coordinate><Coordinate>14</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry></Opening>
  </Surface>
  <Surface id="s-slab" surfaceType="SlabOnGrade" constructionIdRef="c-slab">
   <AdjacentSpaceId spaceIdRef="sp1"/>
   <PlanarGeometry><PolyLoop>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>30</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>20</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
   </PolyLoop></PlanarGeometry>
  </Surface>
 </Campus>
 <Construction id="c-wall"><U-value unit="BtuPerHourSquareFtF">0.064</U-value><Name>Stud wall</Name></Construction>
</gbXML>
)";

// A gbXML file whose only space is unconditioned: nothing in it becomes a room.
const char* const kGarageOnly = R"(<?xml version="1.0" encoding="UTF-8"?>
<gbXML xmlns="@NS@" version="6.01">
 <Campus id="campus"><Building id="b" buildingType="Office">
  <Space id="g" conditionType="Unconditioned"><Name>Garage</Name><Area>400</Area><Volume>3600</Volume></Space>
 </Building></Campus>
</gbXML>
)";

// A row of `rooms` rooms of 20 x 30 x 9 ft, 10 ft apart, each with its four walls, a roof and
// a slab: an import that builds its rooms one after the other.
QByteArray rowOfRooms(int rooms)
{
    namespace t = ombrelta::testing;
    QString spaces;
    QString surfaces;
    for (int i = 0; i < rooms; ++i) {
        const t::Box b{30.0 * i, 0, 30.0 * i + 20, 30, 9};
        const QString id = QStringLiteral("sp%1").arg(i);
        spaces += t::space(id, QStringLiteral("Room %1").arg(i + 1), QStringLiteral("<Area>600</Area><Volume>5400</Volume>"),
                           QStringLiteral(" conditionType=\"HeatedAndCooled\""));
        const std::pair<const char*, t::Pts> sides[] = {{"ExteriorWall", t::southWall(b)}, {"ExteriorWall", t::eastWall(b)},
                                                        {"ExteriorWall", t::northWall(b)}, {"ExteriorWall", t::westWall(b)},
                                                        {"Roof", t::roofOf(b)},            {"SlabOnGrade", t::slabOf(b)}};
        int n = 0;
        for (const auto& [type, points] : sides)
            surfaces += t::surface(QStringLiteral("s%1-%2").arg(i).arg(n++), QString::fromLatin1(type), {id}, t::loop(points));
    }
    return t::gbxml(QStringLiteral("lengthUnit=\"Feet\" areaUnit=\"SquareFeet\" volumeUnit=\"CubicFeet\""),
                    QStringLiteral("<Name>Atlanta, GA</Name>"), spaces, surfaces, QString(), QString::number(600 * rooms))
        .toUtf8();
}

// A file that comes in slowly, as from a share over a slow line: a pipe under the file's name
// that gives the first kilobyte of `content` at once and the rest only once release() is
// called. Whoever reads it waits for the rest until then, however quick or busy the machine.
class SlowFile {
public:
    SlowFile(const QString& path, const QByteArray& content) : m_path(QFile::encodeName(path))
    {
        if (::mkfifo(m_path.constData(), 0600) != 0)
            return;
        m_feeder = std::thread([this, content, released = m_released.get_future()] {
            // A reader that stops early leaves the rest nobody to go to: write() says so, and
            // the signal that would end the program is kept from this thread.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            const int fd = ::open(m_path.constData(), O_WRONLY);  // once a reader opens it
            m_opened = true;
            if (fd < 0)
                return;
            const qsizetype first = std::min<qsizetype>(1024, content.size() / 2);
            if (writeAll(fd, content.first(first))) {
                released.wait();
                writeAll(fd, content.sliced(first));
            }
            ::close(fd);
        });
    }
    ~SlowFile()
    {
        release();
        if (m_feeder.joinable()) {
            // Should nobody have opened it, it is opened and let go here until the feeder is
            // through its open: its writes then find no reader, and it ends.
            while (!m_opened) {
                if (const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK); fd >= 0)
                    ::close(fd);
                std::this_thread::yield();
            }
            m_feeder.join();
        }
        ::unlink(m_path.constData());
    }
    SlowFile(const SlowFile&) = delete;
    SlowFile& operator=(const SlowFile&) = delete;

    bool made() const { return m_feeder.joinable(); }
    // The rest of the file comes.
    void release()
    {
        if (!m_releasedOnce) {
            m_releasedOnce = true;
            m_released.set_value();
        }
    }

private:
    static bool writeAll(int fd, QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const ssize_t written = ::write(fd, bytes.data(), static_cast<std::size_t>(bytes.size()));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes = bytes.sliced(written);
        }
        return true;
    }

    QByteArray m_path;
    std::promise<void> m_released;
    bool m_releasedOnce = false;
    std::atomic<bool> m_opened{false};
    std::thread m_feeder;
};

// The text of a fixture with the schema's namespace in place of @NS@ (a literal "//" inside a
// raw string would end the meta-object compiler's reading of this file).
QByteArray fixture(const char* text)
{
    return QByteArray(text).replace("@NS@", "http://www.gbxml.org/schema");
}

}  // namespace

class TstGbxmlImport : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_files;

    ombrelta::store::AppContext& ctx() { return m_data->ctx; }
    ombrelta::testing::ScriptedUi& ui() { return m_data->ui; }

    void start()
    {
        m_window = std::make_unique<MainWindow>(ctx());
        m_window->setProgramEnd([] {});
        ombrelta::testing::showActive(m_window.get());
        m_window->MDIForm_Load();
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_files.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return file.fileName();
    }

    // File > Import gbXML..., choosing that file where the window asks for one.
    void importThroughTheMenu(const QString& path)
    {
        bool chosen = false;
        m_window->setGbxmlFileChooser([&](QWidget*, const QString&, const QString&, const QString& filter) {
            chosen = filter.contains(QStringLiteral("*.xml *.gbxml"));
            return path;
        });
        auto* menu = m_window->findChild<QMenu*>(QStringLiteral("popFile"));
        QVERIFY(menu);
        QAction* command = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("mnuFileImportGbxml"))
                command = action;
        }
        QVERIFY(command);
        QCOMPARE(command->text().remove(QLatin1Char('&')), QStringLiteral("Import gbXML..."));
        command->trigger();
        QVERIFY2(chosen, "the file chooser offered no *.xml *.gbxml filter");
    }

    // The job number typed into the customer editor in front, then File > Save.
    void saveAs(const QString& job)
    {
        auto* jobNumber = m_window->activeEditor()->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 10));
        QVERIFY(jobNumber);
        QTest::keyClicks(jobNumber, job);
        m_window->findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
        QVERIFY(m_window->windowTitle().contains(job));
    }

    // Every row of the working job, in a form that compares whole.
    QStringList workingJob()
    {
        QStringList rows;
        for (const char* table : {"Nodes", "Custdata", "IVDSettings", "IVDAreas", "IntLoads"}) {
            for (const QSqlRecord& row : ctx().DbLoadData.records(
                     QStringLiteral("SELECT * FROM %1 WHERE job = 'working' ORDER BY rowid").arg(QString::fromLatin1(table)))) {
                QStringList values{QString::fromLatin1(table)};
                for (int i = 0; i < row.count(); ++i)
                    values << row.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    int count(const char* tag)
    {
        return ctx().DbLoadData.scalar(QStringLiteral("SELECT count(*) FROM Nodes WHERE job = 'working' AND Tag = ?"),
                                       {QString::fromLatin1(tag)}).toInt();
    }
    QByteArray jobFileHash()
    {
        QFile file(ctx().dbPath(ombrelta::store::DbId::LoadData));
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }
    ImportSummaryWindow* summaryWindow() const
    {
        return m_window->findChild<ImportSummaryWindow*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Every file of the data folder, by name and content.
    QByteArray dataFolderHash()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const QDir folder(ctx().DataFolder);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            hash.addData(name.toUtf8());
            if (file.open(QIODevice::ReadOnly))
                hash.addData(file.readAll());
        }
        return hash.result();
    }
    ombrelta::gui::JobTreeView* treeView() const { return m_window->findChild<ombrelta::gui::JobTreeView*>(); }
    // The job tree as the main window shows it: each item's caption at its depth and whether it
    // is open, then the selected item and the view's current one.
    QStringList shownTree()
    {
        ombrelta::gui::JobTreeView* view = treeView();
        QStringList lines;
        const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex index = view->model()->index(row, 0, parent);
                lines << QString(depth, QLatin1Char(' ')) + index.data().toString() + (view->isExpanded(index) ? QStringLiteral(" +") : QString());
                walk(index, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        lines << QStringLiteral("selected ") + ctx().jobTree().selectedKey() << QStringLiteral("current ") + view->currentIndex().data().toString();
        return lines;
    }
    // The first item the tree shows that is not the selected one.
    QString shownUnselectedItem()
    {
        ombrelta::gui::JobTreeView* view = treeView();
        const std::function<QString(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QString {
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex index = view->model()->index(row, 0, parent);
                const QString key = view->display()->keyAt(index);
                if (key != ctx().jobTree().selectedKey() && !view->itemRect(key).isEmpty())
                    return key;
                if (const QString below = find(index); !below.isEmpty())
                    return below;
            }
            return QString();
        };
        return find(QModelIndex());
    }
    QString editorInFront() const
    {
        QWidget* editor = m_window->activeEditor();
        return editor ? editor->objectName() : QString();
    }
    // The program's windows that are open, and the editor in front.
    QStringList openWindows() const
    {
        QStringList names;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                names << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->objectName();
        names.sort();
        return names << QStringLiteral("in front: ") + editorInFront();
    }

private slots:
    void init()
    {
        QVERIFY(m_files.isValid());
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(ctx());
    }
    void cleanup()
    {
        m_window.reset();
        m_data.reset();
    }

    // The shoebox through the menu: a new job holding its room and elements, the window's title
    // refreshed, and the summary window showing what the import made of the file.
    void importsTheShoeboxAndShowsItsSummary()
    {
        start();
        // A saved job in the window's title first; the imported job has no number yet.
        saveAs(QStringLiteral("J-100"));
        const QString path = writeFile(QStringLiteral("shoebox.xml"), fixture(kShoebox));
        const std::size_t shownBefore = ui().shown.size();
        importThroughTheMenu(path);
        // The job was just saved: nothing to ask, and an import of a sound file raises no error.
        QCOMPARE(ui().shown.size(), shownBefore);

        const std::pair<const char*, int> expected[] = {{"system", 1}, {"room", 1},    {"wall", 4},  {"window", 2},
                                                       {"door", 1},   {"ceiling", 1}, {"floor", 1}, {"skylight", 1}};
        for (const auto& [tag, n] : expected)
            QVERIFY2(count(tag) == n, tag);
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Name FROM Nodes WHERE job = 'working' AND Tag = 'room'")).toString(),
                 QStringLiteral("Shoebox"));
        QCOMPARE(m_window->windowTitle(), ombrelta::shell::MainWindowTitle(ctx()));
        QVERIFY(!m_window->windowTitle().contains(QStringLiteral("J-100")));

        ImportSummaryWindow* summary = summaryWindow();
        QVERIFY(summary);
        QVERIFY(QTest::qWaitForWindowExposed(summary));
        QVERIFY(summary->findChild<QLabel*>(QStringLiteral("lblFile"))->text().contains(QStringLiteral("shoebox.xml")));
        QVERIFY(summary->findChild<QLabel*>(QStringLiteral("lblLocation"))->text().contains(QStringLiteral("Atlanta, GA")));
        // What the summary holds is what the window shows.
        const std::pair<const char*, QStringList> lists[] = {{"lstKinds", summary->summary().kinds},
                                                             {"lstAssigned", summary->summary().assigned}};
        for (const auto& [name, lines] : lists) {
            auto* list = summary->findChild<QListWidget*>(QString::fromLatin1(name));
            QVERIFY2(!lines.isEmpty(), name);
            QCOMPARE(list->count(), lines.size());
            for (int i = 0; i < list->count(); ++i)
                QCOMPARE(list->item(i)->text(), lines[i]);
        }
        // South: the 20 x 9 ft wall with its 20 and 12 sq ft windows; the four walls in all.
        auto* directions = summary->findChild<QTableWidget*>(QStringLiteral("grdDirections"));
        QCOMPARE(directions->item(4, 0)->text(), QStringLiteral("180"));
        QCOMPARE(directions->item(4, 1)->text(), QStringLiteral("32"));
        QCOMPARE(directions->item(8, 0)->text(), QStringLiteral("900"));
        QCOMPARE(directions->item(8, 1)->text(), QStringLiteral("32"));
        QVERIFY(summary->findChild<QLabel*>(QStringLiteral("lblFloorArea"))->text().contains(QStringLiteral("600 sq ft")));

        ombrelta::testing::clickButton(summary->findChild<QPushButton*>(QStringLiteral("cmdClose")));
        QTRY_VERIFY(!summaryWindow());
    }

    // Setup's default unit saved as inches: File > New opens a job in inches, and so does the job
    // an import builds. The customer information shows "Inches (in)", and an imported window
    // shows its 4 ft width as 48 in.
    void anImportedJobTakesTheDefaultUnitAsANewJobDoes()
    {
        ombrelta::setup::WriteOption(ctx().DbSettings, QStringLiteral("frmSetup"), QStringLiteral("defaultmeasure"), QStringLiteral("1"));
        start();
        auto inches = [this] {
            auto* option = m_window->activeEditor()->findChild<QRadioButton*>(ombrelta::gui::ArrayName(QStringLiteral("optMeasure"), 1));
            return option && option->isChecked();
        };
        ui().answer(MsgAnswer::Yes);
        m_window->findChild<QAction*>(QStringLiteral("mnuFileNew"))->trigger();
        QCOMPARE(editorInFront(), QStringLiteral("frmCustInfo"));
        QVERIFY(inches());

        importThroughTheMenu(writeFile(QStringLiteral("shoebox.xml"), fixture(kShoebox)));
        QTRY_VERIFY(summaryWindow());
        QCOMPARE(editorInFront(), QStringLiteral("frmCustInfo"));
        QVERIFY(inches());
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT FtOrIn FROM Custdata WHERE job = 'working'")).toInt(), 1);

        const QString window = QStringLiteral("n%1").arg(
            ctx().DbLoadData.scalar(QStringLiteral("SELECT min(Node) FROM Nodes WHERE job = 'working' AND Tag = 'window'")).toInt());
        for (QString above = ctx().jobTree().parentKey(window); !above.isEmpty(); above = ctx().jobTree().parentKey(above))
            ctx().jobTree().setExpanded(above, true);
        treeView()->scrollTo(treeView()->display()->indexOfKey(window));
        QTest::mouseClick(treeView()->viewport(), Qt::LeftButton, {}, treeView()->itemRect(window).center());
        QCOMPARE(editorInFront(), QStringLiteral("frmWindow"));
        auto* width = m_window->activeEditor()->findChild<ombrelta::gui::NumericBox*>(ombrelta::gui::ArrayName(QStringLiteral("fpDS3"), 0));
        auto* unit = m_window->activeEditor()->findChild<QLabel*>(ombrelta::gui::ArrayName(QStringLiteral("lblUnit"), 0));
        QVERIFY(width && unit);
        QCOMPARE(width->text(), QStringLiteral("48"));
        // The editor captions its units as it paints.
        m_window->activeEditor()->repaint();
        QCOMPARE(unit->text(), QStringLiteral("in"));
    }

    // The window alone, over summaries with and without a location, a building area, warnings
    // and constructions: it shows each as it stands, whole, and saves its text.
    void summaryWindowShowsTheSummary_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("everything given") << true;
        QTest::newRow("nothing given") << false;
    }
    void summaryWindowShowsTheSummary()
    {
        QFETCH(bool, full);
        ombrelta::exchange::ImportSummary given;
        given.fileName = QStringLiteral("tower.gbxml");
        if (full) {
            given.kinds = QStringList{QStringLiteral("Spaces: 12 read, 11 imported as rooms, 1 left out (unconditioned)"),
                                      QStringLiteral("Shades: 4 read, none imported (a shade becomes no item)")};
            given.floorArea = 12345.4;
            given.buildingArea = 12400;
            given.wallArea[0] = 1500;
            given.wallArea[4] = 1500.6;
            given.wallArea[5] = 200;
            given.windowArea[4] = 400;
            given.assigned = QStringList{QStringLiteral("walls: Metal Frame|R-11|None|Stucco|NA"),
                                         QStringLiteral("windows: Fixed|Clear|2 Panes|Thermal Break")};
            given.constructions = QStringList{QStringLiteral("Stud wall (c-wall): U = 0.064 Btuh/ft\u00b2\u00b7\u00b0F, carried by 40 walls")};
            given.warnings = QStringList{QStringLiteral("Surface s-9 names no space; left out."),
                                         QStringLiteral("Opening w-3 is larger than its surface s-4; left out.")};
            given.locationName = QStringLiteral("Atlanta, GA");
            given.latitude = QStringLiteral("33.64");
            given.longitude = QStringLiteral("-84.43");
            given.weatherCity = QStringLiteral("Atlanta, Georgia");
        }
        ImportSummaryWindow window(given, ui());
        ombrelta::testing::showActive(&window);

        const auto label = [&](const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        QVERIFY(label("lblFile").contains(QStringLiteral("tower.gbxml")));
        QCOMPARE(label("lblLocation").contains(QStringLiteral("Atlanta, GA (latitude 33.64, longitude -84.43)")), full);
        QCOMPARE(label("lblLocation").contains(QStringLiteral("Atlanta, Georgia")), full);
        QCOMPARE(label("lblLocation").contains(QStringLiteral("choose the weather city in Customer Information")), !full);
        // The window and the saved text word the weather city alike.
        QVERIFY(label("lblLocation").endsWith(given.WeatherText()));
        QVERIFY(given.Text().contains(QLatin1Char('\n') + given.WeatherText() + QLatin1Char('\n')));
        QCOMPARE(label("lblFloorArea").contains(QStringLiteral("12,345 sq ft; the file gives the building 12,400 sq ft")), full);
        QCOMPARE(label("lblFloorArea").contains(QStringLiteral("gives no area")), !full);
        // Each direction's areas and their totals, in whole square feet.
        auto* directions = window.findChild<QTableWidget*>(QStringLiteral("grdDirections"));
        QCOMPARE(directions->verticalHeaderItem(5)->text(), QStringLiteral("SW"));
        QCOMPARE(directions->item(4, 0)->text(), full ? QStringLiteral("1,501") : QStringLiteral("0"));
        QCOMPARE(directions->item(5, 0)->text(), full ? QStringLiteral("200") : QStringLiteral("0"));
        QCOMPARE(directions->item(8, 0)->text(), full ? QStringLiteral("3,201") : QStringLiteral("0"));
        QCOMPARE(directions->item(8, 1)->text(), full ? QStringLiteral("400") : QStringLiteral("0"));
        const std::pair<const char*, QStringList> lists[] = {
            {"lstKinds", full ? given.kinds : QStringList{QStringLiteral("Nothing was read.")}},
            {"lstAssigned", full ? given.assigned : QStringList{QStringLiteral("No item was imported.")}},
            {"lstConstructions", full ? given.constructions : QStringList{QStringLiteral("The file lists no constructions.")}},
            {"lstWarnings", full ? given.warnings : QStringList{QStringLiteral("No warnings.")}}};
        for (const auto& [name, lines] : lists) {
            auto* list = window.findChild<QListWidget*>(QString::fromLatin1(name));
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            QCOMPARE(shown, lines);
        }
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabSummary"));
        QCOMPARE(tabs->tabText(3), full ? QStringLiteral("&Warnings (2)") : QStringLiteral("&Warnings (0)"));

        // Each tab and button has an access letter of its own, and Alt with a tab's letter shows
        // that tab.
        QStringList captions;
        for (int tab = 0; tab < tabs->count(); ++tab)
            captions << tabs->tabText(tab);
        for (QPushButton* button : window.findChildren<QPushButton*>())
            captions << button->text();
        QSet<int> letters;
        for (const QString& caption : captions) {
            const QKeySequence letter = QKeySequence::mnemonic(caption);
            QVERIFY2(!letter.isEmpty(), qPrintable(caption + QStringLiteral(" has no letter")));
            QVERIFY2(!letters.contains(letter[0].key()), qPrintable(caption + QStringLiteral(" shares its letter")));
            letters << letter[0].key();
        }
        for (int tab = tabs->count() - 1; tab >= 0; --tab) {
            QTest::keyClick(&window, QKeySequence::mnemonic(tabs->tabText(tab))[0].key(), Qt::AltModifier);
            QCOMPARE(tabs->currentIndex(), tab);
        }

        // Every tab shows whole, its controls apart, at the size the window opens with.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            const QStringList faults = ombrelta::testing::LayoutFaults(&window);
            QVERIFY2(faults.isEmpty(), qPrintable(tabs->tabText(tab) + QStringLiteral(": ") + faults.join(QLatin1Char('\n'))));
        }

        // Save as Text: the summary's text in the file chosen, a name offered after the model's;
        // no file chosen, no file; a file that cannot be written is told and nothing else happens.
        QPushButton* save = window.findChild<QPushButton*>(QStringLiteral("cmdSaveText"));
        const QString text = m_files.filePath(QStringLiteral("summary.txt"));
        QFile::remove(text);
        window.setTextPathChooser([](const QString&) { return QString(); });
        ombrelta::testing::clickButton(save);
        QVERIFY(!QFile::exists(text));
        QString proposed;
        window.setTextPathChooser([&](const QString& name) {
            proposed = name;
            return text;
        });
        ombrelta::testing::clickButton(save);
        QCOMPARE(proposed, QStringLiteral("tower import summary.txt"));
        QFile saved(text);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), given.Text());
        // A name typed without its extension is written as a text file, ".txt" added; one typed
        // with it in capitals keeps it.
        for (const auto& [typed, written] : {std::pair{"notes", "notes.txt"}, std::pair{"NOTES.TXT", "NOTES.TXT"}}) {
            const QString folder = m_files.filePath(QStringLiteral("typed %1").arg(QString::fromLatin1(typed)));
            QVERIFY(QDir().mkpath(folder));
            window.setTextPathChooser([&](const QString&) { return folder + QLatin1Char('/') + QString::fromLatin1(typed); });
            ombrelta::testing::clickButton(save);
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QString::fromLatin1(written)});
        }
        const std::size_t shown = ui().shown.size();
        window.setTextPathChooser([&](const QString&) { return m_files.filePath(QStringLiteral("no such folder/summary.txt")); });
        ombrelta::testing::clickButton(save);
        QCOMPARE(ui().shown.size(), shown + 1);
        QVERIFY(ui().lastText().contains(QStringLiteral("could not be written")));
    }

    // With a job in progress changed since it was saved, and a change still in the editor in
    // front: a file refused leaves the job file byte for byte and the change in its box; a sound
    // file asks Open's question after the change went into the job, and Yes saves it with it.
    void asksToSaveAChangedJobAsOpenDoes()
    {
        start();
        auto* customer = m_window->activeEditor();
        auto* jobNumber = customer->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 10));
        auto* name = customer->findChild<QLineEdit*>(ombrelta::gui::ArrayName(QStringLiteral("txtcust"), 0));
        QVERIFY(jobNumber && name);
        QTest::keyClicks(jobNumber, QStringLiteral("J-100"));
        m_window->findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
        QTest::keyClicks(name, QStringLiteral("Acme Foods"));
        const QByteArray before = jobFileHash();
        std::size_t shown = ui().shown.size();
        importThroughTheMenu(writeFile(QStringLiteral("letter.xml"), QByteArray("This is a letter.\n")));
        QCOMPARE(ui().shown.size(), shown + 1);
        QVERIFY2(ui().lastText().startsWith(QStringLiteral("letter.xml, line 1:")), qPrintable(ui().lastText()));
        QCOMPARE(jobFileHash(), before);
        QCOMPARE(name->text(), QStringLiteral("Acme Foods"));

        shown = ui().shown.size();
        ui().answer(MsgAnswer::Yes);
        importThroughTheMenu(writeFile(QStringLiteral("shoebox.xml"), fixture(kShoebox)));
        QVERIFY(ui().shown.size() > shown);
        QCOMPARE(ui().shown[shown].text, QStringLiteral("Would you like to save the current job?"));
        QCOMPARE(ui().shown[shown].buttons, ombrelta::store::MsgButtons::YesNoCancel);
        QCOMPARE(ctx().DbLoadData.scalar(QStringLiteral("SELECT Name FROM Custdata WHERE job = 'J-100'")).toString(),
                 QStringLiteral("Acme Foods"));
        QCOMPARE(count("wall"), 4);
        QTRY_VERIFY(summaryWindow());
    }

    // Imported over a saved job of hundreds of rows that has as many rows as when it was saved,
    // most of them written since: only reading every row tells whether it changed. That reading
    // goes under the progress window, its bar moving through the rows to the last, before any
    // question is asked; a job changed is then asked about, one written back as it was is not.
    void looksForChangesToTheJobUnderTheProgress_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("every name changed") << true;
        QTest::newRow("every name written back") << false;
    }
    void looksForChangesToTheJobUnderTheProgress()
    {
        QFETCH(bool, changed);
        start();
        importThroughTheMenu(writeFile(QStringLiteral("row.xml"), rowOfRooms(100)));
        QTRY_VERIFY(summaryWindow());
        saveAs(QStringLiteral("J-300"));
        const int rows = ombrelta::store::JobRowCount(ctx(), QStringLiteral("working"));
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = Name || ' 2' WHERE job = 'working'"));
        if (!changed)
            ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = substr(Name, 1, length(Name) - 2) WHERE job = 'working'"));
        QCOMPARE(ombrelta::store::JobRowCount(ctx(), QStringLiteral("working")), rows);

        int parts = -1;
        QList<int> bar;
        std::size_t toldWhileLooking = 0;
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog& dialog, int) {
            if (dialog.labelText() != QStringLiteral("Looking for changes to the job..."))
                return;
            parts = dialog.maximum();
            bar << dialog.value();
            toldWhileLooking = ui().shown.size();
        });
        ui().answer(MsgAnswer::No);
        const std::size_t told = ui().shown.size();
        importThroughTheMenu(writeFile(QStringLiteral("shoebox.xml"), fixture(kShoebox)));
        ombrelta::gui::ProgressDialog::setAdvanceHook({});

        QCOMPARE(parts, rows);
        QStringList values;
        for (int value : bar)
            values << QString::number(value);
        QVERIFY2(std::is_sorted(bar.begin(), bar.end()), qPrintable(values.join(QLatin1Char(' '))));
        QVERIFY(bar.size() > 2);
        QVERIFY(bar.front() < rows / 2);
        QCOMPARE(bar.back(), rows);
        QCOMPARE(toldWhileLooking, told);
        if (changed) {
            QCOMPARE(ui().shown.size(), told + 1);
            QCOMPARE(ui().shown[told].text, QStringLiteral("Would you like to save the current job?"));
        } else {
            QCOMPARE(ui().shown.size(), told);
        }
        QCOMPARE(count("room"), 1);
        QTRY_VERIFY(summaryWindow() && summaryWindow()->summary().fileName == QStringLiteral("shoebox.xml"));
    }

    // Cancel pressed while the file is read (a file that comes in slowly, still read when the
    // import first looks at its progress), and midway through building the rooms: the job, the
    // data folder's files, the tree, the title and the windows are as they were, nothing is
    // told, and the same import run again builds every room.
    void cancelMidwayLeavesEverythingAsBefore_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("part");
        QTest::newRow("reading") << QStringLiteral("Reading the file...") << 0;
        QTest::newRow("building") << QStringLiteral("Building the rooms...") << 3;
    }
    void cancelMidwayLeavesEverythingAsBefore()
    {
        QFETCH(QString, step);
        QFETCH(int, part);
        start();
        // An imported job, saved, with its summary open.
        importThroughTheMenu(writeFile(QStringLiteral("shoebox.xml"), fixture(kShoebox)));
        QTRY_VERIFY(summaryWindow());
        saveAs(QStringLiteral("J-200"));
        // Looked at again, the customer editor holds nothing typed since: the import has no
        // edit to save into the job before it begins.
        QTest::mouseClick(treeView()->viewport(), Qt::LeftButton, {}, treeView()->itemRect(QStringLiteral("custinfo")).center());
        const QStringList job = workingJob();
        const QByteArray files = dataFolderHash();
        const QStringList tree = shownTree();
        const QString title = m_window->windowTitle();
        const QStringList windows = openWindows();
        const std::size_t told = ui().shown.size();

        const int rooms = 200;
        const QString path = m_files.filePath(QStringLiteral("row.xml"));
        int reached = -1;
        {
            // The file's end comes once the import has looked at the progress of its reading.
            QFile::remove(path);  // an earlier case's
            SlowFile slow(path, rowOfRooms(rooms));
            QVERIFY(slow.made());
            ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog& dialog, int done) {
                if (dialog.labelText() == QStringLiteral("Reading the file..."))
                    slow.release();
                if (dialog.labelText() != step)
                    return;
                reached = std::max(reached, done);
                if (done == part)
                    dialog.cancel();
            });
            importThroughTheMenu(path);
            ombrelta::gui::ProgressDialog::setAdvanceHook({});
        }
        QCOMPARE(reached, part);  // stopped where Cancel was pressed
        QCOMPARE(workingJob(), job);
        QCOMPARE(dataFolderHash(), files);
        QCOMPARE(shownTree(), tree);
        QCOMPARE(m_window->windowTitle(), title);
        QCOMPARE(openWindows(), windows);
        QCOMPARE(summaryWindow()->summary().fileName, QStringLiteral("shoebox.xml"));
        QCOMPARE(ui().shown.size(), told);

        QCOMPARE(writeFile(QStringLiteral("row.xml"), rowOfRooms(rooms)), path);
        importThroughTheMenu(path);
        QCOMPARE(count("room"), rooms);
        QCOMPARE(ui().shown.size(), told);
        QTRY_VERIFY(summaryWindow() && summaryWindow()->summary().fileName == QStringLiteral("row.xml"));
    }

    // While the import builds its rooms a click and a key in the job tree, before the progress
    // window shows, do nothing then or later, while a question asked on the way (as an error is
    // told) takes its answer; once the progress window shows, it alone takes input: neither the
    // tree nor a window apart from the main window's answers a click.
    void onlyTheProgressWindowTakesInputDuringTheImport()
    {
        start();
        QPushButton elsewhere(QStringLiteral("Elsewhere"));
        bool clicked = false;
        connect(&elsewhere, &QPushButton::clicked, this, [&clicked] { clicked = true; });
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        ombrelta::gui::JobTreeView* view = treeView();
        QVERIFY(view);
        QString target;
        QStringList before;
        QStringList posted;
        QStringList whileShown;
        int answer = 0;
        ombrelta::gui::ProgressDialog::setAdvanceHook([&](QProgressDialog& dialog, int done) {
            if (dialog.labelText() != QStringLiteral("Building the rooms..."))
                return;
            const QStringList now{ctx().jobTree().selectedKey(), editorInFront()};
            if (done == 1) {
                QMessageBox question(QMessageBox::Warning, QStringLiteral("Ombrelta"), QStringLiteral("Asked on the way."),
                                     QMessageBox::Ok | QMessageBox::Cancel);
                QTimer::singleShot(0, &question, [&question] { QTest::mouseClick(question.button(QMessageBox::Ok), Qt::LeftButton); });
                // Should the click go nowhere, the question ends unanswered instead of waiting for ever.
                QTimer::singleShot(5000, &question, [&question] { question.done(-1); });
                answer = question.exec();
                before = now;
                // The click and the key below are posted straight to the tree, past the window
                // system, which keeps a person's input from every window but the progress window
                // once it is up: they stand for input that comes before it shows, and are
                // delivered here with it hidden. On a loaded machine the dialog may already have
                // shown itself (its estimate after the first room, or its half-second timer
                // during the question); it shows again at the next room.
                dialog.hide();
                target = shownUnselectedItem();
                const QPoint at = view->itemRect(target).center();
                const QPoint global = view->viewport()->mapToGlobal(at);
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(view->viewport(),
                                                new QMouseEvent(type, at, global, Qt::LeftButton,
                                                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {}));
                QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, {}));
                QCoreApplication::sendPostedEvents(view->viewport());
                QCoreApplication::sendPostedEvents(view);
            } else if (done == 2) {
                posted = now;
                // As it shows itself after half a second.
                dialog.show();
                QTest::mouseClick(elsewhere.windowHandle(), Qt::LeftButton, {}, elsewhere.rect().center());
                QWindow* main = m_window->windowHandle();
                QTest::mouseClick(main, Qt::LeftButton, {}, main->mapFromGlobal(view->viewport()->mapToGlobal(view->itemRect(target).center())));
            } else if (done == 3) {
                whileShown = now;
            }
        });
        importThroughTheMenu(writeFile(QStringLiteral("row.xml"), rowOfRooms(4)));
        ombrelta::gui::ProgressDialog::setAdvanceHook({});
        QVERIFY(!target.isEmpty());
        QCOMPARE(answer, int(QMessageBox::Ok));
        QCOMPARE(posted, before);
        QCOMPARE(whileShown, before);
        QVERIFY(!clicked);
        // The import went on to its end.
        QCOMPARE(count("room"), 4);
        QTRY_VERIFY(summaryWindow());
    }

    // A step begun under a modal window (Preview from the report generator, say): until the
    // progress window shows, that window takes no click either; after the step it does again.
    void aStepUnderAModalWindowKeepsItWaiting()
    {
        QDialog generator;
        auto* preview = new QPushButton(QStringLiteral("Preview"), &generator);
        bool clicked = false;
        connect(preview, &QPushButton::clicked, this, [&clicked] { clicked = true; });
        generator.setModal(true);
        generator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&generator));
        {
            ombrelta::gui::ProgressDialog progress(&generator);
            progress.begin(QStringLiteral("Building the report..."), 3);
            // The click comes while the progress window is not yet shown, as it is until the
            // step first tells how far it has come, and is delivered then. It is posted straight
            // to the button, past the window system, which keeps a person's input from the
            // generator once the progress window is up: delivered later, on a loaded machine,
            // it might meet a progress window already shown.
            QVERIFY(!progress.dialog()->isVisible());
            const QPoint at = preview->rect().center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(preview, new QMouseEvent(type, at, preview->mapToGlobal(at), Qt::LeftButton,
                                                                     type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {}));
            QCoreApplication::sendPostedEvents(preview);
            QVERIFY(progress.advance(1));
            QVERIFY(progress.advance(2));
        }
        QVERIFY(!clicked);
        ombrelta::testing::clickButton(preview);
        QVERIFY(clicked);
    }

    // A file that cannot be imported, or a cancelled question, leaves the job as it was and opens
    // no summary; a file's fault is told, naming the file.
    void leavesTheJobAsItWas_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("told");
        QTest::newRow("not XML") << QByteArray("This is a plain note, not a model.\n") << false << true;
        QTest::newRow("no room to import") << fixture(kGarageOnly) << false << true;
        QTest::newRow("truncated") << fixture(kShoebox).left(fixture(kShoebox).indexOf("<Surface id=\"s-roof\"")) << false << true;
        QTest::newRow("question cancelled") << fixture(kShoebox) << true << false;
    }
    void leavesTheJobAsItWas()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, cancel);
        QFETCH(bool, told);
        start();
        // A job in progress, changed and with its customer: what the import must not touch
        // unless it builds the new one, and what its question is asked for.
        ctx().DbLoadData.exec(QStringLiteral("UPDATE Nodes SET Name = 'Lobby' WHERE job = 'working' AND Tag = 'room'"));
        ctx().DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, Name) SELECT 'working', 'Acme Foods' "
                                             "WHERE NOT EXISTS (SELECT 1 FROM Custdata WHERE job = 'working')"));
        const QStringList before = workingJob();
        const QByteArray file = jobFileHash();
        QVERIFY(!before.isEmpty());
        const QString title = m_window->windowTitle();
        const QString path = writeFile(QStringLiteral("model.gbxml"), content);
        if (cancel)
            ui().answer(MsgAnswer::Cancel);
        const std::size_t shownBefore = ui().shown.size();
        importThroughTheMenu(path);

        QCOMPARE(workingJob(), before);
        QCOMPARE(jobFileHash(), file);
        QCOMPARE(m_window->windowTitle(), title);
        QVERIFY(!summaryWindow());
        // The fault told, naming the file; or the question, and nothing after it.
        QVERIFY(ui().shown.size() > shownBefore);
        if (told)
            QVERIFY2(ui().lastText().contains(QStringLiteral("model.gbxml")), qPrintable(ui().lastText()));
        else
            QCOMPARE(ui().shown.size(), shownBefore + 1);
    }
};

QTEST_MAIN(TstGbxmlImport)
#include "tst_gbxmlimport.moc"
