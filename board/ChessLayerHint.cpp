// ChessLayer: hints, dead-board detection and shuffle, tools and bonus time.
#include <algorithm>

#include "board/BoardFx.h"
#include "board/CBox.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MoveSearch.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace engine;

namespace {
// Helps the player along outside normal matching: it points out a possible move, shuffles a board
// that has none, applies the tools and sets off leftover effects in bonus mode. Move questions go
// to the rules functions on a fresh model, and the cells they return are turned back into candies.
// A shuffle is planned whole by randomSort and then played out by timed calls to
// exchangeCandyGroupEffect, which share its colour lists and cursors. Tools 0 and 4 act at once,
// while 1 to 3 are armed by onUseTool and spent when responseTool gets a piece.
constexpr int kHintActionTag = 0x68696e;
bool isCandyKind(int kind) { return kind == KIND_CANDY || kind == KIND_PAPER_CANDY; }
}  // namespace

// ---- Move search ----------------------------------------------------------------------------

std::vector<Candy*> ChessLayer::getPromptCandysOfDirect(InPos p, E_CANDY_COLOR color, int kind, int direction) {
    std::vector<Candy*> out;
    for (const InPos& q : rules::promptRunOfDirect(buildModel(), p, color, kind, direction))
        if (Candy* c = getCandyByInPos(q)) out.push_back(c);
    return out;
}

Candy* ChessLayer::getEnabledMoveCandyOfDirect(InPos p, E_CANDY_COLOR color, int kind, int direction) {
    auto q = rules::enabledMoveCandyOfDirect(buildModel(), p, color, kind, direction);
    return q ? getCandyByInPos(*q) : nullptr;
}

std::vector<Candy*> ChessLayer::getPromptCandys(InPos p) {
    std::vector<Candy*> out;
    for (const InPos& q : rules::promptCandys(buildModel(), p))
        if (Candy* c = getCandyByInPos(q)) out.push_back(c);
    return out;
}

// ---- Hint -----------------------------------------------------------------------------------

void ChessLayer::doHint() {
    if (state_ != STATE_FREE || hintShown_ || teach_) return;
    const auto move = rules::findFirstMove(buildModel());
    if (move.empty()) return;
    // stopHint also clears hintShown_, so it has to run before the flag is set.
    stopHint();
    hintShown_ = true;
    for (size_t k = 0; k < move.size(); ++k) {
        Candy* candy = getCandyByInPos(move[k]);
        Node* picture = candy ? candy->getPicture() : nullptr;
        if (!picture || picture->getActionByTag(kHintActionTag)) continue;
        Action* start = Sequence::create(
            {DelayTime::create(0.067f * static_cast<float>(k)), CallFuncN::create([](Node* pic) {
                 // The owner is raised by one to pulse above its neighbours; stopHint takes that
                 // one back.
                 if (Node* owner = pic->getParent()) owner->setLocalZOrder(owner->getLocalZOrder() + 1);
                 Action* pulse = RepeatForever::create(
                     Sequence::create({ScaleTo::create(0.25f, 0.8f), ScaleTo::create(0.25f, 1.0f)}));
                 pulse->setTag(kHintActionTag + 1);
                 pic->runAction(pulse);
             })});
        start->setTag(kHintActionTag);
        picture->runAction(start);
    }
}

void ChessLayer::stopHint() {
    hintShown_ = false;
    for (Candy* candy : getAllCandys()) {
        Node* picture = candy->getPicture();
        if (!picture) continue;
        // The second tag exists only once the delay has run out. A candy stopped earlier was not
        // raised yet, so lowering it would leave it one level too low.
        const bool started = picture->getActionByTag(kHintActionTag + 1) != nullptr;
        if (!started && !picture->getActionByTag(kHintActionTag)) continue;
        picture->stopAllActionsByTag(kHintActionTag);
        picture->stopAllActionsByTag(kHintActionTag + 1);
        // The pulse may be cut off at any size between 0.8 and 1.0, so the scale is set anew, to
        // 1.2 for a highlighted candy.
        picture->setScale(candy->isHilighted() ? 1.2f : 1.0f);
        if (started) candy->setLocalZOrder(candy->getLocalZOrder() - 1);
    }
}

// ---- Dead board and shuffle -----------------------------------------------------------------

