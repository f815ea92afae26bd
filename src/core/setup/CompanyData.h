#pragma once

#include "store/AppContext.h"

namespace ombrelta::setup {

// The company row into boxes; false, with the boxes untouched, when the table is empty. A
// Null column reads as an empty box.
bool ReadCompany(const store::AppContext& ctx, store::CompanyBoxes& boxes);

// The setup editor's load: the context's company boxes and CompanyName from the row.
void LoadCompany(store::AppContext& ctx);

// Whether the context's company boxes differ from the stored row (an empty table reads as
// empty boxes): what Apply has not written yet.
bool CompanyUnsaved(const store::AppContext& ctx);

// The context's company boxes into the row (added when the table is empty) and CompanyName
// set, without a question or a message; false when the write failed (logged).
bool WriteCompany(store::AppContext& ctx);

// Apply: after "Are you sure you want to update the company data?", writes the context's
// company boxes into the row (added when the table is empty), sets CompanyName and tells
// "Updated company data.". False when the user said No or the write failed.
bool ApplyCompany(store::AppContext& ctx);

// Cancel: after "Are you sure you want to revert to the saved company data?", puts the row
// back into the context's company boxes; an empty table leaves them. CompanyName stays.
bool CancelCompany(store::AppContext& ctx);

}  // namespace ombrelta::setup
