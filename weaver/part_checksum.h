// The checksum a part file carries of its bytes, so that a join can tell a part whose bytes
// changed on the disk or on the way (a flipped bit, a copy that went wrong) from the part weaver
// wrote.
//
// CRC-32C (the Castagnoli polynomial, reflected, as iSCSI and ext4 use it): it finds every
// error in up to 32 consecutive bits and every odd number of flipped bits, where a plain sum
// misses swapped or offsetting bytes. Computed eight bytes at a time from eight 256-entry
// tables ("slicing by 8"), about 1 byte per cycle, so summing a part of several GB costs a
// fraction of reading it. The join reads each part once more to check it before it copies a
// record: that extra read is what lets a damaged part leave no file written at all.
#pragma once

#include <cstdint>
#include <span>

namespace weaver {

class PartChecksum {
  public:
    void add(std::span<const std::uint8_t> bytes);
    // The CRC-32C of every byte added so far; "123456789" gives 0xE3069283.
    std::uint32_t value() const { return ~state_; }

  private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace weaver
