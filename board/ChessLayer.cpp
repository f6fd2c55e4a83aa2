// ChessLayer: creation, layout, lookups, piece placement, the grid model and the turn cycle.
// Touches, swaps and matching are in ChessLayerMatch.cpp, cell effects in ChessLayerEffects.cpp,
// falls and ropes in ChessLayerFall.cpp, hints, shuffle, tools and bonus time in
// ChessLayerHint.cpp.
#include "board/ChessLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/BoardFx.h"
#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CGem.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/EffectBumper.h"
#include "board/PaperCandy.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"

using namespace engine;

float ChessLayer::hintTimer_ = 0;
float ChessLayer::idleTimer_ = 0;

namespace {
constexpr int kCells = kBoardCols * kBoardRows;
}  // namespace

// ---- Creation -------------------------------------------------------------------------------

ChessLayer* ChessLayer::create() {
    auto* board = new ChessLayer();
    if (board->init()) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

ChessLayer::~ChessLayer() {
    if (crossQueue_) crossQueue_->release();
    if (flightQueue_) flightQueue_->release();
}

bool ChessLayer::init() {
    if (!Layer::init()) return false;
    setContentSize({640, 1136});

    cellRoot_ = Node::create();
    addChild(cellRoot_, 0, TAG_CELL_ROOT);
    for (int k = 0; k < 2; ++k) {
        batches_[k] = Node::create();
        batches_[k]->setName(k == 0 ? "images/candy/background1.png" : "images/candy/background2.png");
        cellRoot_->addChild(batches_[k]);
    }
    backFx_ = Node::create();
    addChild(backFx_, 0);
    // Pieces show only over cells: the cell root is also the clip's stencil.
    clip_ = engine::ClippingNode::create(cellRoot_);
    addChild(clip_, 1);
    pieceLayer_ = Node::create();
    clip_->addChild(pieceLayer_, 0);
    crossFx_ = Node::create();
    clip_->addChild(crossFx_, 1);
    frontFx_ = Node::create();
    addChild(frontFx_, 2);
    edgeH_ = Node::create();
    edgeH_->setName("images/candy/bian1.png");
    addChild(edgeH_, 2, TAG_EDGE_H);
    edgeV_ = Node::create();
    edgeV_->setName("images/candy/bian2.png");
    addChild(edgeV_, 2, TAG_EDGE_V);
    ropeNode_ = Node::create();
    addChild(ropeNode_, 2);
    topFx_ = Node::create();
    addChild(topFx_, 3);

    crossQueue_ = EffectBumper::create([this](Ref* item) { shiziEffect(item); });
    crossQueue_->retain();
    flightQueue_ = EffectBumper::create([this](Ref* item) { liuxingEffect(item); });
    flightQueue_->retain();

    factory_.setPieceBuilder([](const CandyAttr& attr) -> CObject* {
        const auto color = static_cast<E_CANDY_COLOR>(attr.color);
        switch (attr.kind) {
            case KIND_PAPER_CANDY: return PaperCandy::create(color);
            case KIND_GHOST: return CGhost::create(color);
            case KIND_GEM: return CGem::create();
            default: return Candy::create(color);
        }
    });

    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);

    // The paced effect queues release one item per frame.
    schedule([this](float) {
        crossQueue_->pump();
        flightQueue_->pump();
    }, "effect_bumpers");
    return true;
}

// ---- Layout ---------------------------------------------------------------------------------

void ChessLayer::clearBoardForLayout() {
    removeAllObjects();
    edgeH_->removeAllChildren();
    edgeV_->removeAllChildren();
    for (int k = 0; k < 2; ++k) {
        for (Node* n : std::vector<Node*>(batches_[k]->getChildren()))
            if (auto* box = dynamic_cast<CBox*>(n)) box->removeEffect();
        batches_[k]->removeAllChildren();
    }
    backFx_->removeAllChildren();
    frontFx_->removeAllChildren();
    factory_.clear();
    bonusMode_ = false;
    fruitlessShuffles_ = 0;
}

