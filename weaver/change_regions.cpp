#include "weaver/change_regions.h"

namespace weaver {
namespace {

class RegionFinder {
  public:
    explicit RegionFinder(const ChangeNeighbourhood& area)
        : area_(area), taken_(area.size(), false), collected_(area.size(), false) {}

    RegionTable run() {
        // Every changing cell lies in exactly one region.
        table_.cells.reserve(area_.changedCount());
        for (CellNumber cell = 0; cell < static_cast<CellNumber>(area_.size()); ++cell) {
            if (!taken_[static_cast<std::size_t>(cell)] && area_.changes(cell)) {
                ChangeRegion region;
                region.firstCell = static_cast<std::uint32_t>(table_.cells.size());
                region.firstSeed = static_cast<std::uint32_t>(table_.seeds.size());
                growRegion(cell);
                region.cellCount =
                    static_cast<std::uint32_t>(table_.cells.size()) - region.firstCell;
                region.seedCount =
                    static_cast<std::uint32_t>(table_.seeds.size()) - region.firstSeed;
                table_.regions.push_back(region);
            }
        }
        return std::move(table_);
    }

  private:
    // Breadth-first over the list itself: every cell that changes to the start cell's target
    // class and is 8-connected to it through such cells, in the order found. The same walk
    // collects the seeds: the neighbours whose source class already is the target class, each
    // once, in the order of first discovery. (A neighbour is a cell or a seed, never both.)
    void growRegion(CellNumber start) {
        const ClassNumber targetClass = area_.targetClasses[static_cast<std::size_t>(start)];
        const std::size_t firstSeed = table_.seeds.size();
        std::size_t next = table_.cells.size();
        table_.cells.push_back(start);
        taken_[static_cast<std::size_t>(start)] = true;
        for (; next < table_.cells.size(); ++next) {
            for (CellNumber neighbour : area_.neighboursOf(table_.cells[next])) {
                const auto n = static_cast<std::size_t>(neighbour);
                if (neighbour == kNoCell) {
                    continue;
                }
                const ClassNumber sourceClass = area_.sourceClasses[n];
                if (sourceClass == targetClass) {
                    if (!collected_[n]) {
                        collected_[n] = true;
                        table_.seeds.push_back(neighbour);
                    }
                } else if (!taken_[n] && area_.targetClasses[n] == targetClass) {
                    taken_[n] = true;
                    table_.cells.push_back(neighbour);
                }
            }
        }
        for (std::size_t i = firstSeed; i < table_.seeds.size(); ++i) {
            collected_[static_cast<std::size_t>(table_.seeds[i])] = false;
        }
    }

    const ChangeNeighbourhood& area_;
    std::vector<bool> taken_;
    std::vector<bool> collected_;
    RegionTable table_;
};

}  // namespace

RegionTable findChangeRegions(const ChangeNeighbourhood& area) {
    return RegionFinder(area).run();
}

}  // namespace weaver
