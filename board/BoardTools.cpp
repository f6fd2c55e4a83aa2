/*
 * Carries out the player's tools and the bonus clearing on the board it refers to. A tool either
 * acts at once or is armed, which sets armed_ and STATE_TOOL together; a later touch applies it,
 * or a cancel takes both back. Crashes go through the rules, which change the model and collect
 * events in a batch that the board then plays. After a tool is applied or a bonus pass is fired,
 * the board is locked and a timed change to STATE_FREE is set.
 */
#include "board/BoardTools.h"

#include "board/BoardFx.h"
#include "board/BoardHints.h"
#include "board/BoardView.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/EffectPlayer.h"
#include "board/PieceRules.h"
#include "board/TurnCycle.h"
#include "common/ComfortSettings.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace engine;

// Keeps a reference, so the board must outlive this object.
BoardTools::BoardTools(ChessLayer& board) : board_(board) {}

// ---- Tools ------------------------------------------------------------------------------------

int BoardTools::use(int tool) {
    // Comes before everything else, so a locked board refuses even the tools that act at once,
    // with no sound and no call to the handler.
    if (board_.getState() == ChessLayer::STATE_LOCKED) return -1;
    ChessHandlerDelegate* handler = board_.getHandlerDelegate();
    switch (tool) {
        case 0:
            boardfx::playSound("sounds/SFX/qiehuan_effect.mp3");
            board_.hints().shuffle();
            if (handler) handler->onUseToolOk(0);
            return 0;
        case 4:
            if (ChessSessionOps* session = board_.getSessionOps()) session->add5StepAction(5);
            if (handler) handler->onUseToolOk(4);
            return 0;
        case 1:
        case 2:
        case 3:
            // A tool chosen while another is armed is ignored: after use(1), use(3) leaves the
            // hammer armed. The caller gets -1 in both cases.
            if (board_.getState() != ChessLayer::STATE_TOOL) {
                board_.setState(ChessLayer::STATE_TOOL);
                armed_ = tool;
            }
            return -1;
        default:
            logWarn("board", "onUseTool: there is no tool %d (tools are 0 to 4)", tool);
            return -1;
    }
}

void BoardTools::respond(CObject* piece) {
    if (!piece) return;
    // The crash may take the piece off the board; this reference keeps the object valid until the
    // method returns.
    RefPtr<CObject> keep(piece);
    const InPos cell = board_.cellOf(piece);
    if (!cell.isOnGrid()) return;
    // A copy, taken before the rules change the model, so the kind, colour and id below are those
    // of the touched piece.
    const ModelPiece target = board_.getModel().piece(cell);
    float wait = 0;
    switch (armed_) {
        case 3: {
            // Returning here leaves armed_ and the state as they were, so the player can still
            // touch another piece.
            if (target.kind == KIND_CANNON || target.kind == KIND_GEM) return;
            EventBatch out;
            rules::fireCross(board_.model(), cell, out);
            board_.play(out);
            wait = 0.5f;
            break;
        }
        case 1: {
            if (target.kind == KIND_CANNON || target.kind == KIND_GEM) return;
            wait = 1.67f;
            if (target.kind == KIND_CANDY && !target.frozen) {
                swingHammerAt(piece->getPosition());
                // The candy rises above the others, waits for the swing, jumps and fades: then
                // the hammer strikes it.
                const bool drawing = boardfx::isDrawing();
                // Without drawing, plain delays of the same length stand in for the movement, so
                // the strike falls at the same moment either way.
                FiniteTimeAction* jump = drawing ? static_cast<FiniteTimeAction*>(MoveBy::create(0.067f, {0, 30}))
                                                 : static_cast<FiniteTimeAction*>(DelayTime::create(0.067f));
                FiniteTimeAction* fade = drawing ? static_cast<FiniteTimeAction*>(
                                                       Spawn::create({MoveBy::create(0.167f, {0, 10}), FadeOut::create(0.167f)}))
                                                 : static_cast<FiniteTimeAction*>(DelayTime::create(0.167f));
                // The id is captured instead of the cell, because the candy's place is looked up
                // again when the step runs.
                const int id = target.id;
                BoardModel* model = &board_.model();
                // The steps before the strike add up to 0.15 + 0.75 + 0.067 + 0.167 = 1.134 s.
                // That is less than the 1.67 s wait, so the hammer lands before the board is due
                // to be freed.
                piece->runAction(Sequence::create(
                    {DelayTime::create(0.15f), CallFuncN::create([model, id](Node* n) {
                         // The raised order is also written to the model's layer, so that node and
                         // record agree.
                         n->setLocalZOrder(10);
                         const InPos at = model->find(id);
                         if (at.isOnGrid()) model->at(at).piece.layer = 10;
                     }),
                     DelayTime::create(0.75f), jump, fade, CallFuncN::create([this](Node* n) { strike(static_cast<CObject*>(n)); })}));
            }
            break;
        }
        case 2: {
            // The colour changer needs a colour and a kind to match, so a touch on anything but a
            // candy returns with the tool still armed.
            if (!target.isCandy()) return;
            board_.__lockState();
            board_.effects().crashSameCandysWithLines(geometry::cellCentre(cell), target.color, target.kind);
            wait = 0.8f;
            break;
        }
        default: return;
    }
    // Reached once a tool has been applied; the refused touches returned above.
    const int tool = armed_;
    if (ChessHandlerDelegate* handler = board_.getHandlerDelegate()) handler->onUseToolOk(tool);
    armed_ = -1;
    board_.__lockState();
    // The wait is 0.5 s for the bomb, 1.67 s for the hammer and 0.8 s for the colour changer.
    board_.setStateAfter(ChessLayer::STATE_FREE, wait);
}

