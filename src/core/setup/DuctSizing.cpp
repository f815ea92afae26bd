#include "setup/DuctSizing.h"

#include <cmath>
#include <span>

#include <QSqlRecord>

#include "job/OptionRows.h"
#include "shell/CheckTables.h"
#include "store/Helpers.h"

namespace ombrelta::setup {

using store::MsgAnswer;
using store::MsgButtons;
using store::MsgIcon;

namespace {

// sizes[i] to its column of sizing.
const char* const kSizeColumns[10] = {nullptr,   "starthi", "maxhi",    "inchi",  "startwi",
                                      "maxwi",   "incwi",   "startdia", "maxdia", "incdia"};
const int kRoundBoxes[] = {7, 8, 9};
const int kRectBoxes[] = {1, 4, 2, 5, 6, 3};
const char* const kTypeNumbers[3] = {"even", "odd", "all"};

std::optional<QSqlRecord> findSchedule(const store::AppContext& ctx, const QString& number)
{
    return ctx.DbDuct.firstRecord(QStringLiteral("SELECT rowid, * FROM sizing WHERE Schedule=? ORDER BY rowid LIMIT 1"),
                                  {ScheduleNumberText(number)});
}

QVariant sizeValue(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    return store::Val(text);
}

// One series of a schedule: its start, maximum and increment boxes.
struct SizeSeries {
    const char* name;
    int start;
    int maximum;
    int increment;
};
const SizeSeries kRectSeries[] = {{"height", 1, 2, 3}, {"width", 4, 5, 6}};
const SizeSeries kRoundSeries[] = {{"diameter", 7, 8, 9}};

}  // namespace

std::optional<QString> ScheduleFault(bool round, const std::array<QString, 10>& sizes)
{
    const QString refused = QStringLiteral(" No duct could be sized by this schedule; it was not saved.");
    for (const SizeSeries& series : round ? std::span<const SizeSeries>(kRoundSeries) : std::span<const SizeSeries>(kRectSeries)) {
        const QString name = QString::fromLatin1(series.name);
        const std::pair<int, QString> boxes[] = {{series.start, QStringLiteral("starting ") + name},
                                                 {series.maximum, QStringLiteral("maximum ") + name},
                                                 {series.increment, name + QStringLiteral(" increment")}};
        for (const auto& [box, what] : boxes) {
            const QString text = sizes[static_cast<std::size_t>(box)].trimmed();
            const double value = store::Val(text);
            if (!(value > 0))
                return QStringLiteral("The %1 must be a number above 0.").arg(what) + refused;
            if (!round && value != std::floor(value))
                return QStringLiteral("The %1 (%2) is not a whole number of inches, as the heights and widths of a "
                                      "rectangular schedule are.")
                           .arg(what, text) +
                       refused;
        }
        const QString start = sizes[static_cast<std::size_t>(series.start)].trimmed();
        const QString maximum = sizes[static_cast<std::size_t>(series.maximum)].trimmed();
        if (store::Val(start) > store::Val(maximum))
            return QStringLiteral("The starting %1 (%2) exceeds the maximum %1 (%3).").arg(name, start, maximum) + refused;
    }
    return std::nullopt;
}

const std::vector<DuctOptionBox>& DuctOptionBoxes()
{
    static const std::vector<DuctOptionBox> boxes{
        {"MinSaMainVel", false, 0},    {"MinSaRoomVel", false, 1},    {"TargetSaMainVel", false, 4},
        {"TargetSaRoomVel", false, 5}, {"MaxSaMainVel", false, 2},    {"MaxSaRoomVel", false, 3},
        {"TargetRaMainVel", false, 11}, {"TargetRaRoomVel", false, 12}, {"MinRaMainVel", false, 7},
        {"MinRaRoomVel", false, 8},    {"MaxRaMainVel", false, 9},    {"MaxRaRoomVel", false, 10},
        {"CFMperRun", false, 6},       {"SysSaSch", true, 10},        {"RoomSaSch", true, 11},
        {"RoomRaSch", true, 13},       {"SysRaSch", true, 12},
    };
    return boxes;
}

int DuctSettingsEntry(const QString& key)
{
    int count = 0;
    const shell::DuctOption* options = shell::ductOptions(&count);
    for (int i = 0; i < count; ++i) {
        if (key.compare(QLatin1String(options[i].option), Qt::CaseInsensitive) == 0)
            return options[i].entry;
    }
    return -1;
}

void LoadDuctSettings(const store::AppContext& ctx, DuctBoxes& boxes)
{
    for (const DuctOptionBox& b : DuctOptionBoxes()) {
        if (const std::optional<OptionRow> row = FindOption(ctx.DbSettings, SetupForm(), QString::fromLatin1(b.key)))
            boxes.box(b) = store::TextOf(row->value1);
    }
}

QString ScheduleNumberText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e15)
        return text;
    return QString::number(static_cast<qint64>(value));
}

