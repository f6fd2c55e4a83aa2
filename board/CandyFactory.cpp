/*
 * Decides which piece drops next into a column and has the board's builder make it. A spawn sheet,
 * read from JSON, may name the piece for each drop; each column walks down its rows with its own
 * counter. Where the sheet says nothing usable, the piece is drawn at random from weighted seeds,
 * which come from the level. The choice ends in a CandyAttr (colour, kind, weight), and
 * nextAttrForColumn() yields it without building a node. Load the sheet, fill the seeds and set
 * the builder before asking for pieces.
 */
#include "board/CandyFactory.h"

#include <cstring>
#include <exception>
#include <memory>

#include <json/reader.h>

#include "board/MapsLoader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

const char* const kTag = "board";

bool isDroppingKind(int kind) {
    return kind == KIND_CANDY || kind == KIND_PAPER_CANDY || kind == KIND_GHOST || kind == KIND_GEM;
}

int kindOfWord(const std::string& word) {
    if (word == "candy") return KIND_CANDY;
    if (word == "paper") return KIND_PAPER_CANDY;
    if (word == "ghost") return KIND_GHOST;
    if (word == "gem") return KIND_GEM;
    // An unknown word becomes a candy here without a message; attrForSpec() does the warning.
    return KIND_CANDY;
}

// The word order must follow the colour codes from COLOR_GREEN up, since the index is added to it:
// "blue" gives COLOR_GREEN + 2. A new colour needs its word at the matching place.
int colorOfWord(const std::string& word) {
    static const char* const kWords[] = {"green", "red", "blue", "purple", "yellow", "orange"};
    for (int i = 0; i < kCandyColorCount; ++i)
        if (word == kWords[i]) return COLOR_GREEN + i;
    return COLOR_NONE;
}

}  // namespace

// ---- Spawn sheet ----------------------------------------------------------------------------

int CandyFactory::loadFile(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        engine::logDebug(kTag, "no spawn sheet %s: every column draws at random", path.c_str());
        return -1;
    }
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        engine::logWarn(kTag, "spawn sheet %s is empty: every column draws at random", path.c_str());
        return -1;
    }
    Json::Value root;
    std::string errors;
    bool ok = false;
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        ok = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception& e) {  // the reader throws on absurd nesting
        errors = e.what();
    }
    if (!ok) {
        engine::logWarn(kTag, "spawn sheet %s does not parse: %s", path.c_str(), errors.c_str());
        return -1;
    }
    // The old sheet is replaced only once the new text has parsed. A sheet of the wrong shape is
    // still kept and 0 returned: the check below only warns, and getFallValue() copes with bad
    // places one by one.
    sheet_ = std::move(root);
    checkSheetShape(path);
    return 0;
}

void CandyFactory::checkSheetShape(const std::string& path) const {
    const char* problem = nullptr;
    if (!sheet_.isArray())
        problem = "it is not an array of rows";
    else if (sheet_.size() < 2)
        problem = "it has fewer than two rows";
    else if (!sheet_[1].isArray())
        problem = "its second row is not an array";
    else
        for (Json::ArrayIndex k = 0; k < sheet_.size() && !problem; ++k) {
            const Json::Value& row = sheet_[k];
            if (!row.isArray()) {
                problem = "a row is not an array";
                break;
            }
            for (Json::ArrayIndex c = 0; c < row.size(); ++c)
                if (!row[c].isString()) {
                    problem = "a cell is not text";
                    break;
                }
        }
    if (problem) engine::logWarn(kTag, "spawn sheet %s: %s; those places draw at random", path.c_str(), problem);
}

