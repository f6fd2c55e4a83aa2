/*
 * Puts one level on screen as a playable scene: backdrop, score strip, tray and board. build()
 * makes the scenery and labels first, then reads the level, and creates the board and its session
 * when that worked. From then on the board reports to the session, which changes its counters and
 * rewrites the two labels. The links are raw pointers, from session to labels and from board to
 * session, so the scene owns all of them and cuts the board's links when it is destroyed.
 */
#include "desktop/BoardScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace desktop {
namespace {

using engine::Color4B;
using engine::Vec2;

// A full-screen vertical gradient.
class Backdrop : public engine::Node {
public:
    static Backdrop* create(Color4B top, Color4B bottom) {
        auto* node = new Backdrop();
        node->init();
        node->top_ = top;
        node->bottom_ = bottom;
        // draw() stretches the gradient over this size, so it also sets how far the backdrop
        // reaches.
        node->setContentSize({640, 1136});
        return static_cast<Backdrop*>(node->autorelease());
    }
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override {
        if (!renderer) return;
        const float w = getContentSize().width, h = getContentSize().height;
        // Two triangles sharing the diagonal from bottom right to top left. Lower corners carry
        // bottom_ and upper ones top_; the blend between them is the gradient.
        const engine::ColorVertex corners[6] = {{{0, 0}, bottom_}, {{w, 0}, bottom_}, {{0, h}, top_},
                                                {{0, h}, top_},    {{w, 0}, bottom_}, {{w, h}, top_}};
        renderer->drawTriangles(corners, 6, nodeToWorld, getDisplayedOpacity());
        // Built on the first draw and kept for later ones. The node is not added as a child, so it
        // needs the retain() here, the release() in the destructor and the explicit draw() below.
        if (!bubbles_) {
            bubbles_ = engine::DrawNode::create();
            bubbles_->retain();
            // Soft light spots, the same every run.
            const float spots[][3] = {{70, 1060, 60}, {560, 1010, 90}, {600, 70, 120}, {40, 300, 80},
                                      {330, 1120, 40}, {200, 40, 70}, {610, 560, 50}, {20, 830, 45}};
            for (const auto& s : spots) {
                // Four discs on one centre, at 1, 0.8, 0.6 and 0.4 of the radius: 60, 48, 36 and
                // 24 for the first spot. Their faint whites stack up, so a spot fades from its
                // middle outwards.
                for (int ring = 0; ring < 4; ++ring)
                    bubbles_->drawDot({s[0], s[1]}, s[2] * (1.0f - 0.2f * static_cast<float>(ring)),
                                      {1, 1, 1, 0.05f});
            }
        }
        bubbles_->draw(renderer, nodeToWorld);
    }
    ~Backdrop() override {
        if (bubbles_) bubbles_->release();
    }

private:
    Color4B top_, bottom_;
    engine::DrawNode* bubbles_ = nullptr;  // retained
};

// The outline of a rectangle with rounded corners.
std::vector<Vec2> roundedRect(float x, float y, float w, float h, float r) {
    // Walks counterclockwise from the bottom right corner, seven points 15 degrees apart per
    // corner, 28 in all. Corner 1, the top right, runs from 0 to 90 degrees, so its i = 2 lies at
    // 30. The straight sides are the gaps between one arc's end and the next one's start. `r` must
    // not exceed half the shorter side, or the arc centres cross over.
    std::vector<Vec2> out;
    const Vec2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= 6; ++i) {
            float a = (static_cast<float>(corner) * 90.0f - 90.0f + 15.0f * static_cast<float>(i)) *
                      std::numbers::pi_v<float> / 180.0f;
            out.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * r);
        }
    }
    return out;
}

// The game session's part the board needs while no session screen exists: moves counted
// down by accepted swaps, score from cleared pieces, shown in a strip above the board.
class DesktopSession : public ChessHandlerDelegate, public ChessSessionOps {
public:
    // A level with no positive move count gets 30 moves. refresh() fills both labels at once, so
    // they show the starting values before the board reports anything.
    DesktopSession(const _T_CANDY_MAPS& level, engine::Label* moves, engine::Label* score)
        : moves_(level.moves > 0 ? level.moves : 30), movesLabel_(moves), scoreLabel_(score) {
        refresh();
    }

    void onUpdate(float) override {}
    void onCandysCrash(const std::vector<Candy*>& group) override {
        // Twenty points a piece: a group of three adds 60, a group of five 100.
        score_ += static_cast<int>(group.size()) * 20;
        refresh();
    }
    void onCObjectBlast(CObject*) override {
        score_ += 20;
        refresh();
    }
    void onCObjectBreak(CObject*) override {}
    void onCandySlide() override {
        // Stops at zero, so a swap reported after the last move cannot make the count negative.
        if (moves_ > 0) --moves_;
        refresh();
    }
    void onCObjectAffected(const std::vector<CObject*>&) override {}
    void onFinishStep() override {}
    void onNoMoves() override {}
    void onUseToolOk(int) override {}
    void onUseToolCancle(int) override {}
    void onMatchBoxEffect(int) override {}
    int getMoves() override { return moves_; }

