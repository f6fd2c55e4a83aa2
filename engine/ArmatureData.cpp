/*
 * Turns the JSON text of an animation file into ArmatureData records and supplies the arithmetic
 * for easing, combining and blending poses. Reading runs top down, from file to armature to bones
 * and then movements, and all readers share one Reader that carries the caller's error string. The
 * first bad value sets that string, and false is passed straight up. Bones must be read before
 * movements, because tracks and events turn bone names into indices. The records are collected in
 * a local list that reaches the caller only after the whole file has passed.
 */
#include "engine/ArmatureData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace engine {

namespace {

using Value = rapidjson::Value;

// Reading helpers: each sets `error` and returns false on a bad value; absent keys keep defaults.
struct Reader {
    // The caller's own string, written only on failure, so a successful read leaves its earlier
    // text in place.
    std::string& error;

    // Returns false in all cases, so a caller can report and leave in one statement.
    bool fail(const std::string& message) {
        error = message;
        return false;
    }
    // An absent key leaves `out` as it was, so whatever the caller put there is the default;
    // readArmature uses this to inherit the file's frame rate. A key that is present with null is
    // an error, not an absence.
    bool number(const Value& object, const char* key, float& out, const std::string& where) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsNumber()) return fail(where + ": \"" + key + "\" is not a number");
        out = static_cast<float>(it->value.GetDouble());
        return true;
    }
    bool integer(const Value& object, const char* key, int& out, const std::string& where) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        // RapidJSON reads 3.0 as a double, so only numbers written without a fraction or exponent
        // and fitting 32 bits pass.
        if (!it->value.IsInt()) return fail(where + ": \"" + key + "\" is not a whole number");
        out = it->value.GetInt();
        return true;
    }
    bool boolean(const Value& object, const char* key, bool& out, const std::string& where) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsBool()) return fail(where + ": \"" + key + "\" is not true or false");
        out = it->value.GetBool();
        return true;
    }
    bool string(const Value& object, const char* key, std::string& out, const std::string& where) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsString()) return fail(where + ": \"" + key + "\" is not a string");
        // The length is passed along because a JSON string may contain an escaped zero character,
        // which would cut a plain C string short.
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }
    // An array member, null when absent.
    bool array(const Value& object, const char* key, const Value*& out, const std::string& where) {
        // Null tells an absent key from an empty array. A non-null result points into the parsed
        // document and lasts only as long as that does.
        out = nullptr;
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        if (!it->value.IsArray()) return fail(where + ": \"" + key + "\" is not an array");
        out = &it->value;
        return true;
    }

    // Pose fields of a bone or a keyframe.
    bool pose(const Value& object, BonePose& pose, const std::string& where) {
        float scale = 1;
        bool hasScale = object.HasMember("scale");
        if (!number(object, "x", pose.x, where) || !number(object, "y", pose.y, where) ||
            !number(object, "scale", scale, where))
            return false;
        // Goes before the per-axis keys so that they can override it: "scale" 2 with "scale_y" 3
        // gives 2 by 3. Without "scale" the pose keeps the scales it came with.
        if (hasScale) pose.scaleX = pose.scaleY = scale;
        if (!number(object, "scale_x", pose.scaleX, where) || !number(object, "scale_y", pose.scaleY, where) ||
            !number(object, "rotation", pose.rotation, where))
            return false;
        // Read into an int so the range check sees the real value; stored directly in a byte, 256
        // would become 0.
        int opacity = pose.opacity;
        if (!integer(object, "opacity", opacity, where)) return false;
        if (opacity < 0 || opacity > 255) return fail(where + ": \"opacity\" must be 0 to 255");
        pose.opacity = static_cast<uint8_t>(opacity);
        // The index is not checked here, since the valid range depends on the bone's picture list;
        // whoever calls this must check it afterwards.
        if (!integer(object, "display", pose.display, where)) return false;
        const Value* color = nullptr;
        if (!array(object, "color", color, where)) return false;
        if (color) {
            if (color->Size() != 3) return fail(where + ": \"color\" must be [r, g, b]");
            uint8_t* channels[3] = {&pose.color.r, &pose.color.g, &pose.color.b};
            for (rapidjson::SizeType i = 0; i < 3; ++i) {
                const Value& c = (*color)[i];
                if (!c.IsInt() || c.GetInt() < 0 || c.GetInt() > 255)
                    return fail(where + ": \"color\" channels must be 0 to 255");
                *channels[i] = static_cast<uint8_t>(c.GetInt());
            }
        }
        return true;
    }
};

