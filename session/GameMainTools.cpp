// GameMain: the booster bar: badges, use or pay in gems when the booster takes effect,
// cancelling, and the gift video that hands out a booster during the level.
#include "board/ChessLayer.h"
#include "common/SoundPlayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/AudioEngine.h"
#include "engine/UIButton.h"
#include "engine/UICheckBox.h"
#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "engine/UITextBMFont.h"
#include "player/CUserInfo.h"
#include "player/RewardGrant.h"
#include "session/GameMain.h"
#include "session/SessionServices.h"

using namespace engine;
using engine::ui::Helper;

namespace {

// The position in this list is the booster number used for stock, price and badge, so
// Button_tool_hammer is booster 1. The names must match the layout.
const char* const kToolButtons[5] = {"Button_tool_refresh", "Button_tool_hammer", "Button_tool_rainbow",
                                     "Button_tool_bomb", "Button_tool_add5"};
// The bar slides between these two points, which differ only in height.
const Vec2 kBarOpen(598, 932);
const Vec2 kBarClosed(598, 1335);

}  // namespace

// ---- Badges ---------------------------------------------------------------------------------

void GameMain::setUpToolBar() {
    // Without a separate tool container the buttons are looked up under the HUD root.
    Node* bar = toolContainer ? static_cast<Node*>(toolContainer) : static_cast<Node*>(hudRoot);
    ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/UI_jineng_button/UI_jineng_button.ExportJson");
    for (int i = 0; i < 5; ++i) {
        ui::Button* button = Helper::seekWidgetByName<ui::Button>(bar, kToolButtons[i]);
        // A button the layout lacks is stored as null, which the badge and enabling methods
        // accept.
        toolButtons[static_cast<size_t>(i)] = button;
        if (!button) continue;
        button->addTouchEventListener([this, i](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) onToolButton(i);
        });
        const unsigned count = CUserInfo::sharedUserInfo()->getToolNum(i);
        if (count > 0) showToolCount(button, static_cast<int>(count));
    }
    // The starting position comes from the layout: the halfway height is (932 + 1335) / 2 =
    // 1133.5, and a bar below it counts as open. Without a container the bar counts as closed.
    toolBarOpen = toolContainer && toolContainer->getPosition().y < (kBarOpen.y + kBarClosed.y) / 2;
}

void GameMain::showToolCount(ui::Button* button, int count) {
    if (!button) return;
    ui::Widget* price = Helper::seekWidgetByName(button, "Image_num");
    auto* label = ui::TextBMFont::create(std::to_string(count), "GUI/fonts/fontToolNum.fnt");
    label->setName("BmFont_num");
    // The new label already bears this name but is not yet a child, so this removes the previous
    // count and leaves one label on the button.
    button->removeChildByName("BmFont_num");
    // Used when the button has no Image_num: a 100 by 100 button puts the label at (75, 20),
    // lowered to (75, 15) below.
    Vec2 at(button->getContentSize().width * 0.75f, button->getContentSize().height * 0.2f);
    if (price) {
        at = price->getPosition();
        // The count takes the place of the price; showToolPrice brings the price back when the
        // stock is empty.
        price->setVisible(false);
    }
    label->setPosition(at + Vec2(0, -5));
    label->setScale(1.2f);
    button->addChild(label, 5);
}

void GameMain::showToolPrice(ui::Button* button) {
    if (!button) return;
    button->removeChildByName("BmFont_num");
    if (ui::Widget* price = Helper::seekWidgetByName(button, "Image_num")) price->setVisible(true);
}

// Reads the stored stock, so call it after the stock has changed. A count above 0 shows the
// number, and 0 shows the price.
void GameMain::refreshToolBadge(int index) {
    if (index < 0 || index > 4) return;
    const unsigned count = CUserInfo::sharedUserInfo()->getToolNum(index);
    ui::Button* button = toolButtons[static_cast<size_t>(index)];
    if (count > 0) showToolCount(button, static_cast<int>(count));
    else showToolPrice(button);
}

void GameMain::refreshAllToolBadges() {
    for (int i = 0; i < 5; ++i) refreshToolBadge(i);
}

void GameMain::setToolButtonsEnabled(bool enabled) {
    for (ui::Button* button : toolButtons)
        if (button) button->setEnabled(enabled);
}

void GameMain::removeToolGlow() { removeChildByTag(TAG_TOOL_GLOW); }

// ---- The bar --------------------------------------------------------------------------------

void GameMain::setToolBarOpen(bool open) {
    // A request made while the bar is sliding is dropped, not queued.
    if (toolBarMoving || open == toolBarOpen) return;
    toolBarOpen = open;
    // Keeps the check box in step when the bar is moved by code, and leaves it alone if it already
    // agrees.
    if (addToolBox && addToolBox->isSelected() != open) addToolBox->setSelected(open);
    if (!toolContainer) return;
    // Set only when there is a container to move, since the end of the slide is what clears it.
    toolBarMoving = true;
    toolContainer->runAction(Sequence::create({MoveTo::create(0.4f, open ? kBarOpen : kBarClosed),
                                               CallFunc::create([this] { toolBarMoving = false; })}));
}

// ---- Using a booster ------------------------------------------------------------------------

