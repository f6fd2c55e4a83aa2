// LoginLayer: the daily sign-in popup: seven day cells, the days claimed in the cycle ticked,
// today's cell marked, and the claim button. A claim grants the day's reward (shown in the
// reward popup on the popup's parent) and then the next touch anywhere closes the popup; on a
// day already claimed the popup shows the cells and closes at the next touch. Panel name:
// login.
//
// The claim is decided for the day on which the button is pressed (the cycle's rules are in
// DailySignIn), however long the popup has been open.
//
// Example: MetaScreens::openSignIn(map);   // at MetaScreens::kZPopup, tag 106
#pragma once

#include "meta/MetaPopup.h"
#include "player/DailySignIn.h"

class LoginLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarFair_Login_%d.json";
    static constexpr int kRewardZ = 666;

    // The popup, brought up to date for today. Autoreleased.
    static LoginLayer* create();

    // Brings the cycle up to date and draws the cells.
    void initAllContent();
    // The claim button.
    void onClickLogin();
    // The reward of the day just claimed, in the reward popup on the parent.
    void showResult();
    // Lays a touch catcher over the popup: the next touch anywhere closes it.
    void closeDialog();

    // ---- State ----
    const SignInView& getView() const { return view_; }
    const DailySignIn::Claim& getLastClaim() const { return claim_; }

private:
    LoginLayer() = default;
    bool init() override;
    void markCell(int cell, const std::string& picture, int z, const std::string& name, float dy = 0);
    void sendClaimEvents(int day);

    SignInView view_;
    DailySignIn::Claim claim_;
    bool catcher_ = false;
};
