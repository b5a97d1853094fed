// The whole run of weaver: list the maps of a folder, order every consecutive pair and write
// "SequenceMap.dat", reporting progress and errors on the console.
#pragma once

#include <string>

#include "weaver/morph_engine.h"

namespace weaver {

// Runs on the maps in `directory` (the empty text is the current directory; otherwise it ends
// with a separator) and returns the exit status. Does not wait for a key.
int runGenerator(const std::string& directory, EngineOptions options);

}  // namespace weaver
