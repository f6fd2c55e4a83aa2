// CBox: the drawing of one cell of the board: its picture, its position, and the cell effect it
// carries (cross, plus or rainbow), drawn into the board's back and front effect nodes.
//
// On a board the effect is the board's record's: `setEffectType` and `removeEffect` ask the
// board (PieceHost), which shows it here with `showEffect`.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Node.h"

class PieceHost;

// ---- The cell -------------------------------------------------------------------------------

// One edge of a cell as a line segment between two board points.
struct CellEdge {
    engine::Vec2 a, b;
    bool operator==(const CellEdge& o) const {
        return (a.equals(o.a) && b.equals(o.b)) || (a.equals(o.b) && b.equals(o.a));
    }
};

class CBox : public engine::Node {
public:
    // A cell showing `picture`, anchored at its lower-left corner.
    static CBox* create(const std::string& picture);
    bool init(const std::string& picture);
    using engine::Node::init;  // the plain init() stays visible beside this one

    InPos getInpos() const { return inPos_; }
    void setInpos(InPos p) { inPos_ = p; }
    E_EFFECT_TYPE getEffectType() const { return effect_; }
    // The match shape that made a plus effect (5 or 6).
    _CRASH_TYPE getCrashType() const { return crashType_; }
    // Gives the cell an effect; nothing when the type is unchanged.
    void setEffectType(E_EFFECT_TYPE type, _CRASH_TYPE shape = CRASH_FOUR_LINE);
    // Removes the effect.
    void removeEffect();
    // The nodes the cell draws its effect into.
    void setEffectNodes(engine::Node* back, engine::Node* front) { back_ = back; front_ = front; }
    // The board holding the cell (not owned).
    void setHost(PieceHost* host) { host_ = host; }
    // The cell's edges: bottom, right, top, left.
    CellEdge edge(int k) const;

    // ---- Looks (the board's view) -------------------------------------------------------------

    // Shows the effect `type` (its decorations, drawn only when something draws) and keeps it.
    void showEffect(E_EFFECT_TYPE type, _CRASH_TYPE shape);
    // Whether its decorations are drawn for its effect (or none are drawn for none).
    bool effectDrawn() const;

private:
    engine::Vec2 centre() const;
    int index() const { return inPos_.index(); }
    void clearDecorations();

    InPos inPos_;
    E_EFFECT_TYPE effect_ = EFFECT_NONE;
    _CRASH_TYPE crashType_ = CRASH_FOUR_LINE;
    engine::Node* back_ = nullptr;   // not owned
    engine::Node* front_ = nullptr;  // not owned
    PieceHost* host_ = nullptr;
    unsigned showing_ = 0;  // bumps with every effect shown: late intros of an older one do nothing
};
