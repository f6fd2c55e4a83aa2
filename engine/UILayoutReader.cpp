/*
 * Turns JSON layout text into a tree of widgets. The public functions check the text and its root,
 * then a Reader walks the objects depth first: build has create make the widget with the fields of
 * its own kind, applies the fields shared by all kinds, and calls itself for the children. The
 * field helpers don't stop the walk; a value they reject is logged with its path and gives way to
 * a fallback or stays unset. Order matters in build: a picture loaded in create can set a size,
 * which the file's own size must override, and a list places children by sizes that must already
 * be set.
 */
#include "engine/UILayoutReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/UIButton.h"
#include "engine/UICheckBox.h"
#include "engine/UIImageView.h"
#include "engine/UIListView.h"
#include "engine/UILoadingBar.h"
#include "engine/UIScrollView.h"
#include "engine/UIText.h"
#include "engine/UITextAtlas.h"
#include "engine/UITextBMFont.h"

namespace engine::ui {
namespace {

constexpr const char* kTag = "ui";
constexpr int kMaxOutline = 64;  // pixels of a text's outline
using Value = rapidjson::Value;

// Reads one file; every complaint names the file and the widget path.
class Reader {
public:
    // Keeps its own copy of the name, which is used only in log lines; nothing is opened here.
    explicit Reader(const std::string& file) : file_(file) {}

    Widget* build(const Value& json, const std::string& path, int depth);

private:
    void warn(const std::string& path, const std::string& what) const {
        logWarn(kTag, "layout '%s', %s: %s", file_.c_str(), path.c_str(), what.c_str());
    }

