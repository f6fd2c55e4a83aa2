// A board on the headless engine for tests: a level written as text rows, a handler that
// records what the board tells it, and the sounds the board plays.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/CBox.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "common/AudioExtManager.h"
#include "common/SoundPlayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace boardtest {

// A renderer that draws nothing: attached to the director, it makes the board play its looks
// (moves, squashes, particles) as it does in the window.
struct NullRenderer : engine::Renderer {
    void drawColorRect(const engine::Rect&, const engine::AffineTransform&, const engine::Color4B&) override {}
    void drawSprite(const engine::Sprite&, const engine::AffineTransform&) override {}
    void drawTriangles(const engine::ColorVertex*, size_t, const engine::AffineTransform&, uint8_t) override {}
};

// A level from text rows, top row first; two characters a cell: kind then colour digit.
// '#' no cell, '.' empty cell, 'c' candy, 'C' frozen candy, 'p' paper candy, 's' stone, 'n'
// cannon, 'g' ghost, 'm' gem.
inline _T_CANDY_MAPS levelFromRows(const std::vector<std::string>& rows, int effect = 1) {
    _T_CANDY_MAPS level;
    level.level = 880000;
    level.moves = 20;
    level.effect = static_cast<int16_t>(effect);
    const int n = static_cast<int>(rows.size());
    for (int r = 0; r < n; ++r) {
        std::string text;
        for (char ch : rows[r])
            if (ch != ' ') text += ch;
        const int iy = n - 1 - r;
        for (int ix = 0; ix < 9 && 2 * ix + 1 < static_cast<int>(text.size()); ++ix) {
            _T_MAP_ITEM& item = level.maps[iy][ix];
            item.color = text[2 * ix + 1] - '0';
            switch (text[2 * ix]) {
                case '#': item.fill_type = FILL_NO_CELL; break;
                case '.': item.fill_type = FILL_EMPTY; break;
                case 'c': item.fill_type = FILL_CANDY; break;
                case 'C': item.fill_type = FILL_CANDY; item.shape_type = SHAPE_FROZEN; break;
                case 'p': item.fill_type = FILL_PAPER_CANDY; break;
                case 's': item.fill_type = FILL_STONE; break;
                case 'n': item.fill_type = FILL_CANNON; break;
                case 'g': item.fill_type = FILL_GHOST; break;
                case 'm': item.fill_type = FILL_GEM; break;
                default: break;
            }
        }
    }
    return level;
}

struct Recorder : ChessHandlerDelegate {
    std::vector<std::string> calls;
    std::vector<std::vector<int>> crashedKinds;
    int breaks = 0, blasts = 0, updates = 0;
    void onUpdate(float) override { ++updates; }
    void onCandysCrash(const std::vector<Candy*>& g) override {
        calls.push_back("crash");
        std::vector<int> kinds;
        for (Candy* c : g) kinds.push_back(c->TYPE());
        crashedKinds.push_back(kinds);
    }
    std::vector<CObject*> blasted;
    void onCObjectBlast(CObject* p) override {
        ++blasts;
        blasted.push_back(p);
        calls.push_back("blast");
    }
    void onCObjectBreak(CObject*) override { ++breaks; calls.push_back("break"); }
    void onCandySlide() override { calls.push_back("slide"); }
    void onCObjectAffected(const std::vector<CObject*>&) override { calls.push_back("affected"); }
    void onFinishStep() override { calls.push_back("finish"); }
    void onNoMoves() override { calls.push_back("nomoves"); }
    void onUseToolOk(int) override { calls.push_back("toolok"); }
    void onUseToolCancle(int) override { calls.push_back("toolcancel"); }
    void onMatchBoxEffect(int e) override { calls.push_back("effect" + std::to_string(e)); }
    int getMoves() override { return 10; }
    int count(const std::string& c) const { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLevel = engine::getLogLevel();
        engine::setLogLevel(engine::LogPriority::Error);
        engine::Director::resetForTests();
        resetSound();
        engine::AudioEngine::getInstance()->setPlayListener(
            [this](const std::string& file, bool music) {
                if (!music) sounds.push_back(file);
            });
        engine::Random::seedAll(3);
        director = engine::Director::getInstance();
        director->runWithScene(engine::Scene::create());
        board = ChessLayer::create();
        director->getRunningScene()->addChild(board);
    }
    void TearDown() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        engine::Director::resetForTests();
        resetSound();
        engine::setLogLevel(savedLevel);
    }
    engine::LogPriority savedLevel = engine::LogPriority::Info;

    void load(const std::vector<std::string>& rows, int effect = 1) {
        level = levelFromRows(rows, effect);
        board->loadMap(level);
        board->setHandlerDelegate(&rec);
    }
    void drag(InPos from, int dx, int dy) {
        const engine::Vec2 at = geometry::cellCentre(from);
        director->injectTouchBegan(0, at.x, at.y);
        director->injectTouchMoved(0, at.x + 40.0f * dx, at.y + 40.0f * dy);
        director->injectTouchEnded(0, at.x + 40.0f * dx, at.y + 40.0f * dy);
    }

    static void resetSound() {
        AudioExtManager::resetForTests();
        SoundPlayer::resetForTests();
        engine::AudioEngine::resetForTests();
    }
    int soundCount(const std::string& file) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), file));
    }

    // The board is drawn (by a renderer that draws nothing) from now on.
    void drawn() { director->setRenderer(&nullRenderer); }

    NullRenderer nullRenderer;
    std::vector<std::string> sounds;
    engine::Director* director = nullptr;
    ChessLayer* board = nullptr;
    _T_CANDY_MAPS level;
    Recorder rec;
};

// Rows that hold no run and no move, to build on: colour ((ix + 3 iy) mod 6) + 1.
inline std::vector<std::string> quietRows() {
    std::vector<std::string> rows;
    for (int iy = 8; iy >= 0; --iy) {
        std::string r;
        for (int ix = 0; ix < 9; ++ix) {
            r += 'c';
            r += static_cast<char>('0' + (ix + 3 * iy) % 6 + 1);
            r += ' ';
        }
        rows.push_back(r);
    }
    return rows;
}
inline void setCell(std::vector<std::string>& rows, int ix, int iy, const char* code) {
    std::string& r = rows[8 - iy];
    r[3 * ix] = code[0];
    r[3 * ix + 1] = code[1];
}

}  // namespace boardtest
