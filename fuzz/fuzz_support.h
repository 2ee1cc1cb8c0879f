// What every fuzz target shares: a property check that stops the run with the
// property's text, and the comparisons of sheet extents.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/angles.h"
#include "core/parse.h"
#include "core/records.h"
#include "core/scales.h"

namespace varnolix::fuzz {

// A broken property is a finding: print it and abort, which libFuzzer records
// with the input that broke it.
[[noreturn]] inline void Broken(const char* Property, const std::string& Detail = "") {
  std::fprintf(stderr, "property broken: %s %s\n", Property, Detail.c_str());
  std::abort();
}

#define VARNOLIX_REQUIRE(Condition, Detail) \
  do {                                      \
    if (!(Condition)) ::varnolix::fuzz::Broken(#Condition, Detail); \
  } while (0)

// A refused input gets a message.
inline void RequireMessage(const std::exception& E) {
  VARNOLIX_REQUIRE(E.what() && *E.what(), "a refusal without a message");
}

inline bool SameSeconds(const TDMS& A, const TDMS& B) {
  return std::fabs(DMSToSeconds(A) - DMSToSeconds(B)) <= 1e-6;
}

inline bool SameExtent(const TGeoRect& A, const TGeoRect& B) {
  return SameSeconds(A.MinLon, B.MinLon) && SameSeconds(A.MinLat, B.MinLat) && SameSeconds(A.MaxLon, B.MaxLon) &&
         SameSeconds(A.MaxLat, B.MaxLat);
}

inline TGeoRect ExtentOf(const TStandardMapUnion& S) { return {S.MinLon, S.MinLat, S.MaxLon, S.MaxLat}; }

inline std::string ExtentText(const TGeoRect& R) {
  return std::to_string(DMSToDegrees(R.MinLon)) + "," + std::to_string(DMSToDegrees(R.MinLat)) + "," +
         std::to_string(DMSToDegrees(R.MaxLon)) + "," + std::to_string(DMSToDegrees(R.MaxLat));
}

// The part of the earth where the grid walk names every sheet itself: rows A
// to V (0° to 88° north), columns 31 to 60 (0° to 180° east). West of 0° the
// command-line tool takes only whole 1:1,000,000 columns, which it snaps
// before the walk sees them.
inline bool InNamedArea(const TGeoRect& R) {
  return DMSToDegrees(R.MinLon) >= 0 && DMSToDegrees(R.MaxLon) <= 180 && DMSToDegrees(R.MinLat) >= 0 &&
         DMSToDegrees(R.MaxLat) <= 88;
}

// The scale index of a sheet by its size, or -1.
inline int ScaleBySize(const TGeoRect& R) {
  const double w = DMSToSeconds(R.MaxLon) - DMSToSeconds(R.MinLon);
  const double h = DMSToSeconds(R.MaxLat) - DMSToSeconds(R.MinLat);
  for (int i = 0; i < kScaleCount; ++i)
    if (std::fabs(w - kScales[i].CellLonSec) < 1e-6 && std::fabs(h - kScales[i].CellLatSec) < 1e-6) return i;
  return -1;
}

// The name of a sheet reads back, in its standard, as the same extent.
inline void RequireNameReadsBack(const TStandardMapUnion& S, bool NewStandard) {
  TNumberStandard k = TNumberStandard::None;
  try {
    k = NumberStandardOf(S.Name);
  } catch (const std::exception& e) {
    Broken("a generated name reads back", S.Name + ": " + e.what());
  }
  VARNOLIX_REQUIRE(k == (NewStandard ? TNumberStandard::New : TNumberStandard::Old), S.Name);
  const TGeoRect back = NewStandard ? ParseNewNumber(S.Name) : ParseOldNumber(S.Name);
  VARNOLIX_REQUIRE(SameExtent(back, ExtentOf(S)), S.Name + " " + ExtentText(back) + " vs " + ExtentText(ExtentOf(S)));
}

}  // namespace varnolix::fuzz