// Called at the end of the candy's own action sequence, so the cell is looked up afresh, and a
// candy that has left the board by then is not struck.
void BoardTools::strike(CObject* piece) {
    if (!piece) return;
    RefPtr<CObject> keep(piece);
    const InPos cell = board_.cellOf(piece);
    if (!cell.isOnGrid()) return;
    EventBatch out;
    // Added before the crash, so the report stands first in the batch, ahead of what the crash
    // adds.
    out.add(BoardEventType::ReportBlast, cell, piece->getPieceId());
    rules::crashPiece(board_.model(), cell, out);
    out.sound("sounds/SFX/hammer_hit.mp3");
    board_.play(out);
}

void BoardTools::swingHammerAt(Vec2 target) {
    // The hammer lives on the session's layer (the board's parent), above the board.
    Node* layer = board_.getParent() ? board_.getParent() : &board_;
    // The target is in the board's coordinates and goes through world space into those of the
    // layer that holds the hammer.
    const Vec2 at = layer->convertToNodeSpace(board_.convertToWorldSpace(target));
    // A hammer left from an earlier swing is taken away first, so there is one at a time under
    // this tag.
    layer->removeChildByTag(ChessLayer::TAG_HAMMER);
    Node* hammer = boardfx::createPicture("images/changzi.png");
    hammer->setPosition({595, 967});
    layer->addChild(hammer, 100, ChessLayer::TAG_HAMMER);
    // Swing to the candy (0.5 s), a few short blows over it (about 1 s), then fade away. With
    // reduced motion it comes to the candy and rests there for the blows' time, unshaken.
    if (ComfortSettings::get().reducedMotion()) {
        // Takes 0.5 + 0.8 + 0.2 = 1.5 s, the same as the full swing below.
        hammer->runAction(Sequence::create({Spawn::create({MoveTo::create(0.5f, at), RotateTo::create(0.5f, -86.23f)}),
                                            DelayTime::create(0.8f), FadeOut::create(0.2f), RemoveSelf::create()}));
        return;
    }
    // The blows' offsets cancel in pairs, (18, 22) then (-18, -22), so the hammer is back over the
    // target after each one. The last return also fades it out.
    hammer->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(0.5f, at), RotateTo::create(0.5f, -86.23f)}),
         Spawn::create({MoveBy::create(0.2f, {18, 22}), RotateTo::create(0.2f, -60)}),
         Spawn::create({MoveBy::create(0.1f, {-18, -22}), RotateTo::create(0.1f, -95)}),
         Spawn::create({MoveBy::create(0.2f, {14, 16}), RotateTo::create(0.2f, -70)}),
         Spawn::create({MoveBy::create(0.1f, {-14, -16}), RotateTo::create(0.1f, -92)}),
         Spawn::create({MoveBy::create(0.2f, {10, 12}), RotateTo::create(0.2f, -80)}),
         Spawn::create({MoveBy::create(0.2f, {-10, -12}), FadeOut::create(0.2f)}), RemoveSelf::create()}));
}

void BoardTools::cancel() {
    // Only an armed tool can be cancelled: freeing a board that is busy would cut its turn short.
    if (board_.getState() != ChessLayer::STATE_TOOL || armed_ < 0) {
        logDebug("board", "cancleUsingTool: no tool is armed (state %d)", board_.getState());
        return;
    }
    // The handler is told first because it needs the tool's number, which the next line resets.
    if (ChessHandlerDelegate* handler = board_.getHandlerDelegate()) handler->onUseToolCancle(armed_);
    armed_ = -1;
    board_.setState(ChessLayer::STATE_FREE);
}

// ---- Bonus time ---------------------------------------------------------------------------------

std::vector<InPos> BoardTools::randomCells(int count) {
    std::vector<InPos> out;
    // A count of 81 or more gives an empty list, not the whole board.
    if (count <= 0 || count >= kBoardCols * kBoardRows) return out;
    const BoardModel& m = board_.getModel();
    // Is any cell eligible at all? Otherwise drawing would never end.
    bool any = false;
    // Splits an index into column and row: 20 becomes column 2, row 2. The loop stops at the first
    // eligible cell.
    for (int i = 0; i < kBoardCols * kBoardRows && !any; ++i) any = rules::bonusEligible(m, {i % kBoardCols, i / kBoardCols});
    if (!any) return out;
    Rand48& rand = board_.random();
    // Draws that hit an ineligible cell are thrown away and drawn again, so the number of random
    // values used varies from call to call.
    while (static_cast<int>(out.size()) < count) {
        const int i = rand.uniform(0, kBoardCols * kBoardRows - 1);
        const InPos p{i % kBoardCols, i / kBoardCols};
        if (rules::bonusEligible(m, p)) out.push_back(p);
    }
    return out;
}

bool BoardTools::checkBonus() {
    if (!board_.isBonusMode()) return false;
    float wait = 0;
    const std::vector<InPos> cells = rules::bonusCells(board_.getModel(), wait);
    if (cells.empty()) return false;
    // Ids are collected before the first crash, because one crash may clear or move a piece listed
    // later. Each piece is then found again by id, and skipped if it is gone.
    std::vector<int> ids;
    for (const InPos& p : cells) ids.push_back(board_.getModel().piece(p).id);
    for (int id : ids) {
        const InPos at = board_.getModel().find(id);
        if (!at.isOnGrid()) continue;
        EventBatch out;
        rules::crashPiece(board_.model(), at, out);
        // Played before the next crash, so the events are handed over in the order in which the
        // model changed.
        board_.play(out);
    }
    board_.__lockState();
    board_.setStateAfter(ChessLayer::STATE_FREE, wait);
    return true;
}