QString WriteDuctOption(store::AppContext& ctx, const DuctOptionBox& box, const QString& text)
{
    if (QString refusal = DuctOptionRefusal(ctx, box, text); !refusal.isEmpty())
        return refusal;
    const QString key = QString::fromLatin1(box.key);
    const QString value = box.schedule ? ScheduleNumberText(text) : text;
    WriteOption(ctx.DbSettings, SetupForm(), key, value);
    const int entry = DuctSettingsEntry(key);
    if (entry >= 0)
        ctx.DuctSettings[static_cast<std::size_t>(entry)] = value;
    return QString();
}

void DuctScheduleEditor::showRow(const QSqlRecord& row, bool fillNumber)
{
    shape = store::TextOf(row.value(QStringLiteral("ductshape")));
    roundShown = shape == QLatin1String("Round");
    if (roundShown) {
        for (int i : kRoundBoxes)
            sizes[static_cast<std::size_t>(i)] = store::TextOf(row.value(QString::fromLatin1(kSizeColumns[i])));
    } else {
        for (int i : kRectBoxes)
            sizes[static_cast<std::size_t>(i)] = store::TextOf(row.value(QString::fromLatin1(kSizeColumns[i])));
    }
    description = store::TextOf(row.value(QStringLiteral("Description")));
    noRecord = false;
    if (fillNumber)
        number = store::TextOf(row.value(QStringLiteral("Schedule")));
    const QString type = store::TextOf(row.value(QStringLiteral("typenumber")));
    typeOption = type == QLatin1String("even") ? 0 : type == QLatin1String("odd") ? 1 : 2;
    markShown();
}

void DuctScheduleEditor::markShown()
{
    m_shown = {number, description, shape, sizes, typeOption};
}

bool DuctScheduleEditor::edited() const
{
    return description != m_shown.description || shape != m_shown.shape || sizes != m_shown.sizes
        || typeOption != m_shown.typeOption;
}

bool DuctScheduleEditor::mayLeave()
{
    if (!edited())
        return true;
    const QString which = m_shown.number.isEmpty() ? QStringLiteral("being edited") : ScheduleNumberText(m_shown.number);
    const MsgAnswer answer = m_ctx.ui().message(QStringLiteral("The duct schedule ") + which
                                                    + QStringLiteral(" has changes that are not saved. Do you want to save them?"),
                                                MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::No)
        return true;
    if (answer != MsgAnswer::Yes)
        return false;
    // The edits are saved under the number they were made for, whatever the box now reads.
    const QString typed = number;
    number = m_shown.number;
    const bool saved = AddUpdate();
    if (!saved)
        number = typed;
    return saved;
}

void DuctScheduleEditor::showMissing(int option)
{
    description.clear();
    noRecord = true;
    for (QString& size : sizes)
        size.clear();
    shape = QStringLiteral("Rect.");
    roundShown = false;
    typeOption = option;
    markShown();
}

void DuctScheduleEditor::numberChanged(const QString& text)
{
    if (!mayLeave()) {
        number = m_shown.number;
        return;
    }
    number = text;
    if (const std::optional<QSqlRecord> row = findSchedule(m_ctx, number))
        showRow(*row, false);
    else
        showMissing(0);
}

void DuctScheduleEditor::RefreshDuctScreen(const QString& scheduleNumber)
{
    if (!mayLeave())
        return;
    if (const std::optional<QSqlRecord> row = findSchedule(m_ctx, scheduleNumber))
        showRow(*row, true);
    else
        showMissing(2);
}

void DuctScheduleEditor::shapePicked()
{
    roundShown = shape != QLatin1String("Rect.");
}

bool DuctScheduleEditor::AddUpdate()
{
    const QString key = ScheduleNumberText(number);
    if (key.trimmed().isEmpty()) {
        m_ctx.ui().message(QStringLiteral("The schedule number cannot be blank!"), MsgIcon::Exclamation);
        return false;
    }
    const bool round = shape == QLatin1String("Round");
    if (const std::optional<QString> fault = ScheduleFault(round, sizes)) {
        m_ctx.ui().message(*fault, MsgIcon::Exclamation);
        return false;
    }
    const std::optional<QSqlRecord> row = findSchedule(m_ctx, key);
    QStringList columns;
    QVariantList values;
    for (int i : round ? std::vector<int>(std::begin(kRoundBoxes), std::end(kRoundBoxes))
                       : std::vector<int>(std::begin(kRectBoxes), std::end(kRectBoxes))) {
        columns << QString::fromLatin1(kSizeColumns[i]);
        values << sizeValue(sizes[static_cast<std::size_t>(i)]);
    }
    // The description is written on an update too: an edited description is not dropped.
    columns << QStringLiteral("Description") << QStringLiteral("ductshape") << QStringLiteral("Schedule")
            << QStringLiteral("typenumber");
    values << description << (round ? QStringLiteral("Round") : QStringLiteral("Rect.")) << key
           << QString::fromLatin1(kTypeNumbers[typeOption >= 0 && typeOption < 3 ? typeOption : 2]);
    WriteRow(m_ctx.DbDuct, QStringLiteral("sizing"), row ? row->value(0) : QVariant(), columns, values);
    number = key;
    noRecord = false;
    markShown();
    m_ctx.ui().message(row ? QStringLiteral("Record Updated!") : QStringLiteral("Record Added!"), MsgIcon::None);
    return true;
}

