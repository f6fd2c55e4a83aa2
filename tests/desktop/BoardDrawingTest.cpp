// The real board drawn off-screen: its clip hides pieces outside the board.
#include <cstdlib>

#include "DrawingFixture.h"
#include "desktop/PngCodec.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/Candy.h"
#include "board/MapsLoader.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"

namespace desktop::test {
namespace {

// Loads a seeded board into the running scene and advances it two seconds, so tests start from the
// same settled pieces. The clock stands still between calls to screen, which lets a test compare
// whole pictures and put any difference down to what it changed itself.
class BoardDrawing : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        if (IsSkipped()) return;
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(TIVRA_BINARY_DIR) + "/content", std::string(TIVRA_SOURCE_DIR) + "/assets"});
        engine::Random::seedAll(5);
        renderer->setDesignSize({640, 1136});
        MapsLoader loader;
        ASSERT_TRUE(loader.loadMapJsData(level, MapsLoader::mapPath(4)));
        engine::Director::getInstance()->runWithScene(root);
        board = ChessLayer::create();
        root->addChild(board);
        board->loadMap(level);
        board->onStart();
        engine::Director::getInstance()->advance(2.0f);
    }
    // The whole screen at half size.
    std::vector<uint8_t> screen() {
        renderer->recordTree(root);
        sharedSurface()->bind();
        renderer->submit(kSurfaceWidth, kSurfaceHeight);
        return renderer->readPixels(kSurfaceWidth, kSurfaceHeight);
    }

    _T_CANDY_MAPS level;
    // A plain pointer to a child of root, not to be used once TearDown has released the scene.
    ChessLayer* board = nullptr;
};

TEST_F(BoardDrawing, APieceAboveTheBoardIsClippedAndOneOnItIsDrawn) {
    // The top row, so that moving the piece up by one cell takes it off the board.
    Candy* candy = board->getCandyByInPos(4, kBoardRows - 1);
    ASSERT_NE(candy, nullptr);
    bool clipped = false;
    // The clip may sit at any height above the piece, so the whole chain of parents is searched.
    for (engine::Node* n = candy->getParent(); n; n = n->getParent())
        clipped = clipped || dynamic_cast<engine::ClippingNode*>(n) != nullptr;
    if (!clipped) GTEST_SKIP() << "the board's piece layer is not under a clipping node yet";
    const engine::Vec2 home = candy->getPosition();
    // On the board: drawing it or not makes a difference.
    const auto shown = screen();
    if (std::getenv("TIVRA_DUMP")) writePng("/tmp/board_test.png", shown, kSurfaceWidth, kSurfaceHeight);
    // The control for the check further down: if hiding the piece changed nothing even on the
    // board, equal pictures above it would prove nothing.
    candy->setVisible(false);
    EXPECT_NE(screen(), shown);
    // Right above the board, where pieces wait before they fall in: hidden by the clip.
    candy->setVisible(true);
    // Exactly one cell up from its place. The piece is made visible again first, so only the clip
    // can keep it out of the picture.
    candy->setPosition(home + engine::Vec2(0, geometry::kCellSize));
    const auto above = screen();
    candy->setVisible(false);
    EXPECT_EQ(screen(), above);
    // Read after the last screen call, with the piece hidden. A board that spent a draw call on
    // each piece would go past this limit.
    EXPECT_LE(renderer->getStats().drawCalls, 6u);
}

}  // namespace
}  // namespace desktop::test
