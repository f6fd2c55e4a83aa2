/*
 * Turns the XML text of a particle effect into a ParticleDefinition and keeps one shared result
 * per file name. parseParticlePlist walks the dict as pairs of key and value: readValue makes a
 * typed PlistValue of the value element, then the key picks the field and the type it must have.
 * loadParticleDefinition adds the file read and a cache behind a mutex, and turns a failure into a
 * warning and an empty effect. Callers get a shared_ptr, so a definition outlives a purge for as
 * long as someone holds it.
 */
#include "engine/ParticleDefinition.h"

#include <tinyxml2.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "particle";

// One value of the property list.
struct PlistValue {
    // Tells which of the fields below was filled; the others keep their defaults, so a reader must
    // check kind first. The real and integer tags both become Number.
    enum Kind { Number, String, Bool, Array } kind = Number;
    double number = 0;
    std::string text;
    bool flag = false;
    std::vector<double> numbers;
};

bool readNumber(const tinyxml2::XMLElement* e, double& out) {
    const char* text = e->GetText();
    if (!text) return false;
    char* end = nullptr;
    // strtod skips leading blanks itself and leaves end at the first character it did not use. The
    // loop then skips trailing blanks, so " 12 " passes while "12px" and "1 2" fail.
    out = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    // Every number ends up a float: "nan", "inf" and anything beyond a float's range are refused.
    return end && *end == '\0' && end != text && std::isfinite(out) && std::fabs(out) <= FLT_MAX;
}

// Sets error without naming the key, which it does not know; parseParticlePlist puts the key in
// front. A tag not handled here fails the whole file, a nested dict for one, even under a key that
// would otherwise be ignored.
bool readValue(const tinyxml2::XMLElement* e, PlistValue& v, std::string& error) {
    std::string tag = e->Name();
    if (tag == "real" || tag == "integer") {
        v.kind = PlistValue::Number;
        if (!readNumber(e, v.number)) {
            error = "<" + tag + "> holds no number";
            return false;
        }
    } else if (tag == "string") {
        v.kind = PlistValue::String;
        // GetText returns null for an empty element, and a std::string must not be built from
        // null, so an empty element counts as empty text.
        v.text = e->GetText() ? e->GetText() : "";
    } else if (tag == "true" || tag == "false") {
        v.kind = PlistValue::Bool;
        v.flag = tag == "true";
    } else if (tag == "array") {
        v.kind = PlistValue::Array;
        // An empty array passes here; the length, 2 for a point and 4 for a colour, is checked
        // once the key is known.
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            double n = 0;
            std::string ctag = c->Name();
            if ((ctag != "real" && ctag != "integer") || !readNumber(c, n)) {
                error = "an <array> holds numbers only";
                return false;
            }
            v.numbers.push_back(n);
        }
    } else {
        error = "unknown value <" + tag + ">";
        return false;
    }
    return true;
}

// Keeps the slash so that a name can be appended directly: "fx/fire.plist" gives "fx/", and
// "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The mutex guards both containers. logged holds the names of files already warned about, so a
// failing file is reported once until a purge.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ParticleDefinition>> definitions;
    std::set<std::string> logged;
};

Cache& cache() {
    // Built on the first call; C++ lets just one thread do it while others wait.
    static Cache instance;
    return instance;
}

}  // namespace

// ---- Definitions ----------------------------------------------------------------------------

float ParticleDefinition::effectiveEmissionRate() const {
    if (emissionRate > 0) return emissionRate;
    // One life's worth of emission fills the effect: 100 particles with a life of 2 seconds give
    // 50 per second. A life of 0 gives 0 instead of a division by zero, and
    // ParticleSystem::resetSystem takes that as nothing to emit.
    return life > 0 ? static_cast<float>(maxParticles) / life : 0.0f;
}

std::string ParticleDefinition::texturePath() const {
    // With the source "fx/fire.plist", "dot.png" becomes "fx/dot.png" while "flash/spark.png" is
    // left alone. An empty name must return early, or it would come out as the bare folder and no
    // longer mean plain dots.
    if (texture.empty() || texture.find('/') != std::string::npos) return texture;
    return folderOf(sourceFile) + texture;
}

// ---- Reading --------------------------------------------------------------------------------