void DuctScheduleEditor::Delete()
{
    const std::optional<QSqlRecord> row = findSchedule(m_ctx, number);
    if (!row) {
        m_ctx.ui().message(QStringLiteral("Record not found!"), MsgIcon::Exclamation);
        return;
    }
    if (m_ctx.ui().message(QStringLiteral("Are you sure you want to remove this entry?"), MsgIcon::Question,
                           MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    m_ctx.DbDuct.exec(QStringLiteral("DELETE FROM sizing WHERE rowid=?"), {row->value(0)});
    m_ctx.ui().message(QStringLiteral("Record deleted."), MsgIcon::Information);
}

QString DuctBoxName(const DuctOptionBox& box)
{
    const QLatin1String key(box.key);
    if (key == QLatin1String("CFMperRun"))
        return QStringLiteral("CFM per Runout");
    const QString what = key.startsWith(QLatin1String("Target")) ? QStringLiteral("Target Velocity")
                         : key.startsWith(QLatin1String("Min"))  ? QStringLiteral("Min. Velocity")
                                                                 : QStringLiteral("Max. Velocity");
    const QString side = key.contains(QLatin1String("Sa")) ? QStringLiteral("Supply Side") : QStringLiteral("Return Side");
    const QString ducts = key.contains(QLatin1String("Main")) ? QStringLiteral("System and Zones") : QStringLiteral("Runouts");
    return QStringLiteral("%1 (%2, %3)").arg(what, side, ducts);
}

std::optional<double> DuctFigure(const QString& text)
{
    // A text that is no number reads as 0.
    const double value = text.trimmed().toDouble();
    if (!std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

QString DuctOptionRefusal(const store::AppContext& ctx, const DuctOptionBox& box, const QString& text)
{
    if (!box.schedule && !DuctFigure(text)) {
        const QString unit = QLatin1String(box.key) == QLatin1String("CFMperRun") ? QStringLiteral("cubic feet per minute")
                                                                                  : QStringLiteral("feet per minute");
        if (text.trimmed().isEmpty())
            return QStringLiteral("%1 cannot be empty: please enter a number above 0 (%2).").arg(DuctBoxName(box), unit);
        return QStringLiteral("%1 must be a number above 0 (%2): %3 sizes no duct.").arg(DuctBoxName(box), unit, text.trimmed());
    }
    // The least and the most velocity of each class: supply main, supply room, return main,
    // return room.
    static const std::pair<const char*, const char*> classes[] = {{"MinSaMainVel", "MaxSaMainVel"},
                                                                  {"MinSaRoomVel", "MaxSaRoomVel"},
                                                                  {"MinRaMainVel", "MaxRaMainVel"},
                                                                  {"MinRaRoomVel", "MaxRaRoomVel"}};
    if (box.schedule)
        return QString();
    const QLatin1String key(box.key);
    for (const auto& [least, most] : classes) {
        const bool isLeast = key == QLatin1String(least);
        if (!isLeast && key != QLatin1String(most))
            continue;
        const std::optional<OptionRow> other =
            FindOption(ctx.DbSettings, SetupForm(), QString::fromLatin1(isLeast ? most : least));
        const QString otherText = other ? store::TextOf(other->value1).trimmed() : QString();
        if (otherText.isEmpty())
            return QString();
        const double value = store::Val(text);
        const double bound = store::Val(otherText);
        if (isLeast ? value > bound : value < bound) {
            return isLeast ? QStringLiteral("The Min. Velocity (%1) cannot be above the Max. Velocity (%2) of the same ducts.")
                                 .arg(text.trimmed(), otherText)
                           : QStringLiteral("The Max. Velocity (%1) cannot be below the Min. Velocity (%2) of the same ducts.")
                                 .arg(text.trimmed(), otherText);
        }
        return QString();
    }
    return QString();
}

bool DuctScheduleEditor::optionChanged(const DuctOptionBox& box, const QString& text)
{
    if (const QString refusal = WriteDuctOption(m_ctx, box, text); !refusal.isEmpty()) {
        m_ctx.ui().message(refusal, MsgIcon::Exclamation);
        return false;
    }
    if (box.schedule)
        RefreshDuctScreen(text);
    return true;
}

}  // namespace ombrelta::setup
