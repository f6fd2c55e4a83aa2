// KerapoSessionServices: the game screen's services in the real game: analytics through the
// services layer's back-end (kerapo::tj::DataTJManager, EventDataU) and ads through the game's
// ad facade (AdManagerExt). The start-up installs it with SessionServices::set.
//
// A rewarded video reports once, with 0 only when the network reported it watched to the end;
// a video that cannot be opened reports 1 on the next frame, and a result that comes after the
// scene that asked is gone is dropped.
#pragma once

#include "session/SessionServices.h"

class KerapoSessionServices : public SessionServices {
public:
    void startLevel(const std::string& id) override;
    void finishLevel(const std::string& id, const std::string& reason) override;
    void failLevel(const std::string& id, const std::string& reason) override;
    void event(const std::string& id, const std::string& value) override;
    void eventNumber(const std::string& id, const std::string& value, int number) override;
    void use(const std::string& item, int count, double price) override;
    void setUserLevel(int level) override;

    bool isReady(const std::string& placement) override;
    void open(const std::string& placement) override;
    void close(const std::string& placement) override;
    int videoLimit() override;
    void openVideo(const std::string& placement, std::function<void(int result)> done) override;
    int positionParam(const std::string& placement, const std::string& key, int fallback) override;
};