void ChessLayer::loadMap(_T_CANDY_MAPS& level) {
    level_ = &level;
    char sheet[64];
    std::snprintf(sheet, sizeof sheet, "config/config_Sheet%d.json", level.level);
    // A level without its own sheet must not drop the previous level's pieces.
    factory_.clearSheet();
    factory_.loadFile(sheet);
    clearBoardForLayout();
    factory_.fillSeedsFromLevel(level);

    for (int iy = 0; iy < kBoardRows; ++iy) {
        for (int ix = 0; ix < kBoardCols; ++ix) {
            _T_MAP_ITEM& item = level.maps[iy][ix];
            item.ix = ix;
            item.iy = iy;
            if (item.rope_hori > 0 || item.rope_vert > 0) addNewRope(item);
            if (item.fill_type == FILL_NO_CELL) continue;
            const int parity = (ix + iy) % 2;
            CBox* box = CBox::create(parity == 0 ? "images/candy/background1.png" : "images/candy/background2.png");
            box->setInpos({ix, iy});
            box->setPosition(geometry::cellCorner({ix, iy}));
            box->setEffectNodes(backFx_, frontFx_);
            batches_[parity]->addChild(box, 0, ix + kBoardCols * iy);
            switch (item.fill_type) {
                case FILL_CANDY:
                case FILL_PAPER_CANDY: {
                    Candy* candy = addNewCandy(item);
                    if (candy && item.shape_type == SHAPE_FROZEN) candy->beFrozen();
                    break;
                }
                case FILL_STONE: addNewStone(item); break;
                case FILL_GHOST: addNewGhost(item); break;
                case FILL_CANNON: addNewCannon(item); break;
                case FILL_GEM: addNewGem(item); break;
                default: break;
            }
        }
    }
    drawEdges();
}

void ChessLayer::drawEdges() {
    for (int iy = 0; iy < kBoardRows; ++iy) {
        for (int ix = 0; ix < kBoardCols; ++ix) {
            if (!getBoxEnabled(ix, iy)) continue;
            const Vec2 c = geometry::cellCentre({ix, iy});
            auto edge = [&](Node* batch, Vec2 at) {
                Node* piece = boardfx::createPicture(batch->getName());
                piece->setPosition(at);
                batch->addChild(piece);
            };
            if (!getBoxEnabled(ix, iy + 1)) edge(edgeH_, {c.x, c.y + 35});
            if (!getBoxEnabled(ix, iy - 1)) edge(edgeH_, {c.x, c.y - 35});
            if (!getBoxEnabled(ix - 1, iy)) edge(edgeV_, {c.x - 35, c.y});
            if (!getBoxEnabled(ix + 1, iy)) edge(edgeV_, {c.x + 35, c.y});
        }
    }
}

// ---- Lookups --------------------------------------------------------------------------------

void ChessLayer::refreshPieceIndex() {
    if (!piecesDirty_) return;
    pieceIndex_.fill(nullptr);
    for (Node* n : pieceLayer_->getChildren()) {
        const int tag = n->getTag();
        if (tag < 1000 || tag >= 1000 + kCells) continue;
        auto* piece = dynamic_cast<CObject*>(n);
        if (piece && !pieceIndex_[tag - 1000]) pieceIndex_[tag - 1000] = piece;
    }
    piecesDirty_ = false;
}

CObject* ChessLayer::getCObjectByInPos(int ix, int iy) {
    if (ix < 0 || ix >= kBoardCols || iy < 0 || iy >= kBoardRows) return nullptr;
    refreshPieceIndex();
    return pieceIndex_[ix + kBoardCols * iy];
}

Candy* ChessLayer::getCandyByInPos(int ix, int iy) {
    CObject* p = getCObjectByInPos(ix, iy);
    if (!p || (p->TYPE() != KIND_CANDY && p->TYPE() != KIND_PAPER_CANDY)) return nullptr;
    return static_cast<Candy*>(p);
}

Candy* ChessLayer::getCandyByIndex(int index) {
    if (index < 0 || index >= kCells) return nullptr;
    return getCandyByInPos(index % kBoardCols, index / kBoardCols);
}

CObject* ChessLayer::getCandyById(int index) {
    if (index < 0 || index >= kCells) return nullptr;
    refreshPieceIndex();
    return pieceIndex_[index];
}

