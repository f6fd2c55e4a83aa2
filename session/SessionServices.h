// SessionServices: what the game screen and its panels ask of the ads and the analytics
// back-end, in one small interface. The default answers quietly (nothing is ready, nothing is
// sent); the start-up, the simulator and tests install the one they need.
//
// Analytics calls carry the back-end's own operation names (startLevel, finishLevel,
// failLevel, event, use); the helpers below build the game's event values on top of them.
// A rewarded video reports its result once: 0 watched to the end, anything else not.
//
// Example: SessionServices::get()->openAd("banner");
#pragma once

#include <functional>
#include <memory>
#include <string>

class SessionServices {
public:
    virtual ~SessionServices() = default;

    // The services in use (a quiet default until one is installed). Main thread only.
    static SessionServices* get();
    // Installs `services` (null brings back the quiet default).
    static void set(std::shared_ptr<SessionServices> services);

    // ---- Analytics --------------------------------------------------------------------------

    // A level (or page) is entered, won, lost or abandoned.
    virtual void startLevel(const std::string& id) {}
    virtual void finishLevel(const std::string& id, const std::string& reason) {}
    virtual void failLevel(const std::string& id, const std::string& reason) {}
    // A named event with one text value.
    virtual void event(const std::string& id, const std::string& value) {}
    // A named event with {"key": value} and a number.
    virtual void eventNumber(const std::string& id, const std::string& value, int number) {}
    // Items consumed, with their price in gems.
    virtual void use(const std::string& item, int count, double price) {}
    // The player's level (sends nothing on the back-end we have).
    virtual void setUserLevel(int level) {}

    // "click_btn" with the button's code as text.
    void clickButton(int code);
    // "use_tool" with the level padded to three digits, "_" and the booster index.
    void useTool(int level, int tool);
    // The level padded on the left with zeros to three characters (7 gives "007").
    static std::string paddedLevel(int level);

    // ---- Ads --------------------------------------------------------------------------------

    // Whether an ad of the placement can be shown now.
    virtual bool isReady(const std::string& placement) { return false; }
    // Opens or closes a banner or an interstitial.
    virtual void open(const std::string& placement) {}
    virtual void close(const std::string& placement) {}
    // Video openings left today; -1 without a limit.
    virtual int videoLimit() { return -1; }
    // Shows the rewarded video of the placement; `done` is called once, later, with its result
    // (0 watched to the end). The default has no video and reports 1 on the next frame.
    virtual void openVideo(const std::string& placement, std::function<void(int result)> done);
    // A position parameter of a placement ("startLevel" of "level_win"), or `fallback`.
    virtual int positionParam(const std::string& placement, const std::string& key, int fallback) { return fallback; }
    // Whether a video can be offered now: ready and openings left.
    bool canOfferVideo(const std::string& placement);
};
