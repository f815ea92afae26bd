#pragma once

#include <QByteArray>
#include <QList>

class QIODevice;

namespace ombrelta::gui {

// Joins PDF files, each a run of a document's pages in order, into one document with every
// page of the first, then every page of the second, and so on: each part's objects renumbered
// after those of the parts before it, its page tree hung under one root, the document's
// information (title, creator, date) taken from the first part. The parts' fonts stay their
// own, each named apart.
//
// Made for the files QPdfWriter writes (a cross-reference table, a catalog holding only its
// pages): a part that is not such a file, or holds what a join could not keep (encryption,
// outlines, names), makes it false, with whatever was written to `out` left to the caller.
bool JoinPdfParts(const QList<QByteArray>& parts, QIODevice& out);

}  // namespace ombrelta::gui
