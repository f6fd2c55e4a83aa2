/*
 * Applies clearing, damage, cell effects and obstacle turns to the board record, adding an event
 * to the batch for each change. A matched group passes through clearGroup to clearMembers, which
 * strikes plain members with crashPiece; that can reach blastCandy, fireCell and fireCross, and a
 * cross strikes further pieces, so one clear may recurse across the board. Chains end because an
 * effect leaves its cell before it fires and a cleared candy is marked hidden. Since a piece can
 * vanish during such a chain, the code keeps ids and compares them again before it touches a cell.
 */
#include "board/PieceRules.h"

#include <algorithm>
#include <cmath>

#include "board/MatchRules.h"

namespace rules {
namespace {

using E = BoardEventType;

const char* const kComboSounds[10] = {
    "sounds/SFX/01_FirstComboMatch.mp3",   "sounds/SFX/02_SecondComboMatch.mp3",
    "sounds/SFX/03_ThirdComboMatch.mp3",   "sounds/SFX/04_FourthComboMatch.mp3",
    "sounds/SFX/05_FifthComboMatch.mp3",   "sounds/SFX/06_SixthComboMatch.mp3",
    "sounds/SFX/07_SeventhComboMatch.mp3", "sounds/SFX/08_EighthComboMatch.mp3",
    "sounds/SFX/09_NinthComboMatch.mp3",   "sounds/SFX/10_TenthComboMatch.mp3",
};

bool contains(const std::vector<InPos>& cells, InPos p) { return std::find(cells.begin(), cells.end(), p) != cells.end(); }

// The pieces of line iy (left to right) then of row ix (bottom up) not listed yet, by id, with
// the cell each stood in.
std::vector<std::pair<int, InPos>> crossTargets(const BoardModel& m, InPos p) {
    std::vector<std::pair<int, InPos>> targets;
    for (int ix = 0; ix < kBoardCols; ++ix) {
        const ModelPiece& piece = m.piece({ix, p.iy});
        if (piece.exists()) targets.push_back({piece.id, {ix, p.iy}});
    }
    for (int iy = 0; iy < kBoardRows; ++iy) {
        const ModelPiece& piece = m.piece({p.ix, iy});
        if (!piece.exists()) continue;
        // The piece at the crossing is met by both loops. On a full board of 9 by 9 this check
        // leaves 17 targets, not 18.
        const bool listed = std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.first == piece.id; });
        if (!listed) targets.push_back({piece.id, {p.ix, iy}});
    }
    return targets;
}

}  // namespace

// ---- Single pieces --------------------------------------------------------------------------------

void crashPiece(BoardModel& m, InPos cell, EventBatch& out) {
    const ModelPiece& p = m.piece(cell);
    switch (p.kind) {
        case KIND_CANDY:
        case KIND_PAPER_CANDY:
            // Ice takes the whole hit: the candy stays, and its cell's effect does not fire
            // because blastCandy is not reached.
            if (p.frozen) breakIce(m, cell, out);
            else blastCandy(m, cell, true, out);
            break;
        case KIND_STONE: hitStone(m, cell, out); break;
        case KIND_GHOST: hitGhost(m, cell, out); break;
        default: break;
    }
}

void crashPieceQuick(BoardModel& m, InPos cell, EventBatch& out) {
    const ModelPiece& p = m.piece(cell);
    if (!p.isCandy()) return;
    if (p.frozen) breakIce(m, cell, out);
    else blastCandy(m, cell, false, out);
}

void blastCandy(BoardModel& m, InPos cell, bool burst, EventBatch& out) {
    ModelPiece& p = m.at(cell).piece;
    if (!p.isCandy() || p.hidden) return;
    // The id is copied because p refers to the cell itself, whose content may be different once
    // the effect has fired.
    const int id = p.id;
    // Hidden has to be set before fireCell. A cross in this very cell lists this candy among its
    // targets and skips it only because it is hidden; a second blast stops at the check above for
    // the same reason.
    p.hidden = true;
    out.add(E::PieceHidden, cell, id);
    fireCell(m, cell, out);
    // The candy is still in its cell (nothing moves while effects fire).
    if (m.piece(cell).id != id) return;
    if (burst) {
        // The record keeps the hidden candy in its cell here, so the cell is not empty yet. Only
        // the branch without a burst empties it at once.
        out.add(E::PieceVanishing, cell, id);
    } else {
        m.at(cell).piece = ModelPiece{};
        out.add(E::PieceRemoved, cell, id);
    }
}