bool ChessLayer::checkNoMove() {
    // True means that no move was found and, with a handler, that a shuffle has started; false
    // means the board counts as settled, whether a move exists or the shuffles are used up.
    if (!rules::findFirstMove(buildModel()).empty()) {
        fruitlessShuffles_ = 0;
        return false;
    }
    if (!handler_) return true;
    // A board that shuffles again and again without ever getting a move (too few candies of
    // any one colour) would never come to rest: after a few tries it stays as it is and counts
    // as settled, so the session can decide and the player can still use a booster.
    if (fruitlessShuffles_ >= kMaxFruitlessShuffles) {
        // Equal only once: the increment below takes the counter past the limit, so later calls
        // return false without logging again. Finding a move sets it back to 0.
        if (fruitlessShuffles_ == kMaxFruitlessShuffles) {
            logWarn("board", "no move after %d shuffles in a row: the board stops shuffling until a move appears",
                    kMaxFruitlessShuffles);
            ++fruitlessShuffles_;
        }
        return false;
    }
    ++fruitlessShuffles_;
    handler_->onNoMoves();
    randomSort();
    return true;
}

void ChessLayer::randomSort() {
    __lockState();
    const BoardModel m = buildModel();
    shuffleGroups_ = rules::shuffleRings(m);
    nextGroup_ = 0;
    const rules::ShufflePlan plan = rules::planShuffle(m, &engine::boardLrand48);
    candyColors_ = plan.candyColors;
    paperColors_ = plan.paperColors;
    candyCursor_ = paperCursor_ = 0;
    // Numbers move with a random other candy.
    std::vector<std::pair<int, int>> current;
    for (const InPos& p : plan.cells) {
        Candy* c = getCandyByInPos(p);
        // A cell without a candy still gets an entry, so that the indexes in the permutation keep
        // matching plan.cells.
        current.emplace_back(c ? c->getCandyColor() : 0, c ? c->getIncreasement() : 1);
    }
    for (size_t j = 0; j < plan.cells.size(); ++j) {
        Candy* a = getCandyByInPos(plan.cells[j]);
        if (!a) continue;
        // If permutation[2] is 5, the candy in cells[2] is given the colour and number that stood
        // in cells[5].
        const auto& b = current[plan.permutation[j]];
        a->setExchangeCandyColor(static_cast<E_CANDY_COLOR>(b.first));
        a->setExchangeIncreasement(b.second);
    }
    // Five calls at 0, 0.1, 0.2, 0.3 and 0.4 s each exchange one group. The last new candy takes
    // 0.43 s to settle, so the pieces are still by about 0.83 s, before the board is freed at 1.1
    // s.
    for (int k = 0; k < 5; ++k)
        runAction(Sequence::create({DelayTime::create(0.1f * k), CallFunc::create([this] { exchangeCandyGroupEffect(); })}));
    setStateAfter(STATE_FREE, 1.1f);
}

void ChessLayer::exchangeCandyGroupEffect() {
    if (shuffleGroups_.empty()) return;
    if (nextGroup_ >= shuffleGroups_.size()) nextGroup_ = 0;
    const std::vector<InPos> group = shuffleGroups_[nextGroup_];
    ++nextGroup_;
    for (const InPos& p : group) {
        Candy* old = getCandyByInPos(p);
        if (!old) continue;
        // Paper and plain candies draw from separate lists with separate cursors, so neither kind
        // uses up the other's planned colours.
        std::vector<int>& colours = old->TYPE() == KIND_PAPER_CANDY ? paperColors_ : candyColors_;
        size_t& cursor = old->TYPE() == KIND_PAPER_CANDY ? paperCursor_ : candyCursor_;
        if (colours.empty()) continue;
        if (cursor >= colours.size()) cursor = 0;
        const auto colour = static_cast<E_CANDY_COLOR>(colours[cursor++]);
        RefPtr<Candy> keepOld(old);
        Candy* fresh = addNewCandy(old, colour, old->getExchangeIncreasement());
        // The old candy shrinks for another 0.17 s; tag -1 and the dirty mark free its cell for
        // the new one meanwhile.
        old->setTag(-1);
        markPiecesDirty();
        if (!fresh) continue;
        if (colour >= COLOR_GREEN && colour <= COLOR_YELLOW)
            boardfx::playAnimation(topFx_, {"shuaxin", "shuaxin_" + std::to_string(static_cast<int>(colour)), {}, false, true},
                                   fresh->getPosition(), 22);
        old->runAction(Sequence::create({ScaleTo::create(0.17f, 0.5f), RemoveSelf::create()}));
        fresh->setScale(0.5f);
        fresh->runAction(Sequence::create({ScaleTo::create(0.06f, 1.1f), ScaleTo::create(0.2f, 0.95f), ScaleTo::create(0.17f, 1.0f)}));
    }
}

