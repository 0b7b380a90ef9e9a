#pragma once
// The one drawing style of every picture: a dark ink for outlines and lines, flat fills, round
// caps and joins. Widths are picture pixels, which are UI reference pixels of the level.
#include <string>

namespace levelgen {

inline constexpr const char* kInk = "#2f2a3d";
inline constexpr const char* kWhite = "#ffffff";
inline constexpr double kOutline = 7;  // outlines of filled shapes
inline constexpr double kLine = 8;     // lines that are part of the drawing
inline constexpr double kThin = 5;     // small details (stitches, seams)
inline constexpr double kStroke = 12;  // the missing part, drawn like the player's line

// "#rrggbb" blended towards another colour by t (0: a, 1: b).
std::string Mix(const std::string& a, const std::string& b, double t);
inline std::string Lighter(const std::string& c, double t = 0.35) { return Mix(c, kWhite, t); }
inline std::string Darker(const std::string& c, double t = 0.25) { return Mix(c, kInk, t); }

}  // namespace levelgen