void affectPiece(BoardModel& m, InPos target, const ModelPiece* by, EventBatch& out) {
    const ModelPiece& p = m.piece(target);
    switch (p.kind) {
        case KIND_STONE: hitStone(m, target, out); break;
        case KIND_GHOST: hitGhost(m, target, out); break;
        case KIND_GEM:
            // Only a null `by` means red. A `by` that is some other piece than a candy leaves the
            // gem unchanged.
            if (!by) turnGem(m, target, COLOR_RED, out);
            else if (by->isCandy()) turnGem(m, target, by->color, out);
            break;
        default: break;
    }
}

void breakIce(BoardModel& m, InPos cell, EventBatch& out) {
    ModelPiece& p = m.at(cell).piece;
    if (!p.isCandy() || !p.frozen) return;
    p.frozen = false;
    out.add(E::IceBroken, cell, p.id);
}

void freezeCandy(BoardModel& m, InPos cell, EventBatch& out) {
    ModelPiece& p = m.at(cell).piece;
    if (!p.isCandy() || p.frozen) return;
    p.frozen = true;
    out.add(E::IceAdded, cell, p.id);
}

void hitStone(BoardModel& m, InPos cell, EventBatch& out) {
    ModelPiece& p = m.at(cell).piece;
    if (p.kind != KIND_STONE || p.hits <= 0) return;
    // The id and the hits left are copied first, because emptying the cell overwrites the piece p
    // refers to. A stone with 2 hits reports 1 left, then 0 left with its cell already empty.
    const int id = p.id;
    --p.hits;
    const int left = p.hits;
    if (left <= 0) m.at(cell).piece = ModelPiece{};
    out.add(E::StoneHit, cell, id, left);
}

void hitGhost(BoardModel& m, InPos cell, EventBatch& out) {
    ModelPiece& p = m.at(cell).piece;
    if (p.kind != KIND_GHOST || p.blood <= 0) return;
    // The lock costs the ghost its next turn in ghostTurn. A ghost with blood 2 that is hit once
    // drops to 1 and faints; its next turn clears the lock, the one after restores blood 2, and
    // only the third can eat.
    p.locked = true;
    if (p.blood < 2) {
        // The dying ghost stays in its cell with blood 0, which makes later hits and its own turn
        // return early.
        p.blood = 0;
        out.add(E::GhostDying, cell, p.id);
        return;
    }
    --p.blood;
    p.fainted = true;
    out.add(E::GhostFainted, cell, p.id, p.blood);
}

void turnGem(BoardModel& m, InPos cell, int color, EventBatch& out) {
    const ModelPiece& gem = m.piece(cell);
    if (gem.kind != KIND_GEM) return;
    // Taken before place() puts another piece in the cell, so that the event can name both the old
    // and the new piece.
    const int oldId = gem.id;
    const int newId = m.place(cell, ModelPiece::candy(color));
    out.replaced(cell, oldId, newId, ReplaceReason::GemTurned, KIND_CANDY, color);
}

void raiseNumber(BoardModel& m, InPos cell, EventBatch& out) {
    ModelPiece& p = m.at(cell).piece;
    if (!p.isCandy() || p.frozen) return;
    // At 9 the number stays, but the event still goes out. Its last value is 1 for a raise and 0
    // for a reset.
    if (p.number < 9) ++p.number;
    out.add(E::NumberChanged, cell, p.id, p.number, 1);
}

void resetNumber(BoardModel& m, InPos cell, EventBatch& out) {
    ModelPiece& p = m.at(cell).piece;
    if (!p.isCandy()) return;
    if (p.number == 1) return;
    p.number = 1;
    out.add(E::NumberChanged, cell, p.id, 1, 0);
}

