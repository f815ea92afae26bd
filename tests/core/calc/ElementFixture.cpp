#include "ElementFixture.h"

#include <QFile>

#include "store/Databases.h"
#include "job/NodeIds.h"
#include "store/RowFiles.h"
#include "store/Schema.h"

namespace ombrelta::testing {

using namespace ombrelta::store;

void ElementFixture::SetUp()
{
    folder.install();
    ASSERT_TRUE(folder.open(ctx));
    // The program opens the reference file read-only; the tests write their own rows into it.
    ASSERT_TRUE(ctx.DbCommTables.open(ctx.dbPath(DbId::CommTables), false));
    RebuildBindata(ctx);
    // Only the rows a test loads itself: the delivered ones are not this test's to know.
    for (const TableDef* table : tablesOf(DbId::CommTables))
        ctx.DbCommTables.exec(QStringLiteral("DELETE FROM ") + quoteId(table->name));
    ctx.DbWeather.exec(QStringLiteral("DELETE FROM bindata_tavik"));
    ctx.DbWeatherCust.exec(QStringLiteral("DELETE FROM bindata_cust"));
    ctx.DbSettings.exec(QStringLiteral("DELETE FROM defaults"));
    reference(QStringLiteral("acf"), QStringLiteral("LTEQ;GT;ACF\n-1000;2000;1\n2000;6000;0.85"));
    node(0, QVariant(), QStringLiteral("load"));
}

void ElementFixture::rows(Database& db, const QString& table, const QString& text)
{
    QString tsv = text;
    tsv.replace(QLatin1Char(';'), QLatin1Char('\t'));
    LoadRows(db, table, tsv);
}

void ElementFixture::node(int number, const QVariant& parent, const QString& tag, Columns columns)
{
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Nodes (job, Node, Parent, Tag, unsaved, reCalculate) VALUES (?, ?, ?, ?, 0, 0)"),
                        {workingJob(), number, parent, tag});
    set(number, columns);
}

void ElementFixture::set(int number, Columns columns)
{
    for (const auto& [column, v] : columns)
        ctx.DbLoadData.exec(QStringLiteral("UPDATE Nodes SET %1 = ? WHERE job = ? AND Node = ?").arg(quoteId(QString::fromLatin1(column))),
                            {v, workingJob(), number});
}

QVariant ElementFixture::value(int number, const QString& column)
{
    return ctx.DbLoadData.scalar(QStringLiteral("SELECT %1 FROM Nodes WHERE job = ? AND Node = ?").arg(quoteId(column)),
                                 {workingJob(), number});
}

void ElementFixture::weatherCity(const QString& range, double latitude, double elevation)
{
    ctx.DbWeather.exec(QStringLiteral("DELETE FROM bindata_tavik"));
    ctx.DbWeather.exec(QStringLiteral("INSERT INTO bindata_tavik (State, City, Elevation, Latitude, grains45, grains50, grains55, "
                                      "\"Range\") VALUES ('TX', 'Austin', ?, ?, 45, 50, 55, ?)"),
                       {elevation, latitude, range});
    ctx.DbLoadData.exec(QStringLiteral("DELETE FROM Custdata WHERE job = ?"), {workingJob()});
    ctx.DbLoadData.exec(QStringLiteral("INSERT INTO Custdata (job, BinCity, BinState) VALUES (?, 'austin', 'tx')"), {workingJob()});
}

void ElementFixture::design(double outdoorWinter, double outdoorSummer, double indoorWinter, double indoorSummer,
                            const QString& humidity)
{
    ctx.Customer.outdoorWinter = outdoorWinter;
    ctx.Customer.outdoorSummer = outdoorSummer;
    ctx.Customer.indoorWinter = indoorWinter;
    ctx.Customer.indoorSummer = indoorSummer;
    ctx.Customer.humidityClass = humidity;
}

void ElementFixture::basicJob(int hour, int loadMonth, const QString& spaceType)
{
    node(1, 0, QStringLiteral("system"), {{"timeofday", QString::number(hour)}, {"LoadMonth", loadMonth}});
    node(2, 1, QStringLiteral("room"), {{"Type", spaceType}});
}

void ElementFixture::julyAfternoon()
{
    basicJob(15);
    weatherCity(QStringLiteral("M"), 44);
    design(10, 95, 70, 75);
}

bool ElementFixture::uncomputed(int number)
{
    for (const char* column : {"HeatLoad", "CoolLoadSens", "CoolLoadLat"}) {
        if (value(number, QString::fromLatin1(column)).toDouble() != 0)
            return false;
    }
    return value(number, QStringLiteral("reCalculate")).toInt() == 1;
}

int ElementFixture::errorBoxes() const
{
    int count = 0;
    for (const auto& shown : ui.shown)
        count += shown.title == QLatin1String("Error") ? 1 : 0;
    return count;
}

int ElementFixture::messages(const QString& text) const
{
    int count = 0;
    for (const auto& shown : ui.shown)
        count += shown.text == text ? 1 : 0;
    return count;
}

QString ElementFixture::errorLog() const
{
    QFile file(folder.file(QStringLiteral("error.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

}  // namespace ombrelta::testing