    // Typed fields: the default (and a log line) when present with the wrong type.
    bool has(const Value& o, const char* key) const { return o.HasMember(key); }
    // A missing key is normal and gives the fallback without a log line; only a value of another
    // type is reported. num and flag work the same way.
    std::string str(const Value& o, const char* key, const std::string& path, const std::string& fallback = "") const {
        auto it = o.FindMember(key);
        if (it == o.MemberEnd()) return fallback;
        if (!it->value.IsString()) {
            warn(path, std::string("'") + key + "' is not a string");
            return fallback;
        }
        return it->value.GetString();
    }
    // No range is checked here, so a caller that narrows the result must limit it first, as build
    // does by clamping the opacity to 0..255 before the cast.
    double num(const Value& o, const char* key, const std::string& path, double fallback) const {
        auto it = o.FindMember(key);
        if (it == o.MemberEnd()) return fallback;
        if (!it->value.IsNumber()) {
            warn(path, std::string("'") + key + "' is not a number");
            return fallback;
        }
        return it->value.GetDouble();
    }
    // A whole number from `low` to `high`; the fallback (and a log line) for anything else, so
    // no number of the file is ever converted out of range.
    int integer(const Value& o, const char* key, const std::string& path, int fallback, int low, int high) const {
        auto it = o.FindMember(key);
        if (it == o.MemberEnd()) return fallback;
        const double v = num(o, key, path, fallback);
        // After a value of the wrong type, num has already logged and returned the fallback.
        // Callers pass a fallback that lies inside their own range, so it gets through this test
        // and the field is logged once, not twice.
        if (!(v >= low && v <= high)) {
            warn(path, std::string("'") + key + "' is not from " + std::to_string(low) + " to " + std::to_string(high) +
                           "; taking " + std::to_string(fallback));
            return fallback;
        }
        // The cast drops a fraction: 2.7 becomes 2 and -2.7 becomes -2. It is defined for any v
        // that reaches it, because v lies between two ints.
        return static_cast<int>(v);
    }
    // A font size from 1 to the largest a label draws; the fallback (and a log line) otherwise.
    float fontSize(const Value& o, const char* key, const std::string& path, float fallback) const {
        // Unlike integer, this has no early return for a missing key: the fallback itself goes
        // through the range test, so it should be a size that passes.
        const double v = num(o, key, path, fallback);
        if (!(v >= 1 && v <= Label::kMaxFontSize)) {
            warn(path, std::string("'") + key + "' is not from 1 to " + std::to_string(int(Label::kMaxFontSize)) +
                           "; taking " + std::to_string(int(fallback)));
            return fallback;
        }
        return static_cast<float>(v);
    }
    // Only JSON true and false count. A 1 or a "true" in quotes is logged and gives the fallback.
    bool flag(const Value& o, const char* key, const std::string& path, bool fallback) const {
        auto it = o.FindMember(key);
        if (it == o.MemberEnd()) return fallback;
        if (!it->value.IsBool()) {
            warn(path, std::string("'") + key + "' is not true or false");
            return fallback;
        }
        return it->value.GetBool();
    }
    // An array of `least` to `n` numbers (n = 2 also accepts a single number for both).
    bool numbers(const Value& o, const char* key, const std::string& path, size_t n, float* out,
                 size_t least = 0) const {
        // Zero stands for "exactly n". Only color4 passes a smaller minimum, to make the alpha
        // optional.
        if (least == 0) least = n;
        auto it = o.FindMember(key);
        if (it == o.MemberEnd()) return false;
        const Value& v = it->value;
        // With n = 2, "scale": 0.5 means 0.5 on both axes and "size": 100 means 100 by 100.
        if (n == 2 && v.IsNumber()) {
            out[0] = out[1] = v.GetFloat();
            return true;
        }
        // The order of the tests matters: RapidJSON asserts when Size is asked of a value that is
        // not an array.
        bool ok = v.IsArray() && v.Size() >= least && v.Size() <= n;
        if (ok)
            for (rapidjson::SizeType i = 0; i < v.Size(); ++i) ok = ok && v[i].IsNumber();
        if (!ok) {
            warn(path, std::string("'") + key + "' is not a list of " + std::to_string(n) + " numbers");
            return false;
        }
        // Writing starts only after all elements have passed, so on a false return the caller's
        // array is as it was. When the list is shorter than n, the entries past its end also keep
        // what the caller put there.
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) out[i] = v[i].GetFloat();
        return true;
    }
    bool color3(const Value& o, const char* key, const std::string& path, Color3B& out) const {
        float c[3];
        if (!numbers(o, key, path, 3, c)) return false;
        // Clamping comes before the cast because a float outside 0..255 has no defined conversion
        // to uint8_t. The list [300, -5, 12.9] gives 255, 0, 12.
        auto ch = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 255.0f)); };
        out = Color3B{ch(c[0]), ch(c[1]), ch(c[2])};
        return true;
    }
    bool color4(const Value& o, const char* key, const std::string& path, Color4B& out) const {
        // The defaults matter for a list of three: numbers leaves c[3] alone, so [10, 20, 30]
        // comes out with alpha 255.
        float c[4] = {255, 255, 255, 255};
        if (!numbers(o, key, path, 4, c, 3)) return false;
        auto ch = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 255.0f)); };
        out = Color4B(ch(c[0]), ch(c[1]), ch(c[2]), ch(c[3]));
        return true;
    }
    // An unknown word is logged and treated as left. A missing key takes the same final return
    // without a log line, because str then supplies "left".
    TextHAlignment hAlign(const Value& o, const std::string& path) const {
        std::string a = str(o, "hAlign", path, "left");
        if (a == "center") return TextHAlignment::CENTER;
        if (a == "right") return TextHAlignment::RIGHT;
        if (a != "left") warn(path, "hAlign '" + a + "' is not left, center or right");
        return TextHAlignment::LEFT;
    }
    // Works like hAlign, with top as the word for a missing or unknown value.
    TextVAlignment vAlign(const Value& o, const std::string& path) const {
        std::string a = str(o, "vAlign", path, "top");
        if (a == "center") return TextVAlignment::CENTER;
        if (a == "bottom") return TextVAlignment::BOTTOM;
        if (a != "top") warn(path, "vAlign '" + a + "' is not top, center or bottom");
        return TextVAlignment::TOP;
    }

    Widget* create(const std::string& type, const Value& o, const std::string& path, TextureResType pics);
    void panel(Layout* layout, const Value& o, const std::string& path, TextureResType pics);

    std::string file_;
};