// ---- Cell effects ---------------------------------------------------------------------------------

bool fireCell(BoardModel& m, InPos cell, EventBatch& out) {
    ModelCell& c = m.at(cell);
    if (!cell.isOnGrid() || !c.levelCell) return false;
    const int type = c.effect;
    if (type == EFFECT_NONE) return false;
    // The effect leaves the cell before it fires, so that a chain coming back here finds none.
    c.effect = EFFECT_NONE;
    out.add(E::EffectRemoved, cell, -1, type);
    switch (type) {
        case EFFECT_PLUS:
            // The effect is already off the cell at this point, so a plus or a rainbow without a
            // candy is used up without firing. This is why blastCandy leaves its hidden candy in
            // place until fireCell returns.
            if (!c.piece.isCandy()) return false;
            out.add(E::PlusFired, cell, c.piece.id);
            return true;
        case EFFECT_RAINBOW:
            if (!c.piece.isCandy()) return false;
            out.add(E::RainbowFired, cell, c.piece.id, c.piece.color, c.piece.kind);
            return true;
        case EFFECT_CROSS:
            fireCross(m, cell, out);
            return true;
        default: return false;
    }
}

void fireCross(BoardModel& m, InPos cell, EventBatch& out) {
    out.add(E::CrossFired, cell, -1);
    const auto targets = crossTargets(m, cell);
    const ModelPiece& centre = m.piece(cell);
    // Read before the loop, since the centre candy may itself be a target and be cleared before a
    // gem's turn comes.
    const int gemColor = centre.isCandy() ? centre.color : COLOR_RED;
    for (const auto& [id, at] : targets) {
        const ModelPiece& p = m.piece(at);
        // Gone already (cleared by an earlier target's effect) or cleared and still bursting.
        if (p.id != id || !p.exists() || p.hidden) continue;
        if (p.kind == KIND_CANDY && !p.frozen) {
            // Reported before the crash, because the crash can fire this candy's cell and add the
            // events of a whole chain to the batch.
            out.add(E::ReportBlast, at, id);
            crashPieceQuick(m, at, out);
        } else if (p.kind == KIND_GEM) {
            turnGem(m, at, gemColor, out);
        } else {
            crashPiece(m, at, out);
        }
    }
}

std::vector<int> rainbowTargets(const BoardModel& m, int color, int kind) {
    std::vector<int> out;
    for (const InPos& p : m.cellsInBoardOrder()) {
        const ModelPiece& c = m.piece(p);
        // Unlike a plus, a rainbow also takes frozen candies. Comparing the kind keeps plain and
        // paper candies of one colour apart.
        if (c.isCandy() && !c.hidden && c.color == color && c.kind == kind) out.push_back(c.id);
    }
    return out;
}

std::vector<int> plusTargets(const BoardModel& m, int color) {
    std::vector<int> out;
    for (const InPos& p : m.cellsInBoardOrder()) {
        const ModelPiece& c = m.piece(p);
        // Frozen candies are left out because raiseNumber would ignore them.
        if (c.kind == KIND_CANDY && c.color == color && !c.frozen) out.push_back(c.id);
    }
    return out;
}

// ---- Clearing a matched group ---------------------------------------------------------------------

void resetNumbersExcept(BoardModel& m, const std::vector<InPos>& group, EventBatch& out) {
    for (int i = 0; i < kBoardCols * kBoardRows; ++i) {
        const InPos p{i % kBoardCols, i / kBoardCols};
        if (m.piece(p).isCandy() && m.piece(p).number != 1 && !contains(group, p)) resetNumber(m, p, out);
    }
}