Candy* ChessLayer::getCandyByPos(Vec2 point) {
    auto cell = geometry::cellAt(point);
    return cell ? getCandyByInPos(*cell) : nullptr;
}

CObject* ChessLayer::getCObjectByPos(Vec2 point) {
    auto cell = geometry::cellAt(point);
    return cell ? getCObjectByInPos(*cell) : nullptr;
}

CBox* ChessLayer::getBoxOf(int ix, int iy) {
    if (ix < 0 || ix >= kBoardCols || iy < 0 || iy >= kBoardRows) return nullptr;
    return dynamic_cast<CBox*>(batches_[(ix + iy) % 2]->getChildByTag(ix + kBoardCols * iy));
}

bool ChessLayer::getBoxEnabled(int ix, int iy) {
    CBox* box = getBoxOf(ix, iy);
    return box && box->isVisible();
}

std::vector<CObject*> ChessLayer::getAllCObjects() {
    std::vector<CObject*> all;
    for (Node* n : pieceLayer_->getChildren())
        if (auto* p = dynamic_cast<CObject*>(n)) all.push_back(p);
    return all;
}

std::vector<Candy*> ChessLayer::getAllCandys() {
    std::vector<Candy*> all;
    for (Node* n : pieceLayer_->getChildren()) {
        auto* p = dynamic_cast<CObject*>(n);
        if (p && p->getTag() >= 0 && (p->TYPE() == KIND_CANDY || p->TYPE() == KIND_PAPER_CANDY))
            all.push_back(static_cast<Candy*>(p));
    }
    return all;
}

std::vector<Candy*> ChessLayer::getCandysOfLine(int iy) {
    std::vector<Candy*> out;
    for (int ix = 0; ix < kBoardCols; ++ix)
        if (Candy* c = getCandyByInPos(ix, iy)) out.push_back(c);
    return out;
}

std::vector<Candy*> ChessLayer::getCandysOfRow(int ix) {
    std::vector<Candy*> out;
    for (int iy = 0; iy < kBoardRows; ++iy)
        if (Candy* c = getCandyByInPos(ix, iy)) out.push_back(c);
    return out;
}

std::vector<CObject*> ChessLayer::getCObjectsOfLine(int iy) {
    std::vector<CObject*> out;
    for (int ix = 0; ix < kBoardCols; ++ix)
        if (CObject* c = getCObjectByInPos(ix, iy)) out.push_back(c);
    return out;
}

std::vector<CObject*> ChessLayer::getCObjectsOfRow(int ix) {
    std::vector<CObject*> out;
    for (int iy = 0; iy < kBoardRows; ++iy)
        if (CObject* c = getCObjectByInPos(ix, iy)) out.push_back(c);
    return out;
}

std::array<Candy*, 9> ChessLayer::getCandyArraysOfLine(int iy) {
    std::array<Candy*, 9> out{};
    for (int k = 0; k < 9; ++k) out[k] = getCandyByInPos(k, iy);
    return out;
}

std::array<Candy*, 9> ChessLayer::getCandyArraysOfRow(int ix) {
    std::array<Candy*, 9> out{};
    for (int k = 0; k < 9; ++k) out[k] = getCandyByInPos(ix, 8 - k);
    return out;
}

int ChessLayer::getBoxNumOfLine(int iy) {
    int n = 0;
    for (int ix = 0; ix < kBoardCols; ++ix) n += getBoxEnabled(ix, iy) ? 1 : 0;
    return n;
}

int ChessLayer::getBoxNumOfRow(int ix) {
    int n = 0;
    for (int iy = 0; iy < kBoardRows; ++iy) n += getBoxEnabled(ix, iy) ? 1 : 0;
    return n;
}

int ChessLayer::getBoxStartIndexOfRow(int ix) {
    for (int iy = 0; iy < kBoardRows; ++iy)
        if (getBoxEnabled(ix, iy)) return iy;
    return 0;
}

int ChessLayer::getBoxMaxIndexOfRow(int ix) {
    for (int iy = kBoardRows - 1; iy >= 0; --iy) {
        if (!getBoxEnabled(ix, iy)) continue;
        CObject* p = getCObjectByInPos(ix, iy);
        if (p && p->TYPE() == KIND_CANNON) continue;
        return iy;
    }
    return -1;
}

