/*
 * Gathers single play results into figures per level, then judges and prints them. add() is the
 * one method that changes the figures; the others read them and can be called at any point. Levels
 * sit in an ordered map and the figures of the wins in sorted vectors, which the medians,
 * percentiles, neighbour comparison and chart depend on. Both json() and markdown() run check()
 * afresh, so for the same plays they agree on the findings.
 */
#include "tools/autoplay/DifficultyReport.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/autoplay/Progress.h"

namespace autoplay {
namespace {

// Places `x` after its equals, so the vector is in order after every call and the readers can pick
// by rank without sorting.
template <typename T>
void insertSorted(std::vector<T>& v, T x) {
    v.insert(std::upper_bound(v.begin(), v.end(), x), x);
}

// The rules are judged on this whole number, not on the exact share: 0.994 becomes 99 and passes
// the upper bound of 99, 0.996 becomes 100 and does not.
int percent(double share) { return static_cast<int>(std::lround(share * 100)); }

std::string kindOf(const LevelInfo& info) {
    if (info.boss > 0 && info.lesson) return "boss, lesson";
    if (info.boss > 0) return "boss";
    if (info.lesson) return "lesson";
    return "";
}

bool excused(const LevelInfo& info) { return info.boss > 0 || info.lesson; }

// down50 never goes up, near50 takes the closest step: 1230 becomes 1200 with the one and 1250
// with the other. The first star uses down50 so that rounding does not lift it above the score it
// comes from.
int down50(double x) { return static_cast<int>(std::floor(x / 50)) * 50; }
int near50(double x) { return static_cast<int>(std::lround(x / 50)) * 50; }

}  // namespace

double LevelStats::medianLeft() const {
    if (leftOnWins.empty()) return 0;
    const size_t n = leftOnWins.size();
    return n % 2 ? leftOnWins[n / 2] : (leftOnWins[n / 2 - 1] + leftOnWins[n / 2]) / 2.0;
}

// Counts how many wins the share asks for and reads the moves of the win at that rank. For 10
// plays and a share of 0.9, 9 wins are needed, so the answer is usedOnWins[8], or -1 with fewer
// than 9 wins. A share of 0 needs no win and gives 0.
int LevelStats::limitFor(double share) const {
    // The small subtraction absorbs floating-point excess: 0.07 * 100 comes out a hair above 7 and
    // would otherwise be raised to 8.
    const int needed = static_cast<int>(std::ceil(share * plays - 1e-9));
    if (needed <= 0) return 0;
    if (needed > static_cast<int>(usedOnWins.size())) return -1;
    return usedOnWins[static_cast<size_t>(needed - 1)];
}

// Only a reference is kept, so the catalog must live as long as plays are added.
DifficultyReport::DifficultyReport(const LevelCatalog& catalog) : catalog_(catalog) {}

// Files one result under its level, creating the entry on the first one. A result with an error
// counts only as an error: it is not a play, so it leaves the win rate alone.
void DifficultyReport::add(const PlayResult& r) {
    LevelStats& s = levels_[r.level];
    // Level 0 marks an entry the map has just made. The number is set even when the catalog does
    // not know the level, so the lookup is done once.
    if (s.info.level == 0) {
        if (const LevelInfo* info = catalog_.find(r.level)) s.info = *info;
        s.info.level = r.level;
    }
    if (!r.error.empty()) {
        ++s.errors;
        return;
    }
    ++s.plays;
    s.shuffles += r.shuffles;
    if (r.deadBoard) ++s.deadBoards;
    if (!r.decided) ++s.stalled;
    // In a result, 0 means that a lesson began but did not end; below 0 there was none, and 1
    // means it ended.
    if (r.lesson == 0) ++s.lessonsStuck;
    if (!r.won) return;
    ++s.wins;
    ++s.stars[static_cast<size_t>(std::clamp(r.stars, 0, 3))];
    insertSorted(s.usedOnWins, r.movesUsed);
    insertSorted(s.leftOnWins, r.movesLeft);
    insertSorted(s.winScores, r.score);
}

std::vector<CurveFinding> DifficultyReport::check() const {
    std::vector<CurveFinding> out;
    auto add = [&](int level, const char* rule, const std::string& text) { out.push_back({level, rule, text}); };
    // The map yields levels in ascending order, so this is the nearest lower level that has
    // results, which need not be the one directly below.
    const LevelStats* previous = nullptr;
    for (const auto& [level, s] : levels_) {
        const int rate = percent(s.winRate());
        const std::string name = "level " + std::to_string(level);
        if (s.errors) add(level, "error", name + " could not be played");
        // One rate rule applies per level, in this order: a lesson among levels 1 to 10 is held to
        // 90 %, and a later lesson level has no upper bound.
        if (level <= 10) {
            if (rate < 90) add(level, "first ten", name + " is won " + std::to_string(rate) + " % of the time, below 90 %");
        } else if (s.info.lesson) {
            if (rate < 60) add(level, "new mechanic", name + " brings something new and is won " + std::to_string(rate) + " %, below 60 %");
        } else if (rate < 10 || rate > 99) {
            add(level, "range", name + " is won " + std::to_string(rate) + " %, outside 10 to 99 %");
        }
        // A gap in the played levels skips the step rule: with results for 12 and 14 only, nothing
        // is compared. A difference of 25 points still passes, 26 is a finding.
        if (previous && previous->info.level == level - 1 && !excused(s.info) && !excused(previous->info)) {
            const int step = std::abs(rate - percent(previous->winRate()));
            if (step > 25) add(level, "step", name + " differs from level " + std::to_string(level - 1) + " by " + std::to_string(step) + " points");
        }
        if (s.deadBoards) add(level, "dead board", name + ": " + std::to_string(s.deadBoards) + " plays met a board no shuffle could mend");
        if (s.stalled) add(level, "stalled", name + ": " + std::to_string(s.stalled) + " plays were never decided");
        if (s.lessonsStuck) add(level, "lesson", name + ": the lesson did not come to its end in " + std::to_string(s.lessonsStuck) + " plays");
        previous = &s;
    }
    return out;
}

StarThresholds3 DifficultyReport::thresholdsFor(const LevelStats& s) const {
    StarThresholds3 t;
    double least = s.info.leastWinScore;
    // The smaller of the catalog's bound and the lowest win is taken; a bound of 0 means unknown
    // and gives way to the win. A bound of 3000 with a lowest win of 2870 gives 2870, and so a
    // first star at 2850.
    if (!s.winScores.empty()) least = std::min<double>(least > 0 ? least : s.winScores.front(), s.winScores.front());
    t.s1 = std::max(50, down50(least));
    auto at = [&](double q) -> double {
        if (s.winScores.empty()) return 0;
        // Nearest rank, rounded by the added 0.5 and held to the last index. With 10 scores, 0.5
        // picks index 5 and 0.8 picks index 7.
        const size_t i = std::min(s.winScores.size() - 1, static_cast<size_t>(q * (s.winScores.size() - 1) + 0.5));
        return s.winScores[i];
    };
    // Each star lies at least 50 above the one before, even when the wins score alike or there are
    // none: without a win or a bound the result is 50, 100, 150.
    t.s2 = std::max(t.s1 + 50, near50(at(0.5)));
    t.s3 = std::max(t.s2 + 50, near50(at(0.8)));
    return t;
}

std::string DifficultyReport::levelScoreCsv(int upTo) const {
    std::ostringstream out;
    out << "level,score,note\n";
    for (int level = 1; level <= upTo; ++level) {
        auto it = levels_.find(level);
        if (it == levels_.end() || it->second.wins == 0) continue;
        const StarThresholds3 t = thresholdsFor(it->second);
        // The braces hold commas, so the field is quoted; the trailing comma leaves the note
        // empty.
        out << level << ",\"{" << t.s1 << ',' << t.s2 << ',' << t.s3 << "}\",\n";
    }
    return out.str();
}

std::string DifficultyReport::json(int playsPerLevel, double seconds) const {
    Json::Value root;
    root["playsPerLevel"] = playsPerLevel;
    root["seconds"] = std::round(seconds * 10) / 10;
    Json::Value levels(Json::arrayValue);
    for (const auto& [level, s] : levels_) {
        Json::Value v;
        v["level"] = level;
        v["moves"] = s.info.moves;
        v["boss"] = s.info.boss;
        v["lesson"] = s.info.lesson;
        v["plays"] = s.plays;
        v["wins"] = s.wins;
        v["winRate"] = std::round(s.winRate() * 1000) / 1000;
        v["medianMovesLeftOnWins"] = s.medianLeft();
        Json::Value stars(Json::arrayValue);
        for (int n : s.stars) stars.append(n);
        v["winsByStars"] = stars;
        // Rounded to hundredths, and 0 without plays to avoid dividing by zero: 7 shuffles in 40
        // plays give 17.5, rounded to 18, so 0.18.
        v["shufflesPerPlay"] = s.plays ? std::round(100.0 * s.shuffles / s.plays) / 100 : 0;
        v["deadBoards"] = s.deadBoards;
        v["stalled"] = s.stalled;
        Json::Value used(Json::arrayValue);
        for (int n : s.usedOnWins) used.append(n);
        v["movesUsedOnWins"] = used;
        Json::Value left(Json::arrayValue);
        for (int n : s.leftOnWins) left.append(n);
        v["movesLeftOnWins"] = left;
        Json::Value scores(Json::arrayValue);
        for (unsigned n : s.winScores) scores.append(n);
        v["winScores"] = scores;
        levels.append(v);
    }
    root["levels"] = levels;
    Json::Value findings(Json::arrayValue);
    for (const CurveFinding& f : check()) {
        Json::Value v;
        v["level"] = f.level;
        v["rule"] = f.rule;
        v["text"] = f.text;
        findings.append(v);
    }
    root["findings"] = findings;
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, root) + "\n";
}

