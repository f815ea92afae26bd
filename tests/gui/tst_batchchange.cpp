#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

#include "../core/exchange/TwoRoomOffice.h"
#include "calc/elements/ElementLoadServices.h"
#include "core/editors/openings/SkylightEditor.h"
#include "exchange/GbxmlImport.h"
#include "shell/DrillDownPicker.h"
#include "shell/NumericBox.h"
#include "job/AddItems.h"
#include "job/ItemTree.h"
#include "job/NodeIds.h"
#include "job/Jobs.h"
#include "shell/JobCheck.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxUi.h"
#include "store/Databases.h"
#include "support/OpenedDataFolder.h"
#include "support/PickerPath.h"
#include "support/WindowInput.h"
#include "tools/BatchChangeDialog.h"

using ombrelta::gui::BatchChangeDialog;
using ombrelta::gui::DrillDownPicker;

namespace {

// Answers the real message boxes as they open, Yes where it is offered and OK otherwise, and
// notes each one as the start of its text and the window it opened over.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer()
    {
        connect(&m_poll, &QTimer::timeout, this, &BoxAnswerer::answer);
        m_poll.start(20);
    }
    QStringList answered;

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answered << box->text().left(12) + QLatin1Char('@')
                + (box->parentWidget() ? box->parentWidget()->window()->objectName() : QString());
        box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    }
    QTimer m_poll;
};

}  // namespace

