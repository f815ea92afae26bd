#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QStringList>

#include "editors/EditorFrame.h"
#include "job/JobWeather.h"
#include "store/Helpers.h"

namespace ombrelta::editors::job {

// frmCustInfo: the job's identity, its weather city and its design conditions, held live for
// the whole job. Every change reaches ctx.Customer at once, since the calculations read the
// four design temperatures, the humidity class, the unit and the job number from there while
// the editor is not yet saved; only the weather city counts from the saved Custdata row.
// The editor has no item key and no name box; it writes the working job's Custdata row.
class CustomerEditor : public EditorCore {
public:
    // txtcust indexes: 0 name, 1 and 2 address, 3 city, 4 state, 5 zip, 6 home phone, 7 work
    // phone, 8 e-mail, 10 job number, 11 sales consultant, 24 installation notes.
    static constexpr int kJobNumber = 10;
    static constexpr int kNotes = 24;
    static const QList<int>& customerBoxes();

    // What the window shows.
    struct Values {
        std::array<QString, 25> txtcust{};
        QString fpddate;
        QStringList states;   // cmbbindata(1)'s list
        QStringList cities;   // cmbbindata(0)'s list
        QString state;        // cmbbindata(1)
        QString city;         // cmbbindata(0)
        // cD1(0) outdoor winter, (1) outdoor summer, (2) indoor winter, (3) indoor summer: text, degrees F.
        std::array<QString, 4> cD1{};
        QString cmbRH;        // "45%", "50%", "55%"
        store::MeasureUnit unit = store::MeasureUnit::Feet;  // optMeasure
        // lblBinData(0) elevation, (1) latitude, (2) daily range.
        std::array<QString, 3> lblBinData{};
        // Said under the lists when the job's city is no longer in the weather table (the
        // lists then lack it, and the texts above show the figures the job keeps of it).
        QString cityGone;
        bool notesShown = false;  // the "Installation Notes" panel
    };

    explicit CustomerEditor(store::AppContext& ctx);

    const Values& values() const { return m_v; }
    static const QStringList& humidityClasses();

    // Window creation: today's date, the weather lists and the defaults of a new job.
    void Form_Load();
    // Shows the working job's Custdata row; the key is not used. Nothing without a row.
    void LoadNode(const QString& key);
    // Writes the Custdata row (added when missing); flags every system for recalculation when
    // the city, a design temperature or the humidity class differs from what was stored.
    void SaveNode();

    void txtcust_Change(int index, const QString& text);
    // The job number check when the box loses the focus; true when the box was refused and
    // the focus must go back into it.
    bool txtcust_LostFocus(int index);
    void fpddate_Change(const QString& text);
    // The date check when the box loses the focus (JobDateRefusal); true when the date was
    // refused, the box given back the date it held, and the focus must go back into it.
    bool fpddate_LostFocus();
    // index 1 the state list, 0 the city list. A city whose winter is warmer than the indoor
    // winter temperature is refused.
    void cmbbindata_Click(int index, const QString& text);
    // A temperature typed: refused when empty, when it puts the winter temperatures the wrong
    // way round, or when it turns the summer ones the wrong way round.
    void cD1_Change(int index, const QString& text);
    void cmbRH_Click(const QString& text);
    void optMeasure_Click(int index);
    // 0 "Save as Default", 31 "Import".
    void vbtnav_Click(int index);
    // 0 "Job Settings/Design Conditions", 1 "Notes".
    void vbtNotes_Click(int index);

    // The weather cities changed (Setup > City Data): the texts of the city shown take its
    // figures as the table now has them, or those the job keeps of it; the temperatures,
    // the job's own, stay.
    void WeatherCitiesChanged();

    // The set-up of the door, skylight and window editors, which a unit change runs again.
    std::function<void()> rerunOpeningSetup;

private:
    // The state list from the weather table.
    void fillStates();
    void chooseState(const QString& state);
    void chooseCity(const QString& city);
    // The texts of a city the table holds: its elevation, latitude and daily range.
    void showCityFigures(const QSqlRecord& row);
    // The chosen city is not in the weather table: its texts show what the job keeps of it.
    void showGoneCity();
    void setTemperature(int index, const QString& text);
    // The job number judged for the box: taken (true is never returned then), or refused with
    // its message and the box given back the number it held. By value: the box's own text is
    // overwritten on the way.
    bool refuseJobNumber(QString number);
    // The same for the date.
    bool refuseDate(QString date);
    void publish();

    // A load filling the boxes: the temperatures' marks wait for its end.
    class Filling {
    public:
        explicit Filling(CustomerEditor& editor);
        ~Filling();
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;
        // Whether a temperature now shown differs from the stored one of the same index.
        bool differs(const std::array<QString, 4>& stored) const;

    private:
        CustomerEditor& m_editor;
    };

    Values m_v;
    // The figures the loaded job keeps of its weather city, for a city the table lost.
    std::optional<store::CityFigures> m_kept;
    // The loaded job works from the figures of a city deleted since (store::KeepsDeletedCity),
    // until a city is chosen in the lists.
    bool m_keepsDeleted = false;
    // The date last shown by a load or left in the box unrefused: what a refused one gives back.
    QString m_dateTaken;
    bool m_filling = false;  // a load is filling the boxes
    bool m_filled = false;   // and changed a temperature on the way
};

// The refusal of a job date that is no date of the calendar (13/45/2026, 2/31/2026, words);
// empty for a date written month/day/year, and for no date at all.
QString JobDateRefusal(const QString& text);

}  // namespace ombrelta::editors::job