void GameMain::onToolButton(int index) {
    if (index < 0 || index > 4) return;
    if (sessionState != STATE_PLAYING || board->isLocked()) return;
    // While a booster waits for its target, pressing any of the booster buttons cancels it, and no
    // new booster is started by that press.
    if (board->getState() == ChessLayer::STATE_TOOL) {
        board->cancleUsingTool();
        return;
    }
    // Booster 2 is reported as click 302.
    SessionServices::get()->clickButton(300 + index);
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Checks only that the player owns the booster or can afford it. Nothing is taken here;
    // onUseToolOk collects the payment once the booster takes effect.
    if (user->getToolNum(index) > 0 || user->getCoins() >= static_cast<unsigned>(toolPrice(index))) useTool(index);
}

// Starts the booster on the board and sets the glow only if the board is now in STATE_TOOL,
// waiting for a target.
void GameMain::useTool(int index) {
    if (board->onUseTool(index) == 0) return;  // it has taken effect already
    if (board->getState() != ChessLayer::STATE_TOOL) return;  // refused
    // Clears an earlier glow first, so one node at most carries TAG_TOOL_GLOW.
    removeToolGlow();
    static const Vec2 glowAt[5] = {{0, 0}, {595, 967}, {595, 830}, {600, 1030}, {0, 0}};
    auto* glow = Armature::create("UI_jineng_button");
    glow->getAnimation()->play("button_guang", -1, 1);
    glow->setScale(0.6f, 0.7f);
    glow->setPosition(glowAt[index]);
    addChild(glow, 44, TAG_TOOL_GLOW);
}

// Takes the payment, from stock first and from coins only when the stock is empty. With 2 in
// stock, 1 is left and the coins are untouched; with none in stock, a price of 9 turns 20 coins
// into 11.
void GameMain::onUseToolOk(int tool) {
    if (tool < 0 || tool > 4) return;
    CUserInfo* user = CUserInfo::sharedUserInfo();
    const int price = toolPrice(tool);
    if (user->getToolNum(tool) >= 1) {
        user->addToolNum(-1, tool, false);
        user->saveUserInfo();
        SessionServices::get()->use(std::to_string(tool), 1, price);
        ++toolsUsed;
    } else if (user->getCoins() >= static_cast<unsigned>(price)) {
        user->addCoins(-price, false);  // saves
        refreshCoins();
    }
    removeToolGlow();
    SessionServices::get()->useTool(level, tool);
    setToolButtonsEnabled(true);
    // Must follow the payment, because the badge is drawn from the stored stock.
    refreshToolBadge(tool);
}

// No booster or coin was taken before this point, so only the glow, buttons and badge are put
// back.
void GameMain::onUseToolCancle(int tool) {
    removeToolGlow();
    setToolButtonsEnabled(true);
    refreshToolBadge(tool);
}

void GameMain::useReceivedTool(int index) {
    // Booster 0 is used without opening the bar.
    if (index != 0) setToolBarOpen(true);
    onToolButton(index);
}

// ---- The gift video -------------------------------------------------------------------------

bool GameMain::isGiftVideoShown() const { return videoButton && videoButton->isVisible() && videoButton->isEnabled(); }

void GameMain::updateGiftVideoButton(float) {
    if (!videoButton) return;
    // Both must hold: the level's gift is still unused and the service can offer the video. Once
    // the gift has been given, later updates keep the button hidden.
    const bool offer = giftVideoAvailable && SessionServices::get()->canOfferVideo("game_gift_mfzs");
    videoButton->setVisible(offer);
    videoButton->setEnabled(offer);
    if (gameWood) gameWood->setVisible(offer);  // an empty sign is not shown
}

void GameMain::onGiftVideoButton() {
    if (!giftVideoAvailable) return;
    SessionServices::get()->event("level_" + std::to_string(level), "gameGift");
    // A weak pointer does not prolong the screen's life; the callback tests it before using this,
    // as the video may end later than the screen.
    std::weak_ptr<bool> alive = alive_;
    SessionServices::get()->openVideo("game_gift_mfzs", [this, alive](int result) {
        if (alive.expired()) return;  // the screen is gone: nothing is granted
        onGiftVideoResult(result);
    });
}

void GameMain::onGiftVideoResult(int result) {
    // Music comes back whatever the result, so this stands before the early return.
    AudioEngine::getInstance()->resumeBackgroundMusic();
    // Only result 0 earns the gift. The flag is tested again here, so a second finished video
    // grants nothing more.
    if (result != 0 || !giftVideoAvailable) return;
    giftVideoAvailable = false;
    if (videoButton) {
        videoButton->setVisible(false);
        videoButton->setEnabled(false);
    }
    if (gameWood) gameWood->setVisible(false);
    const SessionHooks& hooks = SessionHooks::get();
    // Without the video deck, the gift is the five-extra-moves booster.
    const int type = hooks.giftVideoRewardType ? hooks.giftVideoRewardType() : 14;
    // A popup is used when the hook supplies one; otherwise grantReward gives the reward directly.
    Node* popup = hooks.rewardPopup ? hooks.rewardPopup(type, -1, true) : nullptr;
    if (popup) addChild(popup, 223);
    else grantReward(type, -1, true);
    const int tool = rewardToolIndex(type);
    // A negative index means the reward is not a booster. A booster is pressed at once through
    // onToolButton, which still checks the state and the board.
    if (tool >= 0) useReceivedTool(tool);
}
