#pragma once

namespace qm::test {

// Runs the process again inside a session bus of its own (dbus-run-session), whose
// accessibility bus keeps its socket and settings in a private folder, so that tests
// and benchmarks that start the accessibility bus never touch the user's buses or
// files. Call first thing in main; a second call (in the new process) and a listing
// of the tests return at once. Returns only when dbus-run-session cannot be run: the
// code that needs the bus then finds none.
void reexecuteInPrivateSessionBus(int argc, char **argv);

// Removes the private folder of the session bus, if this process runs in one.
void removePrivateSessionBusFolder();

} // namespace qm::test