// ---- Tools ----------------------------------------------------------------------------------

int ChessLayer::onUseTool(int tool) {
    // The result is 0 only for a tool spent right here. An armed tool also returns -1, and is
    // reported through onUseToolOk when responseTool spends it.
    if (state_ == STATE_LOCKED) return -1;
    switch (tool) {
        case 0:
            playSound("sounds/SFX/qiehuan_effect.mp3");
            randomSort();
            if (handler_) handler_->onUseToolOk(0);
            return 0;
        case 4:
            if (session_) session_->add5StepAction(5);
            if (handler_) handler_->onUseToolOk(4);
            return 0;
        case 1:
        case 2:
        case 3:
            if (state_ != STATE_TOOL) {
                setState(STATE_TOOL);
                armedTool_ = tool;
            }
            return -1;
        default:
            logWarn("board", "onUseTool: there is no tool %d (tools are 0 to 4)", tool);
            return -1;
    }
}

void ChessLayer::responseTool(CObject* piece) {
    if (!piece) return;
    RefPtr<CObject> keep(piece);
    float wait = 0;
    const int kind = piece->TYPE();
    switch (armedTool_) {
        case 3:
            // Returning here leaves the tool armed and the state unchanged, so the player can
            // touch a different piece.
            if (kind == KIND_CANNON || kind == KIND_GEM) return;
            crashCross(piece->getInPos());
            wait = 0.5f;
            break;
        case 1: {
            if (kind == KIND_CANNON || kind == KIND_GEM) return;
            wait = 1.67f;
            if (kind == KIND_CANDY && !static_cast<Candy*>(piece)->isFrozen()) {
                swingHammerAt(piece->getPosition());
                // The steps add up to 0.15 + 0.75 + 0.067 + 0.167 = 1.134 s before hammerTool
                // runs, which is within the 1.67 s the board stays locked.
                piece->runAction(Sequence::create(
                    {DelayTime::create(0.15f), CallFuncN::create([](Node* n) { n->setLocalZOrder(10); }),
                     DelayTime::create(0.75f), MoveBy::create(0.067f, {0, 30}),
                     Spawn::create({MoveBy::create(0.167f, {0, 10}), FadeOut::create(0.167f)}),
                     CallFuncN::create([this](Node* n) { hammerTool(static_cast<CObject*>(n)); })}));
            }
            break;
        }
        case 2:
            if (!isCandyKind(kind)) return;
            __lockState();
            rainbowColor_ = static_cast<Candy*>(piece)->getCandyColor();
            rainbowKind_ = kind;
            crashSameCandysWithLines(geometry::cellCentre(piece->getInPos()), static_cast<Candy*>(piece),
                                     static_cast<E_CANDY_COLOR>(rainbowColor_), rainbowKind_);
            wait = 0.8f;
            break;
        default: return;
    }
    const int tool = armedTool_;
    if (handler_) handler_->onUseToolOk(tool);
    armedTool_ = -1;
    __lockState();
    setStateAfter(STATE_FREE, wait);
}

// Runs at the end of the hammer animation, by which time the piece may have left the board;
// without a parent there is nothing left to hit. The handler is told before the crash, while the
// piece is still in place.
void ChessLayer::hammerTool(CObject* piece) {
    if (!piece || !piece->getParent()) return;
    RefPtr<CObject> keep(piece);
    if (handler_) handler_->onCObjectBlast(piece);
    piece->crash();
    playSound("sounds/SFX/hammer_hit.mp3");
}

