#include "shell/ItemEditor.h"

#include <QLineEdit>

#include "editors/airflow/InfVentDuct.h"
#include "editors/job/CustomerEditor.h"
#include "editors/job/RoomEditor.h"
#include "editors/job/SystemEditor.h"
#include "editors/job/ZoneEditor.h"
#include "editors/openings/DoorEditor.h"
#include "editors/openings/SkylightEditor.h"
#include "editors/openings/WindowEditor.h"
#include "editors/opaque/CeilingEditor.h"
#include "editors/opaque/FloorEditor.h"
#include "editors/opaque/WallEditor.h"
#include "setup/SetupWindow.h"

namespace ombrelta::gui {

ItemEditor::ItemEditor(const QString& windowName, store::AppContext& ctx, EditorHost& host, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_host(host)
{
    setObjectName(windowName);
}

QString ItemEditor::txtID() const
{
    return m_txtID ? m_txtID->text() : QString();
}

void ItemEditor::clearTxtID()
{
    if (m_txtID)
        m_txtID->clear();
}

QLineEdit* ItemEditor::addTxtID()
{
    if (!m_txtID) {
        m_txtID = new QLineEdit(this);
        m_txtID->setObjectName(QStringLiteral("txtID"));
        m_txtID->hide();
    }
    return m_txtID;
}

void ItemEditor::setTxtID(const QString& key)
{
    addTxtID()->setText(key);
}

const QStringList& StartupWindows()
{
    static const QStringList windows{QStringLiteral("frmCeiling"),  QStringLiteral("frmCompare"), QStringLiteral("frmCustInfo"),
                                     QStringLiteral("frmDoor"),     QStringLiteral("frmFloor"),   QStringLiteral("frmInfVentDuct"),
                                     QStringLiteral("frmSetup"),    QStringLiteral("frmSkylight"), QStringLiteral("frmWall"),
                                     QStringLiteral("frmWindow")};
    return windows;
}

ItemEditor* MakeEditor(const QString& windowName, store::AppContext& ctx, EditorHost& host, QWidget* parent)
{
    if (windowName == QLatin1String("frmInfVentDuct"))
        return new InfVentDuct(ctx, host, parent);
    if (windowName == QLatin1String("frmSetup"))
        return new SetupWindow(ctx, host, parent);
    if (windowName == QLatin1String("frmZone"))
        return new ZoneEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmCustInfo"))
        return new CustomerEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmSystem"))
        return new SystemEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmDoor"))
        return new DoorEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmWindow"))
        return new WindowEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmSkylight"))
        return new SkylightEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmWall"))
        return new WallEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmCeiling"))
        return new CeilingEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmFloor"))
        return new FloorEditor(ctx, host, parent);
    if (windowName == QLatin1String("frmRoom"))
        return new RoomEditor(ctx, host, parent);
    return nullptr;
}

}  // namespace ombrelta::gui
