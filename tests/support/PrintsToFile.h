#pragma once

#include <QPrinter>
#include <QString>

#include "reports/ReportPainter.h"

namespace ombrelta::testing {

// For its lifetime, every print the program makes goes to the PDF file `path`, the print
// dialog left out; after it, the print dialog again.
class PrintsToFile {
public:
    explicit PrintsToFile(const QString& path)
    {
        gui::SetPrinterChooser([path](QWidget*, QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
    }
    ~PrintsToFile() { gui::SetPrinterChooser({}); }
    PrintsToFile(const PrintsToFile&) = delete;
    PrintsToFile& operator=(const PrintsToFile&) = delete;
};

}  // namespace ombrelta::testing