CRope* ChessLayer::getRopeOf(InPos p, bool horizontal) {
    if (!p.isOnGrid()) return nullptr;
    if (horizontal ? p.iy <= 0 : p.ix <= 0) return nullptr;
    return dynamic_cast<CRope*>(ropeNode_->getChildByTag(_convertToRopeTag(p, horizontal)));
}

std::vector<CRope*> ChessLayer::getAllRopes() {
    std::vector<CRope*> out;
    for (Node* n : ropeNode_->getChildren())
        if (auto* r = dynamic_cast<CRope*>(n)) out.push_back(r);
    return out;
}

Vec2 ChessLayer::_getCandyPositionByInPos(InPos p) { return geometry::cellCentre(p); }
Vec2 ChessLayer::_getRopePositionByInPos(InPos p, bool horizontal) { return geometry::ropeCentre(p, horizontal); }

// ---- Placing pieces -------------------------------------------------------------------------

void ChessLayer::addPiece(CObject* piece, InPos p, int z) {
    piece->setInPos(p);
    Vec2 at = geometry::cellCentre(p);
    if (piece->TYPE() == KIND_GHOST) at += Vec2(CGhost::kOffsetX, CGhost::kOffsetY);
    piece->setPosition(at);
    pieceLayer_->addChild(piece, z, _convertToCandyTag(p));
    piecesDirty_ = true;
}

Candy* ChessLayer::addNewCandy(const _T_MAP_ITEM& item) {
    const auto color = static_cast<E_CANDY_COLOR>(item.color);
    Candy* candy = item.fill_type == FILL_PAPER_CANDY ? PaperCandy::create(color) : Candy::create(color);
    if (candy) addPiece(candy, {item.ix, item.iy}, 0);
    return candy;
}

Candy* ChessLayer::addNewCandy(Candy* old, E_CANDY_COLOR color, int number) {
    if (!old) return nullptr;
    Candy* candy = old->TYPE() == KIND_PAPER_CANDY ? PaperCandy::create(color) : Candy::create(color);
    if (!candy) return nullptr;
    candy->setInPos(old->getInPos());
    candy->setPosition(old->getPosition());
    pieceLayer_->addChild(candy, 0, old->getTag());
    piecesDirty_ = true;
    if (!candy->isFrozen() && number >= 2) {
        candy->setIncreasement(number - 2);
        candy->addIncresement();
    }
    return candy;
}

CObject* ChessLayer::addNewStone(const _T_MAP_ITEM& item) {
    const int hits = item.shape_type == SHAPE_STONE_1_HIT ? 1 : item.shape_type == SHAPE_STONE_2_HITS ? 2 : 3;
    CStone* stone = CStone::create(hits);
    addPiece(stone, {item.ix, item.iy}, geometry::zOrderOfKind(KIND_STONE));
    return stone;
}

CObject* ChessLayer::addNewGhost(const _T_MAP_ITEM& item) {
    CGhost* ghost = CGhost::create(static_cast<E_CANDY_COLOR>(item.color));
    addPiece(ghost, {item.ix, item.iy}, geometry::zOrderOfKind(KIND_GHOST));
    return ghost;
}

CObject* ChessLayer::addNewCannon(const _T_MAP_ITEM& item) {
    CCannon* cannon = CCannon::create(CCannon::directionForShape(item.shape_type));
    addPiece(cannon, {item.ix, item.iy}, geometry::zOrderOfKind(KIND_CANNON));
    return cannon;
}

CObject* ChessLayer::addNewGem(const _T_MAP_ITEM& item) {
    CGem* gem = CGem::create();
    addPiece(gem, {item.ix, item.iy}, geometry::zOrderOfKind(KIND_GEM));
    return gem;
}

void ChessLayer::addNewRope(const _T_MAP_ITEM& item) {
    const InPos p{item.ix, item.iy};
    auto place = [&](bool horizontal) {
        const int tag = _convertToRopeTag(p, horizontal);
        ropeNode_->removeChildByTag(tag);
        CRope* rope = CRope::create(p, horizontal);
        rope->setPosition(geometry::ropeCentre(p, horizontal));
        ropeNode_->addChild(rope, 0, tag);
    };
    if (item.rope_vert >= 1) place(false);
    if (item.rope_hori >= 1) place(true);
}