// Keeps the trailing slash because displayPath simply appends the picture name:
// "anim/boss.ExportJson" gives "anim/", and a name without a slash gives "".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Bones are appended one by one, so findBone sees only those listed earlier. That single fact
// enforces the parents-first order and rules out cycles and a bone that is its own parent.
bool readBones(Reader& r, const Value& list, ArmatureData& armature, const std::string& where) {
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const Value& b = list[i];
        std::string at = where + " bone " + std::to_string(i);
        // Tested before any key is read, because RapidJSON's member lookups require an object.
        if (!b.IsObject()) return r.fail(at + ": not an object");
        BoneData bone;
        if (!r.string(b, "name", bone.name, at) || !r.string(b, "parent", bone.parent, at) ||
            !r.integer(b, "z", bone.z, at) || !r.pose(b, bone.rest, at))
            return false;
        if (bone.name.empty()) return r.fail(at + ": a bone needs a \"name\"");
        at = where + " bone \"" + bone.name + "\"";
        if (armature.findBone(bone.name) >= 0) return r.fail(at + ": the name is used twice");
        if (!bone.parent.empty()) {
            // The index stays valid because bones are only ever appended here, never reordered or
            // removed.
            bone.parentIndex = armature.findBone(bone.parent);
            if (bone.parentIndex < 0)
                return r.fail(at + ": parent \"" + bone.parent + "\" must be listed before it");
        }
        const Value* displays = nullptr;
        if (!r.array(b, "displays", displays, at)) return false;
        if (displays) {
            for (const Value& d : displays->GetArray()) {
                if (!d.IsString()) return r.fail(at + ": \"displays\" holds picture names");
                bone.displays.emplace_back(d.GetString(), d.GetStringLength());
            }
        }
        // With three displays, -1 to 2 pass. The cast to int matters: compared with an unsigned
        // size, -1 would turn into a huge number and be refused.
        if (bone.rest.display < -1 || bone.rest.display >= static_cast<int>(bone.displays.size())) {
            // A bone without pictures still has the default index 0, which must not count as an
            // error.
            if (!(bone.rest.display == 0 && bone.displays.empty()))
                return r.fail(at + ": \"display\" is not one of its displays");
        }
        armature.bones.push_back(std::move(bone));
    }
    return true;
}

