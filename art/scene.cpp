// What the board shows (see scene.h).
#include "art/scene.h"

namespace art {

void Scene::clear()
{
    cells_.clear();
    turn_ = 0;
}

void Scene::restore(const rules::Cell &cell) { cells_.erase({cell.x, cell.y}); }

void Scene::add(const rules::Cell &cell, Layer layer)
{
    std::vector<Layer> &layers = cells_[{cell.x, cell.y}];
    // A picture drawn again over itself changes nothing; without this a piece redrawn after
    // every leg of a long game would pile up.
    if (layers.empty() || !(layers.back() == layer))
        layers.push_back(layer);
}

const std::vector<Layer> &Scene::layers(const rules::Cell &cell) const
{
    static const std::vector<Layer> none;
    const auto found = cells_.find({cell.x, cell.y});
    return found == cells_.end() ? none : found->second;
}

}  // namespace art
