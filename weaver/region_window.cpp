#include "weaver/region_window.h"

namespace weaver {

void WindowBuilder::build(const std::vector<CellNumber>& cells,
                          const std::vector<CellNumber>& seeds, RegionWindow& window) {
    window.cellCount = static_cast<NodeNumber>(cells.size());
    window.seedCount = static_cast<NodeNumber>(seeds.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        nodeOf_[static_cast<std::size_t>(area_.changeNumber(cells[i]))] =
            static_cast<NodeNumber>(i);
    }
    window.receivers.resize(cells.size() + seeds.size());
    auto link = [&](CellNumber cell, ReceiverList& receivers) {
        const CellNeighbours neighbours = area_.neighboursOf(cell);
        for (std::size_t k = 0; k < neighbours.size(); ++k) {
            // Only changing cells can be cells of the region.
            const std::int32_t number =
                neighbours[k] == kNoCell ? kUnchanged : area_.changeNumber(neighbours[k]);
            receivers[k] =
                number == kUnchanged ? kNoReceiver : nodeOf_[static_cast<std::size_t>(number)];
        }
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        link(cells[i], window.receivers[i]);
    }
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        link(seeds[i], window.receivers[cells.size() + i]);
    }
    for (CellNumber cell : cells) {
        nodeOf_[static_cast<std::size_t>(area_.changeNumber(cell))] = kNoReceiver;
    }
    window.nodes.assign(cells.size(), FlowNode{});
    window.nodes.resize(cells.size() + seeds.size(), FlowNode{1.0f, 0.0f, FlowState::kSource});
    window.orders.assign(cells.size(), -1);
}

}  // namespace weaver
