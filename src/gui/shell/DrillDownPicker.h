#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include "job/DrillDown.h"
#include "store/AppContext.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QRadioButton;

namespace ombrelta::gui {

// The drill-down picker: chooses one row of a reference table level by level (type
// selection) or by its catalogue number (number selection). Its lists follow its settings,
// which may come in any order; a level offers the values of the rows that match the levels to
// its left. Selected is raised for every choice the user makes, never when code restores a
// selection: the editors run their own handling after restoring one.
class DrillDownPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString databasepw READ databasepw WRITE setDatabasepw)
    Q_PROPERTY(QString dbpath READ dbpath WRITE setDbpath)
    Q_PROPERTY(QString tablename READ tablename WRITE setTablename)
    Q_PROPERTY(QString keyfield READ keyfield WRITE setKeyfield)
    Q_PROPERTY(QString typefields READ typefields WRITE setTypefields)
    Q_PROPERTY(QString numberfields READ numberfields WRITE setNumberfields)
    Q_PROPERTY(QString sortfields READ sortfields WRITE setSortfields)
    Q_PROPERTY(QString dd1name READ dd1name WRITE setDd1name)
    Q_PROPERTY(QString dd2name READ dd2name WRITE setDd2name)
    Q_PROPERTY(QString helptext READ helptext WRITE setHelptext)
    Q_PROPERTY(bool typeonly READ typeonly WRITE setTypeonly)
    Q_PROPERTY(bool pickerenabled READ pickerenabled WRITE setPickerenabled)
    Q_PROPERTY(QString selectedkey READ selectedkey WRITE setSelectedkey)
    Q_PROPERTY(QString selpath READ selpath WRITE setSelpath)
    Q_PROPERTY(int ddindex READ ddindex WRITE setDdindex)
    Q_PROPERTY(int index READ index WRITE setIndex)

public:
    explicit DrillDownPicker(QWidget* parent = nullptr);
    ~DrillDownPicker() override;

    // Where a table that cannot be read is reported; without one it goes to the debug output.
    void setContext(store::AppContext* ctx) { m_ctx = ctx; }

    QString databasepw() const { return m_password; }
    void setDatabasepw(const QString& password);
    QString dbpath() const { return m_dbPath; }
    void setDbpath(const QString& path);
    // The program's reference tables (commtables.mdb of the data folder), with its password,
    // reporting through the context.
    void readReferenceTables(store::AppContext& ctx);
    QString tablename() const { return m_settings.tableName; }
    void setTablename(const QString& table);
    QString keyfield() const { return m_settings.keyField; }
    void setKeyfield(const QString& column);
    // Columns joined by "|".
    QString typefields() const;
    void setTypefields(const QString& columns);
    QString numberfields() const;
    void setNumberfields(const QString& columns);
    QString sortfields() const { return m_settings.sortFields; }
    void setSortfields(const QString& map);
    QString dd1name() const { return m_modeNames[0]; }
    void setDd1name(const QString& caption);
    QString dd2name() const { return m_modeNames[1]; }
    void setDd2name(const QString& caption);
    QString helptext() const { return m_helpText; }
    void setHelptext(const QString& text);
    bool typeonly() const { return m_settings.typeOnly; }
    void setTypeonly(bool typeOnly);
    bool pickerenabled() const { return m_enabled; }
    void setPickerenabled(bool enabled);

    // The chosen row's key; empty while a level is not chosen. Setting it restores that row.
    QString selectedkey() const { return m_selection.selectedKey(); }
    void setSelectedkey(const QString& key);
    // The chosen values of the current mode joined by "|". Setting it restores them.
    QString selpath() const { return m_selection.selPath(); }
    void setSelpath(const QString& path);
    // The chosen row's values of the type columns in either mode (job/DrillDown.h). Setting it
    // restores them in the current mode.
    QString typepath() const { return m_selection.typePath(); }
    void setTypepath(const QString& path);
    // The chosen row in both modes' columns, or the levels still to choose (job/DrillDown.h).
    shell::DrillDownChoice choice() const { return m_selection.choice(); }
    // 0 type selection, 1 number selection.
    int ddindex() const { return m_selection.mode(); }
    void setDdindex(int mode);
    // The picker's place in its control array; -1 for a single picker.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // Reads the table again.
    void loadlists();
    // Lays the levels out again after the window was shown or the picker resized.
    void refreshlayout();

    int levelCount() const { return static_cast<int>(m_levelBoxes.size()); }
    QComboBox* levelBox(int level) const;

signals:
    // The user changed a choice: the chosen row's key, empty while a level is not chosen.
    // Pickers in a control array tell theirs apart by index.
    void Selected(const QString& key);

private:
    void reload();
    QString resolvedPath() const;
    void rebuildLevels();
    void fillLevels();
    void userChose(int level, int row);
    void userChoseMode(int mode);
    void showModes();

    store::AppContext* m_ctx = nullptr;
    shell::DrillDownSettings m_settings;
    shell::DrillDownSelection m_selection;
    QString m_dbPath;
    QString m_password;
    QString m_modeNames[2] = {QStringLiteral("Type Selection"), QStringLiteral("Number Selection")};
    QString m_helpText;
    bool m_enabled = true;
    int m_index = -1;

    QWidget* m_modeBar;
    QRadioButton* m_modeButtons[2];
    QLabel* m_help;
    QGridLayout* m_levelsLayout;
    std::vector<QLabel*> m_levelLabels;
    std::vector<QComboBox*> m_levelBoxes;
};

}  // namespace ombrelta::gui