// Reads row `counter`, cell `column`: for column 3 and counter 5 that is sheet_[5][3]. The second
// row sets how many columns the sheet covers, so a column beyond its width gives "null" even where
// another row is longer. Past the last row the answer is "null" too, which means a random draw.
std::string CandyFactory::getFallValue(int column, int counter) const {
    static const std::string kNull = "null";
    if (column < 0 || counter < 0 || !sheet_.isArray() || sheet_.size() < 2) return kNull;
    const Json::Value& second = sheet_[1];
    if (!second.isArray() || static_cast<Json::ArrayIndex>(column) >= second.size()) return kNull;
    if (static_cast<Json::ArrayIndex>(counter) >= sheet_.size()) return kNull;
    const Json::Value& row = sheet_[static_cast<Json::ArrayIndex>(counter)];
    if (!row.isArray() || static_cast<Json::ArrayIndex>(column) >= row.size()) return kNull;
    const Json::Value& cell = row[static_cast<Json::ArrayIndex>(column)];
    return cell.isString() ? cell.asString() : kNull;
}

// ---- Seeds ----------------------------------------------------------------------------------

void CandyFactory::clear() {
    seeds_.clear();
    totalWeight_ = 0;
}

void CandyFactory::addCandySeeds(const CandyAttr& attr) {
    // The first seed of a colour and kind wins; a later one is dropped and its weight is not
    // added.
    for (const CandyAttr& s : seeds_)
        if (s.color == attr.color && s.kind == attr.kind) return;
    if (!isDroppingKind(attr.kind)) {
        engine::logWarn(kTag, "spawn seed of kind %d refused: only candies, paper candies, ghosts and gems drop",
                        attr.kind);
        return;
    }
    if (attr.kind == KIND_GHOST && !isCandyColor(attr.color)) {
        engine::logWarn(kTag, "ghost spawn seed refused: colour %d is not one a ghost can eat", attr.color);
        return;
    }
    if (attr.weight < 1) {
        engine::logWarn(kTag, "spawn seed (colour %d, kind %d) refused: weight %d", attr.color, attr.kind, attr.weight);
        return;
    }
    seeds_.push_back(attr);
    // Must stay the exact sum of the weights in seeds_, because drawRandomAttr() draws below this
    // total.
    totalWeight_ += attr.weight;
    // With a seed in place the fallback is over, so a later lack of seeds is logged again.
    warnedNoSeeds_ = false;
}

void CandyFactory::fillSeedsFromLevel(const _T_CANDY_MAPS& level) {
    clear();
    for (const _T_FALL_ITEM& fall : level.extra_falls)
        if (fall.num > 0) addCandySeeds(CandyAttr{fall.color, fall.objType, fall.num});
    // The starting cells count only when the level's own fall list gave no seed. Each colour and
    // kind then weighs 1 however often it appears: ten green candies and two red ones make two
    // equal seeds.
    if (!seeds_.empty()) return;
    for (int iy = 0; iy < kBoardRows; ++iy)
        for (int ix = 0; ix < kBoardCols; ++ix) {
            const _T_MAP_ITEM& cell = level.maps[iy][ix];
            if (cell.fill_type == FILL_CANDY) addCandySeeds(CandyAttr{cell.color, KIND_CANDY, 1});
            if (cell.fill_type == FILL_PAPER_CANDY) addCandySeeds(CandyAttr{cell.color, KIND_PAPER_CANDY, 1});
        }
}

int CandyFactory::getColumnCounter(int column) const {
    return column >= 0 && column < kBoardCols ? counters_[column] : 0;
}

// ---- Descriptions ---------------------------------------------------------------------------

bool CandyFactory::isRandomSpec(const std::string& spec) { return spec.empty() || spec == "null" || spec == "Null"; }

// Splits at the first underscore: "paper_red" gives a red paper candy. Without one the whole text
// serves as both words, so "gem" gives a gem with COLOR_NONE. The weight is 0, as only seeds use
// it.
CandyAttr CandyFactory::parseFallSpec(const std::string& spec) {
    const size_t cut = spec.find('_');
    const std::string kindWord = cut == std::string::npos ? spec : spec.substr(0, cut);
    const std::string colorWord = cut == std::string::npos ? spec : spec.substr(cut + 1);
    return CandyAttr{colorOfWord(colorWord), kindOfWord(kindWord), 0};
}

