/*
 * Builds a lesson's speech panel as one sprite with the cat, words and button as its children. The
 * words and the button use pictures chosen by the language index, and TeachLayer turns the
 * button's window rectangle into a tap target.
 */
#include "session/TeachDialog.h"

#include <algorithm>
#include <cstdio>

#include "player/ConfigManage.h"

TeachDialog* TeachDialog::create(const std::string& text, bool withBtn) {
    auto* dialog = new TeachDialog();
    if (!dialog->init(text, withBtn)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool TeachDialog::init(const std::string& text, bool withBtn) {
    // The background comes first because its content size places the cat and the words.
    if (!initWithFile("GUI/failed/failed_head_bg.png")) return false;
    const engine::Size size = getContentSize();
    const int language = ConfigManage::getLanguageIndex();
    auto* cat = engine::Sprite::create("GUI/cat_smile.png");
    cat->setPosition(134, size.height / 2 + 22);
    addChild(cat, 1);
    if (!text.empty()) {
        char folder[48];
        std::snprintf(folder, sizeof folder, "config/teachTxt_%d/", language);
        textPicture_ = folder + text;
        auto* words = engine::Sprite::create(textPicture_);
        words->setPosition(size.width / 2 + 113, size.height / 2 - 2);
        addChild(words, 1);
    }
    if (withBtn) {
        char picture[48];
        std::snprintf(picture, sizeof picture, "GUI/help/anniu_tc_%d.png", language);
        button_ = engine::Sprite::create(picture);
        button_->setPosition(515, 30);
        button_->setName("dialogBtn");
        addChild(button_, 2, kButtonTag);
    }
    return true;
}

// Converts two opposite corners through the panel's parents, so the result depends on where the
// panel stands at the time of the call. The minimum and absolute values keep the size from going
// negative if a parent mirrors the panel.
engine::Rect TeachDialog::getButtonWorldRect() const {
    if (!button_) return {};
    const engine::Rect box = button_->getBoundingBox();
    const engine::Vec2 a = convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY()));
    const engine::Vec2 b = convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}
