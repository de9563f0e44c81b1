#pragma once
// Descriptors the message loop keeps an eye on (a listening socket, its connections). Their handlers run on the
// user-interface thread, from the message loop, when the descriptor has something to read: a handler reads what is
// there without waiting and returns. Waiting for events ends when a watched descriptor becomes readable, on any
// desktop that gave a way to wake it from another thread (SetReadableWaker).
#include <functional>

namespace pf {

// Watches fd; a second call for the same descriptor replaces its handler.
void WatchReadable(int fd, std::function<void()> onReadable);
// Stops watching fd; call it before closing the descriptor.
void UnwatchReadable(int fd);
bool IsWatchedReadable(int fd);

// Runs the handler of every watched descriptor that is readable now, without waiting; answers whether one ran. The
// message loop calls it whenever it has nothing else to do.
bool ServiceReadable();

// A desktop whose wait for events can be cut short from another thread gives the function that does it (it must be
// safe to call from any thread); null takes it back. While one is given and descriptors are watched, a helper
// thread waits on them and calls it when one becomes readable; the handlers still run on the message loop's thread.
void SetReadableWaker(void (*wake)());

}  // namespace pf
