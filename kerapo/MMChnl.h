// MMChnl: one channel configuration: switches and addresses the distribution channel's server
// hands to the game, kept as the element texts of a <response> document.
//
//   <response><resultCode>0</resultCode><activity>http://...</activity><apiGet>http://...</apiGet></response>
//
// A text is accepted when it parses, has <response>, and has no non-zero <resultCode>; values
// are trimmed, a later element of one name replaces an earlier one. A text that is refused
// changes nothing: the values, the typed fields and the raw text stay those of the last
// accepted text. Two kinds: MMChnlLocal (packaged file or saved copy) and MMChnlNet (the
// server's reply). Safe to read from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kerapo {

class MMChnl {
public:
    // The typed copies of the known elements (defaults until a text sets them).
    struct Fields {
        int mm = 1;
        int more = 0;
        int gift = 0;
        int audit = 0;
        std::string headline;
        std::string bonus;
        std::string activity;  // the activity page's address; empty hides the map's button
        int wxshare = 0;
        int64_t timestamp = 0;
        std::string timesegment;
        std::string adSequence;
        int freeBtn = 0;
        int lottery = 0;
        int wxred = 0;
        int ad = 1;
    };

    virtual ~MMChnl() = default;

    // Builds the configuration from its source; true on success.
    virtual bool genMMChnl() = 0;
    // True for the server's configuration.
    virtual bool isNet() const = 0;

    // Accepts `text` (see above); true when accepted.
    bool initParam(const std::string& text);
    // The trimmed text of element `name`, or none.
    std::optional<std::string> getValueForKey(const std::string& name) const;
    // Every element's value, by name.
    std::map<std::string, std::string> getValues() const;
    Fields getFields() const;
    // The raw XML text last accepted.
    std::string getMMChnl() const;
    bool isInited() const;

protected:
    mutable std::mutex mutex_;
    std::string raw_;
    std::map<std::string, std::string> values_;
    Fields fields_;
    bool inited_ = false;
};

}  // namespace kerapo