    void add5StepAction(int moves) override {
        moves_ += moves;
        refresh();
    }
    void showChildSleepEffect() override {}
    void showChildIdleEffect() override {}
    // Follows the counter directly, so moves added by add5StepAction() can turn it false again.
    bool isBonusTimeOrOver() override { return moves_ <= 0; }
    int remainingGoalCount(int) override { return 0; }

private:
    void refresh() {
        if (movesLabel_) movesLabel_->setString(std::to_string(moves_));
        if (scoreLabel_) scoreLabel_->setString(std::to_string(score_));
    }

    int moves_;
    int score_ = 0;
    engine::Label* movesLabel_;  // children of the scene, which owns the session
    engine::Label* scoreLabel_;
};

// The scene keeps the level record and the session alive as long as the board.
class BoardScene : public engine::Scene {
public:
    static BoardScene* create(int number) {
        auto* scene = new BoardScene();
        scene->init();
        scene->build(number);
        return static_cast<BoardScene*>(scene->autorelease());
    }
    ~BoardScene() override {
        // Members are destroyed before the base class, so session_ goes while the board, a child,
        // may still be alive. Without this the board would keep pointers to a freed session.
        // board_ is null when the level could not be read.
        if (board_) board_->setHandlerDelegate(nullptr), board_->setSessionOps(nullptr);
    }

private:
    void build(int number) {
        // The z-orders fix the stacking whatever the order of the calls: backdrop -10, strip -5,
        // tray -4, board 0, captions 5.
        addChild(Backdrop::create({255, 176, 196, 255}, {122, 78, 178, 255}), -10);
        // The strip above the board: level, moves and score.
        auto* strip = engine::DrawNode::create();
        auto panel = roundedRect(14, 880, 612, 150, 28);
        strip->drawPolygon(panel.data(), panel.size(), {0.28f, 0.12f, 0.36f, 0.55f}, 1.2f, {1, 1, 1, 0.6f});
        addChild(strip, -5);
        // Added empty, because its shape depends on cells that are read further down.
        tray_ = engine::DrawNode::create();
        addChild(tray_, -4);
        auto caption = [this](const std::string& text, float x, float y, float scale) {
            auto* label = engine::Label::createWithBMFont("GUI/fonts/fontScore.fnt", text);
            label->setPosition(x, y);
            label->setScale(scale);
            addChild(label, 5);
            return label;
        };
        caption("LEVEL " + std::to_string(number), 320, 1075, 0.9f);
        caption("MOVES", 150, 990, 0.6f);
        caption("SCORE", 490, 990, 0.6f);
        // Left blank here: the session's constructor writes the first numbers, and with an
        // unreadable level they stay blank.
        engine::Label* moves = caption("", 150, 930, 1.1f);
        engine::Label* score = caption("", 490, 930, 1.1f);

        MapsLoader loader;
        if (!loader.loadMapJsData(level_, MapsLoader::mapPath(number))) {
            engine::logError("desktop", "level %d cannot be read: showing an empty board", number);
            return;
        }
        // A tray under the cells the level uses.
        int minX = kBoardCols, maxX = -1, minY = kBoardRows, maxY = -1;
        for (int iy = 0; iy < kBoardRows; ++iy)
            for (int ix = 0; ix < kBoardCols; ++ix)
                if (level_.cell(ix, iy).fill_type != 0) {
                    minX = std::min(minX, ix), maxX = std::max(maxX, ix);
                    minY = std::min(minY, iy), maxY = std::max(maxY, iy);
                }
        if (maxX >= 0) {
            // The far edge is the corner of the cell one past the last: with columns 2 to 6 in
            // use, the corner of column 7. The 18 points widen the tray on every side.
            Vec2 lo = geometry::cellCorner({minX, minY}) - Vec2(18, 18);
            Vec2 hi = geometry::cellCorner({maxX + 1, maxY + 1}) + Vec2(18, 18);
            auto tray = roundedRect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, 26);
            tray_->drawPolygon(tray.data(), tray.size(), {0.2f, 0.08f, 0.3f, 0.5f}, 1.2f, {1, 1, 1, 0.35f});
        }
        board_ = ChessLayer::create();
        addChild(board_, 0);
        // The session reads level_.moves, so it is made after loading. onStart() comes last, with
        // the map loaded and both pointers set, so that whatever it reports reaches the session.
        session_ = std::make_unique<DesktopSession>(level_, moves, score);
        board_->loadMap(level_);
        board_->setHandlerDelegate(session_.get());
        board_->setSessionOps(session_.get());
        board_->onStart();
    }

    _T_CANDY_MAPS level_;
    std::unique_ptr<DesktopSession> session_;
    ChessLayer* board_ = nullptr;  // a child
    engine::DrawNode* tray_ = nullptr;  // a child
};

}  // namespace

engine::Scene* createBoardScene(int level) { return BoardScene::create(level); }

}  // namespace desktop
