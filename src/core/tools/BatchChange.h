#pragma once

#include <array>

#include <QString>

#include "job/DrillDown.h"
#include "store/AppContext.h"

namespace ombrelta::tools {

// What one tab of the batch change offers and changes.
struct BatchTab {
    QString caption;
    QString tablename;
    QString typefields;
    QString typefieldsNFRC;  // the levels while the NFRC box is checked; empty when the same
    QString numberfields;
    QString kindWord;
    QString tag;       // the item kind changed
    bool shading;      // the path goes into shadedd, the construction stays
    bool nfrc;         // the NFRC box is offered and written
    int group;         // tabs that keep the NFRC box between them share a group
};
// Tabs 1 to 7 at indexes 0 to 6.
const std::array<BatchTab, 7>& batchTabs();

// The message that refuses an incomplete choice, naming the levels still to choose.
QString IncompleteChoiceMessage(const QStringList& missing);
// The message that refuses rated windows or skylights without their ratings, naming the boxes
// to fill.
QString IncompleteRatingsMessage(const QStringList& missing);
// What refuses the NFRC ratings (U-value, SHGC, Q15) every rated window or skylight would
// take: a U-value or SHGC not given first, then a rating outside what the editors take; the
// Q15 only where it is offered. Empty when they hold.
QString NfrcRatingsRefusal(const std::array<double, 3>& ratings, bool withQ15);
// What refuses the floor construction of that key for every floor of the working job: a
// partition floor whose WTD lies off the construction's MJ8 charts, refused as the floor editor
// refuses it, with the names of all such floors. Empty when none does.
QString PartitionFloorsRefusal(store::AppContext& ctx, const QString& construction);

// The window's design sizes (twips) that the set-up derives the picker's width from.
inline constexpr int kBatchStripWidth = 9495;
inline constexpr int kBatchPickerLeft = 120;
inline constexpr int kBatchNfrcWidth = 1455;

// The batch change window's values and handlers, frmBatchChange without its widgets.
class BatchChangeWindow {
public:
    explicit BatchChangeWindow(store::AppContext& ctx);

    int selectedTab = 1;  // 1 "Walls" .. 7 "Floors"
    bool chkNFRC = false;
    bool chkNFRCVisible = false;
    bool q15Visible = true;   // "NFRC Q15" and fpdsinput(2)
    int ddWidth = kBatchStripWidth - 2 * kBatchPickerLeft;
    bool ddEnabled = true;
    QString ddTablename;
    QString ddTypefields;
    QString ddNumberfields;
    // fpdsinput(0..2): NFRC U-value, SHGC, Q15.
    std::array<double, 3> fpdsinput{};
    int tabGroup = 0;

    void Form_Load();
    void TabStrip1_Click();
    // After the user changed chkNFRC.
    void chkNFRC_Click();
    // frmNFRC: shown beside the narrowed picker while the box is checked on a tab that offers it.
    bool nfrcFrameVisible() const { return chkNFRC && chkNFRCVisible; }
    // Apply with the picker's choice at that moment. An incomplete choice is refused with one
    // message naming the levels still to choose, and so are NFRC ratings not given or outside
    // what they can be (on Window Types and Skylights alike) and a pass while an item waits for
    // a required entry; either way nothing is written. Rated skylights need no choice, the
    // picker being disabled: each skylight keeps its own construction unless the choice is
    // complete, and its own curb and light shaft.
    void Apply(const shell::DrillDownChoice& choice);

private:
    // Skylights with the NFRC box checked: the picker is disabled.
    bool ratedSkylights() const;

    store::AppContext& m_ctx;
};

}  // namespace ombrelta::tools
