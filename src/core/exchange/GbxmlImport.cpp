#include "exchange/GbxmlImport.h"

namespace ombrelta::exchange {

QString ImportSummary::Text() const {
    return {};
}

ImportOutcome ImportGbxml(store::AppContext&, const QString& path) {
    ImportOutcome out;
    out.message = QStringLiteral("%1: the import is not ready yet.").arg(path);
    return out;
}

long long ReadGbxmlModel(const QString&) {
    return -1;
}

}  // namespace ombrelta::exchange
