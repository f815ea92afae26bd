/*
 * Draws small pictures with QPainter and hands them out by key. ItemIcon checks the key against
 * ImageListKeys, paints the picture on its first request and keeps it in a static hash for later
 * calls. paint prepares a transparent pixmap and the outline pen, then picks one drawing function,
 * which sets its own brushes and mostly relies on that pen. LogoPicture scales the same house
 * drawing to another size. As QPixmap requires, all this belongs to the GUI thread once the
 * application object exists.
 */
#include "shell/ItemIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ombrelta::gui {

namespace {

// The drawing functions use literal coordinates on a 16-unit grid, so changing this alone would
// crop the pictures or leave a margin, not scale them.
constexpr int kSide = 16;

const QColor kOutline(40, 40, 40);
const QColor kGlass(120, 180, 235);
const QColor kWood(150, 95, 45);
const QColor kBrick(190, 80, 60);
const QColor kConcrete(170, 170, 170);

void house(QPainter& p, const QColor& body)
{
    QPainterPath roof;
    roof.moveTo(1, 8);
    roof.lineTo(8, 1);
    roof.lineTo(15, 8);
    roof.closeSubpath();
    p.setBrush(kBrick);
    p.drawPath(roof);
    p.setBrush(body);
    p.drawRect(3, 8, 10, 7);
    p.setBrush(kWood);
    p.drawRect(7, 11, 2, 4);
}

void window(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 14, 14);
    p.setBrush(kGlass);
    p.drawRect(3, 3, 4, 4);
    p.drawRect(9, 3, 4, 4);
    p.drawRect(3, 9, 4, 4);
    p.drawRect(9, 9, 4, 4);
}

void door(QPainter& p)
{
    p.setBrush(kWood);
    p.drawRect(4, 1, 8, 14);
    p.setBrush(Qt::yellow);
    p.drawEllipse(QPointF(10, 9), 1, 1);
}

void wall(QPainter& p)
{
    p.setBrush(kBrick);
    p.drawRect(1, 2, 14, 12);
    p.drawLine(1, 6, 15, 6);
    p.drawLine(1, 10, 15, 10);
    // The upright joints stand at 6, 11 and 6, so those of neighbouring courses don't line up.
    p.drawLine(6, 2, 6, 6);
    p.drawLine(11, 6, 11, 10);
    p.drawLine(6, 10, 6, 14);
}

void ceiling(QPainter& p)
{
    p.setBrush(kConcrete);
    p.drawRect(1, 2, 14, 4);
    // Four slanted strokes, at x = 3, 6, 9 and 12; the first runs from (3, 6) to (1, 10).
    for (int x = 3; x < 15; x += 3)
        p.drawLine(x, 6, x - 2, 10);
    p.drawLine(1, 14, 15, 14);
}

void skylight(QPainter& p)
{
    p.setBrush(kConcrete);
    p.drawRect(1, 8, 14, 4);
    p.setBrush(kGlass);
    p.drawRect(5, 8, 6, 4);
    p.setBrush(Qt::yellow);
    p.drawEllipse(QPointF(8, 4), 2.5, 2.5);
}

void floor(QPainter& p, const QColor& tile)
{
    p.setBrush(tile);
    QPainterPath slab;
    slab.moveTo(1, 13);
    slab.lineTo(5, 7);
    slab.lineTo(15, 7);
    slab.lineTo(11, 13);
    slab.closeSubpath();
    p.drawPath(slab);
    // Halfway down, at y = 10, the slanted edges are at x = 3 and x = 13, so this line ends
    // exactly on them.
    p.drawLine(3, 10, 13, 10);
    p.drawLine(8, 7, 6, 13);
}

void room(QPainter& p)
{
    p.setBrush(QColor(245, 235, 200));
    p.drawRect(1, 1, 14, 14);
    p.setPen(QPen(kOutline, 2));
    p.drawLine(2, 2, 14, 2);
    p.drawLine(14, 2, 14, 14);
    p.drawLine(14, 14, 2, 14);
    // The left side is drawn in two strokes to leave an opening between them.
    p.drawLine(2, 14, 2, 9);
    p.drawLine(2, 5, 2, 2);
}