// Builds one widget and, through recursion, everything below it. Null means that this object was
// skipped together with its children; the caller goes on with the next sibling. The parent
// attaches the widget only after this returns, so the shared fields and the whole subtree are
// already in place by then.
Widget* Reader::build(const Value& o, const std::string& parentPath, int depth) {
    // Must come first, because the field helpers look up members and RapidJSON allows that only on
    // an object.
    if (!o.IsObject()) {
        warn(parentPath, "a widget is not an object; skipped");
        return nullptr;
    }
    // A bad name is reported under the parent's path, since this widget's own path is built from
    // the name.
    std::string name = str(o, "name", parentPath);
    // The path is a chain of names for log lines: a button "ok" inside a root called "main" is
    // logged as "root/main/ok".
    std::string path = parentPath + "/" + (name.empty() ? std::string("(unnamed)") : name);
    // This bounds the recursion. The root has depth 0, so a widget at depth 64 is still built and
    // one at depth 65 is dropped with all its children.
    if (depth > 64) {
        warn(path, "widgets nested more than 64 deep; skipped");
        return nullptr;
    }
    std::string type = str(o, "type", path, "Widget");
    std::string pictureType = str(o, "pictureType", path, "file");
    if (pictureType != "file" && pictureType != "frame") warn(path, "pictureType '" + pictureType + "' is not file or frame");
    // One choice serves all pictures of this widget: names of sprite frames, or paths of files. An
    // unknown word has been logged above and counts as file.
    TextureResType pics = pictureType == "frame" ? TextureResType::PLIST : TextureResType::LOCAL;

    Widget* w = create(type, o, path, pics);
    w->setName(name);
    // Without a "tag" key the setter is not called, so the widget keeps the tag it was created
    // with.
    if (has(o, "tag")) w->setTag(integer(o, "tag", path, kInvalidTag, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    // Size: panels, buttons, images, bars and check boxes take it; texts follow their text.
    float v[4];
    bool textKind = dynamic_cast<Text*>(w) || dynamic_cast<TextBMFont*>(w) || dynamic_cast<TextAtlas*>(w);
    // numbers is called before textKind is looked at, so a malformed size is logged for texts as
    // well, even though a good one is then not applied to them.
    if (numbers(o, "size", path, 2, v) && !textKind) {
        if (auto* image = dynamic_cast<ImageView*>(w)) image->ignoreContentAdaptWithSize(false);
        if (auto* button = dynamic_cast<Button*>(w)) button->ignoreContentAdaptWithSize(false);
        // This has to follow create: LoadingBar::loadTexture, for one, sets the content size to
        // the picture's, and would undo a size set earlier. Negative sizes become 0.
        w->setContentSize(Size(std::max(0.0f, v[0]), std::max(0.0f, v[1])));
    }
    // A ListView is a ScrollView too and passes this cast, but adding an item to it works out the
    // inner size anew, so there the value lasts only while the list has no items. For widgets that
    // do not scroll the key is not read.
    if (auto* scroll = dynamic_cast<ScrollView*>(w); scroll && numbers(o, "innerSize", path, 2, v))
        scroll->setInnerContainerSize(Size(v[0], v[1]));
    if (numbers(o, "anchor", path, 2, v)) w->setAnchorPoint({v[0], v[1]});
    if (numbers(o, "position", path, 2, v)) w->setPosition(v[0], v[1]);
    if (numbers(o, "scale", path, 2, v)) w->setScale(v[0], v[1]);
    w->setRotation(static_cast<float>(num(o, "rotation", path, 0)));
    w->setLocalZOrder(integer(o, "z", path, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    w->setVisible(flag(o, "visible", path, true));
    // 300 becomes 255 and -1 becomes 0; clamping first keeps the cast within range.
    w->setOpacity(static_cast<uint8_t>(std::clamp(num(o, "opacity", path, 255), 0.0, 255.0)));
    Color3B color;
    if (color3(o, "color", path, color)) w->setColor(color);
    // The default is the widget's current state, so leaving the key out keeps whatever its kind
    // starts with. enabled and bright below default to true for all kinds instead.
    w->setTouchEnabled(flag(o, "touchable", path, w->isTouchEnabled()));
    w->setEnabled(flag(o, "enabled", path, true));
    w->setBright(flag(o, "bright", path, true));

    auto children = o.FindMember("children");
    if (children != o.MemberEnd()) {
        if (!children->value.IsArray()) {
            warn(path, "'children' is not a list");
        } else {
            auto* list = dynamic_cast<ListView*>(w);
            for (const Value& c : children->value.GetArray()) {
                // The child comes back with its size, scale and anchor set. ListView::refreshView
                // needs all three when the child is pushed below, and it then replaces the
                // position given in the file.
                Widget* child = build(c, path, depth + 1);
                if (!child) continue;
                if (list)
                    list->pushBackCustomItem(child);
                else
                    w->addChild(child, child->getLocalZOrder());
            }
        }
    }
    return w;
}

// The look shared by panels, scroll views and lists. Some keys depend on others: backgroundOpacity
// is read only with a valid backgroundColor, and scale9 and capInsets only with a backgroundImage.
void Reader::panel(Layout* layout, const Value& o, const std::string& path, TextureResType pics) {
    Color3B color;
    if (color3(o, "backgroundColor", path, color)) {
        layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(color);
        layout->setBackGroundColorOpacity(static_cast<uint8_t>(std::clamp(num(o, "backgroundOpacity", path, 255), 0.0, 255.0)));
    }
    std::string image = str(o, "backgroundImage", path);
    if (!image.empty()) {
        layout->setBackGroundImage(image, pics);
        layout->setBackGroundImageScale9Enabled(flag(o, "scale9", path, false));
        float v[4];
        // The four numbers are x, y, width and height.
        if (numbers(o, "capInsets", path, 4, v)) layout->setBackGroundImageCapInsets(Rect(v[0], v[1], v[2], v[3]));
    }
    // A missing key keeps the clipping state that this kind of panel was created with.
    layout->setClippingEnabled(flag(o, "clipping", path, layout->isClippingEnabled()));
}

// Makes the widget for a type name and reads the fields that only this kind has; build applies the
// shared ones afterwards. For a new kind of panel, add its name to the root test in
// widgetFromJsonString too if it may be a root.
Widget* Reader::create(const std::string& type, const Value& o, const std::string& path, TextureResType pics) {
    float v[4];
    if (type == "Panel" || type == "Layout") {
        Layout* layout = Layout::create();
        panel(layout, o, path, pics);
        return layout;
    }
    if (type == "ScrollView" || type == "ListView") {
        ScrollView* scroll = type == "ListView" ? ListView::create() : ScrollView::create();
        panel(scroll, o, path, pics);
        std::string dir = str(o, "direction", path, "vertical");
        ScrollDirection d = ScrollDirection::VERTICAL;
        if (dir == "horizontal") d = ScrollDirection::HORIZONTAL;
        else if (dir == "both") d = ScrollDirection::BOTH;
        else if (dir == "none") d = ScrollDirection::NONE;
        else if (dir != "vertical") warn(path, "direction '" + dir + "' is not vertical, horizontal, both or none");
        // Set before the list fields, because the margin and gravity setters lay the list out
        // again and that layout depends on the direction.
        scroll->setDirection(d);
        scroll->setBounceEnabled(flag(o, "bounce", path, false));
        scroll->setInertiaScrollEnabled(flag(o, "inertia", path, true));
        if (auto* list = dynamic_cast<ListView*>(scroll)) {
            list->setItemsMargin(static_cast<float>(num(o, "itemsMargin", path, 0)));
            std::string g = str(o, "gravity", path, "center");
            // "center" means centred across the scroll direction, so a horizontal list needs the
            // vertical centre and the other directions the horizontal one. An unknown word keeps
            // this value.
            ListViewGravity gravity = d == ScrollDirection::HORIZONTAL ? ListViewGravity::CENTER_VERTICAL
                                                                       : ListViewGravity::CENTER_HORIZONTAL;
            if (g == "left") gravity = ListViewGravity::LEFT;
            else if (g == "right") gravity = ListViewGravity::RIGHT;
            else if (g == "top") gravity = ListViewGravity::TOP;
            else if (g == "bottom") gravity = ListViewGravity::BOTTOM;
            else if (g != "center") warn(path, "gravity '" + g + "' is not left, right, top, bottom or center");
            list->setGravity(gravity);
        }
        return scroll;
    }
    if (type == "ImageView") {
        ImageView* image = ImageView::create();
        image->loadTexture(str(o, "image", path), pics);
        if (flag(o, "scale9", path, false)) image->setScale9Enabled(true);
        if (numbers(o, "capInsets", path, 4, v)) image->setCapInsets(Rect(v[0], v[1], v[2], v[3]));
        return image;
    }
    if (type == "Button") {
        Button* button = Button::create();
        button->loadTextures(str(o, "normal", path), str(o, "pressed", path), str(o, "disabled", path), pics);
        if (flag(o, "scale9", path, false)) button->setScale9Enabled(true);
        if (numbers(o, "capInsets", path, 4, v)) button->setCapInsets(Rect(v[0], v[1], v[2], v[3]));
        button->setPressedActionEnabled(flag(o, "pressedAction", path, true));
        button->setZoomScale(static_cast<float>(num(o, "zoomScale", path, 0.1)));
        // The title's font, size and colour are read only when there is a title. The two inner has
        // tests keep the button's own size and font when those keys are missing; the 20 is used
        // only for a size that is present but bad.
        if (has(o, "title")) {
            if (has(o, "titleFontSize")) button->setTitleFontSize(fontSize(o, "titleFontSize", path, 20));
            if (has(o, "titleFont")) button->setTitleFontName(str(o, "titleFont", path));
            Color3B c;
            if (color3(o, "titleColor", path, c)) button->setTitleColor(c);
            button->setTitleText(str(o, "title", path));
        }
        return button;
    }
    if (type == "CheckBox") {
        CheckBox* box = CheckBox::create();
        box->loadTextures(str(o, "background", path), str(o, "backgroundSelected", path), str(o, "cross", path),
                          str(o, "backgroundDisabled", path), str(o, "crossDisabled", path), pics);
        box->setSelected(flag(o, "selected", path, false));
        return box;
    }
    if (type == "Text") {
        Text* text = Text::create("", str(o, "font", path, "arial"), fontSize(o, "fontSize", path, 20));
        Color4B c;
        if (color4(o, "textColor", path, c)) text->setTextColor(c);
        auto outline = o.FindMember("outline");
        // An outline that is not an object is passed over without a log line, and the text is
        // drawn without one.
        if (outline != o.MemberEnd() && outline->value.IsObject()) {
            Color4B oc(0, 0, 0, 255);
            // The result can be ignored: when the colour is missing or malformed, oc stays opaque
            // black.
            color4(outline->value, "color", path, oc);
            // A size of 70 is above kMaxOutline, so it is logged and the outline is 1 wide.
            text->enableOutline(oc, integer(outline->value, "size", path, 1, 0, kMaxOutline));
        }
        text->setTextHorizontalAlignment(hAlign(o, path));
        text->setTextVerticalAlignment(vAlign(o, path));
        if (numbers(o, "areaSize", path, 2, v)) text->setTextAreaSize(Size(v[0], v[1]));
        text->setString(str(o, "text", path));
        return text;
    }
    if (type == "TextBMFont") {
        TextBMFont* text = TextBMFont::create();
        text->setFntFile(str(o, "fnt", path));
        text->setString(str(o, "text", path));
        return text;
    }
    if (type == "TextAtlas") {
        return TextAtlas::create(str(o, "text", path), str(o, "charMap", path),
                                 integer(o, "itemWidth", path, 0, 0, kMaxPictureSide),
                                 integer(o, "itemHeight", path, 0, 0, kMaxPictureSide), str(o, "startChar", path, "0"));
    }
    if (type == "LoadingBar") {
        LoadingBar* bar = LoadingBar::create();
        bar->loadTexture(str(o, "image", path), pics);
        std::string dir = str(o, "direction", path, "left");
        if (dir != "left" && dir != "right") warn(path, "direction '" + dir + "' is not left or right");
        // Anything but "right" ends up as left, including an unknown word logged above.
        bar->setDirection(dir == "right" ? LoadingBarDirection::RIGHT : LoadingBarDirection::LEFT);
        // setPercent limits the value to 0..100, so 140 in the file shows the full bar without a
        // log line.
        bar->setPercent(static_cast<float>(num(o, "percent", path, 100)));
        return bar;
    }
    // An unknown type still yields a widget, so build goes on to apply the shared fields and add
    // the children.
    if (type != "Widget") warn(path, "unknown widget type '" + type + "'; made a plain widget");
    return Widget::create();
}

}  // namespace

// Checks that the file exists before reading it, so a missing file gets its own log line instead
// of a parse error. The path then serves as the name in later log lines.
Layout* UILayoutReader::widgetFromJsonFile(const std::string& file) {
    auto* files = FileUtils::getInstance();
    if (file.empty() || !files->isFileExist(file)) {
        logWarn(kTag, "layout '%s' not found", file.c_str());
        return nullptr;
    }
    return widgetFromJsonString(files->getStringFromFile(file), file);
}

// The values that the Reader walks belong to doc, so the whole tree has to be built before this
// function returns.
Layout* UILayoutReader::widgetFromJsonString(const std::string& json, const std::string& name) {
    rapidjson::Document doc;
    // Iterative: however deep a file nests, the parser never recurses (the widget tree is cut
    // at 64 levels below).
    doc.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag>(
        json.c_str(), json.size());
    if (doc.HasParseError()) {
        logWarn(kTag, "layout '%s' is not JSON: %s at offset %zu", name.c_str(),
                rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return nullptr;
    }
    // The tests run in this order because HasMember and operator[] may be used only on an object,
    // and operator[] only for a member that exists.
    if (!doc.IsObject() || !doc.HasMember("root") || !doc["root"].IsObject()) {
        logWarn(kTag, "layout '%s' has no root widget", name.c_str());
        return nullptr;
    }
    // A wrong version is only logged and reading goes on. IsInt guards GetInt, which asserts on
    // other types.
    if (doc.HasMember("version") && (!doc["version"].IsInt() || doc["version"].GetInt() != 1))
        logWarn(kTag, "layout '%s': version is not 1; read as version 1", name.c_str());
    const Value& root = doc["root"];
    auto type = root.FindMember("type");
    // A root without a type gives an empty string here and is refused, whereas a nested widget
    // without one becomes a plain Widget.
    std::string t = type != root.MemberEnd() && type->value.IsString() ? type->value.GetString() : "";
    // These four names must be ones for which create returns a Layout or a class derived from it;
    // the static_cast at the end relies on that and checks nothing at run time.
    if (t != "Panel" && t != "Layout" && t != "ScrollView" && t != "ListView") {
        logWarn(kTag, "layout '%s': the root is a '%s', not a Panel", name.c_str(), t.c_str());
        return nullptr;
    }
    Reader reader(name);
    // The null returns of build do not apply here: the root is known to be an object and its depth
    // is 0.
    return static_cast<Layout*>(reader.build(root, "root", 0));
}

}  // namespace engine::ui
