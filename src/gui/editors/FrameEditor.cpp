#include "editors/FrameEditor.h"

#include <QLabel>
#include <QLineEdit>

#include "core/calc/common/Notices.h"
#include "shell/NumericBox.h"
#include "shell/OmbrCheck.h"
#include "store/ErrorLog.h"

namespace ombrelta::gui {

FrameEditor::FrameEditor(std::unique_ptr<editors::EditorFrame> core, store::AppContext& ctx, EditorHost& host,
                         QWidget* parent)
    : ItemEditor(core->windowName(), ctx, host, parent), m_owned(std::move(core)), m_core(*m_owned),
      m_cmbName(new QComboBox(this))
{
    addTxtID();
    setTxtID(m_core.txtID());
    m_cmbName->setObjectName(QStringLiteral("cmbName"));
    m_cmbName->setEditable(true);
    m_cmbName->setInsertPolicy(QComboBox::NoInsert);
    // A name is the user's own: the box never completes what is typed into a listed name
    // ("West" stays "West", not "West Zone"). A listed name is taken when it is picked from the
    // drop-down.
    m_cmbName->setCompleter(nullptr);
    m_core.changed = [this] { refresh(); };
    m_core.rebuildChecker = [this](const QString& written) { m_host.checker().FollowEdits(written); };
    // Every change of the box's text, typed or picked: the item is named as the box shows it.
    // What the window itself writes into the box is not a change of the user's.
    connect(m_cmbName->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_refreshing)
            forward(QStringLiteral("cmbName_Change()"), [&] { m_core.cmbName_Change(text); });
    });
    connect(m_cmbName->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { forward(QStringLiteral("cmbName_LostFocus()"), [&] { m_core.cmbName_LostFocus(); }); });
    connect(m_cmbName, &QComboBox::textActivated, this,
            [this](const QString& text) { forward(QStringLiteral("cmbName_Click()"), [&] { m_core.cmbName_Click(text); }); });
}

FrameEditor::~FrameEditor()
{
    DisconnectControls(this);
    m_core.changed = nullptr;
    m_core.rebuildChecker = nullptr;
}

void DisconnectControls(QWidget* window)
{
    for (QObject* control : window->findChildren<QObject*>())
        QObject::disconnect(control, nullptr, window, nullptr);
}

void FrameEditor::LoadNode(const QString& key)
{
    forward(QStringLiteral("LoadNode(") + key + QStringLiteral(")"), [&] { m_core.LoadNode(key); });
    refresh();
}

void FrameEditor::PopNames()
{
    forward(QStringLiteral("PopNames()"), [&] { m_core.PopNames(); });
    refresh();
}

void FrameEditor::SaveNode()
{
    // The save holds what every box shows: typing not yet committed is judged first.
    CommitTypedEntries(this);
    forward(QStringLiteral("SaveNode()"), [&] { m_core.SaveNode(); });
}

void FrameEditor::forward(const QString& procedure, const std::function<void()>& handler)
{
    RunEditorHandler(m_ctx, objectName(), procedure, handler);
}

void RunEditorHandler(store::AppContext& ctx, const QString& form, const QString& procedure,
                      const std::function<void()>& handler)
{
    // Every roll-up the handler runs tells what it finds about the building once, at its end.
    const calc::rollup::CommandInformation command(ctx);
    try {
        store::trap(ctx, form, procedure, handler);
    } catch (const store::RuntimeError& e) {
        store::LogError(ctx, e, form, procedure);
    } catch (const std::exception& e) {
        store::LogError(ctx, store::RuntimeError(store::kErrInvalidUse, QString::fromLocal8Bit(e.what())), form, procedure);
    }
}

void FrameEditor::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    setTxtID(m_core.txtID());
    const QStringList names = m_core.nameList();
    QStringList shown;
    for (int i = 0; i < m_cmbName->count(); ++i)
        shown << m_cmbName->itemText(i);
    if (shown != names) {
        m_cmbName->clear();
        m_cmbName->addItems(names);
    }
    if (m_cmbName->currentText() != m_core.cmbName())
        m_cmbName->setEditText(m_core.cmbName());
    // After a refused entry the box being typed in takes the kept value back too.
    if (m_core.refusals() != m_refusedSeen) {
        m_refusedSeen = m_core.refusals();
        m_forceAll = true;
    }
    refreshInputs();
    m_forceAll = false;
    m_refreshing = false;
    // A caption the kind writes anew by what the item is ("Exposed Perimeter") takes a letter.
    renewAccessLetters();
}

QLabel* TitleLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace ombrelta::gui
