#pragma once

#include <QString>
#include <QStringList>

#include "editors/openings/OpeningEditor.h"

namespace ombrelta::editors::openings {

// frmSkylight: a skylight's construction (table skylights, or its NFRC ratings with curb and
// light shaft), size, angle, curb height, direction and weight. Every input but the name box
// ends in the selection handler, which saves, looks the
// construction up and recalculates the skylight with its ceiling.
class SkylightEditor : public OpeningEditor {
public:
    struct Inputs {
        int ddIndex = 0;
        QString typeKey;
        QString construction;
        QString lblType = QStringLiteral("Nothing selected.");
        bool nfrc = false;                  // chkNFRC
        QString nfrcU;                      // cdNFRC(3)
        QString shgc;                       // cdNFRC(4)
        bool curbKnown = false;             // Check1(0)
        bool hasShaft = false;              // Check1(1)
        QString curbConst;                  // Combo1(0)
        QString shaftConst;                 // Combo1(1)
        std::array<QString, 6> fpDS3{};     // width, length, curb area, curb R, shaft height, shaft R
        std::array<QString, 4> fpdsinput{}; // Htg U, Clg HTM, angle, Htg HTM
        int weight = 1;                     // OptConst
        int curb = 0;                       // optCurb 0..4 (4 to 12 inches), -1 none
        int direction = 0;                  // optDirection 0..7, -1 none
    };

    static const QString& SpecifyRValue();
    static QStringList DefaultCurbs();
    static QStringList DefaultShafts();
    // "Htg HTM": HTD x U rounded half up to 2 decimals.
    static QString HtgHtmText(double u, double htd);
    static QString TypeLine(const QSqlRecord& reference);

    explicit SkylightEditor(store::AppContext& ctx);

    const Inputs& inputs() const { return m_in.shown; }
    // What box fpdsinput(index) shows: the U-value and the cooling HTM to two decimals.
    QString fpdsinputShown(int index) const;
    const QStringList& curbList() const { return m_curbs; }
    const QStringList& shaftList() const { return m_shafts; }
    // Enable rules.
    bool curbREnabled() const { return m_in.shown.curbConst == SpecifyRValue(); }
    bool shaftEnabled() const { return m_in.shown.hasShaft; }
    bool shaftREnabled() const { return m_in.shown.hasShaft && m_in.shown.shaftConst == SpecifyRValue(); }
    bool curbHeightEnabled() const { return !m_in.shown.curbKnown; }
    bool curbAreaEnabled() const { return m_in.shown.curbKnown; }
    // The weight the construction lookup reads for this skylight.
    const QString& constWeight() const { return m_constWeight; }

    void Form_Load();
    bool CheckValid();
    // The selected curb option in inches (4 to 12); 0 while none is selected.
    int GetCurbHeight() const;
    // Tells the construction picker's path in a message.
    void ShowSelectionPath();

    void dd_Selected(const QString& key, const QString& selPath, int ddIndex);
    void selectionStep() { dd_Selected(m_in.shown.typeKey, m_in.shown.construction, m_in.shown.ddIndex); }
    void chkNFRC_Click(bool checked);
    void Check1_Click(int index, bool checked);
    void Combo1_Change(int index, const QString& text);
    void cdNFRC_Change(int index, const QString& text);
    void fpDS3_Change(int index, const QString& text);
    void fpdsinput_Change(int index, const QString& text);
    void optCurb_Click(int index);
    void optDirection_Click(int index);
    void OptConst_Click(int index);
    void vaBtn1_Click(int index);

protected:
    void stageInputs(const QSqlRecord& row, bool saved) override;
    void commitInputs() override { m_in.commit(); }
    void afterLoad(const QSqlRecord& row, bool saved) override;
    void writeInputs(RowValues& values) override;
    void saveItem() override;

private:
    void setWeight(int index);
    void listChanged(Inputs& in, int index, const QString& text);

    Staged<Inputs> m_in;
    QStringList m_curbs;
    QStringList m_shafts;
    QString m_constWeight = QStringLiteral("medium");
    bool m_sizeChanged = false;
    // "Clg HTM" as computed with the loads, until the next load or incomplete selection.
    QString m_clgHtmShown;
};

}  // namespace ombrelta::editors::openings
