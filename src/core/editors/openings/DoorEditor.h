#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "editors/openings/DoorInfiltration.h"
#include "editors/openings/OpeningEditor.h"

class QSqlRecord;

namespace ombrelta::editors::openings {

// The construction's description from its doors row, as the line under the picker shows it.
QString DoorDescription(const QSqlRecord& row);

// frmDoor: a door's construction from table doors, its size, and its traffic, which turns
// into the heating and cooling infiltration flows its system adds (DoorInfCfmHtg/Clg).
class DoorEditor : public OpeningEditor {
public:
    struct Inputs {
        int ddIndex = 0;          // dd.ddindex
        QString typeKey;          // dd.selectedkey
        QString construction;     // dd.selpath
        QString lblType = QStringLiteral("Nothing selected.");
        QString htgU;             // fpdsinput(0) "Htg U-Value"
        QString clgMultiplier;    // fpdsinput(1), hidden
        QString clgHtm;           // fpdsinput(2) "Clg HTM"
        QString clgCfm;           // fpdsinput(3) "Clg CFM"
        QString htgCfm;           // fpdsinput(4) "Htg CFM"
        QString width;            // fpDS3(0)
        QString height;           // fpDS3(1)
        DoorInfInputs inf;        // cmbDinf(0..2) and fpDS3(2)
    };

    static const QStringList& ReliefFactors();
    static const QStringList& CycleChoices();
    // The message of an entrance count above 200.
    static const QString& MaximumMessage();
    // The message of an operating cycles text that is not a whole number from 0 to 10.
    static const QString& CyclesMessage();
    // The cycles a text gives: a whole number from 0 to 10, blanks around it allowed; none
    // for any other text.
    static std::optional<int> CyclesOf(const QString& text);

    explicit DoorEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }
    const QStringList& useTypes() const { return m_useTypes; }
    // True once after an entrance count was refused: the box wants the focus back.
    bool takeEntranceFocus();

    // Set-up: preset captions and the use-type list (each name once, however often it runs).
    void Form_Load();
    bool CheckValid();
    // The door's infiltration from the four inputs shown; only the two CFM boxes change.
    void GetInfCFM();
    // What the "Htg CFM" or "Clg CFM" box shows: the door's flow where its system counts it,
    // 0 where the door lets in no outdoor air in that season (DoorAirFromOutdoors).
    QString cfmShown(bool heating) const;

    // The construction picker reports a choice (key empty while incomplete).
    void dd_Selected(const QString& key, const QString& selPath, int ddIndex);
    // A size (0, 1) or the entrances (2) changed.
    void fpDS3_Change(int index, const QString& text);
    // Use type (0), relief factor (1) or cycles (2) changed: the flows only. A use type or
    // relief factor that names no entry of its list, and cycles that are not a whole number
    // from 0 to 10, are refused (told, nothing changed).
    void cmbDinf_Change(int index, const QString& text);
    // A size preset button (0..8) while its grid is closed.
    void vaBtn1_Click(int index);

protected:
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override { m_in.commit(); }
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void writeInputs(RowValues& values) override;
    void saveItem() override;
    // "Clg HTM" from the row after every calculation: the multiplier the door's cooling load is taken with.
    void showResults() override;

private:
    // The entrance box's count, whole, with the flows it gives.
    // False when the count was refused (told, nothing kept).
    bool takeEntrances(const QString& text);

    Staged<Inputs> m_in;
    QStringList m_useTypes;
    bool m_entranceFocus = false;
};

}  // namespace ombrelta::editors::openings