void ChessLayer::_moveCObjectDataTo(CObject* piece, InPos p) {
    if (!piece) return;
    piece->setInPos(p);
    piece->setTag(_convertToCandyTag(p));
    piecesDirty_ = true;
}

void ChessLayer::replaceCObject(CObject* newPiece, CObject* old) {
    if (!newPiece || !old) return;
    RefPtr<CObject> keepOld(old);
    newPiece->setInPos(old->getInPos());
    Vec2 at = old->getPosition();
    int z = geometry::zOrderOfKind(newPiece->TYPE());
    if (newPiece->TYPE() == KIND_GHOST) {
        at = geometry::cellCentre(old->getInPos()) + Vec2(CGhost::kOffsetX, CGhost::kOffsetY);
        z = 1;
    }
    newPiece->setPosition(at);
    const int tag = old->getTag();
    removeCObject(old);
    pieceLayer_->addChild(newPiece, z, tag);
    piecesDirty_ = true;
}

void ChessLayer::removeCObject(CObject* piece) {
    if (!piece || piece->getParent() != pieceLayer_) return;
    pieceLayer_->removeChild(piece);
    piecesDirty_ = true;
}

void ChessLayer::removeAllObjects() {
    pieceLayer_->removeAllChildren();
    piecesDirty_ = true;
}

// ---- The grid model -------------------------------------------------------------------------

BoardModel ChessLayer::buildModel(std::vector<CObject*>* pieces) {
    BoardModel m;
    refreshPieceIndex();
    // One walk over the cell sprites and the ropes (the first node with a tag counts, as in
    // getBoxOf and getRopeOf).
    std::array<CBox*, kCells> boxes{};
    for (int k = 0; k < 2; ++k)
        for (Node* n : batches_[k]->getChildren()) {
            const int tag = n->getTag();
            if (tag < 0 || tag >= kCells || boxes[tag] || (tag % kBoardCols + tag / kBoardCols) % 2 != k) continue;
            boxes[tag] = dynamic_cast<CBox*>(n);
        }
    std::array<bool, kCells> ropeLeft{}, ropeBottom{};
    for (Node* n : ropeNode_->getChildren()) {
        const int tag = n->getTag();
        if (tag >= 100 && tag < 100 + kCells) ropeLeft[tag - 100] = true;
        else if (tag >= 200 && tag < 200 + kCells) ropeBottom[tag - 200] = true;
    }
    for (int i = 0; i < kCells; ++i) {
        const InPos p{i % kBoardCols, i / kBoardCols};
        ModelCell& c = m.cells[i];
        c.levelCell = level_ && level_->maps[p.iy][p.ix].fill_type != FILL_NO_CELL;
        CBox* box = boxes[i];
        c.enabled = box && box->isVisible();
        c.ropeBottom = p.iy > 0 && ropeBottom[i];
        c.ropeLeft = p.ix > 0 && ropeLeft[i];
        CObject* o = pieceIndex_[i];
        if (!o) continue;
        ModelPiece& mp = c.piece;
        mp.kind = o->TYPE();
        switch (mp.kind) {
            case KIND_CANDY:
            case KIND_PAPER_CANDY: {
                auto* candy = static_cast<Candy*>(o);
                mp.color = candy->getCandyColor();
                mp.frozen = candy->isFrozen();
                mp.canFall = !mp.frozen;
                mp.canTouch = !mp.frozen;
                mp.ropeHolds = true;
                break;
            }
            case KIND_GHOST:
                mp.color = static_cast<CGhost*>(o)->getRecipe();
                mp.canFall = mp.ropeHolds = true;
                break;
            case KIND_GEM: mp.canFall = true; break;
            default: break;
        }
        if (pieces) {
            mp.id = static_cast<int>(pieces->size());
            pieces->push_back(o);
        } else {
            mp.id = i;
        }
    }
    return m;
}

// ---- Turn cycle -----------------------------------------------------------------------------

