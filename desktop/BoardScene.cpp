#include "desktop/BoardScene.h"

#include <cmath>

#include "board/ChessGeometry.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace desktop {
namespace {

using engine::Vec2;

std::string candyPicture(int color) { return "images/candy/guo(" + std::to_string(color) + ").png"; }

// The board while the real one is not linked in: cells, a clip over the board and candies that
// fall in and swap under the mouse.
class PreviewBoard : public engine::Layer {
public:
    static PreviewBoard* create() {
        auto* layer = new PreviewBoard();
        layer->init();
        return static_cast<PreviewBoard*>(layer->autorelease());
    }

    bool init() override {
        engine::Layer::init();
        auto& random = engine::Random::source("board");
        auto* cells = engine::SpriteBatchNode::create("images/candy/background1.png");
        addChild(cells, 0);
        auto* stencil = engine::DrawNode::create();
        stencil->drawSolidRect({geometry::kOriginX, geometry::kOriginY},
                               {geometry::kOriginX + geometry::kBoardSize, geometry::kOriginY + geometry::kBoardSize},
                               {1, 1, 1, 1});
        clip_ = engine::ClippingNode::create(stencil);
        addChild(clip_, 1);
        for (int iy = 0; iy < kBoardRows; ++iy) {
            for (int ix = 0; ix < kBoardCols; ++ix) {
                InPos p{ix, iy};
                auto* cell = engine::Sprite::create((ix + iy) % 2 ? "images/candy/background1.png"
                                                                   : "images/candy/background2.png");
                cell->setPosition(geometry::cellCentre(p));
                cells->addChild(cell);
                int color = static_cast<int>(random.lrand48() % 6) + 1;
                auto* candy = engine::Sprite::create(candyPicture(color));
                Vec2 home = geometry::cellCentre(p);
                candy->setPosition(home + Vec2(0, geometry::kBoardSize));
                candy->runAction(engine::Sequence::create(
                    {engine::DelayTime::create(0.04f * static_cast<float>(iy) + 0.02f * static_cast<float>(ix)),
                     engine::EaseBounceOut::create(engine::MoveTo::create(0.6f, home))}));
                clip_->addChild(candy, 0, iy * kBoardCols + ix);
            }
        }
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            picked_ = geometry::cellAt(touch->getLocation());
            return picked_.has_value();
        };
        listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
            if (!picked_) return;
            Vec2 d = touch->getLocation() - touch->getStartLocation();
            if (std::fabs(d.x) < 30 && std::fabs(d.y) < 30) return;
            InPos to = *picked_;
            if (std::fabs(d.x) > std::fabs(d.y))
                to.ix += d.x > 0 ? 1 : -1;
            else
                to.iy += d.y > 0 ? 1 : -1;
            swap(*picked_, to);
            picked_.reset();
        };
        getDirector()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

private:
    static engine::Director* getDirector() { return engine::Director::getInstance(); }

    void swap(InPos a, InPos b) {
        if (b.ix < 0 || b.iy < 0 || b.ix >= kBoardCols || b.iy >= kBoardRows) return;
        engine::Node* pa = clip_->getChildByTag(a.iy * kBoardCols + a.ix);
        engine::Node* pb = clip_->getChildByTag(b.iy * kBoardCols + b.ix);
        if (!pa || !pb || pa->getNumberOfRunningActions() || pb->getNumberOfRunningActions()) return;
        pa->runAction(engine::MoveTo::create(0.2f, geometry::cellCentre(b)));
        pb->runAction(engine::MoveTo::create(0.2f, geometry::cellCentre(a)));
        pa->setTag(b.iy * kBoardCols + b.ix);
        pb->setTag(a.iy * kBoardCols + a.ix);
    }

    engine::ClippingNode* clip_ = nullptr;
    std::optional<InPos> picked_;
};

}  // namespace

engine::Scene* createBoardScene(int level) {
    auto* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({38, 24, 64, 255}), -1);
    scene->addChild(PreviewBoard::create());
    (void)level;
    return scene;
}

}  // namespace desktop
