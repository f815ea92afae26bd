#include "editors/job/CustomerEditor.h"

#include <QDate>
#include <QDir>
#include <QSqlRecord>

#include "calc/elements/DesignConditions.h"
#include "job/Jobs.h"
#include "job/RecalcFlags.h"
#include "editors/job/IniFile.h"
#include "job/OptionRows.h"
#include "job/NodeIds.h"
#include "job/SupplyAir.h"
#include "store/Schema.h"

namespace ombrelta::editors::job {

using namespace ombrelta::store;

namespace {

// The Custdata column of each customer box.
const char* columnOf(int index)
{
    switch (index) {
    case 0: return "Name";
    case 1: return "address1";
    case 2: return "address2";
    case 3: return "City";
    case 4: return "State";
    case 5: return "Zip";
    case 6: return "homeph";
    case 7: return "workph";
    case 8: return "email";
    case 11: return "salesconsultant";
    case 24: return "Instnotes";
    default: return nullptr;
    }
}

std::optional<QSqlRecord> defaultsRow(AppContext& ctx)
{
    return ctx.DbSettings.firstRecord(QStringLiteral("SELECT * FROM defaults ORDER BY rowid LIMIT 1"));
}

// A season's temperatures the wrong way round, said in the window's words; nothing while
// either box of the pair is still empty (a job without defaults starts so).
QString winterReversed(const std::array<QString, 4>& cD1)
{
    if (cD1[0].trimmed().isEmpty() || cD1[2].trimmed().isEmpty())
        return QString();
    return calc::elements::WinterDesignReversed(Val(cD1[2]), Val(cD1[0]));
}

QString summerReversed(const std::array<QString, 4>& cD1)
{
    if (cD1[1].trimmed().isEmpty() || cD1[3].trimmed().isEmpty())
        return QString();
    return calc::elements::SummerDesignReversed(Val(cD1[3]), Val(cD1[1]));
}

}  // namespace

const QList<int>& CustomerEditor::customerBoxes()
{
    static const QList<int> boxes{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 24};
    return boxes;
}

const QStringList& CustomerEditor::humidityClasses()
{
    static const QStringList classes{QStringLiteral("45%"), QStringLiteral("50%"), QStringLiteral("55%")};
    return classes;
}

CustomerEditor::CustomerEditor(AppContext& ctx) : EditorCore(ctx, QStringLiteral("frmCustInfo")) {}

void CustomerEditor::publish()
{
    CustomerBoxes& live = m_ctx.Customer;
    live.outdoorWinter = Val(m_v.cD1[0]);
    live.outdoorSummer = Val(m_v.cD1[1]);
    live.indoorWinter = Val(m_v.cD1[2]);
    live.indoorSummer = Val(m_v.cD1[3]);
    live.humidityClass = m_v.cmbRH;
    live.unit = m_v.unit;
    live.jobNumber = m_v.txtcust[kJobNumber];
    notify();
}

void CustomerEditor::Form_Load()
{
    Filling filling(*this);
    m_kept.reset();
    m_keepsDeleted = false;
    m_v.fpddate = QDate::currentDate().toString(QStringLiteral("M/d/yyyy"));
    m_dateTaken = m_v.fpddate;
    fillStates();
    if (!m_v.states.isEmpty())
        chooseState(m_v.states.front());
    if (const std::optional<QSqlRecord> defaults = defaultsRow(m_ctx)) {
        chooseState(TextOf(defaults->value(QStringLiteral("BinState"))));
        chooseCity(TextOf(defaults->value(QStringLiteral("BinCity"))));
        setTemperature(2, StoredText(defaults->value(QStringLiteral("idesignwin"))));
        setTemperature(3, StoredText(defaults->value(QStringLiteral("idesignsum"))));
        m_v.cmbRH = TextOf(defaults->value(QStringLiteral("humidity")));
        setTemperature(0, StoredText(defaults->value(QStringLiteral("BinWinter"))));
        setTemperature(1, StoredText(defaults->value(QStringLiteral("BinSummer"))));
    }
    if (const auto measure = setup::FindOption(m_ctx.DbSettings, QStringLiteral("frmSetup"), QStringLiteral("defaultmeasure")))
        m_v.unit = Val(TextOf(measure->value1)) == 1 ? MeasureUnit::Inches : MeasureUnit::Feet;
    // A new job's temperatures: any that changed counts.
    if (m_filled)
        calc::rollup::MarkAllRecalc(m_ctx);
    publish();
}

void CustomerEditor::fillStates()
{
    m_v.states.clear();
    for (const QSqlRecord& row : m_ctx.DbWeather.records(QStringLiteral("SELECT DISTINCT State FROM bindata ORDER BY State")))
        m_v.states << TextOf(row.value(0));
}

void CustomerEditor::chooseState(const QString& state)
{
    m_v.state = state;
    m_v.cities.clear();
    for (const QSqlRecord& row : m_ctx.DbWeather.records(
             QStringLiteral("SELECT DISTINCT City FROM bindata WHERE State = ? ORDER BY City"), {state}))
        m_v.cities << TextOf(row.value(0));
    if (!m_v.cities.isEmpty())
        chooseCity(m_v.cities.front());
    else
        m_v.city.clear();
}

void CustomerEditor::chooseCity(const QString& city)
{
    m_v.city = city;
    // A job keeping a deleted city's figures shows them whatever city now bears its name.
    const std::optional<QSqlRecord> row = m_keepsDeleted ? std::nullopt : WeatherCityRow(m_ctx, m_v.state, city);
    if (!row) {
        showGoneCity();
        return;
    }
    setTemperature(0, StoredText(row->value(QStringLiteral("winter"))));
    setTemperature(1, StoredText(row->value(QStringLiteral("summer"))));
    showCityFigures(*row);
}

void CustomerEditor::showCityFigures(const QSqlRecord& row)
{
    m_v.cityGone.clear();
    const CityFigures figures = FiguresOfCity(row);
    m_v.lblBinData[0] = StoredText(figures.elevation) + QStringLiteral(" ft");
    m_v.lblBinData[1] = StoredText(figures.latitude) + QStringLiteral("\u00B0 N");
    // A letter other than L, M and H leaves the text as it was.
    if (const QString range = DailyRangeText(figures.range); !range.isEmpty())
        m_v.lblBinData[2] = range;
}

void CustomerEditor::WeatherCitiesChanged()
{
    // What the saved row keeps now: a deletion of its city has just written it.
    if (const std::optional<QSqlRecord> row =
            m_ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Custdata WHERE job = ? LIMIT 1"), {workingJob()})) {
        m_kept = KeptFigures(*row);
        m_keepsDeleted = KeepsDeletedCity(*row);
    }
    if (const std::optional<QSqlRecord> city = m_keepsDeleted ? std::nullopt : WeatherCityRow(m_ctx, m_v.state, m_v.city))
        showCityFigures(*city);
    else
        showGoneCity();
    publish();
}

void CustomerEditor::showGoneCity()
{
    // Never the figures of the city shown before: those the job keeps, or none.
    m_v.lblBinData = {};
    m_v.cityGone.clear();
    if (m_v.city.isEmpty())
        return;
    const QString name = CityCaption(m_v.state, m_v.city);
    if (m_kept) {
        m_v.lblBinData[0] = StoredText(m_kept->elevation) + QStringLiteral(" ft");
        m_v.lblBinData[1] = StoredText(m_kept->latitude) + QStringLiteral("\u00B0 N");
        m_v.lblBinData[2] = DailyRangeText(m_kept->range);
        if (m_keepsDeleted && WeatherCityRow(m_ctx, m_v.state, m_v.city))
            m_v.cityGone = QStringLiteral("%1 was deleted from the list of weather cities: the job keeps the figures it had "
                                          "until a city is chosen here. The city of that name added since is another city.")
                               .arg(name);
        else
            m_v.cityGone = QStringLiteral("%1 is no longer in the list of weather cities: the job keeps its figures until "
                                      "another city is chosen.")
                           .arg(name);
    } else {
        m_v.cityGone = QStringLiteral("%1 is no longer in the list of weather cities, and the job keeps none of its "
                                      "figures: choose another city.")
                           .arg(name);
    }
}

// Any change of a temperature, by the user or by the program, leaves every system to be
// recalculated: the loads below them depend on it. A load fills the four boxes one after the
// other, some twice (the weather city's, then the job's): it marks the job once at its end.
void CustomerEditor::setTemperature(int index, const QString& text)
{
    if (m_v.cD1[static_cast<std::size_t>(index)] == text)
        return;
    m_v.cD1[static_cast<std::size_t>(index)] = text;
    if (m_filling)
        m_filled = true;
    else
        calc::rollup::MarkAllRecalc(m_ctx);
}

CustomerEditor::Filling::Filling(CustomerEditor& editor) : m_editor(editor)
{
    m_editor.m_filling = true;
    m_editor.m_filled = false;
}

CustomerEditor::Filling::~Filling()
{
    m_editor.m_filling = false;
}

bool CustomerEditor::Filling::differs(const std::array<QString, 4>& stored) const
{
    return m_editor.m_v.cD1 != stored;
}

void CustomerEditor::LoadNode(const QString& key)
{
    (void)key;
    const std::optional<QSqlRecord> row =
        m_ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Custdata WHERE job = ? LIMIT 1"), {workingJob()});
    if (!row)
        return;
    Filling filling(*this);
    m_v.fpddate = TextOf(row->value(QStringLiteral("Date")));
    m_dateTaken = m_v.fpddate;
    for (int index : customerBoxes())
        m_v.txtcust[static_cast<std::size_t>(index)] = TextOf(row->value(QString::fromLatin1(columnOf(index))));
    m_kept = KeptFigures(*row);
    m_keepsDeleted = KeepsDeletedCity(*row);
    // The lists as the weather table holds them now: a city deleted since the window was made
    // is offered no more.
    fillStates();
    chooseState(TextOf(row->value(QStringLiteral("BinState"))));
    chooseCity(TextOf(row->value(QStringLiteral("BinCity"))));
    setTemperature(0, StoredText(row->value(QStringLiteral("winteroutdoor"))));
    setTemperature(1, StoredText(row->value(QStringLiteral("summeroutdoor"))));
    if (TextOf(row->value(QStringLiteral("humidity"))).isEmpty()) {
        if (const std::optional<QSqlRecord> defaults = defaultsRow(m_ctx)) {
            setTemperature(2, StoredText(defaults->value(QStringLiteral("idesignwin"))));
            setTemperature(3, StoredText(defaults->value(QStringLiteral("idesignsum"))));
            m_v.cmbRH = TextOf(defaults->value(QStringLiteral("humidity")));
            const int hour = static_cast<int>(Val(TextOf(defaults->value(QStringLiteral("DesignTime")))));
            m_ctx.CurrentDesignHour = (hour == 9 || hour == 12 || hour == 15 || hour == 18) ? hour : 15;
        }
    } else {
        setTemperature(2, StoredText(row->value(QStringLiteral("idesignwin"))));
        setTemperature(3, StoredText(row->value(QStringLiteral("idesignsum"))));
        m_v.cmbRH = TextOf(row->value(QStringLiteral("humidity")));
    }
    // The job's loads were worked out with the temperatures it stored (a save that changed them
    // marked the job): a load that changed a temperature leaves the loads to be worked out
    // again only when one it shows now differs from them, such as the defaults' indoor values
    // for a row without a humidity class.
    const std::array<QString, 4> stored{StoredText(row->value(QStringLiteral("winteroutdoor"))),
                                        StoredText(row->value(QStringLiteral("summeroutdoor"))),
                                        StoredText(row->value(QStringLiteral("idesignwin"))),
                                        StoredText(row->value(QStringLiteral("idesignsum")))};
    if (m_filled && filling.differs(stored))
        calc::rollup::MarkAllRecalc(m_ctx);
    const MeasureUnit unit = NumberOf(row->value(QStringLiteral("FtOrIn"))) == 1 ? MeasureUnit::Inches : MeasureUnit::Feet;
    if (unit != m_v.unit)
        optMeasure_Click(unit == MeasureUnit::Inches ? 1 : 0);
    publish();
}

void CustomerEditor::SaveNode()
{
    // A number still in the box when the editor is saved (the box not left first) is judged
    // as leaving the box judges it: the row never holds one the box refuses.
    refuseJobNumber(m_v.txtcust[kJobNumber]);
    refuseDate(m_v.fpddate);
    const std::optional<QSqlRecord> stored =
        m_ctx.DbLoadData.firstRecord(QStringLiteral("SELECT * FROM Custdata WHERE job = ? LIMIT 1"), {workingJob()});
    RowValues values{{QStringLiteral("tempjob"), m_v.txtcust[kJobNumber]},
                     {QStringLiteral("job"), workingJob()},
                     {QStringLiteral("Date"), m_v.fpddate}};
    for (int index : customerBoxes())
        values.append({QString::fromLatin1(columnOf(index)), m_v.txtcust[static_cast<std::size_t>(index)]});
    const RowValues design{{QStringLiteral("BinCity"), m_v.city},
                           {QStringLiteral("BinState"), m_v.state},
                           {QStringLiteral("winteroutdoor"), m_v.cD1[0]},
                           {QStringLiteral("summeroutdoor"), m_v.cD1[1]},
                           {QStringLiteral("idesignwin"), Val(m_v.cD1[2])},
                           {QStringLiteral("idesignsum"), Val(m_v.cD1[3])},
                           {QStringLiteral("humidity"), m_v.cmbRH}};
    // The job's first customer row brings its weather city: the loads worked out before it
    // read none, so they are all worked out again.
    bool changed = !stored;
    for (const auto& [column, value] : design) {
        if (stored) {
            // Texts compare exactly, letter case included; numbers as numbers.
            const QVariant before = stored->value(column);
            if (!before.isNull() && value.typeId() == QMetaType::QString)
                changed = changed || TextOf(before) != value.toString();
            else
                SetIfChanged(before, value, changed);
        }
        values.append({column, value});
    }
    values.append({QStringLiteral("FtOrIn"), m_v.unit == MeasureUnit::Feet ? 0 : 1});
    // The job keeps the figures of its city as the weather table now has them, to work on
    // with should the city leave the table; a city already gone, or deleted and not chosen
    // again, keeps those it had.
    if (const std::optional<QSqlRecord> city = m_keepsDeleted ? std::nullopt : WeatherCityRow(m_ctx, m_v.state, m_v.city)) {
        values.append(KeptCityValues(FiguresOfCity(*city)));
        // A city chosen for a job that kept a deleted one: its loads take the new figures.
        if (stored && KeepsDeletedCity(*stored))
            changed = true;
        values.append({QStringLiteral("BinKept"), QVariant()});
    }

    QStringList columns;
    QVariantList bound;
    for (const auto& [column, value] : values) {
        columns << quoteId(column);
        bound << value;
    }
    Transaction transaction(m_ctx.DbLoadData);
    if (stored) {
        bound << workingJob();
        m_ctx.DbLoadData.exec(QStringLiteral("UPDATE Custdata SET ") + columns.join(QStringLiteral(" = ?, "))
                                  + QStringLiteral(" = ? WHERE rowid = (SELECT rowid FROM Custdata WHERE job = ? LIMIT 1)"),
                              bound);
    } else {
        m_ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (") + columns.join(QLatin1Char(','))
                                  + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                  + QStringLiteral(")"),
                              bound);
    }
    if (changed)
        calc::rollup::MarkAllRecalc(m_ctx);
    transaction.commit();
}

void CustomerEditor::txtcust_Change(int index, const QString& text)
{
    if (index < 0 || index >= static_cast<int>(m_v.txtcust.size()))
        return;
    m_v.txtcust[static_cast<std::size_t>(index)] = text;
    publish();
}

bool CustomerEditor::txtcust_LostFocus(int index)
{
    if (index != kJobNumber)
        return false;
    return refuseJobNumber(m_v.txtcust[kJobNumber]);
}

bool CustomerEditor::refuseJobNumber(QString number)
{
    return !JudgeJobNumber(m_ctx, number, [this](const QString& shown) {
        m_v.txtcust[kJobNumber] = shown;
        publish();
    });
}

void CustomerEditor::fpddate_Change(const QString& text)
{
    m_v.fpddate = text;
    notify();
}

bool CustomerEditor::fpddate_LostFocus()
{
    return refuseDate(m_v.fpddate);
}

bool CustomerEditor::refuseDate(QString date)
{
    // A date a load gave the box (an older job may hold it written otherwise) is kept as it is.
    const QString refusal = date == m_dateTaken ? QString() : JobDateRefusal(date);
    if (refusal.isEmpty()) {
        m_dateTaken = date;
        return false;
    }
    m_v.fpddate = m_dateTaken;
    notify();
    refuse(refusal);
    return true;
}

QString JobDateRefusal(const QString& text)
{
    const QString date = text.trimmed();
    if (date.isEmpty())
        return QString();
    // Month first, as the box shows today's date.
    for (const char* format : {"M/d/yyyy", "MM/dd/yyyy", "M/d/yy", "MM/dd/yy"}) {
        if (QDate::fromString(date, QString::fromLatin1(format)).isValid())
            return QString();
    }
    return QStringLiteral("Date: \u201C%1\u201D is no date. Type the month, the day and the year, such as %2.")
        .arg(text, QDate::currentDate().toString(QStringLiteral("M/d/yyyy")));
}

void CustomerEditor::cmbbindata_Click(int index, const QString& text)
{
    // The city's outdoor temperatures are the climate's. A summer cooler than the rooms is a
    // climate like another (several cities of the table have one): the walls and glass then
    // gain no heat by the temperature difference. A winter warmer than the rooms leaves nothing
    // to heat against: that choice is refused, and the state, the city and the temperatures
    // stay as they were.
    const Values before = m_v;
    const bool keptBefore = m_keepsDeleted;
    {
        Filling filling(*this);
        // A city chosen: the job takes the figures the table has for it.
        m_keepsDeleted = false;
        if (index == 1)
            chooseState(text);
        else if (index == 0)
            chooseCity(text);
    }
    if (const QString reversed = winterReversed(m_v.cD1); !reversed.isEmpty()) {
        m_v = before;
        m_keepsDeleted = keptBefore;
        refuse(reversed);
        publish();
        return;
    }
    if (m_filled)
        calc::rollup::MarkAllRecalc(m_ctx);
    publish();
}

void CustomerEditor::cD1_Change(int index, const QString& text)
{
    if (index < 0 || index > 3)
        return;
    // Every load needs the four temperatures: an emptied box is refused and keeps its value.
    if (text.trimmed().isEmpty()) {
        static const char* const names[] = {"outdoor winter", "outdoor summer", "indoor winter", "indoor summer"};
        refuse(QStringLiteral("The %1 design temperature cannot be empty: the loads are worked out from it.")
                   .arg(QString::fromLatin1(names[index])));
        publish();
        return;
    }
    static const char* const captions[] = {"The outdoor winter design temperature", "The outdoor summer design temperature",
                                           "The indoor winter design temperature", "The indoor summer design temperature"};
    if (const QString cold = store::BelowAbsoluteZeroRefusal(QString::fromLatin1(captions[index]), Val(text)); !cold.isEmpty()) {
        refuse(cold);
        publish();
        return;
    }
    // The indoor and outdoor temperatures of a season are judged together. Winter: never the
    // wrong way round. Summer: an entry that turns them the wrong way round is refused; a job
    // whose city has a summer cooler than its rooms keeps its temperatures open to change.
    std::array<QString, 4> after = m_v.cD1;
    after[static_cast<std::size_t>(index)] = text;
    const bool winter = index == 0 || index == 2;
    const QString reversed = winter ? winterReversed(after) : summerReversed(after);
    if (!reversed.isEmpty() && (winter || summerReversed(m_v.cD1).isEmpty())) {
        refuse(reversed);
        publish();
        return;
    }
    // An indoor temperature is judged with every system's supply air too, as the system editor
    // judges the pair from its side.
    if (index == 2 || index == 3) {
        const QString wrongSide = store::IndoorTemperatureRefusal(
            m_ctx, index == 2 ? store::SupplyAir::Heating : store::SupplyAir::Cooling, Val(text));
        if (!wrongSide.isEmpty()) {
            refuse(wrongSide);
            publish();
            return;
        }
    }
    m_v.cD1[static_cast<std::size_t>(index)] = text;
    calc::rollup::MarkAllRecalc(m_ctx);
    publish();
}

void CustomerEditor::cmbRH_Click(const QString& text)
{
    m_v.cmbRH = text;
    publish();
}

void CustomerEditor::optMeasure_Click(int index)
{
    m_v.unit = index == 1 ? MeasureUnit::Inches : MeasureUnit::Feet;
    publish();
    BusyPointer busy(m_ctx.ui());
    // The opening editors refill their controls in the new unit without saving anything.
    FlagGuard loading(m_ctx.LoadingFlag);
    if (rerunOpeningSetup)
        rerunOpeningSetup();
}

void CustomerEditor::vbtnav_Click(int index)
{
    if (index == 0) {
        // New jobs take these with the supply air Setup gives their systems: the pair is
        // judged before either is saved.
        for (const auto& [air, box] : {std::pair{store::SupplyAir::Heating, 2}, std::pair{store::SupplyAir::Cooling, 3}}) {
            const QString wrongSide =
                store::DefaultIndoorTemperatureRefusal(m_ctx, air, Val(m_v.cD1[static_cast<std::size_t>(box)]));
            if (!wrongSide.isEmpty()) {
                refuse(wrongSide);
                return;
            }
        }
        const RowValues values{{QStringLiteral("BinState"), m_v.state},     {QStringLiteral("BinCity"), m_v.city},
                               {QStringLiteral("BinWinter"), m_v.cD1[0]},   {QStringLiteral("BinSummer"), m_v.cD1[1]},
                               {QStringLiteral("idesignwin"), Val(m_v.cD1[2])}, {QStringLiteral("idesignsum"), Val(m_v.cD1[3])},
                               {QStringLiteral("humidity"), m_v.cmbRH}};
        QStringList columns;
        QVariantList bound;
        for (const auto& [column, value] : values) {
            columns << quoteId(column);
            bound << value;
        }
        const QVariant first = m_ctx.DbSettings.scalar(QStringLiteral("SELECT rowid FROM defaults ORDER BY rowid LIMIT 1"));
        if (first.isNull()) {
            m_ctx.DbSettings.exec(QStringLiteral("INSERT INTO defaults (") + columns.join(QLatin1Char(','))
                                      + QStringLiteral(") VALUES (")
                                      + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(")"),
                                  bound);
        } else {
            bound << first;
            m_ctx.DbSettings.exec(QStringLiteral("UPDATE defaults SET ") + columns.join(QStringLiteral(" = ?, "))
                                      + QStringLiteral(" = ? WHERE rowid = ?"),
                                  bound);
        }
        return;
    }
    if (index != 31)
        return;
    const QString path = QDir(m_ctx.DataFolder).filePath(QStringLiteral("Tavik.ini"));
    const std::optional<IniSection> section = IniSection::Read(path, QStringLiteral("Consultant"));
    if (!section) {
        m_ctx.ui().message(QStringLiteral("No consultant information to import: ") + path
                               + QStringLiteral(" is missing or has no [Consultant] section."),
                           MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return;
    }
    const std::pair<const char*, int> keys[] = {{"Proposal#", kJobNumber}, {"Name", 0},  {"Address", 1}, {"Address2", 2},
                                                {"City", 3},               {"State", 4}, {"Zip", 5},     {"Home", 6},
                                                {"Work", 7},               {"Email", 8}, {"SalesConsultant", 11}};
    bool number = false;
    for (const auto& [key, index] : keys) {
        const std::optional<QString> text = section->value(QString::fromLatin1(key));
        if (!text)
            continue;
        if (index == kJobNumber)
            number = true;
        m_v.txtcust[static_cast<std::size_t>(index)] = *text;
    }
    publish();
    // The file's number passes the box's judge: one refused leaves the number the box held.
    if (number)
        refuseJobNumber(m_v.txtcust[kJobNumber]);
}

void CustomerEditor::vbtNotes_Click(int index)
{
    // The two buttons are a pair: the one clicked is down.
    m_v.notesShown = index == 1;
    notify();
}

}  // namespace ombrelta::editors::job