std::vector<int> damageNeighbours(BoardModel& m, const std::vector<InPos>& group, EventBatch& out) {
    std::vector<int> groupIds;
    for (const InPos& p : group) groupIds.push_back(m.piece(p).id);
    std::vector<int> damaged;
    for (const InPos& member : group) {
        const ModelPiece by = m.piece(member);
        // A frozen member only loses its ice in the match, so it does no damage around it. This
        // relies on the ice still being there, hence on running before clearMembers.
        if (by.frozen) continue;
        for (int dir : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
            const InPos q = neighbourOf(member, dir);
            if (!q.isOnGrid()) continue;
            const ModelPiece& piece = m.piece(q);
            if (!piece.exists() || piece.kind == 4) continue;
            if (std::find(groupIds.begin(), groupIds.end(), piece.id) != groupIds.end()) continue;
            // The id is noted before the hit, which may remove a stone or give a turned gem a new
            // id. A piece that touches two members is handled once for each: a stone in the inner
            // corner of an angle takes two hits and is listed twice, unless the first hit removes
            // it.
            damaged.push_back(piece.id);
            affectPiece(m, q, &by, out);
        }
    }
    return damaged;
}

void hitRopesInside(BoardModel& m, const std::vector<InPos>& group, EventBatch& out) {
    bool any = false;
    for (const InPos& p : group)
        if (m.ropeOf(p, true) > 0 || m.ropeOf(p, false) > 0) any = true;
    if (!any) return;
    // Going over the board instead of the group makes the order of the rope events independent of
    // the order of the members.
    for (int i = 0; i < kBoardCols * kBoardRows; ++i) {
        const InPos p{i % kBoardCols, i / kBoardCols};
        if (!contains(group, p)) continue;
        for (bool horizontal : {false, true}) {
            if (m.ropeOf(p, horizontal) <= 0) continue;
            // A rope is stored with the cell above it or to its right, so the cell on its other
            // side is the one below or to the left. For a group at columns 2, 3 and 4 of a line,
            // the left ropes of 3 and 4 are hit, but that of 2 is not, as column 1 is outside the
            // group. At the board's edge the other cell is off the grid and never in a valid
            // group.
            const InPos other = horizontal ? InPos{p.ix, p.iy - 1} : InPos{p.ix - 1, p.iy};
            if (!contains(group, other)) continue;
            int& strength = horizontal ? m.at(p).ropeBottom : m.at(p).ropeLeft;
            --strength;
            out.add(E::RopeHit, p, -1, horizontal ? 1 : 0, strength);
        }
    }
}

