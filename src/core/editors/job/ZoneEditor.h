#pragma once

#include <QString>

#include "editors/EditorFrame.h"

namespace ombrelta::editors::job {

// frmZone: a zone's only input is its name, so the zone editor is the frame alone and a help
// box, with the zone's loads in the current item boxes. Its row is written only when the shell
// saves the editor in front.
class ZoneEditor : public EditorFrame {
public:
    explicit ZoneEditor(store::AppContext& ctx) : EditorFrame(ctx, QStringLiteral("frmZone")) {}

    // The help file in the data folder: rtf/zoneinfo1.rtf, an HTML page of ours despite its name.
    QString helpPath() const;
    // Its text; empty when the file cannot be read.
    QString helpText() const;

protected:
    // The current item boxes show the zone's loads as the reports would count them now; none
    // while an item of its system cannot be computed.
    void afterLoad(const QSqlRecord& row, bool saved) override;
};

}  // namespace ombrelta::editors::job
