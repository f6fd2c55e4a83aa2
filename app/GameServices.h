// GameServices: what the game screen asks of the ads and the analytics back-end, answered by
// the services layer: ads through the game's ad facade (AdManagerExt), events through the
// analytics back-end. The start-up installs it; the simulator and the tests bring their own.
//
//   SessionServices::set(std::make_shared<GameServices>());
#pragma once

#include "session/SessionServices.h"

class GameServices : public SessionServices {
public:
    // ---- Analytics ----
    void startLevel(const std::string& id) override;
    void finishLevel(const std::string& id, const std::string& reason) override;
    void failLevel(const std::string& id, const std::string& reason) override;
    void event(const std::string& id, const std::string& value) override;
    void eventNumber(const std::string& id, const std::string& value, int number) override;
    void use(const std::string& item, int count, double price) override;

    // ---- Ads ----
    bool isReady(const std::string& placement) override;
    // Banners by their placement's name ("..._banner", "banner"), interstitials otherwise.
    void open(const std::string& placement) override;
    void close(const std::string& placement) override;
    int videoLimit() override;
    // With no video ready the result is 1 (not watched), on the next frame.
    void openVideo(const std::string& placement, std::function<void(int result)> done) override;
    int positionParam(const std::string& placement, const std::string& key, int fallback) override;
};
