#pragma once

#include "store/AppContext.h"
#include "support/ScriptedUi.h"
#include "support/TestDataFolder.h"

namespace ombrelta::testing {

// A context over a fresh copy of the delivered databases, answering through a script.
struct OpenedDataFolder {
    TestDataFolder folder;
    ScriptedUi ui;
    store::AppContext ctx{&ui};

    // Installs the files and opens the nine databases; false on failure.
    bool open()
    {
        folder.install();
        return folder.open(ctx);
    }
};

}  // namespace ombrelta::testing
