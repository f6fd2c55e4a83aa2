/*
 * Turns the live board into JSON text by reading its boxes, pieces and ropes. One path describes a
 * single piece for the lines printed on board calls; the other walks the grid cell by cell for a
 * full dump. Both ask a piece for its kind before casting it, since the casts themselves are
 * unchecked.
 */
#include "tools/sim/BoardJson.h"

#include "board/BoardCheck.h"
#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessLayer.h"
#include "tools/sim/SimJson.h"

namespace sim {

std::string pieceJson(CObject* p) {
    if (!p) return "null";
    JsonObject o;
    const InPos at = p->getInPos();
    o.integer("ix", at.ix).integer("iy", at.iy).integer("kind", p->TYPE());
    int color = 0, number = 0;
    if (p->TYPE() == KIND_CANDY || p->TYPE() == KIND_PAPER_CANDY) {
        // The cast is static, so the kind test above is what makes it valid. Other kinds keep 0
        // for both members.
        color = static_cast<Candy*>(p)->getCandyColor();
        number = static_cast<Candy*>(p)->getIncreasement();
    } else if (p->TYPE() == KIND_GHOST) {
        // A ghost's recipe is reported as its color here, while the board dump leaves color at 0
        // and writes a separate recipe member.
        color = static_cast<CGhost*>(p)->getRecipe();
    }
    o.integer("color", color).integer("number", number);
    return o.text();
}

namespace {

std::string cellJson(ChessLayer* board, int ix, int iy) {
    CBox* box = board->getBoxOf(ix, iy);
    // A missing or hidden box gives a bare null, while a visible box with nothing in it gives an
    // object whose piece is null.
    if (!box || !box->isVisible()) return "null";
    JsonObject cell;
    cell.integer("effect", box->getEffectType());
    CObject* p = board->getCObjectByInPos(ix, iy);
    if (!p) return cell.raw("piece", "null").text();
    JsonObject piece;
    piece.integer("kind", p->TYPE());
    int color = 0, number = 0;
    bool frozen = false;
    if (p->TYPE() == KIND_CANDY || p->TYPE() == KIND_PAPER_CANDY) {
        auto* c = static_cast<Candy*>(p);
        color = c->getCandyColor();
        number = c->getIncreasement();
        frozen = c->isFrozen();
    }
    piece.integer("color", color).integer("number", number).boolean("frozen", frozen);
    if (p->TYPE() == KIND_STONE) piece.integer("hits", static_cast<CStone*>(p)->getHits());
    if (p->TYPE() == KIND_GHOST)
        piece.integer("recipe", static_cast<CGhost*>(p)->getRecipe()).integer("blood", static_cast<CGhost*>(p)->getBlood());
    if (p->TYPE() == KIND_CANNON) piece.integer("dir", static_cast<CCannon*>(p)->getDirection());
    // At rest, a piece whose node does not stand and look as the record says is marked.
    if (isAtRest(*board) && !drawnOffIn(*board, {ix, iy}).empty())
        piece.boolean("drawnOff", true).num("x", p->getPositionX()).num("y", p->getPositionY());
    return cell.raw("piece", piece.text()).text();
}

}  // namespace

std::string boardDumpJson(ChessLayer* board, double t) {
    std::string cells = "[";
    for (int iy = 0; iy < kBoardRows; ++iy) {
        cells += iy ? ",[" : "[";
        for (int ix = 0; ix < kBoardCols; ++ix) {
            if (ix) cells += ",";
            cells += cellJson(board, ix, iy);
        }
        cells += "]";
    }
    cells += "]";
    std::string ropes = "[";
    // Ropes are sparse, so the comma depends on whether one has been written, not on the indexes
    // as it does for cells.
    bool first = true;
    for (int iy = 0; iy < kBoardRows; ++iy)
        for (int ix = 0; ix < kBoardCols; ++ix)
            for (bool horizontal : {true, false}) {
                CRope* r = board->getRopeOf({ix, iy}, horizontal);
                if (!r) continue;
                JsonObject o;
                o.integer("ix", ix).integer("iy", iy).boolean("horizontal", horizontal).integer("strength", r->getStrength());
                ropes += first ? "" : ",";
                ropes += o.text();
                first = false;
            }
    ropes += "]";
    JsonObject o;
    o.num("t", t).integer("state", board->getState()).raw("cells", cells).raw("ropes", ropes);
    return o.text();
}

}  // namespace sim
