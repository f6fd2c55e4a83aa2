#include "common/TzButton.h"

#include "engine/Director.h"
#include "engine/Log.h"

// ---- Creation -------------------------------------------------------------------------------

TzButton* TzButton::create() {
    auto* b = new TzButton();
    b->Sprite::init();
    b->autorelease();
    return b;
}

TzButton* TzButton::create(const std::string& file, const std::string& pressedFile) {
    auto* b = new TzButton();
    if (!b->initWithFile(file)) {
        delete b;
        return nullptr;
    }
    engine::SpriteFrame* pressed = nullptr;
    if (!pressedFile.empty()) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(pressedFile);
        engine::Size size = texture->getContentSize();
        pressed = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height));
    }
    b->initButton(pressed);
    b->autorelease();
    return b;
}

TzButton* TzButton::create(const std::string& file, const engine::Rect& rect) {
    auto* b = new TzButton();
    if (!b->initWithFile(file, rect)) {
        delete b;
        return nullptr;
    }
    b->initButton(nullptr);
    b->autorelease();
    return b;
}

TzButton* TzButton::createWithTexture(engine::Texture2D* texture) {
    auto* b = new TzButton();
    if (!b->initWithTexture(texture)) {
        delete b;
        return nullptr;
    }
    b->initButton(nullptr);
    b->autorelease();
    return b;
}

TzButton* TzButton::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    auto* b = new TzButton();
    if (!b->initWithTexture(texture, rect)) {
        delete b;
        return nullptr;
    }
    b->initButton(nullptr);
    b->autorelease();
    return b;
}

TzButton* TzButton::createWithSpriteFrame(engine::SpriteFrame* normal, engine::SpriteFrame* pressed) {
    auto* b = new TzButton();
    if (!b->initWithSpriteFrame(normal)) {
        delete b;
        return nullptr;
    }
    b->initButton(pressed);
    b->autorelease();
    return b;
}

TzButton* TzButton::createWithSpriteFrameName(const std::string& normalName, const std::string& pressedName) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* normal = cache->getSpriteFrameByName(normalName);
    if (!normal) {
        engine::logWarn("TzButton", "no button: frame '%s' is not in the frame cache", normalName.c_str());
        return nullptr;
    }
    engine::SpriteFrame* pressed = pressedName.empty() ? nullptr : cache->getSpriteFrameByName(pressedName);
    return createWithSpriteFrame(normal, pressed);
}

bool TzButton::initButton(engine::SpriteFrame* pressed) {
    if (pressed) {
        normalFrame_.reset(getSpriteFrame());
        pressedFrame_.reset(pressed);
    }
    return true;
}

TzButton::~TzButton() { unregisterListener(); }

// ---- Switches -------------------------------------------------------------------------------

void TzButton::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (!enabled) {
        unregisterListener();
    } else if (isRunning()) {
        registerListener();
    }
}

void TzButton::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    if (listener_) {
        unregisterListener();
        registerListener();
    }
}

void TzButton::setButtomScale(float x, float y) {
    setScale(x, y);
    baseScaleX_ = x;
    baseScaleY_ = y;
    for (engine::Node* child : getChildren()) child->setScale(1 / x, 1 / y);
}

void TzButton::setObject1(engine::Ref* object) { object1_.reset(object); }

// ---- Press effect ---------------------------------------------------------------------------

void TzButton::_hilight() {
    pressed_ = true;
    if (pressedFrame_) {
        setSpriteFrame(pressedFrame_.get());
        return;
    }
    const float w = selectedWeight_ / 255.0f;
    switch (selectedType_) {
        case BUTTON_SEL_FADE:
            setOpacity(selectedWeight_);
            break;
        case BUTTON_SEL_GROW:
            setScale(baseScaleX_ + w * 0.5f, baseScaleY_ + w * 0.5f * baseScaleY_ / baseScaleX_);
            break;
        case BUTTON_SEL_SHRINK:
            setScale(baseScaleX_ - w * 0.5f, baseScaleY_ - w * 0.5f * baseScaleY_ / baseScaleX_);
            break;
        case BUTTON_SEL_DARKEN:
            NodeToGray(this, true);
            break;
    }
}

void TzButton::_restore() {
    pressed_ = false;
    if (pressedFrame_) {
        setSpriteFrame(normalFrame_.get());
        return;
    }
    switch (selectedType_) {
        case BUTTON_SEL_FADE:
            setOpacity(255);
            break;
        case BUTTON_SEL_GROW:
        case BUTTON_SEL_SHRINK:
            setScale(baseScaleX_, baseScaleY_);
            break;
        case BUTTON_SEL_DARKEN:
            NodeToGray(this, false);
            break;
    }
}

void TzButton::NodeToGray(engine::Node* node, bool gray) {
    if (!node) return;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setGray(gray);
    for (engine::Node* child : node->getChildren()) NodeToGray(child, gray);
}

// ---- Touches --------------------------------------------------------------------------------

void TzButton::onEnter() {
    Sprite::onEnter();
    if (touchEnabled_ && !listener_) registerListener();
}

void TzButton::onExit() {
    unregisterListener();
    Sprite::onExit();
}

bool TzButton::insideButton(const engine::Touch* touch) const {
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    const engine::Size& size = getContentSize();
    return p.x > 0 && p.x < size.width && p.y > 0 && p.y < size.height;
}

void TzButton::registerListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!isVisible() || !enabled_ || !insideButton(touch)) return false;
        _hilight();
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        if (pressed_ && !insideButton(touch)) _restore();
    };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (!pressed_) return;
        _restore();
        if (enabled_ && target_) {
            // The target may remove the button; keep it alive until the call returns.
            engine::RefPtr<TzButton> self(this);
            auto target = target_;
            target(this);
        }
    };
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
        if (pressed_) _restore();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener_.reset(listener);
}

void TzButton::unregisterListener() {
    if (!listener_) return;
    if (listener_->isRegistered())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    listener_.reset();
    if (pressed_) _restore();
}
