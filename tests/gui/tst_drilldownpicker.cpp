/*
 * Exercises a picker that narrows a table row by row of combo boxes until one record's key is
 * left. A table of ceilings is written once and read by the tests, each of which configures its
 * own picker through named properties, as the editors do. Choices then arrive either from stored
 * properties or from simulated user picks. The tests compare the levels shown, the path joined
 * with bars, the key and the Selected signals, which should agree with one another after each
 * step.
 */
#include <QtTest>

#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>

#include "shell/WindowConventions.h"
#include "shell/DrillDownPicker.h"
#include "store/AppContext.h"
#include "support/ReferenceFile.h"
#include "support/ScriptedUi.h"
#include "support/WindowInput.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::DrillDownPicker;

class TstDrillDownPicker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // The ceiling editor's settings, in the order it gives them.
    void setUpCeilingPicker(DrillDownPicker& dd)
    {
        dd.setProperty("databasepw", QStringLiteral("abcd"));
        // The data folder and the file name as the editors join them.
        dd.setProperty("dbpath", m_dir.path() + QStringLiteral("\\CommTables.mdb"));
        dd.setProperty("tablename", QStringLiteral("ceilings"));
        dd.setProperty("dd1name", QStringLiteral("Type Selection"));
        dd.setProperty("dd2name", QStringLiteral("Number Selection"));
        // Pairs a level's field with the column that orders its list. By insnum the entries run
        // R-4, R-11, R-19, whereas plain text order would put R-4 last.
        dd.setProperty("sortfields", QStringLiteral("Insulation-insnum"));
        // Each name between the bars becomes one level, so type selection has five levels and
        // number selection, below, has four.
        dd.setProperty("typefields", QStringLiteral("Type|Construction|Roofing Material|Color|Insulation"));
        dd.setProperty("numberfields", QStringLiteral("Number|Number2|Number3|Color"));
        // The property selectedkey holds this column's value for the chosen row.
        dd.setProperty("keyfield", QStringLiteral("ID"));
    }

    static QComboBox* level(DrillDownPicker& dd, int i)
    {
        return dd.findChild<QComboBox*>(ArrayName(QStringLiteral("cboLevel"), i));
    }

    // A level with no choice adds an empty piece, so the result always has as many pieces as there
    // are levels and can be compared with selpath.
    static QString shown(DrillDownPicker& dd)
    {
        QStringList texts;
        for (int i = 0; i < dd.levelCount(); ++i)
            texts << level(dd, i)->currentText();
        return texts.join(QLatin1Char('|'));
    }

    // The user picks an entry of a level's list.
    static void pick(DrillDownPicker& dd, int i, const QString& text)
    {
        QComboBox* box = level(dd, i);
        QVERIFY(box->isEnabled());
        const int row = box->findText(text);
        // findText() gives -1 for an entry the list lacks, and the message then names the entry.
        QVERIFY2(row >= 0, qPrintable(text));
        box->setCurrentIndex(row);
        // Qt emits activated() only for a user's action, not for setCurrentIndex(), so the helper
        // has to emit it for the picker to see a choice.
        emit box->activated(row);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The name on disk is in lower case, while the dbpath setting has a backslash and
        // capitals. On a case-sensitive file system the picker must resolve both differences to
        // open the table.
        m_path = m_dir.filePath(QStringLiteral("commtables.mdb"));
        ombrelta::testing::WriteRowsFile(ombrelta::store::DbId::CommTables, m_path, QStringLiteral("ceilings"),
                                         ombrelta::testing::CeilingRows());
    }

    void restoresAStoredSelection()
    {
        DrillDownPicker dd;
        setUpCeilingPicker(dd);
        dd.show();
        QSignalSpy selected(&dd, &DrillDownPicker::Selected);

        // As an element editor loads a row: DDIndex, then Construction, then Type.
        dd.setProperty("ddindex", 1);
        // Index 1 is number selection, so this path has four pieces, one for each of the number
        // fields.
        dd.setProperty("selpath", QStringLiteral("16|B|00|Dark"));
        dd.setProperty("selectedkey", QStringLiteral("2"));
        QCOMPARE(dd.property("selectedkey").toString(), QStringLiteral("2"));
        QCOMPARE(dd.property("selpath").toString(), QStringLiteral("16|B|00|Dark"));
        QCOMPARE(dd.property("ddindex").toInt(), 1);
        QCOMPARE(shown(dd), QStringLiteral("16|B|00|Dark"));
        QVERIFY(dd.findChild<QRadioButton*>(ArrayName(QStringLiteral("optMode"), 1))->isChecked());
        // Restoring through properties stays silent. Selected is for the user's actions, such as
        // the mode switch below.
        QCOMPARE(selected.count(), 0);

        // The same row in type selection, as the user switches modes.
        ombrelta::testing::clickButton(dd.findChild<QRadioButton*>(ArrayName(QStringLiteral("optMode"), 0)));
        // Key 2 stays the chosen row while its path is written anew from the five type fields. The
        // switch emits Selected once, with the same key.
        QCOMPARE(shown(dd), QStringLiteral("Attic|Vented|Asphalt|Dark|R-4"));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().at(0).toString(), QStringLiteral("2"));

        // A second picker restored from what the first would save shows the same path.
        DrillDownPicker again;
        setUpCeilingPicker(again);
        again.setProperty("ddindex", dd.property("ddindex"));
        again.setProperty("selpath", dd.property("selpath"));
        again.setProperty("selectedkey", dd.property("selectedkey"));
        QCOMPARE(shown(again), shown(dd));
        QCOMPARE(again.property("selectedkey").toString(), QStringLiteral("2"));
    }

    void keyStaysEmptyUntilEveryLevelIsChosen()
    {
        DrillDownPicker dd;
        setUpCeilingPicker(dd);
        dd.show();
        QSignalSpy selected(&dd, &DrillDownPicker::Selected);
        QCOMPARE(dd.levelCount(), 5);
        QCOMPARE(level(dd, 0)->count(), 2);
        // A level opens only after the one to its left has a choice.
        QVERIFY(!level(dd, 1)->isEnabled());

        const QStringList path = {QStringLiteral("Attic"), QStringLiteral("Vented"), QStringLiteral("Asphalt"), QStringLiteral("Dark"),
                                  QStringLiteral("R-11")};
        for (int i = 0; i < path.size(); ++i) {
            QCOMPARE(dd.property("selectedkey").toString(), QString());
            pick(dd, i, path[i]);
            // Every pick emits Selected, complete or not. After the first four picks the key is
            // still empty; the fifth, R-11, leaves a single row, and the signal carries its key 3.
            QCOMPARE(selected.count(), i + 1);
        }
        QCOMPARE(selected.last().at(0).toString(), QStringLiteral("3"));
        QCOMPARE(dd.property("selpath").toString(), QStringLiteral("Attic|Vented|Asphalt|Dark|R-11"));
        // Insulation in insnum order.
        QStringList insulation;
        for (int i = 0; i < level(dd, 4)->count(); ++i)
            insulation << level(dd, 4)->itemText(i);
        QCOMPARE(insulation.join(QLatin1Char('|')), QStringLiteral("R-4|R-11|R-19"));

        // A new choice on the left clears the levels to its right.
        pick(dd, 2, QStringLiteral("Tile"));
        QCOMPARE(selected.last().at(0).toString(), QString());
        // The two closing bars stand for the emptied fourth and fifth levels, so the path keeps
        // five pieces.
        QCOMPARE(dd.property("selpath").toString(), QStringLiteral("Attic|Vented|Tile||"));
        QCOMPARE(level(dd, 4)->currentIndex(), -1);
        QVERIFY(!level(dd, 4)->isEnabled());
    }

    void tableChangeStartsAgain()
    {
        DrillDownPicker dd;
        setUpCeilingPicker(dd);
        dd.setProperty("selectedkey", QStringLiteral("5"));
        // This picker is never shown, so isVisible() would be false for any child. isVisibleTo()
        // asks whether the button would appear if the picker did.
        QVERIFY(dd.findChild<QRadioButton*>(ArrayName(QStringLiteral("optMode"), 1))->isVisibleTo(&dd));
        // As the window editor switches to NFRC ratings: levels cleared, then the new table.
        dd.setProperty("typefields", QString());
        QCOMPARE(dd.levelCount(), 0);
        QCOMPARE(dd.property("selectedkey").toString(), QString());
        // The four number fields from the setup are still in place, so it is typeonly that takes
        // the mode buttons away.
        dd.setProperty("typeonly", true);
        dd.setProperty("typefields", QStringLiteral("Type|Construction"));
        QCOMPARE(dd.levelCount(), 2);
        QCOMPARE(dd.property("selpath").toString(), QString());
        // No number selection: no mode buttons.
        QVERIFY(!dd.findChild<QRadioButton*>(ArrayName(QStringLiteral("optMode"), 1))->isVisibleTo(&dd));
    }

    void disabledPickerTakesNoChoice()
    {
        DrillDownPicker dd;
        setUpCeilingPicker(dd);
        dd.setProperty("pickerenabled", false);
        QVERIFY(!level(dd, 0)->isEnabled());
        // Disabling blocks the user, not the program: a key set through the property still fills
        // all five levels, though their boxes stay disabled.
        dd.setProperty("selectedkey", QStringLiteral("1"));
        QCOMPARE(shown(dd), QStringLiteral("Attic|Vented|Asphalt|Dark|R-19"));
        QVERIFY(!level(dd, 4)->isEnabled());
    }

    void unreadableTableIsReported()
    {
        // The messages and the context are declared before the picker and so outlive it, as it is
        // handed a pointer to the context.
        ombrelta::testing::ScriptedUi ui;
        ombrelta::store::AppContext ctx(&ui);
        ctx.DataFolder = m_dir.path();
        DrillDownPicker dd;
        dd.setContext(&ctx);
        setUpCeilingPicker(dd);
        // The valid table loads without a message, so the one counted below comes from the change
        // of table name alone.
        QVERIFY(ui.shown.empty());
        dd.setProperty("tablename", QStringLiteral("nosuchtable"));
        QCOMPARE(int(ui.shown.size()), 1);
        QCOMPARE(ui.shown.back().title, QStringLiteral("Error"));
        // The levels of the earlier table are dropped, so no choice from it can remain on show.
        QCOMPARE(dd.levelCount(), 0);
    }
};

QTEST_MAIN(TstDrillDownPicker)
#include "tst_drilldownpicker.moc"
