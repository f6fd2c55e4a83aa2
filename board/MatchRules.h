// MatchRules: finding runs of equal candies, forming the group a check clears, and telling the
// group's shape.
//
// Two candies are equal when both are candies (kind 1 or 2) of the same colour and kind: a paper
// candy never matches a plain candy of its colour. A check finds at most one group: the first
// run of three or more in the lines (bottom up), joined by the equal candies of the first run in
// the rows (left to right); the two runs need not touch.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "board/BoardModel.h"

namespace rules {

// ---- Equality and runs ------------------------------------------------------------------------

// Both are candies or paper candies of the same colour and kind.
bool candiesEqual(const ModelPiece& a, const ModelPiece& b);

// The first run of three or more equal candies in nine slots, grown until it ends; slot indices
// in order. Empty when there is none. A slot without a candy ends a run.
std::vector<int> findRunInSlots(const std::array<ModelPiece, 9>& slots);

// The slots of line iy, left to right, candies only.
std::array<ModelPiece, 9> lineSlots(const BoardModel& m, int iy);

// ---- Groups -----------------------------------------------------------------------------------

// The group the next check clears: the first line run, then the members of the first row run
// that are not in it yet and (when a line run was found) equal to it. May be empty.
std::vector<InPos> findCrashGroup(const BoardModel& m);

// The shape of a group (CRASH_NONE when it has fewer than three members or they are not all
// equal).
_CRASH_TYPE classifyGroup(const BoardModel& m, const std::vector<InPos>& group);

// Index of the first member that shares its ix or its iy with every other member; -1 if none.
int intersectionIndex(const std::vector<InPos>& group);

// Index of the key member, where a cleared group leaves its effect: for three, five in a line
// and four, the moved candy's cell when it is a member, else the member at size / 2; for an
// angle, the intersection, else the first member.
int keyMemberIndex(_CRASH_TYPE type, const std::vector<InPos>& group, std::optional<InPos> moved);

// Whether the candy in `p` is part of a run of three through its own cell.
bool couldCrashAround(const BoardModel& m, InPos p);

}  // namespace rules
