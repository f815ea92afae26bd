#include "shell/SplashWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

#include "shell/ItemIcons.h"
#include "store/UserInterface.h"
#include "shell/WindowConventions.h"
#include "shell/ScreenFit.h"

namespace ombrelta::gui {

namespace {

QLabel* textLabel(QWidget* owner, const QString& text, double points, bool bold, const QString& color = QString())
{
    auto* label = new QLabel(text, owner);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    if (!color.isEmpty())
        label->setStyleSheet(QStringLiteral("color: ") + color);
    return label;
}

QString programVersionText()
{
    return SplashVersionText(OMBRELTA_VERSION_MAJOR, OMBRELTA_VERSION_MINOR, OMBRELTA_VERSION_PATCH);
}

void centreOnScreen(QWidget* window)
{
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

QFrame* rule(QWidget* owner, const QColor& color)
{
    auto* line = new QFrame(owner);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: ") + color.name());
    return line;
}

}  // namespace

QString SplashVersionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_pb(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    KeepOnScreen(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStyleSheet(QStringLiteral("QWidget#frmSplash { background: black; }"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Frame1"));
    panel->setStyleSheet(QStringLiteral("QFrame#Frame1 { background: white; border: 1px solid #808080; }"));
    auto* columns = new QHBoxLayout(panel);
    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(LogoPicture(96));
    columns->addWidget(logo, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(textLabel(panel, store::programTitle(), 36, true));
    QLabel* version = textLabel(panel, programVersionText(), 15.75, true);
    version->setObjectName(QStringLiteral("lblVersion"));
    texts->addWidget(version);
    texts->addWidget(textLabel(panel, QStringLiteral("Tavik Software"), 12, false, QStringLiteral("#000080")));
    texts->addSpacing(12);
    texts->addWidget(textLabel(panel, QStringLiteral("Loading..."), 12, true));
    m_pb->setObjectName(QStringLiteral("pb"));
    m_pb->setRange(0, 12);
    m_pb->setValue(0);
    m_pb->setTextVisible(false);
    texts->addWidget(m_pb);
    columns->addLayout(texts, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(panel);
    setMinimumWidth(480);
    centreOnScreen(this);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About ") + store::programTitle());
    KeepOnScreen(this);

    auto* layout = new QVBoxLayout(this);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("picIcon"));
    logo->setPixmap(LogoPicture(64));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    QLabel* title = textLabel(this, store::programTitle(), 36, true);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* version = textLabel(this, programVersionText(), 15.75, true);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    QLabel* description = new QLabel(QStringLiteral("Commercial Load Program designed for 3 stories or less."), this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setAlignment(Qt::AlignCenter);
    layout->addWidget(description);
    QLabel* maker = textLabel(this, QStringLiteral("Tavik Software"), 15.75, true);
    maker->setAlignment(Qt::AlignCenter);
    layout->addWidget(maker);
    auto* web = new QPushButton(QStringLiteral("www.tavik.example"), this);
    web->setObjectName(QStringLiteral("lblWeb"));
    web->setFlat(true);
    web->setCursor(Qt::PointingHandCursor);
    QFont webFont(QStringLiteral("Arial"));
    webFont.setPointSizeF(12);
    webFont.setBold(true);
    webFont.setUnderline(true);
    web->setFont(webFont);
    web->setStyleSheet(QStringLiteral("color: blue; border: none;"));
    layout->addWidget(web, 0, Qt::AlignCenter);
    layout->addWidget(rule(this, Qt::black));
    layout->addWidget(rule(this, QColor(192, 192, 192)));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sysInfo = new QPushButton(QStringLiteral("System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    connect(web, &QPushButton::clicked, this, &AboutBox::webLinkClicked);
    connect(sysInfo, &QPushButton::clicked, this, &AboutBox::systemInfoRequested);
    centreOnScreen(this);
}

QString SystemInformationText()
{
    return QStringLiteral("Operating system: ") + QSysInfo::prettyProductName() + QStringLiteral("\nKernel: ")
        + QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral("\nProcessor: ")
        + QSysInfo::currentCpuArchitecture() + QStringLiteral("\nComputer name: ") + QSysInfo::machineHostName()
        + QStringLiteral("\nQt: ") + QString::fromLatin1(qVersion());
}

}  // namespace ombrelta::gui
