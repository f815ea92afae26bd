#pragma once

#include <functional>

#include <QPrinter>
#include <QString>

#include "reports/ReportPainter.h"

namespace ombrelta::testing {

// For its lifetime, every print the program makes goes to the PDF file `path`, the print
// dialog left out; after it, the print dialog again. `choose`, when given, sets the printer as
// the user's choices in the dialog would (a range of pages, copies, collation); `offered`, when
// given, receives what the dialog would have offered.
class PrintsToFile {
public:
    explicit PrintsToFile(const QString& path, std::function<void(QPrinter&)> choose = {},
                          gui::PrintOffer* offered = nullptr)
    {
        gui::SetOfferedPrinterChooser([path, choose, offered](QWidget*, QPrinter& printer, const gui::PrintOffer& offer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            if (choose)
                choose(printer);
            if (offered)
                *offered = offer;
            return true;
        });
    }
    ~PrintsToFile() { gui::SetOfferedPrinterChooser({}); }
    PrintsToFile(const PrintsToFile&) = delete;
    PrintsToFile& operator=(const PrintsToFile&) = delete;
};

}  // namespace ombrelta::testing