// Expects the armature's bones and frame rate to be final and `movement` to be freshly
// constructed, since absent keys keep what it holds.
bool readMovement(Reader& r, const Value& m, ArmatureData& armature, const std::string& at, MovementData& movement) {
    if (!m.IsObject()) return r.fail(at + ": not an object");
    if (!r.string(m, "name", movement.name, at)) return false;
    if (movement.name.empty()) return r.fail(at + ": a movement needs a \"name\"");
    std::string where = at + " \"" + movement.name + "\"";
    // Needs its own test because integer() accepts an absent key without complaint. A duration of
    // 0 is allowed for a movement that does not loop.
    if (!m.HasMember("duration")) return r.fail(where + ": \"duration\" (frames) is missing");
    if (!r.integer(m, "duration", movement.duration, where) || !r.boolean(m, "loop", movement.loop, where) ||
        !r.integer(m, "duration_to", movement.durationTo, where))
        return false;
    if (movement.duration < 0) return r.fail(where + ": \"duration\" must not be negative");
    if (movement.loop && movement.duration < 1) return r.fail(where + ": a looping movement lasts at least 1 frame");
    if (movement.durationTo < 0) return r.fail(where + ": \"duration_to\" must not be negative");
    if (!r.number(m, "pose_rate", movement.poseRate, where)) return false;
    if (movement.poseRate < 0) return r.fail(where + ": \"pose_rate\" must not be negative");
    // Copied so that the movement can work out its length alone: 30 frames at 60 per second last
    // 0.5 seconds.
    movement.frameRate = armature.frameRate;

    const Value* tracks = nullptr;
    if (!r.array(m, "tracks", tracks, where)) return false;
    std::set<std::string> seen;
    // Testing the pointer in the loop condition makes a movement without "tracks" simply run zero
    // rounds.
    for (rapidjson::SizeType i = 0; tracks && i < tracks->Size(); ++i) {
        const Value& t = (*tracks)[i];
        std::string tat = where + " track " + std::to_string(i);
        if (!t.IsObject()) return r.fail(tat + ": not an object");
        MovementTrack track;
        if (!r.string(t, "bone", track.bone, tat)) return false;
        // Bones cannot have an empty name, so a track that leaves out "bone" fails here as well.
        track.boneIndex = armature.findBone(track.bone);
        if (track.boneIndex < 0) return r.fail(tat + ": no bone \"" + track.bone + "\"");
        if (!seen.insert(track.bone).second) return r.fail(tat + ": bone \"" + track.bone + "\" has two tracks");
        const BoneData& bone = armature.bones[static_cast<size_t>(track.boneIndex)];
        const Value* frames = nullptr;
        if (!r.array(t, "frames", frames, tat)) return false;
        for (rapidjson::SizeType k = 0; frames && k < frames->Size(); ++k) {
            const Value& f = (*frames)[k];
            std::string fat = tat + " frame " + std::to_string(k);
            if (!f.IsObject()) return r.fail(fat + ": not an object");
            BoneKeyframe key;
            // The display index is absolute, so a keyframe that does not mention it must start
            // from the rest pose's picture; with a rest display of 2, the record's default of 0
            // would switch pictures.
            key.pose.display = bone.rest.display;
            std::string easing;
            if (!r.integer(f, "frame", key.frame, fat) || !r.pose(f, key.pose, fat) || !r.string(f, "easing", easing, fat))
                return false;
            // The end frame itself is included: a movement of 30 frames accepts keyframes from 0
            // to 30.
            if (key.frame < 0 || key.frame > movement.duration)
                return r.fail(fat + ": \"frame\" must lie within the movement's duration");
            // An absent or empty easing skips the lookup and keeps the record's default, Linear.
            if (!easing.empty() && !tweenEasingFromName(easing, key.easing))
                return r.fail(fat + ": unknown \"easing\" \"" + easing + "\"");
            if (key.pose.display < -1 || key.pose.display >= static_cast<int>(bone.displays.size())) {
                if (!(key.pose.display == 0 && bone.displays.empty()))
                    return r.fail(fat + ": \"display\" is not one of the bone's displays");
            }
            track.frames.push_back(key);
        }
        // Gives code that uses a track the guarantee of a first and a last keyframe.
        if (track.frames.empty()) return r.fail(tat + ": a track needs at least one frame");
        // The file may list keyframes in any order. Sorting also brings equal frames next to each
        // other, which the neighbour comparison below relies on.
        std::stable_sort(track.frames.begin(), track.frames.end(),
                         [](const BoneKeyframe& a, const BoneKeyframe& b) { return a.frame < b.frame; });
        // After this check frames strictly increase, so the distance between neighbouring
        // keyframes is at least 1 and can be divided by.
        for (size_t k = 1; k < track.frames.size(); ++k)
            if (track.frames[k].frame == track.frames[k - 1].frame)
                return r.fail(tat + ": two keyframes at frame " + std::to_string(track.frames[k].frame));
        movement.tracks.push_back(std::move(track));
    }

    const Value* events = nullptr;
    if (!r.array(m, "events", events, where)) return false;
    for (rapidjson::SizeType i = 0; events && i < events->Size(); ++i) {
        const Value& e = (*events)[i];
        std::string eat = where + " event " + std::to_string(i);
        if (!e.IsObject()) return r.fail(eat + ": not an object");
        FrameEventData event;
        if (!r.integer(e, "frame", event.frame, eat) || !r.string(e, "name", event.name, eat) ||
            !r.string(e, "bone", event.bone, eat))
            return false;
        if (event.name.empty()) return r.fail(eat + ": an event needs a \"name\"");
        if (event.frame < 0 || event.frame > movement.duration)
            return r.fail(eat + ": \"frame\" must lie within the movement's duration");
        // An event without a bone gets the first one, or -1 if the armature has none; a bone that
        // is named but unknown is an error instead.
        if (event.bone.empty()) {
            event.boneIndex = armature.bones.empty() ? -1 : 0;
        } else {
            event.boneIndex = armature.findBone(event.bone);
            if (event.boneIndex < 0) return r.fail(eat + ": no bone \"" + event.bone + "\"");
        }
        movement.events.push_back(std::move(event));
    }
    // The sort has to be stable to keep file order within a frame: events a at 10, b at 5 and c at
    // 10 come out as b, a, c.
    std::stable_sort(movement.events.begin(), movement.events.end(),
                     [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
    return true;
}

// The order of steps matters: the frame rate must be settled and the bones complete before
// readMovement, which copies the one and looks up the other.
bool readArmature(Reader& r, const Value& a, float fileFrameRate, const std::string& at, ArmatureData& armature) {
    if (!a.IsObject()) return r.fail(at + ": not an object");
    if (!r.string(a, "name", armature.name, at)) return false;
    if (armature.name.empty()) return r.fail(at + ": an armature needs a \"name\"");
    std::string where = "armature \"" + armature.name + "\"";
    armature.frameRate = fileFrameRate;
    if (!r.number(a, "frame_rate", armature.frameRate, where)) return false;
    // Checked after the armature's own value has replaced the file's, so a file-wide rate of 0 is
    // refused only for an armature that does not set its own.
    if (!(armature.frameRate > 0)) return r.fail(where + ": \"frame_rate\" must be above 0");
    const Value* size = nullptr;
    if (!r.array(a, "size", size, where)) return false;
    if (size) {
        if (size->Size() != 2 || !(*size)[0].IsNumber() || !(*size)[1].IsNumber())
            return r.fail(where + ": \"size\" must be [width, height]");
        armature.size = {static_cast<float>((*size)[0].GetDouble()), static_cast<float>((*size)[1].GetDouble())};
    }
    const Value* bones = nullptr;
    if (!r.array(a, "bones", bones, where)) return false;
    if (bones && !readBones(r, *bones, armature, where)) return false;
    const Value* movements = nullptr;
    if (!r.array(a, "movements", movements, where)) return false;
    for (rapidjson::SizeType i = 0; movements && i < movements->Size(); ++i) {
        MovementData movement;
        if (!readMovement(r, (*movements)[i], armature, where + " movement " + std::to_string(i), movement))
            return false;
        // Names must be unique because findMovement returns the first match, which would leave a
        // second movement of that name out of reach by name.
        if (armature.findMovement(movement.name) >= 0)
            return r.fail(where + ": movement \"" + movement.name + "\" is defined twice");
        armature.movements.push_back(std::move(movement));
    }
    return true;
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------

int ArmatureData::findBone(const std::string& boneName) const {
    // Exact, case-sensitive linear search. parseArmatureFile refuses duplicate bone names, so in
    // its records the first match is the only one.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int ArmatureData::findMovement(const std::string& movementName) const {
    // Movements are stored in file order, so the result is also the movement's position in the
    // file.
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return static_cast<int>(i);
    return -1;
}

std::string ArmatureData::displayPath(const std::string& displayName) const {
    // An empty name is returned as it is; prefixed, it would become the bare folder path.
    if (displayName.empty() || displayName.find('/') != std::string::npos) return displayName;
    return imageFolder + displayName;
}

// ---- Reading --------------------------------------------------------------------------------

bool parseArmatureFile(const std::string& text, const std::string& sourceName, std::vector<ArmatureData>& out,
                       std::string& error) {
    // Clearing first is what leaves `out` empty on each failing return below. `sourceName` must
    // therefore not refer to a string inside `out`, as it is read again later.
    out.clear();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());  // never recurses, however deep
    if (doc.HasParseError()) {
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
                std::to_string(doc.GetErrorOffset());
        return false;
    }
    Reader r{error};
    if (!doc.IsObject()) return r.fail("the top level is not an object");
    float frameRate = kDefaultArmatureFrameRate;
    if (!r.number(doc, "frame_rate", frameRate, "file")) return false;
    const Value* armatures = nullptr;
    if (!r.array(doc, "armatures", armatures, "file")) return false;
    // A missing list and an empty one fail alike, so success means at least one armature.
    if (!armatures || armatures->Empty()) return r.fail("the file defines no \"armatures\"");
    // Collected apart from `out`, so that an error in a later armature does not hand over the
    // earlier ones.
    std::vector<ArmatureData> result;
    for (rapidjson::SizeType i = 0; i < armatures->Size(); ++i) {
        ArmatureData armature;
        armature.sourceFile = sourceName;
        armature.imageFolder = folderOf(sourceName);
        if (!readArmature(r, (*armatures)[i], frameRate, "armature " + std::to_string(i), armature)) return false;
        for (const ArmatureData& other : result)
            if (other.name == armature.name) return r.fail("armature \"" + armature.name + "\" is defined twice");
        result.push_back(std::move(armature));
    }
    out = std::move(result);
    return true;
}

// ---- Poses ----------------------------------------------------------------------------------

float applyTweenEasing(TweenEasing easing, float t) {
    constexpr float kPi = std::numbers::pi_v<float>;
    // Fractions outside 0 to 1 hold the value at the nearer end.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
        case TweenEasing::Linear: return t;
        case TweenEasing::SineIn: return 1 - std::cos(t * kPi / 2);
        case TweenEasing::SineOut: return std::sin(t * kPi / 2);
        case TweenEasing::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
        case TweenEasing::QuadIn: return t * t;
        case TweenEasing::QuadOut: return t * (2 - t);
        case TweenEasing::QuadInOut: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        // Overshoots before settling: t = 0.5 gives about 1.088. Code that uses the result must
        // cope with fractions above 1, as lerpPose does by clamping its bytes.
        case TweenEasing::BackOut: {
            constexpr float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        // Stays 0 even at t = 1, so the pose never moves towards the next keyframe; the change
        // comes only when that keyframe itself takes over.
        case TweenEasing::Step: return 0;
    }
    // Reached only by a value that is none of the enumerators; it then acts as Linear.
    return t;
}

bool tweenEasingFromName(const std::string& name, TweenEasing& out) {
    // A new easing needs an entry here as well as a case in applyTweenEasing, or files cannot name
    // it. Matching is case-sensitive, and an unknown name leaves `out` untouched.
    static const std::pair<const char*, TweenEasing> kNames[] = {
        {"linear", TweenEasing::Linear},      {"sine_in", TweenEasing::SineIn},     {"sine_out", TweenEasing::SineOut},
        {"sine_inout", TweenEasing::SineInOut}, {"quad_in", TweenEasing::QuadIn}, {"quad_out", TweenEasing::QuadOut},
        {"quad_inout", TweenEasing::QuadInOut}, {"back_out", TweenEasing::BackOut}, {"step", TweenEasing::Step},
    };
    for (const auto& [n, e] : kNames) {
        if (name == n) {
            out = e;
            return true;
        }
    }
    return false;
}

// The arguments are not interchangeable. Rest x 10 with delta x 5 gives 15, and rest scale 2 with
// delta scale 0.5 gives 1, while opacity, colour and display come from `delta` alone and those of
// `rest` are ignored.
BonePose composePose(const BonePose& rest, const BonePose& delta) {
    BonePose p;
    p.x = rest.x + delta.x;
    p.y = rest.y + delta.y;
    p.scaleX = rest.scaleX * delta.scaleX;
    p.scaleY = rest.scaleY * delta.scaleY;
    p.rotation = rest.rotation + delta.rotation;
    p.opacity = delta.opacity;
    p.color = delta.color;
    p.display = delta.display;
    return p;
}

BonePose lerpPose(const BonePose& a, const BonePose& b, float t) {
    // Not clamped, so an overshooting fraction carries through: from 0 to 100 at 1.088 gives
    // 108.8. Rotation is mixed as a plain number, not along the shorter way round: 350 to 10
    // passes through 180.
    auto mix = [t](float u, float v) { return u + (v - u) * t; };
    // The subtraction is done in int, so fading down works. Clamping must precede the narrowing: 0
    // to 255 at 1.088 is about 277, which does not fit a byte.
    auto mixByte = [t](uint8_t u, uint8_t v) {
        return static_cast<uint8_t>(std::lround(std::clamp(u + (v - u) * t, 0.0f, 255.0f)));
    };
    BonePose p;
    p.x = mix(a.x, b.x);
    p.y = mix(a.y, b.y);
    p.scaleX = mix(a.scaleX, b.scaleX);
    p.scaleY = mix(a.scaleY, b.scaleY);
    p.rotation = mix(a.rotation, b.rotation);
    p.opacity = mixByte(a.opacity, b.opacity);
    p.color = {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b)};
    // An index cannot be blended, so the picture of `a` stays even at t = 1.
    p.display = a.display;
    return p;
}

}  // namespace engine
