/*
 * Stands in for the ad and analytics services by printing each call as a JSON line through
 * `emit_`, stamped with the virtual time from `now_`. Analytics calls build their argument list as
 * JSON text and share one printer; ad calls share another. Rewarded videos are queued by openVideo
 * and finish only when update() finds their end time reached, so their callbacks depend on
 * update() being called as time advances. The ad script chosen at construction decides readiness,
 * duration and result.
 */
#include "tools/sim/SimServices.h"

#include "tools/sim/SimJson.h"

namespace sim {

SimServices::SimServices(Ads ads, std::function<void(const std::string&)> emit, std::function<double()> now)
    : ads_(ads), emit_(std::move(emit)), now_(std::move(now)) {}

bool SimServices::parseAds(const std::string& text, Ads& out) {
    if (text == "complete") out = Ads::Complete;
    else if (text == "abort") out = Ads::Abort;
    else if (text == "nofill") out = Ads::NoFill;
    else return false;
    return true;
}

// `args` must be JSON values joined by commas, without the brackets. Callers quote their strings
// first, since a list that fails to parse would be printed as null.
void SimServices::analytics(const char* call, const std::string& args) {
    JsonObject o;
    o.num("t", now_()).str("event", "analytics").str("call", call).raw("args", "[" + args + "]");
    emit_(o.text());
}

void SimServices::ad(const char* call, const std::string& placement, int result) {
    JsonObject o;
    o.num("t", now_()).str("event", "ad").str("call", call).str("placement", placement);
    // -2 is the default argument and means the call has no result, so the member is left out; 0
    // and 1 are real results.
    if (result != -2) o.integer("result", result);
    emit_(o.text());
}

void SimServices::startLevel(const std::string& id) { analytics("startLevel", quote(id)); }
void SimServices::finishLevel(const std::string& id, const std::string& reason) {
    analytics("finishLevel", quote(id) + "," + quote(reason));
}
void SimServices::failLevel(const std::string& id, const std::string& reason) {
    analytics("failLevel", quote(id) + "," + quote(reason));
}
void SimServices::event(const std::string& id, const std::string& value) {
    analytics("event", quote(id) + "," + quote(value));
}
void SimServices::eventNumber(const std::string& id, const std::string& value, int number) {
    JsonObject map;
    // The value travels as an object, so value "a" with number 3 prints as {"key":"a"},3 after the
    // id.
    map.str("key", value);
    analytics("event", quote(id) + "," + map.text() + "," + std::to_string(number));
}
void SimServices::use(const std::string& item, int count, double price) {
    analytics("use", quote(item) + "," + std::to_string(count) + "," + formatNumber(price));
}
void SimServices::buy(const std::string& item, int count, double price) {
    analytics("buy", quote(item) + "," + std::to_string(count) + "," + formatNumber(price));
}

bool SimServices::isReady(const std::string&) { return ads_ != Ads::NoFill; }
void SimServices::open(const std::string& placement) { ad("open", placement); }
void SimServices::close(const std::string& placement) { ad("close", placement); }

void SimServices::openVideo(const std::string& placement, std::function<void(int)> done) {
    ad("openVideo", placement);
    // With NoFill the end time is the present, so the next update() reports the failure. The
    // callback is never run from inside openVideo itself.
    videos_.push_back({placement, now_() + (ads_ == Ads::NoFill ? 0.0 : kVideoSeconds), std::move(done)});
}

void SimServices::update() {
    const double t = now_();
    for (size_t i = 0; i < videos_.size();) {
        if (videos_[i].endsAt > t) {
            ++i;
            continue;
        }
        // Moved out and erased before its callback runs, because the callback may open another
        // video, and push_back could then invalidate a reference into the vector. The index stays
        // put since the next entry slides into this slot.
        Video video = std::move(videos_[i]);
        videos_.erase(videos_.begin() + static_cast<long>(i));
        // 0 means watched to the end; Abort and NoFill both give 1.
        const int result = ads_ == Ads::Complete ? 0 : 1;
        ad("videoEnd", video.placement, result);
        if (video.done) video.done(result);
    }
}

}  // namespace sim