bool parseParticlePlist(const std::string& text, const std::string& sourceName, ParticleDefinition& out,
                        std::string& error, std::string* unknownKeys) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != "plist") {
        error = "the root element is not <plist>";
        return false;
    }
    const tinyxml2::XMLElement* dict = root->FirstChildElement("dict");
    if (!dict) {
        error = "<plist> holds no <dict>";
        return false;
    }

    // Filled as a local so that out stays as it was unless the whole text is accepted. A key left
    // out keeps the struct's default, and a key given twice takes the later value.
    ParticleDefinition d;
    d.sourceFile = sourceName;
    std::string unknown;
    for (const auto* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) != "key") {
            error = "expected <key>, found <" + std::string(e->Name()) + ">";
            return false;
        }
        std::string key = e->GetText() ? e->GetText() : "";
        const tinyxml2::XMLElement* valueElement = e->NextSiblingElement();
        if (!valueElement) {
            error = "key \"" + key + "\" has no value";
            return false;
        }
        // Moves onto the value, so that the loop's own step lands on the next key.
        e = valueElement;
        PlistValue v;
        if (!readValue(valueElement, v, error)) {
            error = "key \"" + key + "\": " + error;
            return false;
        }
        auto number = [&](float& field) {
            // The comma operator sets error and then yields false, so message and result leave in
            // one return; point and color do the same.
            if (v.kind != PlistValue::Number) return error = "key \"" + key + "\" needs a number", false;
            field = static_cast<float>(v.number);
            return true;
        };
        auto point = [&](Vec2& field) {
            if (v.kind != PlistValue::Array || v.numbers.size() != 2)
                return error = "key \"" + key + "\" needs an array of 2 numbers", false;
            field = {static_cast<float>(v.numbers[0]), static_cast<float>(v.numbers[1])};
            return true;
        };
        auto color = [&](Color4F& field) {
            if (v.kind != PlistValue::Array || v.numbers.size() != 4)
                return error = "key \"" + key + "\" needs an array of 4 numbers (red, green, blue, alpha; 0 to 1)",
                       false;
            field = {static_cast<float>(v.numbers[0]), static_cast<float>(v.numbers[1]),
                     static_cast<float>(v.numbers[2]), static_cast<float>(v.numbers[3])};
            return true;
        };
        // Maps a key to a pointer to member, which is applied to d below, so a new plain number
        // setting needs just a field and a row here. Being static, the table is built once and not
        // again for each key.
        static const std::map<std::string, float ParticleDefinition::*> kNumbers = {
            {"duration", &ParticleDefinition::duration},
            {"emission_rate", &ParticleDefinition::emissionRate},
            {"life", &ParticleDefinition::life},
            {"life_variance", &ParticleDefinition::lifeVariance},
            {"angle", &ParticleDefinition::angle},
            {"angle_variance", &ParticleDefinition::angleVariance},
            {"speed", &ParticleDefinition::speed},
            {"speed_variance", &ParticleDefinition::speedVariance},
            {"radial_accel", &ParticleDefinition::radialAccel},
            {"radial_accel_variance", &ParticleDefinition::radialAccelVariance},
            {"tangential_accel", &ParticleDefinition::tangentialAccel},
            {"tangential_accel_variance", &ParticleDefinition::tangentialAccelVariance},
            {"start_size", &ParticleDefinition::startSize},
            {"start_size_variance", &ParticleDefinition::startSizeVariance},
            {"end_size", &ParticleDefinition::endSize},
            {"end_size_variance", &ParticleDefinition::endSizeVariance},
            {"start_spin", &ParticleDefinition::startSpin},
            {"start_spin_variance", &ParticleDefinition::startSpinVariance},
            {"end_spin", &ParticleDefinition::endSpin},
            {"end_spin_variance", &ParticleDefinition::endSpinVariance},
        };
        static const std::map<std::string, Color4F ParticleDefinition::*> kColors = {
            {"start_color", &ParticleDefinition::startColor},
            {"start_color_variance", &ParticleDefinition::startColorVariance},
            {"end_color", &ParticleDefinition::endColor},
            {"end_color_variance", &ParticleDefinition::endColorVariance},
        };
        bool ok = true;
        if (auto n = kNumbers.find(key); n != kNumbers.end()) {
            ok = number(d.*(n->second));
        } else if (auto c = kColors.find(key); c != kColors.end()) {
            ok = color(d.*(c->second));
        } else if (key == "gravity") {
            ok = point(d.gravity);
        } else if (key == "position_variance") {
            ok = point(d.positionVariance);
        } else if (key == "max_particles") {
            float count = 0;
            // number() can fill only a float, hence the detour through count. 2.5 fails because
            // its floor is 2, -1 fails the range, and 150 passes and is stored as an int.
            ok = number(count);
            // Compared as a float first: only a count known to fit becomes an integer.
            if (ok && !(count >= 0 && count <= 100000 && count == std::floor(count)))
                ok = false, error = "key \"max_particles\" needs a whole number from 0 to 100000";
            if (ok) d.maxParticles = static_cast<int>(count);
        } else if (key == "texture") {
            if (v.kind != PlistValue::String) ok = false, error = "key \"texture\" needs a string";
            d.texture = v.text;
        } else if (key == "position_type") {
            if (v.kind == PlistValue::String && v.text == "free") d.positionType = PositionType::FREE;
            else if (v.kind == PlistValue::String && v.text == "relative") d.positionType = PositionType::RELATIVE;
            else if (v.kind == PlistValue::String && v.text == "grouped") d.positionType = PositionType::GROUPED;
            else ok = false, error = "key \"position_type\" is \"free\", \"relative\" or \"grouped\"";
        } else if (key == "additive") {
            if (v.kind != PlistValue::Bool) ok = false, error = "key \"additive\" needs <true/> or <false/>";
            d.additive = v.flag;
        } else {
            unknown += (unknown.empty() ? "" : ", ") + key;
        }
        if (!ok) return false;
    }
    // Checked after the loop, so it sees the final value of a repeated key. -1 has an exact float
    // form, which makes the plain comparison reliable; -0.5 is refused.
    if (d.duration < 0 && d.duration != kParticleDurationInfinity) {
        error = "key \"duration\" is -1 (forever) or not negative";
        return false;
    }
    if (unknownKeys) *unknownKeys = unknown;
    out = d;
    return true;
}