void system(QPainter& p)
{
    p.setBrush(QColor(200, 210, 230));
    p.drawRect(1, 1, 14, 14);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 5, 5);
    p.setBrush(QColor(60, 90, 160));
    for (int blade = 0; blade < 3; ++blade) {
        // Each blade starts from the unmoved grid; without save and restore the second translate
        // would add to the first and put its hub at (16, 16).
        p.save();
        p.translate(8, 8);
        p.rotate(blade * 120);
        p.drawEllipse(QRectF(-1.2, -4.5, 2.4, 4.5));
        p.restore();
    }
}

void customer(QPainter& p)
{
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QPointF(8, 5), 3, 3);
    p.setBrush(QColor(60, 110, 60));
    QPainterPath body;
    body.moveTo(2, 15);
    // The control points at y = 8 pull the curve up only to y = 9.75 at its middle, below the
    // head, which ends at y = 8.
    body.cubicTo(2, 8, 14, 8, 14, 15);
    body.closeSubpath();
    p.drawPath(body);
}

void gear(QPainter& p)
{
    p.setBrush(QColor(120, 120, 130));
    p.translate(8, 8);
    // The turns add up, and eight of 45 degrees make a full circle. The hub is drawn afterwards to
    // cover the inner ends of the teeth.
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 3));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 2, 2);
}

void summary(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 12, 14);
    for (int y = 4; y < 14; y += 3)
        p.drawLine(4, y, 12, y);
}

void total(QPainter& p)
{
    p.setPen(QPen(kOutline, 2));
    p.drawLine(12, 2, 3, 2);
    p.drawLine(3, 2, 8, 8);
    p.drawLine(8, 8, 3, 14);
    p.drawLine(3, 14, 12, 14);
}

QPixmap paint(const QString& key)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kOutline, 1));
    // The comparison is case-sensitive: "floor" and "Floor" give differently coloured tiles. A new
    // key needs a branch here and an entry in ImageListKeys; without the branch its icon stays
    // transparent.
    if (key == QLatin1String("House"))
        house(p, QColor(240, 230, 210));
    else if (key == QLatin1String("Window"))
        window(p);
    else if (key == QLatin1String("Door"))
        door(p);
    else if (key == QLatin1String("Wall"))
        wall(p);
    else if (key == QLatin1String("ceiling"))
        ceiling(p);
    else if (key == QLatin1String("Skylight"))
        skylight(p);
    else if (key == QLatin1String("floor"))
        floor(p, QColor(210, 180, 130));
    else if (key == QLatin1String("Floor"))
        floor(p, kConcrete);
    else if (key == QLatin1String("room"))
        room(p);
    else if (key == QLatin1String("system"))
        system(p);
    else if (key == QLatin1String("custinfo"))
        customer(p);
    else if (key == QLatin1String("setup"))
        gear(p);
    else if (key == QLatin1String("summary"))
        summary(p);
    else if (key == QLatin1String("lt"))
        total(p);
    return pixmap;
}

}  // namespace

const QStringList& ImageListKeys()
{
    static const QStringList keys{QStringLiteral("Window"),   QStringLiteral("setup"), QStringLiteral("ceiling"),
                                  QStringLiteral("floor"),    QStringLiteral("room"),  QStringLiteral("system"),
                                  QStringLiteral("Skylight"), QStringLiteral("custinfo"), QStringLiteral("Floor"),
                                  QStringLiteral("Door"),     QStringLiteral("Wall"),  QStringLiteral("House"),
                                  QStringLiteral("summary"),  QStringLiteral("lt")};
    return keys;
}

QIcon ItemIcon(const QString& key)
{
    static QHash<QString, QIcon> painted;
    // An unlisted key gets a null icon and is not stored.
    if (!ImageListKeys().contains(key))
        return QIcon();
    auto found = painted.find(key);
    if (found == painted.end())
        found = painted.insert(key, QIcon(paint(key)));
    return *found;
}

QPixmap LogoPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale too: at size 32 the factor is 2, so the 0.5 outline becomes one pixel wide.
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(kOutline, 0.5));
    house(p, QColor(250, 250, 245));
    // Warm and cool air about the house: the program's two loads.
    p.setPen(QPen(QColor(220, 80, 40), 0.8));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this is
    // the left half of its circle, the next arc the right half.
    p.drawArc(QRectF(-1, 3, 4, 4), 90 * 16, 180 * 16);
    p.setPen(QPen(QColor(40, 120, 220), 0.8));
    p.drawArc(QRectF(13, 3, 4, 4), -90 * 16, 180 * 16);
    return pixmap;
}

}  // namespace ombrelta::gui
