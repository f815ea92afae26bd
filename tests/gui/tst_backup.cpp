#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "shell/WindowConventions.h"
#include "store/Databases.h"
#include "support/OpenedDataFolder.h"
#include "support/ToolFakes.h"
#include "support/WindowInput.h"
#include "tools/Archive.h"
#include "tools/BackupDialog.h"

using ombrelta::gui::ArrayName;
using ombrelta::gui::BackupDialog;

class TstBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<ombrelta::testing::OpenedDataFolder> m_data;
    ombrelta::testing::FakeDialogs m_dialogs;
    ombrelta::testing::FakeSecrets m_secrets;

    std::unique_ptr<BackupDialog> open()
    {
        ombrelta::tools::BackupServices services;
        services.dialogs = &m_dialogs;
        services.secrets = &m_secrets;
        auto dialog = std::make_unique<BackupDialog>(m_data->ctx, services);
        dialog->show();
        return dialog;
    }
    template <typename T>
    static T* child(QWidget& w, const QString& name)
    {
        auto* found = w.findChild<T*>(name);
        if (!found)
            qWarning() << "missing" << name;
        return found;
    }
    // On the box itself: a check box takes clicks on its indicator and caption only.
    static void tick(QCheckBox* box) { ombrelta::testing::clickButton(box); }
    static QPushButton* button(QWidget& w, int index) { return child<QPushButton>(w, ArrayName(QStringLiteral("vbtexport"), index)); }

private slots:
    void init()
    {
        m_data = std::make_unique<ombrelta::testing::OpenedDataFolder>();
        QVERIFY(m_data->open());
        ombrelta::store::RebuildBindata(m_data->ctx);
        m_dialogs = {};
        m_secrets = {};
    }
    void cleanup() { m_data.reset(); }

    void opensWithTheGroupsAndOptionsOfTheWindowTable()
    {
        auto dialog = open();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrelta - Backup"));
        const bool ticked[] = {true, false, true, false};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(child<QCheckBox>(*dialog, ArrayName(QStringLiteral("chkBackup"), i))->isChecked(), ticked[i]);
        auto* options = button(*dialog, 4);
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameSaveDefault"))->isVisible());
        QTest::mouseClick(options, Qt::LeftButton);
        QVERIFY(child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
        QVERIFY(child<QWidget>(*dialog, QStringLiteral("frameSaveDefault"))->isVisible());
        auto* span = child<QCheckBox>(*dialog, QStringLiteral("chkSpan"));
        QVERIFY(!span->isChecked() && !span->isEnabled());
        QVERIFY(!child<QRadioButton>(*dialog, QStringLiteral("optSave(1)"))->isEnabled());
        QVERIFY(child<QRadioButton>(*dialog, QStringLiteral("optSave(0)"))->isChecked());
        auto* pw = child<QLineEdit>(*dialog, QStringLiteral("txtPW(0)"));
        QCOMPARE(pw->text(), QStringLiteral("disabled"));
        QVERIFY(!pw->isEnabled());
        QCOMPARE(pw->echoMode(), QLineEdit::Normal);
    }

    void aNewPasswordIsMaskedAndBothBoxesMustAgree()
    {
        auto dialog = open();
        QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
        tick(child<QCheckBox>(*dialog, QStringLiteral("chkPW")));
        auto* first = child<QLineEdit>(*dialog, QStringLiteral("txtPW(0)"));
        QVERIFY(first->isEnabled());
        QCOMPARE(first->text(), QString());
        // The keys typed after the question go into the first box, masked.
        QCOMPARE(dialog->focusWidget(), first);
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("secret"));
        QCOMPARE(first->text(), QStringLiteral("secret"));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(child<QLineEdit>(*dialog, ArrayName(QStringLiteral("txtPW"), i))->echoMode(), QLineEdit::Password);

        QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
        QVERIFY(button(*dialog, 4)->isChecked());
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Error: passwords do not match. Please correct or disable them."));
        QTest::keyClicks(child<QLineEdit>(*dialog, QStringLiteral("txtPW(1)")), QStringLiteral("secret"));
        QTest::mouseClick(button(*dialog, 4), Qt::LeftButton);
        QVERIFY(!button(*dialog, 4)->isChecked());
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameOptions"))->isVisible());
    }

    void backUpWritesTheTickedGroups()
    {
        QTemporaryDir out;
        auto dialog = open();
        tick(child<QCheckBox>(*dialog, QStringLiteral("chkBackup(2)")));
        m_dialogs.answers.push_back(out.filePath(QStringLiteral("setup.tvk")));
        QTest::mouseClick(button(*dialog, 0), Qt::LeftButton);
        QCOMPARE(m_data->ui.lastText(), QStringLiteral("Backup completed and verified successfully!"));
        const auto entries = ombrelta::tools::ListArchive(out.filePath(QStringLiteral("setup.tvk")));
        QVERIFY(entries && entries->size() == 2);
        QCOMPARE(entries->at(1).name, QStringLiteral("names.mdb"));
        QVERIFY(!child<QWidget>(*dialog, QStringLiteral("frameProgress"))->isVisible());
        QVERIFY(dialog->isVisible());
        QVERIFY(m_data->ctx.DbLoadData.isOpen());
    }
};

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