std::string DifficultyReport::markdown(int playsPerLevel, double seconds, int workers) const {
    std::ostringstream md;
    const std::vector<CurveFinding> findings = check();
    int totalPlays = 0, totalWins = 0;
    for (const auto& [level, s] : levels_) {
        totalPlays += s.plays;
        totalWins += s.wins;
    }
    md << "# The difficulty curve\n\n"
       << "Regenerated by `make difficulty`: `tivra-autoplay` played every shipped level " << playsPerLevel
       << " times (seeds 1 to " << playsPerLevel << ") on the real game screen, headless, with the difficulty bot: "
          "a casual player that likes swaps clearing what the level asks for, picks among them with some "
          "randomness, follows the lessons and never uses a booster or buys moves. "
       << totalPlays << " plays, " << percent(totalPlays ? double(totalWins) / totalPlays : 0) << " % won, in "
       << Progress::clock(seconds) << " on " << workers << " worker processes.\n\n"
       << "![Win rate by level](difficulty.svg)\n\n"
       << "## The rules the curve keeps\n\n"
       << "- Levels 1 to 10 are won at least 90 % of the time.\n"
       << "- After level 10 no level is won less than 10 % or more than 99 % of the time; a level that brings "
          "a new mechanic (it has a lesson) is won at least 60 %.\n"
       << "- Neighbouring levels differ by at most 25 points, except next to a boss or a lesson.\n"
       << "- No play meets a board that no shuffle can mend, every play is decided, and every lesson is played to its end.\n\n";
    if (findings.empty()) {
        md << "All of them hold.\n\n";
    } else {
        md << findings.size() << " findings:\n\n";
        for (const CurveFinding& f : findings) md << "- " << f.text << "\n";
        md << "\n";
    }
    // The sections between bosses: how the rate falls and rises again.
    md << "## Between the bosses\n\n| levels | boss | mean win rate | boss level's win rate |\n|---|---|---|---|\n";
    // Each row runs up to and includes a boss level, and the last level with results closes the
    // final row even without a boss. With bosses at 15 and 30 and plays up to 40, the rows are
    // 1–15, 16–30 and 31–40.
    int from = 1, count = 0;
    double sum = 0;
    for (const auto& [level, s] : levels_) {
        // The mean gives each level equal weight, whatever its number of plays.
        sum += s.winRate();
        ++count;
        const bool last = level == levels_.rbegin()->first;
        if (s.info.boss > 0 || last) {
            md << "| " << from << "–" << level << " | " << (s.info.boss > 0 ? std::to_string(s.info.boss) : "") << " | "
               << percent(sum / count) << " % | " << (s.info.boss > 0 ? std::to_string(percent(s.winRate())) + " %" : "")
               << " |\n";
            from = level + 1;
            count = 0;
            sum = 0;
        }
    }
    md << "\n## Stars\n\n"
       << "`config/LevelScore.csv` gives levels 1 to 133 their thresholds from these plays (`tivra-autoplay "
          "--write-scores`): the first star at the least score any win reaches (every goal unit scores at least "
          "100), the second at the median score of the bot's wins, the third at their 80th percentile, so the "
          "bot earns one star on every win, two on about half and three on about a fifth; a better player earns "
          "more. Later levels use the game's rule of the goal total.\n\n";
    md << "## Levels\n\n"
       << "| level | kind | moves | won | moves left on wins (median) | wins with 1 / 2 / 3 stars | shuffles per play "
          "| dead boards |\n|---|---|---|---|---|---|---|---|\n";
    for (const auto& [level, s] : levels_) {
        char shuffles[16];
        std::snprintf(shuffles, sizeof shuffles, "%.2f", s.plays ? double(s.shuffles) / s.plays : 0.0);
        char left[16];
        // %g drops trailing zeros: a median of 4 is printed as 4, one of 3.5 as 3.5.
        std::snprintf(left, sizeof left, "%g", s.medianLeft());
        md << "| " << level << " | " << kindOf(s.info) << " | " << s.info.moves << " | " << percent(s.winRate()) << " % | "
           << left << " | " << s.stars[1] << " / " << s.stars[2] << " / " << s.stars[3] << " | " << shuffles << " | "
           << s.deadBoards << " |\n";
    }
    return md.str();
}