std::shared_ptr<const ParticleDefinition> loadParticleDefinition(const std::string& plistFile) {
    Cache& c = cache();
    {
        // The lock is dropped before the file is read, so a slow read does not hold up other
        // lookups. Two threads may therefore parse the same new file at once; the emplace at the
        // end settles which result stays.
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.definitions.find(plistFile);
        if (it != c.definitions.end()) return it->second;
    }
    // Starts as the empty effect and is replaced whole when the parse succeeds. After a failure
    // the empty one is cached as well, so a bad file is not tried again until a purge.
    auto definition = std::make_shared<ParticleDefinition>();
    definition->sourceFile = plistFile;
    definition->duration = 0;  // the empty effect finishes at once
    std::string problem;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(plistFile)) {
        problem = "particle file \"" + plistFile + "\" not found; it shows nothing";
    } else {
        std::string error, unknown;
        ParticleDefinition parsed;
        if (parseParticlePlist(files->getStringFromFile(plistFile), plistFile, parsed, error, &unknown)) {
            *definition = parsed;
            if (!unknown.empty()) logWarn(kTag, "particle file \"%s\": unknown keys ignored: %s", plistFile.c_str(),
                                          unknown.c_str());
        } else {
            problem = "particle file \"" + plistFile + "\" is malformed (" + error + "); it shows nothing";
        }
    }
    std::lock_guard<std::mutex> lock(c.mutex);
    // insert reports true just when the name is new, so the warning appears once even if two
    // threads fail on the same file.
    if (!problem.empty() && c.logged.insert(plistFile).second) logWarn(kTag, "%s", problem.c_str());
    // emplace leaves an existing entry alone: a thread that comes second returns the first one's
    // definition and drops its own, so both share one object.
    auto [it, inserted] = c.definitions.emplace(plistFile, definition);
    return it->second;
}

void purgeParticleDefinitions() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Drops the cache's own references only. A ParticleSystem keeps the definition it holds, while
    // the next load reads the file again and may warn again.
    c.definitions.clear();
    c.logged.clear();
}

}  // namespace engine
