// SimServices: the ads and analytics the simulator's game talks to. Every analytics call is
// printed as {"event":"analytics","call":..,"args":[..]} and every ad call as
// {"event":"ad","call":..,"placement":..}. Ads follow the --ads script: complete (every ad is
// ready, a rewarded video is watched to the end one second later), abort (offered and shown,
// then closed early) or nofill (nothing is ever ready).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session/SessionServices.h"

namespace sim {

class SimServices : public SessionServices {
public:
    enum class Ads { Complete, Abort, NoFill };
    static constexpr float kVideoSeconds = 1.0f;

    // `emit` writes one line; `now` gives the virtual time.
    SimServices(Ads ads, std::function<void(const std::string&)> emit, std::function<double()> now);

    // Reads "complete", "abort" or "nofill"; false for anything else.
    static bool parseAds(const std::string& text, Ads& out);

    // Ends the videos whose time has come (the driver calls it after every frame).
    void update();

    // Analytics.
    void startLevel(const std::string& id) override;
    void finishLevel(const std::string& id, const std::string& reason) override;
    void failLevel(const std::string& id, const std::string& reason) override;
    void event(const std::string& id, const std::string& value) override;
    void eventNumber(const std::string& id, const std::string& value, int number) override;
    void use(const std::string& item, int count, double price) override;
    // A purchase with gems (the gem orders report it).
    void buy(const std::string& item, int count, double price);

    // Ads.
    bool isReady(const std::string& placement) override;
    void open(const std::string& placement) override;
    void close(const std::string& placement) override;
    void openVideo(const std::string& placement, std::function<void(int result)> done) override;

private:
    struct Video {
        std::string placement;
        double endsAt;
        std::function<void(int)> done;
    };
    void analytics(const char* call, const std::string& args);
    void ad(const char* call, const std::string& placement, int result = -2);

    Ads ads_;
    std::function<void(const std::string&)> emit_;
    std::function<double()> now_;
    std::vector<Video> videos_;
};

}  // namespace sim