// Writes the SVG text directly, placing everything through two scales. SVG's y axis points down,
// so y() turns the rate over: with a plot height of 308, a rate of 1 lies at 24, 0.5 at 178 and 0
// at 332.
std::string DifficultyReport::svg() const {
    constexpr double W = 960, H = 380, left = 56, right = 16, top = 24, bottom = 48;
    const double plotW = W - left - right, plotH = H - top - bottom;
    const int last = levels_.empty() ? 1 : levels_.rbegin()->first;
    // Level 1 sits on the left edge of the plot and the last level on the right; when the last
    // level is 1, the division by zero is avoided and the point goes to the middle.
    auto x = [&](double level) { return left + (last > 1 ? (level - 1) / (last - 1) : 0.5) * plotW; };
    auto y = [&](double rate) { return top + (1 - rate) * plotH; };
    std::ostringstream s;
    char buf[512];
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W << ' '
      << H << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << left << "\" y=\"16\" font-size=\"14\">Win rate of the difficulty bot by level</text>\n";
    // The band a level after the tenth must stay in, and the grid.
    std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#eef6ee\"/>\n", x(10.5),
                  y(0.99), x(last) - x(10.5), y(0.10) - y(0.99));
    s << buf;
    for (int p = 0; p <= 100; p += 25) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#cccccc\"/><text x=\"%.1f\" y=\"%.1f\" "
                      "text-anchor=\"end\">%d %%</text>\n",
                      left, y(p / 100.0), W - right, y(p / 100.0), left - 6, y(p / 100.0) + 4, p);
        s << buf;
    }
    for (int level = 10; level <= last; level += 10) {
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%d</text>\n", x(level),
                      H - bottom + 16, level);
        s << buf;
    }
    std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">level</text>\n", left + plotW / 2, H - 10);
    s << buf;
    std::snprintf(buf, sizeof buf, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#888888\" stroke-dasharray=\"4 3\"/>\n",
                  x(1), y(0.9), x(10), y(0.9));
    s << buf;
    // The curve.
    s << "<polyline fill=\"none\" stroke=\"#3366aa\" stroke-width=\"1.5\" points=\"";
    for (const auto& [level, st] : levels_) {
        std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x(level), y(st.winRate()));
        s << buf;
    }
    s << "\"/>\n";
    // Later elements paint over earlier ones, so the markers go after the line. A level that is
    // both boss and lesson gets the boss mark.
    for (const auto& [level, st] : levels_) {
        if (st.info.boss > 0) {
            std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"#cc3333\"><title>level %d (boss): %d %%</title></circle>\n",
                          x(level), y(st.winRate()), level, percent(st.winRate()));
        } else if (st.info.lesson) {
            std::snprintf(buf, sizeof buf,
                          "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"#e8a317\"><title>level %d (lesson): %d %%</title></rect>\n",
                          x(level) - 3.5, y(st.winRate()) - 3.5, level, percent(st.winRate()));
        } else {
            std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2\" fill=\"#3366aa\"><title>level %d: %d %%</title></circle>\n",
                          x(level), y(st.winRate()), level, percent(st.winRate()));
        }
        s << buf;
    }
    // The key.
    const double kx = W - right - 260;
    std::snprintf(buf, sizeof buf,
                  "<circle cx=\"%.1f\" cy=\"16\" r=\"4\" fill=\"#cc3333\"/><text x=\"%.1f\" y=\"20\">boss</text>"
                  "<rect x=\"%.1f\" y=\"12.5\" width=\"7\" height=\"7\" fill=\"#e8a317\"/><text x=\"%.1f\" y=\"20\">lesson</text>"
                  "<rect x=\"%.1f\" y=\"11\" width=\"12\" height=\"10\" fill=\"#eef6ee\" stroke=\"#cccccc\"/><text x=\"%.1f\" y=\"20\">10 to 99 %%</text>\n",
                  kx, kx + 8, kx + 50, kx + 61, kx + 112, kx + 128);
    s << buf << "</svg>\n";
    return s.str();
}

}  // namespace autoplay
