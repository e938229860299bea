// What the board shows, kept picture by picture: restored squares forget their pictures, the
// order of a cell's pictures stays, and a picture drawn again over itself is kept once.
#include "art/scene.h"

#include <gtest/gtest.h>

namespace {

using art::Layer;

TEST(Scene, CellsKeepTheirPicturesInOrderUntilRestored)
{
    art::Scene scene;
    const rules::Cell a{12, 16}, b{11, 15};
    scene.add(a, {Layer::kPiece, 1});
    scene.add(a, {Layer::kNumber, 1});
    scene.add(a, {Layer::kFrame});
    scene.add(b, {Layer::kSpot});
    scene.set_turn(4);
    EXPECT_EQ(scene.layers(a), (std::vector<Layer>{{Layer::kPiece, 1}, {Layer::kNumber, 1},
                                                   {Layer::kFrame}}));
    EXPECT_EQ(scene.layers(b), (std::vector<Layer>{{Layer::kSpot}}));
    EXPECT_EQ(scene.cells().size(), 2u);

    scene.restore(a);
    EXPECT_TRUE(scene.layers(a).empty());
    EXPECT_EQ(scene.cells().size(), 1u);
    scene.add(a, {Layer::kPiece, 2});
    EXPECT_EQ(scene.layers(a), (std::vector<Layer>{{Layer::kPiece, 2}}));
    EXPECT_EQ(scene.turn(), 4);

    // Cells off the grid are kept like any other: what was drawn there is drawn again.
    scene.add({-4, 17}, {Layer::kPiece, 3});
    EXPECT_EQ(scene.layers({-4, 17}).size(), 1u);

    scene.clear();
    EXPECT_TRUE(scene.cells().empty());
    EXPECT_EQ(scene.turn(), 0);
}

TEST(Scene, APictureDrawnAgainOverItselfIsKeptOnce)
{
    art::Scene scene;
    const rules::Cell c{4, 12};
    for (int i = 0; i < 100; ++i)
        scene.add(c, {Layer::kPiece, 5});
    EXPECT_EQ(scene.layers(c).size(), 1u);
    // Over something else it is a new picture: a piece drawn over its own frame hides it.
    scene.add(c, {Layer::kFrame});
    scene.add(c, {Layer::kPiece, 5});
    EXPECT_EQ(scene.layers(c), (std::vector<Layer>{{Layer::kPiece, 5}, {Layer::kFrame},
                                                   {Layer::kPiece, 5}}));
    // Another seat's piece, another number: new pictures.
    scene.add(c, {Layer::kPiece, 6});
    scene.add(c, {Layer::kNumber, 2});
    scene.add(c, {Layer::kNumber, 3});
    EXPECT_EQ(scene.layers(c).size(), 6u);
}

}  // namespace
