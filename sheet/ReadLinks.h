// Links a damaged stream may give on one side only: a wire listing a point
// that does not list it, a point listing a pin that names another point, a
// net listing a point of another net, a point naming a sheet other than the
// one that lists it, a logical pin or symbol variant listing a user that
// names another, or naming an owner that does not hold it. Every
// such link is one of two sides that the objects keep in step; one side
// alone makes whichever ends first leave a dangling pointer in the other.
#pragma once

#include <cstddef>

class CArchive;

// Takes out, among the objects the archive's load created and that still
// exist, every link whose other side is missing, telling no one (nothing is
// deleted). A point or shared object left with no users is handed back to
// the archive, which then holds it like any object no owner adopted. Call
// it before anything read is freed: after a failed load, and when a load
// ends well. The number of links taken out; `sheetsMade`, when given, is
// told how many sheets the load made that still exist.
int MendReadLinks(CArchive& ar, size_t* sheetsMade = nullptr);
