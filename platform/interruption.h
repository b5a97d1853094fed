// Ctrl-C and the termination signals turned into a request the program can honour at a safe
// point, so that it removes what it had half written before it ends.
#pragma once

namespace platform {

// From now on SIGINT, SIGTERM and SIGHUP no longer end the process at once; they only set the
// request that interruptionRequested() reports.
void catchInterruptions();

// True once one of those signals has arrived.
bool interruptionRequested();

// Makes a write beyond the file-size limit (ulimit -f, a quota) fail with EFBIG, "File too
// large", which the writer reports, instead of the kernel ending the program with SIGXFSZ and
// leaving its temporary file behind.
void ignoreFileSizeSignal();

}  // namespace platform