CandyAttr CandyFactory::attrForSpec(const std::string& spec) {
    if (isRandomSpec(spec)) return drawRandomAttr();
    CandyAttr attr = parseFallSpec(spec);
    const size_t cut = spec.find('_');
    const std::string kindWord = cut == std::string::npos ? spec : spec.substr(0, cut);
    if (kindWord != "candy" && kindWord != "paper" && kindWord != "ghost" && kindWord != "gem")
        engine::logWarn(kTag, "spawn sheet spec \"%s\": unknown kind word \"%s\", dropping a candy", spec.c_str(),
                        kindWord.c_str());
    else if (attr.kind != KIND_GEM && attr.kind != KIND_GHOST && attr.color == COLOR_NONE)
        engine::logWarn(kTag, "spawn sheet spec \"%s\": no known colour word, dropping a piece of colour 0",
                        spec.c_str());
    // A ghost's colour is its recipe, so one without a valid colour is replaced by a random draw.
    // Other kinds keep what was parsed, warning or not.
    if (attr.kind == KIND_GHOST && !isCandyColor(attr.color)) {
        engine::logWarn(kTag, "spawn sheet spec \"%s\": a ghost needs a colour to eat; drawing at random instead",
                        spec.c_str());
        return drawRandomAttr();
    }
    return attr;
}

CandyAttr CandyFactory::drawRandomAttr() {
    if (totalWeight_ <= 0) {
        // Only a level with neither spawn seeds nor starting candies gets here.
        if (!warnedNoSeeds_) {
            engine::logWarn(kTag, "no spawn seeds: dropping plain candies of random colours");
            warnedNoSeeds_ = true;
        }
        // Uses the generator that was set, or the board's shared one when there is none; the draw
        // below does the same.
        const int color = COLOR_GREEN + static_cast<int>((random_ ? random_->lrand48() : engine::boardLrand48()) % kCandyColorCount);
        return CandyAttr{color, KIND_CANDY, 0};
    }
    // Picks a seed with a chance equal to its share of the total. With weights 3, 1 and 2, r runs
    // from 0 to 5: 0 to 2 pick the first, 3 the second, and 4 or 5 the third, as the running sums
    // are 3, 4 and 6.
    const int64_t r = (random_ ? random_->lrand48() : engine::boardLrand48()) % totalWeight_;
    int64_t sum = 0;
    for (const CandyAttr& seed : seeds_) {
        sum += seed.weight;
        if (sum > r) return seed;
    }
    return seeds_.back();  // not reached: the weights add up to the total
}

bool CandyFactory::nextAttrForColumn(int column, CandyAttr& out) {
    if (column < 0 || column >= kBoardCols) return false;
    out = attrForSpec(getFallValue(column, counters_[column]));
    // Moves on for each drop, random ones included, so the sheet row always equals the number of
    // pieces this column has drawn since its counter was 0. Calling this just to peek would skip a
    // row.
    ++counters_[column];
    return true;
}

// ---- Pieces ---------------------------------------------------------------------------------

CObject* CandyFactory::createObject(int column) {
    CandyAttr attr;
    if (!nextAttrForColumn(column, attr)) return nullptr;
    return _createObject(attr);
}

CObject* CandyFactory::createRandomObject() { return _createObject(drawRandomAttr()); }

CObject* CandyFactory::_createObject(const CandyAttr& attr) {
    if (!builder_) {
        // Logged once only, since every later drop would repeat it; the caller gets null each
        // time.
        if (!warnedNoBuilder_) {
            engine::logError(kTag, "CandyFactory has no piece builder: the board must set one before pieces drop");
            warnedNoBuilder_ = true;
        }
        return nullptr;
    }
    return builder_(attr);
}