float clearMembers(BoardModel& m, const std::vector<InPos>& group, const ClearContext& ctx, EventBatch& out) {
    const _CRASH_TYPE type = classifyGroup(m, group);
    const float fallDelay = (type == CRASH_FOUR_LINE || type == CRASH_FOUR_ROW) ? 0.3f : type == CRASH_FIVE ? 0.5f : 0.0f;
    // The double modulo keeps the index within 0 to 9 for any combo: 0 plays the first sound, 12
    // the third, and -1 would give 9, the tenth.
    out.sound(kComboSounds[((ctx.combo % 10) + 10) % 10]);
    std::optional<InPos> moved;
    std::vector<int> ids;
    for (const InPos& p : group) {
        ids.push_back(m.piece(p).id);
        // Stays empty when the moved candy is not in this group; keyMemberIndex is then told of no
        // moved cell.
        if (ctx.movedId && m.piece(p).id == *ctx.movedId) moved = p;
    }
    const int key = keyMemberIndex(type, group, moved);
    // Without a key member the cell is off the grid, and the isOnGrid() check below keeps an
    // effect from being set.
    const InPos keyCell = key >= 0 ? group[key] : InPos{-1, -1};
    if (type == CRASH_THREE) out.sound("sounds/SFX/match3.mp3");

    std::vector<ModelPiece> members;  // as they were when the group was found
    for (const InPos& p : group) members.push_back(m.piece(p));
    for (size_t k = 0; k < group.size(); ++k) {
        const InPos cell = group[k];
        const int id = ids[k];
        const bool isKey = static_cast<int>(k) == key;
        // An effect fired for an earlier member may have removed this one or put another piece in
        // its cell, so both existence and id are checked.
        const bool present = m.piece(cell).exists() && m.piece(cell).id == id;
        if (members[k].kind == KIND_PAPER_CANDY) {
            const ModelPiece member = m.piece(cell);
            // A frozen paper candy only loses its ice and stays where it is, even when it is the
            // key member.
            if (present && member.frozen) {
                breakIce(m, cell, out);
            } else if (!isKey) {
                // Its cell's effect fires while it still stands there (a plus or a rainbow needs
                // a candy in the cell), hidden so that a cross from this cell passes it by; then
                // it flies into the key candy and is gone, its cell free at once.
                if (present) {
                    m.at(cell).piece.hidden = true;
                    fireCell(m, cell, out);
                    // The effect just fired may have changed the cell, so it is emptied only if
                    // this candy is still in it.
                    if (m.piece(cell).id == id) m.at(cell).piece = ModelPiece{};
                }
                BoardEvent e;
                e.type = E::PaperFlies;
                e.cell = cell;
                e.id = id;
                e.to = keyCell;
                out.events.push_back(e);
            } else {
                out.sound("sounds/SFX/gem_to_candy.mp3");
                // The colour comes from the copy taken before the loop, as the cell may have
                // changed since. This branch does not fire the cell's effect.
                const int newId = m.place(cell, ModelPiece::candy(members[k].color));
                out.replaced(cell, id, newId, ReplaceReason::PaperKey, KIND_CANDY, members[k].color);
            }
        } else if (present) {
            crashPiece(m, cell, out);
        }
        // The new effect is set only after the key member has been dealt with. Set earlier, it
        // would be fired at once by the blastCandy call that clears the key candy.
        if (ctx.effects && isKey && keyCell.isOnGrid() && m.at(keyCell).levelCell) {
            int effect = EFFECT_NONE;
            const char* sound = nullptr;
            if (type == CRASH_FIVE) effect = EFFECT_RAINBOW, sound = "sounds/SFX/match5row.mp3";
            else if (type == CRASH_FOUR_LINE || type == CRASH_FOUR_ROW) effect = EFFECT_PLUS, sound = "sounds/SFX/match4.mp3";
            else if (type == CRASH_ANGLE) effect = EFFECT_CROSS, sound = "sounds/SFX/match5.mp3";
            if (effect != EFFECT_NONE) {
                out.sound(sound);
                ModelCell& c = m.at(keyCell);
                // An old effect can still be here, for instance when the key candy was frozen and
                // only lost its ice. If it is the same effect, EffectSet is skipped but the report
                // below still goes out.
                if (c.effect != effect) {
                    c.effect = effect;
                    if (effect == EFFECT_PLUS) c.effectShape = type == CRASH_FOUR_ROW ? CRASH_FOUR_ROW : CRASH_FOUR_LINE;
                    out.add(E::EffectSet, keyCell, -1, effect, c.effectShape);
                }
                out.add(E::ReportMatchBoxEffect, keyCell, -1, effect);
            }
        }
    }
    return fallDelay;
}

float clearGroup(BoardModel& m, const std::vector<InPos>& group, const ClearContext& ctx, EventBatch& out) {
    // The order matters: damageNeighbours and the list of ids read the members from their cells,
    // so clearMembers, which empties or replaces them, has to come last.
    if (ctx.resetNumbers) resetNumbersExcept(m, group, out);
    if (ctx.damageNeighbours) {
        std::vector<int> ids;
        for (const InPos& p : group) ids.push_back(m.piece(p).id);
        const std::vector<int> damaged = damageNeighbours(m, group, out);
        out.report(E::ReportAffected, damaged);
        out.report(E::ReportCandysCrash, ids);
    }
    hitRopesInside(m, group, out);
    return clearMembers(m, group, ctx, out);
}

// ---- Obstacles' turns -------------------------------------------------------------------------------

