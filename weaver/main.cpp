// weaver: computes, for every changing pixel of every consecutive pair of maps in the current
// folder, the step at which it switches, and writes "SequenceMap.dat".
#include "platform/console.h"
#include "weaver/generator_driver.h"

int main() {
    int status = weaver::runGenerator("", weaver::EngineOptions{});
    platform::pauseForKey();
    return status;
}
