#pragma once

#include <optional>

#include <functional>

#include <QString>

#include "editors/EditorFrame.h"
#include "editors/openings/OpeningPresets.h"

namespace ombrelta::editors::openings {

// What the window, door and skylight editors share beyond the frame: the colour of the
// current item loads, the size naming and the recalculation of the item shown.
class OpeningEditor : public EditorFrame {
public:
    OpeningEditor(store::AppContext& ctx, const QString& windowName);

    // CheckValid's answer goes to the main window's current item loads (light red when false).
    std::function<void(bool)> showValid;
    // Empties the main window's current item loads (an incomplete selection).
    std::function<void()> clearLoads;
    // The last answer of CheckValid.
    bool loadsValid() const { return m_valid; }

    // The size presets of the editor's size boxes.
    OpeningPresets& sizePresets() { return m_sizePresets; }
    const OpeningPresets& sizePresets() const { return m_sizePresets; }

    // A length stored in feet as the size boxes show it in the job's unit.
    QString lengthText(const QVariant& feet) const;
    // A size box's text in feet for the row.
    double feetOf(const QString& text) const;

protected:
    void setValid(bool valid);
    // Complete while both sizes are above 0 and a construction is chosen.
    bool checkSized(const QString& width, const QString& height, const QString& typeKey);
    void emptyLoads()
    {
        if (clearLoads)
            clearLoads();
    }
    // PopWindowSize / PopDoorSize: the name carries the size while the option is on.
    void popSize(const QString& width, const QString& height);
    // The size a saved item is opened with: its box texts and the feet its row holds. The boxes
    // show inches whole, and a name may carry a size typed finer, or none: while the boxes show
    // the size as opened, a save writes back the feet stored and leaves the name as it is, so
    // that opening an item changes nothing of it. A new item remembers none.
    void rememberOpenedSize(const QSqlRecord& row, bool saved, const QString& width, const QString& height);
    // The size naming of a save: only once a size differs from the one the item was opened with.
    void popChangedSize(const QString& width, const QString& height);
    // The feet a save writes for the width and the height box.
    double widthFeet(const QString& text) const;
    double heightFeet(const QString& text) const;
    // CalcElementLoad of the item shown, then the kind's result boxes from the row.
    void recalc();
    // The kind's result boxes after a calculation, from the item's row.
    virtual void showResults() {}
    // The openings of a wall add up to no more than its gross area, none wider or higher than
    // the wall, the skylights of a ceiling to no more than its area (OpeningsFitRefusal): true
    // (told, counted) when the item at this size in feet would take them past it. A parent
    // without a size yet takes any.
    bool refusedOversize(double widthFeet, double heightFeet);
    // A changed input: unless the job is loading, SaveNode while the editor is not being
    // filled, and CalcElementLoad of the item.
    void saveAndRecalc();

    OpeningPresets m_sizePresets;

private:
    struct OpenedSize {
        QString width, height;
        QVariant widthFeet, heightFeet;
    };
    bool m_valid = false;
    std::optional<OpenedSize> m_opened;
};

}  // namespace ombrelta::editors::openings
