#pragma once
// The eight formula tables: size, ruled lines and the text of every cell,
// the cells in the notation of Notation.h.

#include <array>

namespace kv::pictures {

struct PictureTable {
    int number;  // pictureN.jpg
    int width;
    int height;
    std::array<int, 4> lineX;  // vertical lines; the first and last are the frame
    std::array<int, 4> lineY;  // horizontal lines; lineY[1] closes the header row
    const char* chokedFormula;
    const char* chokedCriterion;
    const char* normalFormula;  // empty where one cell spans both body rows
    const char* normalCriterion;
};

inline constexpr std::array<const char*, 3> kHeader{"流动状态", "计算公式", "判别条件"};
inline constexpr const char* kChokedLabel = "阻塞流动";
inline constexpr const char* kNormalLabel = "一般流动";

// Picture 1 spans its formula and its criterion across both body rows, and
// its middle line divides the first column only.
inline constexpr std::array<PictureTable, 8> kTables{{
    {1, 426, 88, {7, 128, 270, 411}, {5, 31, 57, 83}, "kv = Q √{r over ΔP}", "无", "", ""},
    {2, 450, 143, {25, 146, 288, 429}, {4, 30, 88, 138}, "kv = Q √{r over ΔPc}", "ΔP ≥ ΔPc", "kv = Q √{r over ΔP}",
        "ΔP < ΔPc"},
    {3, 434, 174, {16, 117, 292, 420}, {5, 31, 103, 170}, "kv = {QN over 330} {√{rN(273 + t)} over P1}",
        "{ΔP over P1} ≥ 0.5", "kv = {QN over 380} √{rN(273 + t) over ΔP(P1 + P2)}", "{ΔP over P1} < 0.5"},
    {4, 430, 167, {9, 80, 293, 413}, {5, 31, 100, 162}, "kv = {Qn over 330} {√{rn(273 + t)} over P1 FL (y − 0.148 y³)}",
        "{ΔP over P1} ≥ 0.5 FL²", "kv = {QN over 380} √{rN(273 + t) over ΔP(P1 + P2)}", "{ΔP over P1} < 0.5 FL²"},
    {5, 423, 158, {11, 112, 287, 415}, {7, 33, 86, 154}, "kv = {Gs over 13.8 P1}", "{ΔP over P1} ≥ 0.5",
        "kv = {Gs over 16} {1 over √{ΔP(P1 + P2)}}", "{ΔP over P1} < 0.5"},
    {6, 419, 152, {9, 98, 285, 413}, {4, 30, 89, 147}, "kv = {Gs over 13.8 P1} {1 over FL (y − 0.148 y³)}",
        "{ΔP over P1} ≥ 0.5 FL²", "kv = {Gs over 16} {1 over √{ΔP(P1 + P2)}}", "{ΔP over P1} < 0.5 FL²"},
    {7, 420, 156, {6, 89, 295, 410}, {4, 30, 93, 151}, "kv = {Gs × (1 + 0.0013 × tsh) over 13.8 × P1}",
        "{ΔP over P1} ≥ 0.5", "kv = {Gs over 16} {1 + 0.0013 tsh over √{ΔP(P1 + P2)}}", "{ΔP over P1} < 0.5"},
    {8, 422, 154, {7, 96, 283, 411}, {7, 33, 92, 150}, "kv = {Gs over 13.8} {1 + 0.0013 tsh over P1 FL (y − 0.148 y³)}",
        "{ΔP over P1} ≥ 0.5 FL²", "kv = {Gs over 16} {1 + 0.0013 tsh over √{ΔP(P1 + P2)}}", "{ΔP over P1} < 0.5 FL²"},
}};

}  // namespace kv::pictures
