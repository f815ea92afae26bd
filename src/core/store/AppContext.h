#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "store/CompanyBoxes.h"
#include "store/Database.h"
#include "store/DbId.h"
#include "store/JobServices.h"
#include "store/ShellServices.h"
#include "store/UserInterface.h"

namespace ombrelta::store {

class ItemTree;

// The job tree is defined a layer above this one (job/ItemTree.h); it is made and freed there,
// so the program-wide context needs only its name.
ItemTree* MakeItemTree();
struct ItemTreeDeleter {
    void operator()(ItemTree* tree) const;
};
class RunCache;

// The working job's rows as they stood when it was last saved, opened or started afresh
// (job/Jobs.h): what the exit and Open compare it with before they give it up.
struct JobBaseline {
    QStringList rows;     // one text per row of the five job tables, sorted
    QString savedAs;      // the job number of its saved copy; empty for a job never saved
    bool knownChanged = false;  // a comparison found it changed; only the exit and Open look again
};

// The program-wide state: the nine database handles, the data folder, the guard flags,
// the error-trapping switch and the in-memory option copies. One object, passed explicitly.
class AppContext {
    // Declared first: the handle references below bind to it.
    std::array<std::unique_ptr<Database>, kDbCount> m_dbs;

public:
    explicit AppContext(UserInterface* ui = nullptr);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Database& db(DbId id) { return *m_dbs[static_cast<std::size_t>(id)]; }
    const Database& db(DbId id) const { return *m_dbs[static_cast<std::size_t>(id)]; }

    Database& DbLoadData;
    Database& DbCommTables;
    Database& DbNames;
    Database& DbSettings;
    Database& DbWeather;
    Database& DbWeatherCust;
    Database& DbFlags;
    Database& DbInternalLoads;
    Database& DbDuct;

    UserInterface& ui() { return *m_ui; }
    void setUi(UserInterface* ui);

    QString DataFolder;
    QString dataPath(const QString& fileName) const;
    QString dbPath(DbId id) const;

    // The reference database password, from the user's settings; SQLite files carry none, so
    // it is handed where the reference tables are opened but checks nothing.
    QString ReferencePassword;

    bool DebugMode = false;
    bool LoadingFlag = false;
    bool EditorBusyFlag = false;
    bool RemovingFlag = false;
    bool RecalcAllFlag = false;
    bool RequiredEntryFlag = false;
    QString RequiredEntryMessage;

    bool SettingAutoPeak = false;
    bool SettingOctoberFlag = false;
    bool SettingWinterHumidLoad = false;
    bool SettingRoomSet = false;
    bool SettingTabletDrag = false;
    bool SettingWindowSize = false;
    std::array<QString, 24> DuctSettings{};
    std::array<qint16, 4> NumericSettings{};
    QString CompanyName;
    // The setup editor's company boxes, which the report header prints (store/CompanyBoxes.h).
    CompanyBoxes Company;
    int CurrentDesignHour = 0;

    // The customer editor's design values, job number and unit.
    CustomerBoxes Customer;

    // None for a job resumed after an abnormal end: that one counts as changed.
    std::optional<JobBaseline> WorkingJobBaseline;

    // The element-load entry points the job store calls; never null.
    LoadServices& loads() { return *m_loads; }
    void setLoadServices(LoadServices* services) { m_loads = services ? services : &m_noLoads; }

    // The main window's part that the job store calls; never null.
    ShellServices& shell() { return *m_shell; }
    void setShellServices(ShellServices* services) { m_shell = services ? services : &m_noShell; }

    // The job tree (frmMain.trvMain) with its selection and the item clipboard.
    ItemTree& jobTree();

    // Set while a calculation run is under way (calc/common/Notices.h): what it could not look
    // up gathers here and is told once when the run ends.
    QStringList* PendingNotices = nullptr;
    // What the same run found about the building itself (no fault of the program's): told once,
    // as information, when the run ends.
    QStringList* PendingInformation = nullptr;

    // Set while a calculation run reads the working job from its cache (job/RunCache.h).
    RunCache* runCache = nullptr;

    // Databases whose file failed its integrity check when it was opened this run; their
    // exit copies must not replace the last good ones.
    std::array<bool, kDbCount> failedCheckAtStart{};
    // Databases that passed the full check when opened this run, held tables, and were not
    // installed, created or repaired in it: only these may replace a Backup copy at exit.
    std::array<bool, kDbCount> backupWorthy{};
    // Databases the first start installed from the delivered files in this run.
    std::array<bool, kDbCount> installedThisRun{};
    // Where the delivered database files lie; a reference file that is missing or damaged is
    // copied again from there. Empty when unknown.
    QString DeliveredFolder;
    // Reference files copied again from the delivered files and not yet told to the user.
    QStringList PutBackFiles;

    // How long a database held by another program is waited for before it is called in use.
    int BusyTimeoutMs = 5000;

    // The clock of the error log and of repair copy names; tests replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    LoadServices m_noLoads;
    LoadServices* m_loads = &m_noLoads;
    ShellServices m_noShell;
    ShellServices* m_shell = &m_noShell;
    std::unique_ptr<ItemTree, ItemTreeDeleter> m_tree;
    UserInterface* m_ui;
    std::unique_ptr<SilentUserInterface> m_silent;
};

// Sets a guard flag for one scope; no early return or error leaves it set.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_previous; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

}  // namespace ombrelta::store
