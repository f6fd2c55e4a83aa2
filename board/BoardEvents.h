// BoardEvents: what happened on the board, as the rules tell it.
//
// A rule (PieceRules, ...) changes the board's record and writes down, in order, what it did:
// a candy cleared, a stone hit, an effect fired, a report the session must hear. The board then
// plays the events in that order (EffectPlayer): the session hears its handler calls, the sounds
// play, and the piece nodes show the change. Events name pieces by their id and carry the values
// the pieces had or got at that moment, so that a node shows at each event what the record said
// then, even though the record has already moved on.
//
// Example:
//     EventBatch out;
//     rules::crashPiece(model, cell, ctx, out);   // a bomb, a rainbow, bonus time
//     for (const BoardEvent& e : out.events) ...  // PieceHidden, EffectRemoved, CrossFired, ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardTypes.h"

// ---- Types ----------------------------------------------------------------------------------

enum class BoardEventType : uint8_t {
    // Reports to the session, in the handler's order.
    ReportBlast,           // id: destroyed by an effect, a tool or its last hit
    ReportBreak,           // id: damaged, stays
    ReportAffected,        // ids: the neighbours a cleared group damaged
    ReportCandysCrash,     // ids: a cleared group
    ReportMatchBoxEffect,  // a: the effect a match created (1 cross, 2 plus, 3 rainbow)
    Sound,                 // sound: a sound effect

    // Candies.
    PieceHidden,     // id in cell: a cleared candy disappears; its cell's effect fires next
    PieceVanishing,  // id in cell: its burst plays; it leaves its cell when the burst ends
    PieceRemoved,    // id in cell: it leaves its cell now
    IceBroken,       // id in cell: its ice breaks (sound, shards, a break report)
    IceAdded,        // id in cell
    NumberChanged,   // id in cell: a = its number, b = 1 when the badge bumps
    PaperFlies,      // id from cell: a paper candy of a merged group flies into `to` and is gone
    PieceReplaced,   // id in cell is replaced by the piece a of `kind` and `color` (b: a ReplaceReason)

    // Obstacles.
    StoneHit,      // id in cell: a = hits left (0: gone)
    GhostFainted,  // id in cell: a = blood left
    GhostDying,    // id in cell: its last clip plays; it leaves the board when the clip ends
    GhostRevived,  // id in cell: a fainted ghost is well again at its turn
    GhostRested,   // id in cell: a ghost hit this turn rests instead of acting
    GhostAte,      // id: a ghost moves from cell into `to`, where it eats the candy a

    // Cells and ropes.
    EffectSet,      // cell: a = effect, b = the match shape
    EffectRemoved,  // cell: its effect is gone (it fires, when it does, in the events after)
    PlusFired,      // cell: a plus fires from here (a goal colour is raised)
    RainbowFired,   // cell, id: a rainbow fires; a = colour, b = kind it clears
    CrossFired,     // cell: a cross fires (its targets follow)
    RopeHit,        // cell: a = 1 for the horizontal rope, b = strength left (0: gone)
};

// Why a piece replaced another.
enum class ReplaceReason : uint8_t { GemTurned, PaperKey, Thrown, Shuffled };

struct BoardEvent {
    BoardEventType type = BoardEventType::Sound;
    InPos cell{-1, -1};
    int id = -1;
    int a = 0;
    int b = 0;
    InPos to{-1, -1};
    int kind = 0;                 // the kind and colour of a new piece (PieceReplaced)
    int color = COLOR_NONE;
    const char* sound = nullptr;  // a file name with static storage
    int listAt = 0;               // reports of lists: the ids are ids[listAt .. listAt + a)
};

// The events of one rule, in order, and the id lists of its reports.
struct EventBatch {
    std::vector<BoardEvent> events;
    std::vector<int> ids;

    void add(BoardEventType type, InPos cell, int id, int a = 0, int b = 0) {
        BoardEvent e;
        e.type = type;
        e.cell = cell;
        e.id = id;
        e.a = a;
        e.b = b;
        events.push_back(e);
    }
    void sound(const char* file) {
        BoardEvent e;
        e.type = BoardEventType::Sound;
        e.sound = file;
        events.push_back(e);
    }
    void report(BoardEventType type, const std::vector<int>& list) {
        BoardEvent e;
        e.type = type;
        e.listAt = static_cast<int>(ids.size());
        e.a = static_cast<int>(list.size());
        ids.insert(ids.end(), list.begin(), list.end());
        events.push_back(e);
    }
    void replaced(InPos cell, int oldId, int newId, ReplaceReason reason, int kind, int color) {
        add(BoardEventType::PieceReplaced, cell, oldId, newId, static_cast<int>(reason));
        events.back().kind = kind;
        events.back().color = color;
    }
    void clear() {
        events.clear();
        ids.clear();
    }
    bool empty() const { return events.empty(); }
};

// ---- Text -----------------------------------------------------------------------------------

// The event's name ("ReportBlast", "PieceHidden", ...).
const char* eventName(BoardEventType type);
// The batch as one line: each event's name with its cell ("PieceHidden(3,0)"), a report of a
// list with its length ("ReportCandysCrash[3]"), a sound with its file name, separated by spaces.
std::string describe(const EventBatch& batch);