class TstBatchChange : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    std::unique_ptr<ombrelta::calc::elements::ElementLoadServices> m_loads;
    QTemporaryDir m_files;

    // The small office imported with the element loads in place: walls, windows, a door,
    // ceilings, a skylight and slabs, each by type selection; the first item of each kind is
    // then stored as chosen by number, as its editor would have kept it.
    void importOffice()
    {
        auto& ctx = m_data->ctx;
        ombrelta::store::RebuildBindata(ctx);
        m_loads = std::make_unique<ombrelta::calc::elements::ElementLoadServices>(ctx);
        m_loads->LoadTables();
        ctx.setLoadServices(m_loads.get());
        QFile file(m_files.filePath(QStringLiteral("office.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ombrelta::testing::kTwoRoomOffice);
        file.close();
        QVERIFY(ombrelta::exchange::ImportGbxml(ctx, file.fileName()).imported);
        for (const char* tag : {"wall", "window", "door", "ceiling", "skylight", "floor"}) {
            const QVariant first = ctx.DbLoadData.scalar(
                QStringLiteral("SELECT min(Node) FROM Nodes WHERE job='working' AND Tag=?"), {QString::fromLatin1(tag)});
            QVERIFY2(!first.isNull(), tag);
            ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET DDIndex=1 WHERE job='working' AND Node=?"), {first});
        }
        m_data->ui.shown.clear();
    }

    // Every item row of the working job, whole.
    QStringList itemRows()
    {
        QStringList rows;
        for (const QSqlRecord& row : m_data->ctx.DbLoadData.records(
                 QStringLiteral("SELECT * FROM Nodes WHERE job='working' ORDER BY Node"))) {
            QStringList values;
            for (int i = 0; i < row.count(); ++i)
                values << row.fieldName(i) + QLatin1Char('=') + row.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // A reference row's values in the picker's columns of one mode.
    QStringList rowValues(DrillDownPicker* dd, int mode, int id)
    {
        const QString columns = mode == 0 ? dd->typefields() : dd->numberfields();
        const std::optional<QSqlRecord> row = m_data->ctx.DbCommTables.firstRecord(
            QStringLiteral("SELECT * FROM \"%1\" WHERE ID = ?").arg(dd->tablename()), {id});
        if (!row)
            return {};
        QStringList values;
        for (const QString& column : columns.split(QLatin1Char('|')))
            values << row->value(column).toString();
        return values;
    }

    static void chooseMode(BatchChangeDialog* dialog, int mode)
    {
        auto* button = dialog->findChild<QRadioButton*>(QStringLiteral("optMode(%1)").arg(mode));
        QVERIFY(button && button->isVisibleTo(dialog));
        ombrelta::testing::clickButton(button);
    }

    // The user chooses the values from the left, then clicks Apply (answering Yes).
    void chooseAndApply(BatchChangeDialog* dialog, int mode, const QStringList& values)
    {
        chooseMode(dialog, mode);
        auto* dd = dialog->findChild<DrillDownPicker*>(QStringLiteral("dd"));
        QCOMPARE(dd->ddindex(), mode);
        ombrelta::testing::pickPath(dd, values.join(QLatin1Char('|')));
        m_data->ui.shown.clear();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
    }

    // What a person would find moved or cut in the window against its first look: its size,
    // Apply's place, the picker running under the buttons or shorter than its levels need, a
    // list or its caption lower than it asks to be. Empty when everything shows whole.
    static QStringList layoutFaults(BatchChangeDialog* dialog, QSize size, QRect applyAt)
    {
        // The picker lays a new set of levels out when its layout request comes round.
        QCoreApplication::processEvents();
        QStringList faults;
        auto* dd = dialog->findChild<DrillDownPicker*>(QStringLiteral("dd"));
        auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)"));
        if (dialog->size() != size)
            faults << QStringLiteral("window %1x%2").arg(dialog->width()).arg(dialog->height());
        if (apply->geometry() != applyAt)
            faults << QStringLiteral("Apply at y %1").arg(apply->y());
        if (dd->geometry().bottom() >= apply->y())
            faults << QStringLiteral("picker down to y %1, over Apply").arg(dd->geometry().bottom());
        if (dd->height() < dd->heightForWidth(dd->width()))
            faults << QStringLiteral("picker %1 px high for %2").arg(dd->height()).arg(dd->heightForWidth(dd->width()));
        for (int level = 0; level < dd->levelCount(); ++level) {
            QComboBox* box = dd->levelBox(level);
            auto* label = dd->findChild<QLabel*>(QStringLiteral("lblLevel(%1)").arg(level));
            if (!box->isVisible() || box->height() < box->sizeHint().height())
                faults << QStringLiteral("list %1 %2 px high").arg(label->text()).arg(box->height());
            if (!label->isVisible() || label->height() < label->minimumSizeHint().height())
                faults << QStringLiteral("caption %1 %2 px high").arg(label->text()).arg(label->height());
        }
        return faults;
    }


    // Skylights tab, NFRC box ticked by a click, and the two ratings typed into their boxes.
    // Ticks the NFRC box on the Skylights tab (5), or on Window Types (1), and types the U-value
    // and the SHGC.
    static void rateSkylights(BatchChangeDialog* dialog, const QString& u, const QString& shgc, int tab = 5)
    {
        dialog->findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(tab);
        auto* nfrc = dialog->findChild<QCheckBox*>(QStringLiteral("chkNFRC"));
        QVERIFY(nfrc->isVisible() && !nfrc->isChecked());
        ombrelta::testing::clickButton(nfrc);
        QVERIFY(nfrc->isChecked());
        // Rated skylights take no construction; rated windows choose their glass.
        QCOMPARE(dialog->findChild<DrillDownPicker*>(QStringLiteral("dd"))->pickerenabled(), tab != 5);
        const QString typed[] = {u, shgc};
        for (int i = 0; i < 2; ++i) {
            auto* box = dialog->findChild<ombrelta::gui::NumericBox*>(QStringLiteral("fpdsinput(%1)").arg(i));
            QVERIFY(box->isVisible());
            box->editor()->setFocus();
            box->editor()->selectAll();
            QTest::keyClick(box->editor(), Qt::Key_Delete);
            QTest::keyClicks(box->editor(), typed[i]);
        }
    }

    // The office's skylight A (4 x 4 ft, the import's curb "Insulated Wood Curb, R-5" on a
    // 4 in. curb, no light shaft) and three more under its roof: B, 4 x 4 with a curb of known
    // area 8 sq ft at R-2 and a light shaft 2 ft high at R-4; C, 4 x 4 on a 4 in. curb whose
    // R-value is still 0; D, just added and never saved. Their item numbers, A to D.
    QList<int> officeSkylights()
    {
        importOffice();
        auto& ctx = m_data->ctx;
        const std::optional<QSqlRecord> first = ctx.DbLoadData.firstRecord(
            QStringLiteral("SELECT Node, Parent FROM Nodes WHERE job='working' AND Tag='skylight'"));
        if (!first)
            return {};
        QList<int> nodes{first->value(0).toInt()};
        const QString roof = QStringLiteral("n") + first->value(1).toString();
        for (int i = 0; i < 3; ++i) {
            ctx.jobTree().select(roof);
            if (!ombrelta::store::AddSkylight(ctx))
                return {};
            nodes << ombrelta::store::NodeNumberText(ctx.jobTree().childKeys(roof).back()).toInt();
        }
        const QString sized = QStringLiteral("UPDATE Nodes SET unsaved=0, Type=?, DDIndex=0, Construction=?, Width=4, Height=4, "
                                             "Angle=0, isNFRC=0, windconstruction='medium', CurbHeight=4, Direction=0, ");
        const QVariantList construction = {ctx.DbLoadData.scalar(QStringLiteral("SELECT Type FROM Nodes WHERE Node=?"), {nodes[0]}),
                                           ctx.DbLoadData.scalar(QStringLiteral("SELECT Construction FROM Nodes WHERE Node=?"),
                                                                 {nodes[0]})};
        ctx.DbLoadData.exec(sized + QStringLiteral("skyknownsa=1, skycurbsa=8, skycurbconst='Specify R-Value', skycurbrvalue=2, "
                                                   "skyhaslight=1, SkylightConst='Specify R-Value', skylightheight=2, "
                                                   "skylightrvalue=4 WHERE job='working' AND Node=?"),
                            construction + QVariantList{nodes[1]});
        ctx.DbLoadData.exec(sized + QStringLiteral("skyknownsa=0, skycurbsa=0, skycurbconst='Specify R-Value', skycurbrvalue=0, "
                                                   "skyhaslight=0, SkylightConst='Plywood Shaft', skylightheight=0, "
                                                   "skylightrvalue=0 WHERE job='working' AND Node=?"),
                            construction + QVariantList{nodes[2]});
        m_data->ui.shown.clear();
        return nodes;
    }

    // What the job check lists for each item, by item number.
    QStringList checked(const QList<int>& nodes)
    {
        QStringList lines;
        for (int node : nodes) {
            const std::vector<ombrelta::shell::CheckedItem> items = ombrelta::shell::CheckItems(
                m_data->ctx, false, ombrelta::shell::LookupIn(m_data->ctx.jobTree()), {node});
            lines << (items.empty() ? QString() : items.front().missing.join(QStringLiteral(", ")));
        }
        return lines;
    }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::FlagGuard loading(m_data->ctx.LoadingFlag);
        QVERIFY(ombrelta::store::MakeTree(m_data->ctx));
    }
    void cleanup()
    {
        if (m_data)
            m_data->ctx.setLoadServices(nullptr);
        m_loads.reset();
        m_data.reset();
    }

    // Every tab, chosen by type and by number: a choice short of its last level is refused
    // with one message naming that level and leaves every row as it was; a complete choice
    // writes the same rows whichever mode it was made in, and every item of the kind gets
    // the row's multipliers (no message but the question and "Done!").
    void applyTakesOnlyAChoiceChosenToItsLastLevel_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("nfrc");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("target");  // the reference row chosen
        QTest::addColumn<int>("other");   // a row applied in between
        QTest::newRow("walls") << 0 << false << "wall" << 39 << 1;
        QTest::newRow("window types") << 1 << false << "window" << 164 << 1;
        QTest::newRow("window types, NFRC rated") << 1 << true << "window" << 164 << 1;
        QTest::newRow("window shading") << 2 << false << "window" << 59 << 1;
        QTest::newRow("doors") << 3 << false << "door" << 5 << 1;
        QTest::newRow("ceilings") << 4 << false << "ceiling" << 39 << 1;
        QTest::newRow("skylights") << 5 << false << "skylight" << 39 << 1;
        QTest::newRow("floors") << 6 << false << "floor" << 92 << 91;
    }

    void applyTakesOnlyAChoiceChosenToItsLastLevel()
    {
        QFETCH(int, tab);
        QFETCH(bool, nfrc);
        QFETCH(QString, tag);
        QFETCH(int, target);
        QFETCH(int, other);
        importOffice();
        auto& ctx = m_data->ctx;
        auto& ui = m_data->ui;
        BatchChangeDialog dialog(ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(tab);
        if (nfrc) {
            ombrelta::testing::clickButton(dialog.findChild<QCheckBox*>(QStringLiteral("chkNFRC")));
            const char* ratings[] = {"0.3", "0.25", "0.1"};
            for (int i = 0; i < 3; ++i)
                dialog.findChild<ombrelta::gui::NumericBox*>(QStringLiteral("fpdsinput(%1)").arg(i))->setText(QLatin1String(ratings[i]));
        }
        const QStringList before = itemRows();

        for (int mode : {0, 1}) {
            chooseMode(&dialog, mode);
            const QStringList levels = (mode == 0 ? dd->typefields() : dd->numberfields()).split(QLatin1Char('|'));
            QStringList values = rowValues(dd, mode, target);
            QCOMPARE(values.size(), levels.size());
            values.removeLast();
            chooseAndApply(&dialog, mode, values);
            QCOMPARE(ui.shown.size(), std::size_t(1));
            QCOMPARE(ui.shown[0].icon, ombrelta::store::MsgIcon::Exclamation);
            QVERIFY2(ui.shown[0].text.contains(QStringLiteral("the ") + levels.last()), qPrintable(ui.shown[0].text));
            QCOMPARE(itemRows(), before);
        }

        const auto passedQuietly = [&ui] {
            return ui.shown.size() == 2 && ui.shown[0].text.startsWith(QStringLiteral("This process will update all "))
                && ui.shown[1].text == QStringLiteral("Done!");
        };
        chooseAndApply(&dialog, 0, rowValues(dd, 0, target));
        QVERIFY2(passedQuietly(), qPrintable(ui.lastText()));
        const QStringList byType = itemRows();
        QVERIFY(byType != before);
        const std::vector<QSqlRecord> items = ctx.DbLoadData.records(
            QStringLiteral("SELECT Node, Type, HTGuValue, shadedd FROM Nodes WHERE job='working' AND Tag=?"), {tag});
        QVERIFY(!items.empty());
        for (const QSqlRecord& item : items) {
            if (tab == 2)
                QCOMPARE(item.value(3).toString(), rowValues(dd, 0, target).join(QLatin1Char('|')));
            else
                QVERIFY2(item.value(2).toDouble() > 0, qPrintable(item.value(0).toString()));
        }
        // Items of one construction and one U-value (not so skylights, whose curb counts).
        if (tag != QLatin1String("skylight") && tab != 2) {
            QCOMPARE(ctx.DbLoadData.scalar(QStringLiteral("SELECT count(DISTINCT round(HTGuValue, 6)) FROM Nodes "
                                                          "WHERE job='working' AND Tag=?"), {tag}).toInt(),
                     1);
        }

        chooseAndApply(&dialog, 0, rowValues(dd, 0, other));
        QVERIFY(passedQuietly());
        QVERIFY(itemRows() != byType);
        chooseAndApply(&dialog, 1, rowValues(dd, 1, target));
        QVERIFY2(passedQuietly(), qPrintable(ui.lastText()));
        QCOMPARE(itemRows(), byType);
    }

    // Every level chosen lands in the rows written, not only the levels that tell one mode's
    // choice from the other's: a colour chosen for doors or ceilings, by type or by number,
    // is the colour of every item of the kind afterwards, in its key and in the path of the
    // mode the item is stored in; not the first colour of the construction (Dark) nor the
    // colour of the import's default.
    void theRowsWrittenCarryTheColourChosen_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("target");  // the reference row chosen
        QTest::addColumn<QString>("colour");
        QTest::newRow("door by type, Medium") << 3 << "door" << 0 << 11 << "Medium";
        QTest::newRow("door by number, Light") << 3 << "door" << 1 << 12 << "Light";
        QTest::newRow("ceiling by number, Light") << 4 << "ceiling" << 1 << 16 << "Light";
        QTest::newRow("ceiling by type, Medium") << 4 << "ceiling" << 0 << 41 << "Medium";
    }

    void theRowsWrittenCarryTheColourChosen()
    {
        QFETCH(int, tab);
        QFETCH(QString, tag);
        QFETCH(int, mode);
        QFETCH(int, target);
        QFETCH(QString, colour);
        importOffice();
        auto& ctx = m_data->ctx;
        BatchChangeDialog dialog(ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(tab);
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        const auto colourOf = [&](const QVariant& id) {
            return ctx.DbCommTables.scalar(QStringLiteral("SELECT Color FROM \"%1\" WHERE ID = ?").arg(dd->tablename()), {id})
                .toString();
        };
        QCOMPARE(colourOf(target), colour);

        chooseAndApply(&dialog, mode, rowValues(dd, mode, target));
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Done!"));
        const std::vector<QSqlRecord> items = ctx.DbLoadData.records(
            QStringLiteral("SELECT Node, DDIndex, Type, Construction FROM Nodes WHERE job='working' AND Tag=?"), {tag});
        QVERIFY(!items.empty());
        for (const QSqlRecord& item : items) {
            const int itemMode = item.value(1).toInt();
            const QString node = QStringLiteral("item %1 (mode %2)").arg(item.value(0).toInt()).arg(itemMode);
            QVERIFY2(colourOf(item.value(2)) == colour, qPrintable(node + QStringLiteral(": Type ") + item.value(2).toString()));
            const QStringList columns = (itemMode == 0 ? dd->typefields() : dd->numberfields()).split(QLatin1Char('|'));
            const QStringList path = item.value(3).toString().split(QLatin1Char('|'));
            QCOMPARE(path.size(), columns.size());
            QVERIFY2(path.value(columns.indexOf(QStringLiteral("Color"))) == colour,
                     qPrintable(node + QStringLiteral(": ") + item.value(3).toString()));
        }
    }

    // Windows or skylights rated by their NFRC numbers, on either tab: Apply asks for what is
    // missing of the U-value and the SHGC (a rating of 0 is none, as the editors and the job
    // check count it; the boxes start at 0), in one message, refuses a rating outside what it
    // can be as the editors do, without offering the 0, and writes nothing.
    void ratedItemsWithoutTheirRatingsAreRefused_data()
    {
        const QString missing = QStringLiteral("The NFRC ratings are not complete: please enter %1 before clicking Apply.");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("u");
        QTest::addColumn<QString>("shgc");
        QTest::addColumn<QString>("message");
        for (const auto& [tab, name] : {std::pair{1, "window types"}, std::pair{5, "skylights"}}) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(what)))) << tab;
            };
            row("neither") << "0" << "0" << missing.arg(QStringLiteral("the NFRC U-Value and the NFRC SHGC"));
            row("only the SHGC typed") << "" << "0.6" << missing.arg(QStringLiteral("the NFRC U-Value"));
            row("no SHGC") << "0.6" << "0" << missing.arg(QStringLiteral("the NFRC SHGC"));
            row("no U-value") << "" << "0.5" << missing.arg(QStringLiteral("the NFRC U-Value"));
            row("a negative U-value") << "-0.6" << "0.5" << QStringLiteral("The NFRC U-Value must be greater than 0.");
            row("a negative SHGC") << "0.6" << "-0.5" << QStringLiteral("The NFRC SHGC must be greater than 0 and at most 1.");
        }
    }

    void ratedItemsWithoutTheirRatingsAreRefused()
    {
        QFETCH(int, tab);
        QFETCH(QString, u);
        QFETCH(QString, shgc);
        QFETCH(QString, message);
        QVERIFY(!officeSkylights().isEmpty());
        const QStringList before = itemRows();
        BatchChangeDialog dialog(m_data->ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ombrelta::testing::showActive(&dialog);
        rateSkylights(&dialog, u, shgc, tab);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
        QCOMPARE(m_data->ui.shown.size(), std::size_t(1));
        QCOMPARE(m_data->ui.shown[0].icon, ombrelta::store::MsgIcon::Exclamation);
        QCOMPARE(m_data->ui.shown[0].text, message);
        QCOMPARE(itemRows(), before);
    }

    // Rated skylights with U 0.6 and SHGC 0.5: every skylight is rated and looked up again, and
    // keeps its own curb and light shaft, so its heating U adds its own curb and shaft to 0.6:
    //   A: 16 sq ft on a 4 in. curb is a "Ratio 0.25" curb, 0.25 x 0.13 (R-5 wood curb 0.129,
    //      to two decimals) = 0.0325, U 0.6325;
    //   B: curb 8 / 16 sq ft = 0.5 x 1/R-2 = 0.25; shaft (2 x 4 x 2 + 2 x 4 x 2) / 16 = 2 x
    //      1/R-4 = 0.5; U 1.35;
    //   C: its curb's R-value 0 gives the curb no U, U 0.6, and the job check, which passed it
    //      unrated, lists it as it lists a rated skylight saved so by its editor;
    //   D: never saved, rated as the others, its sizes still missing.
    // The picker is disabled: a choice left there incomplete (or none) leaves every skylight
    // its own construction, a complete one is written as on every tab. A and B, opened in
    // their editor, show the ratings and keep the same U.
    void ratedSkylightsKeepTheirOwnCurbAndShaft_data()
    {
        QTest::addColumn<int>("levels");  // of the picker chosen before the box is ticked; -1 all
        QTest::newRow("no choice") << 0;
        QTest::newRow("a choice left incomplete") << 2;
        QTest::newRow("a complete choice") << -1;
    }

    void ratedSkylightsKeepTheirOwnCurbAndShaft()
    {
        QFETCH(int, levels);
        const QList<int> nodes = officeSkylights();
        QCOMPARE(nodes.size(), 4);
        auto& ctx = m_data->ctx;
        // Unrated skylights are not checked for their curb; D, with no isNFRC yet, counts as rated.
        QCOMPARE(checked(nodes), (QStringList{QString(), QString(), QString(),
                                              QStringLiteral("no U-value specified in NFRC mode, no SHGC specified in NFRC "
                                                             "mode, no width specified, no height specified")}));
        const auto field = [&](int node, const char* column) {
            return ctx.DbLoadData.scalar(QStringLiteral("SELECT \"%1\" FROM Nodes WHERE job='working' AND Node=?").arg(QLatin1String(column)),
                                         {node});
        };
        const char* kept[] = {"DDIndex", "Width", "Height", "Angle", "Direction", "CurbHeight", "windconstruction", "skyknownsa",
                              "skycurbsa", "skycurbconst", "skycurbrvalue", "skyhaslight", "SkylightConst", "skylightheight",
                              "skylightrvalue"};
        const auto own = [&](int node) {
            QStringList values;
            for (const char* column : kept)
                values << QLatin1String(column) + QLatin1Char('=') + field(node, column).toString();
            return values;
        };
        std::map<int, QStringList> before;
        std::map<int, std::pair<QString, QString>> construction;
        for (int node : nodes) {
            before[node] = own(node);
            construction[node] = {field(node, "Type").toString(), field(node, "Construction").toString()};
        }

        BatchChangeDialog dialog(ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ombrelta::testing::showActive(&dialog);
        dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(5);
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        // Another construction than the skylights' own (1 is the first of the table).
        const int target = 39;
        QStringList values = rowValues(dd, 0, target);
        if (levels >= 0)
            values = values.mid(0, levels);
        if (!values.isEmpty())
            ombrelta::testing::pickPath(dd, values.join(QLatin1Char('|')));
        if (levels < 0) {
            QVERIFY(dd->choice().complete());
            for (int node : nodes) {
                construction[node] = {dd->choice().key,
                                      field(node, "DDIndex").toInt() == 1 ? rowValues(dd, 1, target).join(QLatin1Char('|'))
                                                                          : rowValues(dd, 0, target).join(QLatin1Char('|'))};
            }
        }
        rateSkylights(&dialog, QStringLiteral("0.6"), QStringLiteral("0.5"));
        m_data->ui.shown.clear();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
        QCOMPARE(m_data->ui.shown.size(), std::size_t(2));
        QCOMPARE(m_data->ui.shown[0].text,
                 QStringLiteral("This process will update all skylights. Are you sure you wish to continue?"));
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Done!"));

        for (int node : nodes) {
            const QByteArray at = QByteArray::number(node);
            QVERIFY2(field(node, "isNFRC").toBool(), at);
            QCOMPARE(field(node, "NFRCuvalue").toString(), QStringLiteral("0.6"));
            QCOMPARE(field(node, "SHGC").toString(), QStringLiteral("0.5"));
            QCOMPARE(own(node), before[node]);
            QCOMPARE(field(node, "Type").toString(), construction[node].first);
            QCOMPARE(field(node, "Construction").toString(), construction[node].second);
        }
        const double u[] = {0.6325, 1.35, 0.6};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(field(nodes[i], "HTGuValue").toDouble() - u[i]) < 1e-9, qPrintable(field(nodes[i], "HTGuValue").toString()));
        QCOMPARE(checked(nodes), (QStringList{QString(), QString(), QStringLiteral("no curb R-Value specified"),
                                              QStringLiteral("no width specified, no height specified")}));

        ombrelta::editors::openings::SkylightEditor editor(ctx);
        editor.Form_Load();
        for (int i = 0; i < 2; ++i) {
            editor.LoadNode(QStringLiteral("n%1").arg(nodes[i]));
            QVERIFY(editor.inputs().nfrc);
            QCOMPARE(editor.inputs().nfrcU, QStringLiteral("0.6"));
            QCOMPARE(editor.inputs().shgc, QStringLiteral("0.5"));
            QCOMPARE(own(nodes[i]), before[nodes[i]]);
            QVERIFY(qAbs(field(nodes[i], "HTGuValue").toDouble() - u[i]) < 1e-9);
        }
    }

    // The NFRC ratings show only on the tab that offers them: ticked on Window Types or
    // Skylights, another tab hides the ratings and the box, and the picker spans the window as
    // on the tabs that never had them. Back on the tab, the box is as its tab group leaves it:
    // still ticked, with the numbers typed, from the tab of the same group (Window Shading for
    // Window Types), cleared from any other.
    void ratingsShowOnlyOnTheTabsThatOfferThem_data()
    {
        QTest::addColumn<int>("rated");
        QTest::addColumn<int>("via");
        QTest::addColumn<bool>("keptTicked");
        const char* captions[] = {"Walls", "Window Types", "Window Shading", "Doors", "Ceilings", "Skylights", "Floors"};
        for (int rated : {1, 5}) {
            for (int via : {0, 2, 3, 4, 6})
                QTest::addRow("%s via %s", captions[rated], captions[via]) << rated << via << (rated == 1 && via == 2);
        }
    }

    void ratingsShowOnlyOnTheTabsThatOfferThem()
    {
        QFETCH(int, rated);
        QFETCH(int, via);
        QFETCH(bool, keptTicked);
        BatchChangeDialog dialog(m_data->ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ombrelta::testing::showActive(&dialog);
        auto* tabs = dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        auto* nfrc = dialog.findChild<QCheckBox*>(QStringLiteral("chkNFRC"));
        auto* frame = dialog.findChild<QWidget*>(QStringLiteral("frmNFRC"));
        auto* u = dialog.findChild<ombrelta::gui::NumericBox*>(QStringLiteral("fpdsinput(0)"));
        const QRect spanning = dd->geometry();  // Walls, as the window opens

        tabs->setCurrentIndex(rated);
        ombrelta::testing::clickButton(nfrc);
        QVERIFY(nfrc->isChecked() && frame->isVisible());
        QVERIFY(dd->geometry().right() < frame->geometry().left());
        u->editor()->setFocus();
        u->editor()->selectAll();
        QTest::keyClicks(u->editor(), QStringLiteral("0.55"));

        tabs->setCurrentIndex(via);
        QVERIFY(!nfrc->isVisible());
        QVERIFY(!frame->isVisible());
        QVERIFY(!u->isVisible());
        QCOMPARE(dd->geometry(), spanning);

        tabs->setCurrentIndex(rated);
        QVERIFY(nfrc->isVisible());
        QCOMPARE(nfrc->isChecked(), keptTicked);
        QCOMPARE(frame->isVisible(), keptTicked);
        if (keptTicked) {
            QVERIFY(dd->geometry().right() < frame->geometry().left());
            QCOMPARE(u->text(), QStringLiteral("0.55"));
        } else {
            QCOMPARE(dd->geometry(), spanning);
        }
    }

    // Window types by number: 7 and B name twelve windows of different frames and
    // corrections; Apply asks for the two levels left and writes nothing.
    void aWindowNumberWithoutItsFrameAndCorrectionIsRefused()
    {
        importOffice();
        BatchChangeDialog dialog(m_data->ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        const QStringList before = itemRows();
        chooseAndApply(&dialog, 1, {QStringLiteral("7"), QStringLiteral("B")});
        QCOMPARE(m_data->ui.shown.size(), std::size_t(1));
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("The selection is not complete: please choose the Construction and "
                                                       "the Correction before clicking Apply."));
        QCOMPARE(itemRows(), before);
    }

    // A list of numbers stored as text reads in their order: the walls' second number, which
    // the tool sorts by no column of its own, runs 1, 2, 3 ... and not 1, 10, 11.
    void numberListsRunInTheirNumbersOrder()
    {
        BatchChangeDialog dialog(m_data->ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        chooseMode(&dialog, 1);
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        ombrelta::testing::pickPath(dd, QStringLiteral("1"));
        QComboBox* box = dd->levelBox(1);
        QVERIFY(box->count() > 11);
        for (int i = 1; i < box->count(); ++i)
            QVERIFY2(box->itemText(i - 1).toDouble() < box->itemText(i).toDouble(),
                     qPrintable(box->itemText(i - 1) + QLatin1String(" before ") + box->itemText(i)));
    }

    void tabsSetUpThePickerAndTheNfrcBox()
    {
        auto* dialog = new BatchChangeDialog(m_data->ctx);
        QPointer<BatchChangeDialog> guard(dialog);
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrelta - Batch Item Change"));
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        auto* dd = dialog->findChild<DrillDownPicker*>(QStringLiteral("dd"));
        auto* nfrc = dialog->findChild<QCheckBox*>(QStringLiteral("chkNFRC"));
        auto* frame = dialog->findChild<QWidget*>(QStringLiteral("frmNFRC"));
        QCOMPARE(tabs->count(), 7);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(dd->tablename(), QStringLiteral("walls"));
        QVERIFY(!nfrc->isVisible());
        const int wide = dd->width();

        tabs->setCurrentIndex(1);
        QVERIFY(nfrc->isVisible());
        ombrelta::testing::clickButton(nfrc);
        QVERIFY(nfrc->isChecked());
        QVERIFY(frame->isVisible());
        QVERIFY(dd->width() < wide);
        QCOMPARE(dd->typefields(), QStringLiteral("Glass|Panes|Correction"));
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("fpdsinput(2)"))->isVisible());

        tabs->setCurrentIndex(5);  // Skylights from Window Types: the box starts clear
        QVERIFY(!nfrc->isChecked());
        QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("fpdsinput(2)"))->isVisible());
        QCOMPARE(dd->width(), wide);

        // Back to the walls after the five levels of the window types: all nine levels get
        // the height they need.
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QCOMPARE(dd->levelCount(), 9);
        QVERIFY(dd->height() >= dd->sizeHint().height());
        // The help text wraps at the picker's width: it gets the lines it takes there too.
        QVERIFY(dd->height() >= dd->heightForWidth(dd->width()));
        for (int level = 0; level < dd->levelCount(); ++level)
            QVERIFY(dd->levelBox(level)->isVisible()
                    && dd->levelBox(level)->height() >= dd->levelBox(level)->minimumSizeHint().height());

        // Apply is refused until a row is chosen.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
        QCOMPARE(m_data->ui.shown.size(), std::size_t(1));
        QCOMPARE(m_data->ui.shown[0].icon, ombrelta::store::MsgIcon::Exclamation);

        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(0)")), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
    }

    // The window keeps one size, and Apply one place, through every tab, NFRC state and
    // selection mode, each refused Apply's message box shown and closed, and a pass that wrote
    // rows; every level of the picker shows whole throughout.
    void keepsOneLayoutThroughMessagesModesAndTabs()
    {
        importOffice();
        auto& ctx = m_data->ctx;
        ombrelta::gui::MessageBoxUi boxes;
        ctx.setUi(&boxes);
        BoxAnswerer answerer;
        BatchChangeDialog dialog(ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        ombrelta::testing::showActive(&dialog);
        auto* tabs = dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        auto* nfrc = dialog.findChild<QCheckBox*>(QStringLiteral("chkNFRC"));
        auto* apply = dialog.findChild<QPushButton*>(QStringLiteral("vaBtn1(2)"));
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        const QSize size = dialog.size();
        const QRect applyAt = apply->geometry();
        QStringList faults = layoutFaults(&dialog, size, applyAt);

        const auto eachMode = [&](const QString& where) {
            for (int mode : {1, 0}) {
                auto* button = dialog.findChild<QRadioButton*>(QStringLiteral("optMode(%1)").arg(mode));
                if (!button->isVisibleTo(&dialog) || !button->isEnabled())
                    continue;
                ombrelta::testing::clickButton(button);
                const QString step = where + QStringLiteral(", mode %1").arg(mode);
                for (const QString& fault : layoutFaults(&dialog, size, applyAt))
                    faults << step + QStringLiteral(": ") + fault;
                answerer.answered.clear();
                QTest::mouseClick(apply, Qt::LeftButton);
                // Refused, for its choice or (NFRC ticked) its ratings not given.
                if (answerer.answered != QStringList{QStringLiteral("The selectio@frmBatchChange")}
                    && answerer.answered != QStringList{QStringLiteral("The NFRC rat@frmBatchChange")})
                    faults << step + QStringLiteral(", Apply answered by ") + answerer.answered.join(QLatin1Char(';'));
                for (const QString& fault : layoutFaults(&dialog, size, applyAt))
                    faults << step + QStringLiteral(", after the message: ") + fault;
            }
        };
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            eachMode(tabs->tabText(tab));
            if (nfrc->isVisible()) {
                ombrelta::testing::clickButton(nfrc);
                eachMode(tabs->tabText(tab) + QStringLiteral(", NFRC"));
            }
        }

        // A pass chosen by number over the walls, then back to their nine levels by type: the
        // NFRC box ticked on Skylights stays ticked, hidden, and the walls' picker spans the window.
        tabs->setCurrentIndex(0);
        QVERIFY(nfrc->isChecked());
        chooseMode(&dialog, 1);
        answerer.answered.clear();
        chooseAndApply(&dialog, 1, rowValues(dd, 1, 39));
        QCOMPARE(answerer.answered,
                 (QStringList{QStringLiteral("This process@frmBatchChange"), QStringLiteral("Done!@frmBatchChange")}));
        for (const QString& fault : layoutFaults(&dialog, size, applyAt))
            faults << QStringLiteral("Walls after the pass: ") + fault;
        chooseMode(&dialog, 0);
        QCOMPARE(dd->levelCount(), 9);
        for (const QString& fault : layoutFaults(&dialog, size, applyAt))
            faults << QStringLiteral("Walls by type after the pass: ") + fault;
        ctx.setUi(&m_data->ui);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void applyWithAChosenRowRewritesTheKind()
    {
        auto& ctx = m_data->ctx;
        ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, Name) VALUES "
                                           "('working', 40, 0, 'wall', 'North')"));
        const QString key = ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM walls ORDER BY ID LIMIT 1")).toString();
        QVERIFY(!key.isEmpty());
        BatchChangeDialog dialog(ctx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        auto* dd = dialog.findChild<DrillDownPicker*>(QStringLiteral("dd"));
        dd->setSelectedkey(key);
        QCOMPARE(dd->selectedkey(), key);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Done!"));
        QCOMPARE(ctx.DbLoadData.scalar(QStringLiteral("SELECT Type FROM Nodes WHERE job='working' AND Node=40")).toString(), key);
        QCOMPARE(ctx.DbLoadData.scalar(QStringLiteral("SELECT Construction FROM Nodes WHERE job='working' AND Node=40")).toString(),
                 dd->selpath());
    }

    // Opened from the main window, the tool stays open and in front after Apply, so that one
    // opening sets one kind after another: its question and its "Done!" open over it (a box
    // over the main window brings the main window up over the tool), and after the pass,
    // which opened the customer editor in the main window, the tool is the active window.
    void staysOpenAndInFrontAfterEachApply()
    {
        auto& ctx = m_data->ctx;
        ombrelta::store::RebuildBindata(ctx);
        ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Nodes WHERE job = 'working'"));
        ombrelta::gui::MessageBoxUi boxes;
        ctx.setUi(&boxes);
        ombrelta::gui::MainWindow window(ctx);
        boxes.setParentWindow(&window);
        ombrelta::testing::showActive(&window);
        window.MDIForm_Load(nullptr);
        window.ActiveBar1_ToolClick(QStringLiteral("mnuUtilBatch"));
        auto* dialog = window.findChild<BatchChangeDialog*>();
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));

        BoxAnswerer answerer;
        QStringList& owners = answerer.answered;
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        auto* dd = dialog->findChild<DrillDownPicker*>(QStringLiteral("dd"));
        const struct {
            int tab;
            const char* table;
        } kinds[] = {{0, "walls"}, {3, "doors"}};
        for (const auto& kind : kinds) {
            owners.clear();
            tabs->setCurrentIndex(kind.tab);
            const QString key =
                ctx.DbCommTables.scalar(QStringLiteral("SELECT ID FROM %1 ORDER BY ID LIMIT 1").arg(QLatin1String(kind.table)))
                    .toString();
            dd->setSelectedkey(key);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("vaBtn1(2)")), Qt::LeftButton);
            QCOMPARE(owners, (QStringList{QStringLiteral("This process@frmBatchChange"), QStringLiteral("Done!@frmBatchChange")}));
            QVERIFY(dialog->isVisible());
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
            QCOMPARE(window.activeEditor()->objectName(), QStringLiteral("frmCustInfo"));
        }
        ctx.setUi(&m_data->ui);
    }
};

QTEST_MAIN(TstBatchChange)
#include "tst_batchchange.moc"