float ghostTurn(BoardModel& m, InPos ghostCell, std::vector<int>& food, EventBatch& out, int* eatenId, InPos* eatenCell) {
    ModelPiece& ghost = m.at(ghostCell).piece;
    if (ghost.kind != KIND_GHOST || ghost.blood <= 0) return -1;
    if (ghost.locked) {
        // The lock is checked before the faint, so a ghost that was just hit needs one turn to
        // rest and another to revive.
        ghost.locked = false;
        out.add(E::GhostRested, ghostCell, ghost.id);
        return -1;
    }
    if (ghost.fainted) {
        ghost.blood = 2;
        ghost.fainted = false;
        out.add(E::GhostRevived, ghostCell, ghost.id);
        return -1;
    }
    for (auto it = food.begin(); it != food.end(); ++it) {
        const InPos at = m.find(*it);
        // An id whose candy has left the board is skipped but stays in the list.
        if (!at.isOnGrid()) continue;
        if (m.piece(at).color != ghost.color) continue;
        // Copied because erase() invalidates the iterator. Taking the id off the list keeps a
        // later call with the same list from choosing this candy again.
        const int candyId = *it;
        food.erase(it);
        if (eatenId) *eatenId = candyId;
        if (eatenCell) *eatenCell = at;
        return ghostEat(m, ghostCell, at, out);
    }
    return -1;
}

float ghostEat(BoardModel& m, InPos ghostCell, InPos candyCell, EventBatch& out) {
    // Both pieces are copied, since the two cells are overwritten below while the event still
    // needs their ids.
    const ModelPiece ghost = m.piece(ghostCell);
    const ModelPiece candy = m.piece(candyCell);
    if (ghost.kind != KIND_GHOST || ghost.fainted || ghost.blood <= 0 || !candy.exists() || ghostCell == candyCell) return -1;
    // The ghost owns the candy's cell from now on; the candy is no board piece any more.
    m.at(ghostCell).piece = ModelPiece{};
    m.at(candyCell).piece = ghost;
    BoardEvent e;
    e.type = E::GhostAte;
    e.cell = ghostCell;
    e.id = ghost.id;
    e.to = candyCell;
    e.a = candy.id;
    out.events.push_back(e);
    const float dx = static_cast<float>(candyCell.ix - ghostCell.ix), dy = static_cast<float>(candyCell.iy - ghostCell.iy);
    // From (1,1) to (4,5) the distance is 5 cells, which gives 0.5 s.
    return 0.1f * std::sqrt(dx * dx + dy * dy);
}

bool isCollectPiece(const _T_CANDY_MAPS& level, const ModelPiece& piece) {
    if (!piece.exists()) return false;
    if (piece.kind == KIND_CANDY) {
        for (int k = 0; k < kDestCandySlots; ++k)
            if (level.dest_candys[k].num != 0 && level.dest_candys[k].color == piece.color) return true;
        return false;
    }
    // Every kind other than a plain candy ends up here, paper candies included.
    return level.dest_blanks[0].num != 0;
}

// ---- Bonus time and tools -------------------------------------------------------------------------------

std::vector<InPos> bonusCells(const BoardModel& m, float& wait) {
    const struct {
        int type;
        float wait;
    } passes[3] = {{EFFECT_PLUS, 0.2f}, {EFFECT_CROSS, 0.2f}, {EFFECT_RAINBOW, 0.8f}};
    // Only one pass is served per call. With plus and rainbow cells both holding candies, the plus
    // cells come back with 0.2; the rainbow cells have to wait for a call that finds no plus or
    // cross cell. When no pass finds anything, `wait` keeps the caller's value.
    for (const auto& pass : passes) {
        std::vector<InPos> found;
        for (int i = 0; i < kBoardCols * kBoardRows; ++i) {
            const ModelCell& c = m.cells[i];
            if (c.levelCell && c.effect == pass.type && c.piece.isCandy()) found.push_back({i % kBoardCols, i / kBoardCols});
        }
        if (!found.empty()) {
            wait = pass.wait;
            return found;
        }
    }
    return {};
}

bool bonusEligible(const BoardModel& m, InPos cell) {
    const ModelCell& c = m.at(cell);
    return m.enabled(cell) && c.effect == EFFECT_NONE && c.piece.canTouch();
}

}  // namespace rules