void ChessLayer::swingHammerAt(Vec2 target) {
    // The hammer lives on the session's layer (the board's parent), above the board.
    Node* layer = getParent() ? getParent() : this;
    // The target is in the board's coordinates but the hammer is a child of another layer, so the
    // point goes through world space.
    const Vec2 at = layer->convertToNodeSpace(convertToWorldSpace(target));
    layer->removeChildByTag(TAG_HAMMER);
    Node* hammer = boardfx::createPicture("images/changzi.png");
    hammer->setPosition({595, 967});
    layer->addChild(hammer, 100, TAG_HAMMER);
    // Swing to the candy (0.5 s), a few short blows over it (about 1 s), then fade away.
    hammer->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(0.5f, at), RotateTo::create(0.5f, -86.23f)}),
         Spawn::create({MoveBy::create(0.2f, {18, 22}), RotateTo::create(0.2f, -60)}),
         Spawn::create({MoveBy::create(0.1f, {-18, -22}), RotateTo::create(0.1f, -95)}),
         Spawn::create({MoveBy::create(0.2f, {14, 16}), RotateTo::create(0.2f, -70)}),
         Spawn::create({MoveBy::create(0.1f, {-14, -16}), RotateTo::create(0.1f, -92)}),
         Spawn::create({MoveBy::create(0.2f, {10, 12}), RotateTo::create(0.2f, -80)}),
         Spawn::create({MoveBy::create(0.2f, {-10, -12}), FadeOut::create(0.2f)}), RemoveSelf::create()}));
}

void ChessLayer::cancleUsingTool() {
    // Only an armed tool can be cancelled: freeing a board that is busy would cut its turn short.
    if (state_ != STATE_TOOL || armedTool_ < 0) {
        logDebug("board", "cancleUsingTool: no tool is armed (state %d)", state_);
        return;
    }
    if (handler_) handler_->onUseToolCancle(armedTool_);
    armedTool_ = -1;
    setState(STATE_FREE);
}

// ---- Bonus time -----------------------------------------------------------------------------

std::vector<InPos> ChessLayer::randomGetBox(int count) {
    std::vector<InPos> out;
    if (count <= 0 || count >= kBoardCols * kBoardRows) return out;
    // Is any cell eligible at all? Otherwise drawing would never end.
    auto eligible = [this](InPos p) {
        CBox* box = getBoxOf(p);
        CObject* piece = getCObjectByInPos(p);
        return box && box->isVisible() && box->getEffectType() == EFFECT_NONE && piece && piece->canTouch();
    };
    bool any = false;
    // Cells are numbered row by row: the column is the remainder and the row the quotient, so
    // number kBoardCols + 2 is column 2 of row 1.
    for (int i = 0; i < kBoardCols * kBoardRows && !any; ++i) any = eligible({i % kBoardCols, i / kBoardCols});
    if (!any) return out;
    Rand48& rand = Random::source("board");
    // Drawing is with repetition: a cell can come up more than once, and one eligible cell is
    // enough to fill the count.
    while (static_cast<int>(out.size()) < count) {
        const int i = rand.uniform(0, kBoardCols * kBoardRows - 1);
        const InPos p{i % kBoardCols, i / kBoardCols};
        if (eligible(p)) out.push_back(p);
    }
    return out;
}

void ChessLayer::runBonus() {
    bonusMode_ = true;
    resume();
}

// Sets off one kind of effect per call: plus first, then cross, then rainbow. A pass that finds
// something locks the board and returns true; a later call begins again with plus, and false in
// bonus mode means no candy stands on such a box.
bool ChessLayer::checkBonus() {
    if (!bonusMode_) return false;
    const struct {
        E_EFFECT_TYPE type;
        float wait;
    } passes[3] = {{EFFECT_PLUS, 0.2f}, {EFFECT_CROSS, 0.2f}, {EFFECT_RAINBOW, 0.8f}};
    for (const auto& pass : passes) {
        // Candies are gathered first and crashed after the scan, since a crash can change the
        // cells being scanned; the references keep them valid if an earlier crash removes them.
        std::vector<RefPtr<Candy>> found;
        for (int iy = 0; iy < kBoardRows; ++iy)
            for (int ix = 0; ix < kBoardCols; ++ix) {
                CBox* box = getBoxOf(ix, iy);
                if (!box || box->getEffectType() != pass.type) continue;
                if (Candy* c = getCandyByInPos(ix, iy)) found.emplace_back(c);
            }
        if (found.empty()) continue;
        for (auto& c : found) c->crash();
        __lockState();
        setStateAfter(STATE_FREE, pass.wait);
        return true;
    }
    return false;
}