void ChessLayer::onStart() {
    setState(STATE_FREE);
    touchListener_->setEnabled(true);
    schedule([this](float dt) { mainUpdate(dt); }, 0.05f, "main_update");
    cannonFirst();
    hintTimer_ = 0;
    idleTimer_ = 0;
}

void ChessLayer::setState(int state) {
    if (state == state_) return;
    if (hintShown_) stopHint();
    state_ = state;
}

void ChessLayer::setStateAfter(int state, float delay) {
    const std::string key = "state_" + std::to_string(++timerSerial_);
    scheduleOnce([this, state](float) { setState(state); }, delay, key);
}

void ChessLayer::pause() {
    if (paused_) return;
    paused_ = true;
    pausedState_ = state_;
}

void ChessLayer::resume() {
    if (!paused_) return;
    paused_ = false;
    setState(pausedState_);
}

bool ChessLayer::checkRunnings() {
    for (Node* n : pieceLayer_->getChildren())
        if (n->getNumberOfRunningActions() > 0) return true;
    return false;
}

void ChessLayer::playSound(const char* file) { boardfx::playSound(file); }

void ChessLayer::mainUpdate(float dt) {
    if (state_ == STATE_CHECK) {
        if (!checkCrash()) {
            ++combo_;
            unlockState();
        }
        return;
    }
    if (state_ != STATE_FREE) return;
    if (checkRunnings()) return;

    if (checkFallDowns()) {
        hintTimer_ = 0;
        idleTimer_ = 0;
        if (session_) session_->showChildIdleEffect();
    } else if (checkCrash()) {
        ++combo_;
        hintTimer_ = 0;
    } else if (checkFinishStep() || checkBonus() || checkNoMove()) {
        hintTimer_ = 0;
    } else {
        if (handler_) handler_->onUpdate(dt);
        if (combo_ >= 4 && combo_ <= 6 && !(session_ && session_->isBonusTimeOrOver())) {
            if (combo_ == 4) playSound("sounds/SFX/game_well_play.mp3");
            else if (combo_ == 5) playSound("sounds/SFX/game_great.mp3");
            else if (combo_ == 6) playSound("sounds/SFX/delicious.mp3");
        }
        combo_ = 0;
        if (!hintShown_) {
            hintTimer_ += dt;
            if (hintTimer_ > 5.0f) {
                hintTimer_ = 0;
                doHint();
            }
        }
        idleTimer_ += dt;
        if (idleTimer_ >= 20.0f) {
            idleTimer_ = 0;
            if (state_ == STATE_FREE && session_) session_->showChildSleepEffect();
        }
    }
    if (paused_) setState(STATE_LOCKED);
}

bool ChessLayer::checkFinishStep() {
    if (!stepFlag_) return false;
    stepFlag_ = false;
    std::vector<RefPtr<CGhost>> ghosts;
    std::vector<RefPtr<CCannon>> cannons;
    std::vector<Candy*> food;
    std::vector<RefPtr<Candy>> keepFood;
    for (CObject* p : getAllCObjects()) {
        if (p->getTag() < 0) continue;
        switch (p->TYPE()) {
            case KIND_GHOST: ghosts.emplace_back(static_cast<CGhost*>(p)); break;
            case KIND_CANNON: cannons.emplace_back(static_cast<CCannon*>(p)); break;
            case KIND_CANDY: {
                auto* c = static_cast<Candy*>(p);
                if (c->isVisible() && !c->isFrozen()) {
                    food.push_back(c);
                    keepFood.emplace_back(c);
                }
                break;
            }
            default: break;
        }
    }
    int acted = 0;
    float duration = 0;
    for (auto& ghost : ghosts) {
        const float moved = ghostTurns(ghost.get(), food);
        if (moved < 0) continue;
        ++acted;
        duration = std::max(duration, moved);
    }
    if (!cannons.empty()) {
        playSound("sounds/SFX/cannon_fire.mp3");
        acted += static_cast<int>(cannons.size());
        duration = std::max(duration, 0.6f);
        for (auto& cannon : cannons) cannonTurns(cannon.get(), food);
    }
    if (acted > 0) {
        setState(STATE_LOCKED);
        setStateAfter(STATE_FREE, duration);
    }
    if (handler_) handler_->onFinishStep();
    return acted > 0;
}
