/*
 * Numbers a region's cells for a window. NodeIndex::fill hashes each cell number to its position
 * in the list. WindowBuilder::build then looks up each cell's and each seed's neighbours in that
 * index, so only region cells become receivers. Seeds follow the cells as full sources, and cells
 * start empty with order -1.
 */
#include "weaver/region_window.h"

#include <algorithm>
#include <bit>

namespace weaver {

void NodeIndex::fill(const std::vector<CellNumber>& cells) {
    // Twice the cells, at least 16, rounded up to a power of two so mask_ wraps probes: 20 cells
    // give 64 slots, at most half full, so every probe chain ends at an empty slot.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, 2 * cells.size()));
    slots_.assign(capacity, Slot{});
    mask_ = static_cast<std::uint32_t>(capacity - 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::uint32_t slot = firstSlot(cells[i]);
        while (slots_[slot].cell != kNoCell) {
            slot = (slot + 1) & mask_;
        }
        slots_[slot] = {cells[i], static_cast<NodeNumber>(i)};
    }
}

void WindowBuilder::build(const std::vector<CellNumber>& cells,
                          const std::vector<CellNumber>& seeds, RegionWindow& window) {
    window.cellCount = static_cast<NodeNumber>(cells.size());
    window.seedCount = static_cast<NodeNumber>(seeds.size());
    nodes_.fill(cells);
    window.receivers.resize(cells.size() + seeds.size());
    auto link = [&](CellNumber cell, ReceiverList& receivers) {
        const CellNeighbours neighbours = area_.neighboursOf(cell);
        for (std::size_t k = 0; k < neighbours.size(); ++k) {
            receivers[k] = neighbours[k] == kNoCell ? kNoReceiver : nodes_.find(neighbours[k]);
        }
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        link(cells[i], window.receivers[i]);
    }
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        link(seeds[i], window.receivers[cells.size() + i]);
    }
    window.nodes.assign(cells.size(), FlowNode{});
    window.nodes.resize(cells.size() + seeds.size(), FlowNode{1.0f, 0.0f, FlowState::kSource});
    window.orders.assign(cells.size(), -1);
}

}  // namespace weaver
