/*
 * Turns a failed check of the sequence data file into the text a program prints. checkOfReadFault
 * maps the field a reader blames onto the fault of the same name. faultReport joins faultMessage's
 * fixed message with faultPlace's location line and a verdict naming the data file; an unreadable
 * map gets its message alone. faultPlace sends header faults to headerFault and record faults to
 * recordFault, which needs the map width to place a pixel index by column and row.
 */
#include "common/sequence_fault.h"

#include "common/console_report.h"

namespace common {

using platform::inQuotes;
namespace {

// "(column c, row r from the bottom)" for pixel index `index` of a map `width` pixels wide,
// with the file's own arithmetic, so an index outside the map shows where it points.
std::string pixelPlace(std::int32_t index, std::int32_t width) {
    // Index 7 in a map 3 wide gives column 1, row 2, since 7 % 3 = 1 and 7 / 3 = 2.
    return "(column " + std::to_string(index % width) + ", row " + std::to_string(index / width) +
           " from the bottom)";
}

// Picks the wording by fault kind. For the three read faults, it says either that the file ended
// or which value lay out of bounds. Any other kind falls through to the changed-pixels wording.
std::string recordFault(const SequenceCheck& check, std::int32_t width, std::int64_t pixelCount) {
    // The bound printed is the pixel count itself, the largest value an order count or size may
    // take.
    const std::string bounds = " lies outside 0 ... " + std::to_string(pixelCount);
    const std::string orderValue = std::to_string(check.where.orderValue);
    switch (check.fault) {
        case SequenceFault::kOrderCount:
            return check.where.fileEnds
                       ? "the file ends inside the order count"
                       : "the order count " + std::to_string(check.where.value) + bounds;
        case SequenceFault::kOrderSize:
            return check.where.fileEnds ? "the file ends inside the order sizes"
                                        : "the size " + std::to_string(check.where.value) +
                                              " of order value " + orderValue + bounds;
        case SequenceFault::kPixelIndex:
            return check.where.fileEnds
                       ? "the file ends inside the pixel list of order value " + orderValue
                       : "pixel index " + std::to_string(check.where.value) + " " +
                             pixelPlace(check.where.value, width) + " of order value " +
                             orderValue + " lies outside the map";
        // Only faultPlace calls this, and it has already returned for kHeader and kMapUnreadable,
        // so what reaches the code below is a changed-pixels mismatch.
        default:
            break;
    }
    // A negative order value means the pixel is in no list, so it changes colour unlisted.
    // Otherwise it is listed under that value yet keeps its colour.
    if (check.where.orderValue < 0) {
        return "pixel " + pixelPlace(check.where.value, width) + " changes but is not listed";
    }
    return "pixel " + pixelPlace(check.where.value, width) + " is listed with order value " +
           orderValue + " but does not change";
}

// Here `value` is the pair count the header announces, shown beside the mapCount - 1 pairs that
// neighbouring maps form; for example, 4 maps form 3 pairs.
std::string headerFault(const SequenceCheck& check, std::size_t mapCount) {
    if (check.where.fileEnds) {
        return "   The file is missing, cannot be read or is shorter than its header.";
    }
    return "   Its header announces " + std::to_string(check.where.value) + " map pair(s); the " +
           std::to_string(mapCount) + " maps form " + std::to_string(mapCount - 1) + ".";
}

}  // namespace

// Copies the reader's fault whole into `where`, so the value, the order value and fileEnds reach
// the message unchanged; only the field is translated into a fault kind.
SequenceCheck checkOfReadFault(const SequenceReadFault& read, std::int32_t pair) {
    SequenceCheck check{.pair = pair, .where = read};
    switch (read.field) {
        case SequenceField::kHeader:
            check.fault = SequenceFault::kHeader;
            break;
        case SequenceField::kOrderCount:
            check.fault = SequenceFault::kOrderCount;
            break;
        case SequenceField::kOrderSize:
            check.fault = SequenceFault::kOrderSize;
            break;
        case SequenceField::kPixelIndex:
            check.fault = SequenceFault::kPixelIndex;
            break;
    }
    return check;
}

std::string faultPlace(const SequenceCheck& check, std::int32_t width, std::int32_t height,
                       const std::vector<std::string>& mapNames) {
    // An unreadable map has no place line, because its message already names the map.
    if (check.fault == SequenceFault::kMapUnreadable) {
        return "";
    }
    if (check.fault == SequenceFault::kHeader) {
        return headerFault(check, mapNames.size());
    }
    // `pair` indexes the pair's first map and the second is the next name as listed, so mapNames
    // must hold at least pair + 2 names.
    const auto pair = static_cast<std::size_t>(check.pair);
    return "   In the pair " + inQuotes(mapNames[pair]) + " & " + inQuotes(mapNames[pair + 1]) +
           ": " + recordFault(check, width, std::int64_t{width} * height) + ".";
}

std::string faultMessage(const SequenceCheck& check) {
    switch (check.fault) {
        case SequenceFault::kHeader:
            return "Sequence Data Error0!";
        case SequenceFault::kOrderCount:
            return "Sequence Data Error1!";
        case SequenceFault::kOrderSize:
            return "Sequence Data Error2!";
        case SequenceFault::kPixelIndex:
            return "Sequence Data Error3!";
        case SequenceFault::kChangedPixels:
            return "Sequence Data Error4!";
        // Leaves the switch so that the map message and its reason are built after it.
        case SequenceFault::kMapUnreadable:
            break;
    }
    return withReason("Source Map " + inQuotes(check.mapName) + " Error!", check.reason);
}

std::string faultReport(const SequenceCheck& check, std::int32_t width, std::int32_t height,
                        const std::vector<std::string>& mapNames, const std::string& dataFileName) {
    std::string report = faultMessage(check);
    // Only data faults get the place line and the verdict on the data file.
    if (check.fault != SequenceFault::kMapUnreadable) {
        report.append("\n").append(faultPlace(check, width, height, mapNames));
        report += "\nSequence map data " + inQuotes(dataFileName) + " Error!";
    }
    return report;
}

}  // namespace common
