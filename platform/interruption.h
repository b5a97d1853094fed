// What Ctrl-C and the termination signals do to a program that is writing files. Either they
// become a request the program honours at a safe point (reel, whose films stop between frames),
// or they end the program at once, as by default, but not before its temporary files are gone
// (weaver, whose longest step is one pair that may take minutes).
#pragma once

#include <string>

namespace platform {

// From now on SIGINT, SIGTERM and SIGHUP no longer end the process at once; they only set the
// request that interruptionRequested() reports.
void catchInterruptions();

// True once one of those signals has arrived.
bool interruptionRequested();

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary files registered below,
// then end the process by the same signal, as they would have.
void removeTemporaryFilesOnInterruption();

// The temporary file at `path`, removed if the process is interrupted while it is registered.
// Registration is best effort: a few files at a time, of paths shorter than 4096 bytes; a file
// left unregistered is cleared by the next run, as after SIGKILL. Returns the slot, or -1.
int registerTemporaryFile(const std::string& path);
// The file has been renamed into place or removed: an interruption leaves it alone.
void unregisterTemporaryFile(int slot);

// Makes a write beyond the file-size limit (ulimit -f, a quota) fail with EFBIG, "File too
// large", which the writer reports, instead of the kernel ending the program with SIGXFSZ and
// leaving its temporary file behind.
void ignoreFileSizeSignal();

}  // namespace platform
